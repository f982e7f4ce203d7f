// SPDX-License-Identifier: Zlib
// Any bytes as the asset list: read whole or refused with a reason, and every row read
// is one the start-up check can use.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "engine/manifest.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<engine::AssetRow> rows;
  const std::string why = engine::readAssetList(text, &rows);
  if (!why.empty()) {
    if (why.rfind("is ", 0) != 0) std::abort();  // "is empty", "is not an asset list (...)"
    return 0;
  }
  if (rows.empty() || text.substr(0, engine::kAssetListHeader.size()) != engine::kAssetListHeader)
    std::abort();
  for (const engine::AssetRow& r : rows) {
    if (r.file.empty() || r.file.find('/') != std::string::npos ||
        r.file.find('\t') != std::string::npos)
      std::abort();
    const bool picture = r.type == "image" || r.type == "sheet";
    if (!picture && r.type != "sound" && r.type != "font") std::abort();
    if (picture &&
        !(r.width > 0 && r.height > 0 && std::isfinite(r.width) && std::isfinite(r.height)))
      std::abort();
    if (!r.listed[0]) std::abort();
    for (std::size_t rung = 1; rung < engine::kRungs; ++rung)
      if (!picture && r.listed[rung]) std::abort();
  }
  return 0;
}
