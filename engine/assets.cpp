#include "engine/assets.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <sstream>

namespace engine {

namespace {
bool isDir(const std::string& p) {
  struct stat st {};
  return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
}  // namespace

std::string findAssetDir() {
  char* base = SDL_GetBasePath();
  if (!base) return {};
  std::string b(base);
  SDL_free(base);
  for (const char* rel : {"assets", "../assets", "../share/pellwig/assets"}) {
    std::string p = b + rel;
    if (isDir(p)) return p;
  }
  return {};
}

int variantFor(double ppu) {
  if (ppu >= 1.3) return 3;
  if (ppu >= 0.9) return 2;
  return 1;
}

std::string variantName(const std::string& file, int variant) {
  if (variant <= 1) return file;
  const size_t dot = file.rfind('.');
  const std::string suffix = "@" + std::to_string(variant) + "x";
  if (dot == std::string::npos) return file + suffix;
  return file.substr(0, dot) + suffix + file.substr(dot);
}

Assets::Assets(std::string dir) : dir_(std::move(dir)) {
  if (!TTF_WasInit()) TTF_Init();
}

Assets::~Assets() {
  for (auto& [key, f] : fonts_)
    if (f) TTF_CloseFont(f);
}

bool Assets::exists(const std::string& file) const {
  std::ifstream in(path(file), std::ios::binary);
  return in.good();
}

std::string Assets::resolve(const std::string& file, double ppu) {
  const int want = variantFor(ppu);
  auto key = std::make_pair(file, want);
  auto it = resolved_.find(key);
  if (it != resolved_.end()) return it->second;
  std::string chosen = file;
  for (int v = want; v > 1; --v) {
    if (exists(variantName(file, v))) {
      chosen = variantName(file, v);
      break;
    }
  }
  resolved_[key] = chosen;
  return chosen;
}

TTF_Font* Assets::font(const std::string& file, int pt) {
  pt = std::max(1, pt);
  auto key = std::make_pair(file, pt);
  auto it = fonts_.find(key);
  if (it != fonts_.end()) return it->second;
  TTF_Font* f = TTF_OpenFont(path(file).c_str(), pt);
  if (!f) error_ = "cannot open font \"" + file + "\": " + TTF_GetError();
  fonts_[key] = f;
  return f;
}

void Assets::measure(const std::string& fontFile, double size, const std::string& text, double* w,
                     double* h) {
  const int pt = static_cast<int>(std::lround(size));
  TTF_Font* f = font(fontFile, pt);
  int tw = 0, th = 0;
  if (f && !text.empty() && TTF_SizeUTF8(f, text.c_str(), &tw, &th) == 0) {
    *w = tw * size / pt;
    *h = th * size / pt;
    return;
  }
  *w = 0;
  *h = f ? TTF_FontHeight(f) * size / pt : size * 1.2;
}

std::vector<std::string> Assets::checkManifest() const {
  std::vector<std::string> problems;
  std::ifstream in(path("manifest.tsv"));
  if (!in) {
    problems.push_back("the asset list \"" + path("manifest.tsv") + "\" is missing");
    return problems;
  }
  std::string line;
  bool header = true;
  while (std::getline(in, line)) {
    if (header) {
      header = false;
      continue;
    }
    if (line.empty()) continue;
    const std::string file = line.substr(0, line.find('\t'));
    std::ifstream f(path(file), std::ios::binary);
    char c;
    if (!f.good())
      problems.push_back("missing: \"" + file + "\"");
    else if (!f.get(c))
      problems.push_back("unreadable: \"" + file + "\"");
  }
  return problems;
}

}  // namespace engine
