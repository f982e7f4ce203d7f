// SPDX-License-Identifier: Zlib
// The desktop's asset folder: plain files beside the program, read through SDL's streams.
#include "engine/files.h"

#include <SDL.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>

namespace engine::files {

std::vector<std::string> assetDirCandidates() {
  char* base = SDL_GetBasePath();
  if (!base) return {};
  const std::string b(base);
  SDL_free(base);
  return {b + "assets", b + "../assets", b + "../share/pellwig/assets"};
}

std::string findAssetDir(std::vector<std::string>* looked) {
  for (const std::string& dir : assetDirCandidates()) {
    if (exists(dir + "/manifest.tsv")) return dir;
    if (looked) looked->push_back(dir);
  }
  return {};
}

namespace {

// What stat() tells of the path: a folder is no file the game can read.
Found statOf(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0)
    return errno == ENOENT || errno == ENOTDIR ? Found::Missing : Found::Unreadable;
  return S_ISDIR(st.st_mode) ? Found::Unreadable : Found::File;
}

}  // namespace

Found probe(const std::string& path) {
  SDL_RWops* rw = open(path);
  if (!rw) return statOf(path) == Found::Missing ? Found::Missing : Found::Unreadable;
  SDL_RWclose(rw);
  return Found::File;
}

bool readAll(const std::string& path, std::string* bytes) {
  bytes->clear();
  SDL_RWops* rw = open(path);
  if (!rw) return false;
  const Sint64 size = SDL_RWsize(rw);
  bool ok = size >= 0;
  if (ok) {
    bytes->resize(static_cast<size_t>(size));
    size_t got = 0;
    while (got < bytes->size()) {
      const size_t n = SDL_RWread(rw, bytes->data() + got, 1, bytes->size() - got);
      if (n == 0) break;
      got += n;
    }
    // A file that shrank while it was read is not whole; one that grew is read as it was.
    ok = got == bytes->size();
  }
  SDL_RWclose(rw);
  if (!ok) bytes->clear();
  return ok;
}

std::vector<std::string> list(const std::string& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
    if (entry.is_regular_file(ec)) names.push_back(entry.path().filename().string());
  return names;
}

SDL_RWops* open(const std::string& path) {
  if (statOf(path) != Found::File) return nullptr;
  return SDL_RWFromFile(path.c_str(), "rb");
}

}  // namespace engine::files
