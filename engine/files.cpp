// SPDX-License-Identifier: Zlib
// The desktop's asset folder: plain files beside the program, read through SDL's streams.
// Only regular files are opened, without ever waiting on one, and read no further than the
// size they had when opened (the asset list's, once it is known).
#include "engine/files.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <unordered_map>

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
    // A list that is there but cannot be read is still the game's: the check then says so.
    if (probe(dir + "/manifest.tsv") != Found::Missing) return dir;
    if (looked) looked->push_back(dir);
  }
  return {};
}

void openStandardStreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest descriptor free is the one closed, so this takes its place.
    const int got = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (got >= 0 && got != fd) ::close(got);
  }
}

namespace {

// The asset list's size of each file it names, by folder and name.
std::mutex sizesMutex;
std::unordered_map<std::string, std::unordered_map<std::string, std::uint64_t>> sizes;

// The size the asset list gives the file at path, if it names it.
std::optional<std::uint64_t> listedSize(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return std::nullopt;
  std::lock_guard<std::mutex> lock(sizesMutex);
  const auto dir = sizes.find(path.substr(0, slash));
  if (dir == sizes.end()) return std::nullopt;
  const auto it = dir->second.find(path.substr(slash + 1));
  if (it == dir->second.end()) return std::nullopt;
  return it->second;
}

// Opens the file without waiting on it (a FIFO's writer, a device), and takes it only
// when it is a regular file of the size the asset list gives: -1 with *found saying why
// otherwise. *bytes is its size when it could be told.
int openFile(const std::string& path, Found* found, std::uint64_t* bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    *found = errno == ENOENT || errno == ENOTDIR ? Found::Missing : Found::Unreadable;
    return -1;
  }
  struct stat st {};
  *found = Found::File;
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode))
    *found = Found::Unreadable;
  else if (!S_ISREG(st.st_mode))
    *found = Found::NotAFile;
  if (*found == Found::File) {
    *bytes = static_cast<std::uint64_t>(st.st_size);
    const std::optional<std::uint64_t> listed = listedSize(path);
    if (listed && *listed != *bytes) *found = Found::WrongSize;
  }
  if (*found != Found::File) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// An SDL stream over a descriptor, ending at the size the file had when it was opened.
struct Stream {
  int fd;
  Sint64 size, at = 0;
};

Stream* streamOf(SDL_RWops* rw) {
  return static_cast<Stream*>(rw->hidden.unknown.data1);
}

Sint64 SDLCALL streamSize(SDL_RWops* rw) {
  return streamOf(rw)->size;
}

Sint64 SDLCALL streamSeek(SDL_RWops* rw, Sint64 offset, int whence) {
  Stream& s = *streamOf(rw);
  const Sint64 from = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? s.at : s.size;
  if (whence != RW_SEEK_SET && whence != RW_SEEK_CUR && whence != RW_SEEK_END)
    return SDL_SetError("unknown seek origin");
  if ((offset < 0 && -offset > from) || (offset > 0 && offset > INT64_MAX - from))
    return SDL_SetError("seek out of the file");
  s.at = from + offset;
  return s.at;
}

size_t SDLCALL streamRead(SDL_RWops* rw, void* ptr, size_t size, size_t count) {
  Stream& s = *streamOf(rw);
  if (size == 0 || count == 0 || s.at >= s.size) return 0;
  const auto left = static_cast<std::uint64_t>(s.size - s.at);
  const std::uint64_t want = count > SIZE_MAX / size ? SIZE_MAX : size * count;
  const size_t n = static_cast<size_t>(std::min<std::uint64_t>(want, left));
  size_t got = 0;
  while (got < n) {
    const ssize_t r =
        ::pread(s.fd, static_cast<char*>(ptr) + got, n - got, s.at + static_cast<Sint64>(got));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    got += static_cast<size_t>(r);
  }
  s.at += static_cast<Sint64>(got);
  return got / size;
}

size_t SDLCALL streamWrite(SDL_RWops*, const void*, size_t, size_t) {
  SDL_SetError("the asset folder is read only");
  return 0;
}

int SDLCALL streamClose(SDL_RWops* rw) {
  Stream* s = streamOf(rw);
  const int r = ::close(s->fd);
  delete s;
  SDL_FreeRW(rw);
  return r == 0 ? 0 : SDL_SetError("cannot close an asset");
}

}  // namespace

Found probe(const std::string& path, std::uint64_t* bytes) {
  Found found = Found::File;
  std::uint64_t size = 0;
  const int fd = openFile(path, &found, &size);
  if (fd >= 0) ::close(fd);
  if (bytes) *bytes = size;
  return found;
}

void expectSizes(const std::string& dir, std::unordered_map<std::string, std::uint64_t> bytes) {
  std::lock_guard<std::mutex> lock(sizesMutex);
  sizes[dir] = std::move(bytes);
}

bool readAll(const std::string& path, std::string* bytes) {
  bytes->clear();
  SDL_RWops* rw = open(path);
  if (!rw) return false;
  bytes->resize(static_cast<size_t>(SDL_RWsize(rw)));
  size_t got = 0;
  while (got < bytes->size()) {
    const size_t n = SDL_RWread(rw, bytes->data() + got, 1, bytes->size() - got);
    if (n == 0) break;
    got += n;
  }
  // A file that shrank while it was read is not whole; one that grew is read as it was.
  const bool ok = got == bytes->size();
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
  Found found = Found::File;
  std::uint64_t size = 0;
  const int fd = openFile(path, &found, &size);
  if (fd < 0) return nullptr;
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) {
    ::close(fd);
    return nullptr;
  }
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->size = streamSize;
  rw->seek = streamSeek;
  rw->read = streamRead;
  rw->write = streamWrite;
  rw->close = streamClose;
  rw->hidden.unknown.data1 = new Stream{fd, static_cast<Sint64>(size)};
  return rw;
}

}  // namespace engine::files
