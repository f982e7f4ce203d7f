// SPDX-License-Identifier: Zlib
// The runtime's one random generator.
#pragma once

#include <cassert>
#include <cstdint>
#include <random>

namespace engine {

// Whole-number draws, uniform, both ends included; the same seed gives the same draws
// on every platform (no library distribution is involved).
class Random {
 public:
  explicit Random(std::uint32_t seed) : gen_(seed) {}
  void seed(std::uint32_t s) { gen_.seed(s); }
  // A whole number from lo to hi, both included. Asserts lo <= hi.
  int range(int lo, int hi) {
    assert(lo <= hi && "an empty range");
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo) + 1;
    const std::uint64_t limit = (std::uint64_t{1} << 32) - ((std::uint64_t{1} << 32) % span);
    std::uint64_t v;
    do {
      v = gen_();
    } while (v >= limit);
    return static_cast<int>(lo + static_cast<std::int64_t>(v % span));
  }

 private:
  std::mt19937 gen_;
};

}  // namespace engine
