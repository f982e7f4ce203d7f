// SPDX-License-Identifier: Zlib
#include "engine/asset_check.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <iterator>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>
#include <string_view>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "engine/assets.h"
#include "engine/checksum.h"
#include "engine/files.h"
#include "engine/manifest.h"

namespace engine {

namespace {

// n bytes of the stream from `at` into *out; false when fewer come.
bool readAt(SDL_RWops* rw, std::uint64_t at, size_t n, char* out) {
  return at <= static_cast<std::uint64_t>(INT64_MAX) &&
         SDL_RWseek(rw, static_cast<Sint64>(at), RW_SEEK_SET) >= 0 &&
         SDL_RWread(rw, out, 1, n) == n;
}

// A file's bytes, read in pieces by the header checks: each read is served from a window of
// the file kept from the read before, so that walking a picture's chunks or a sound's pages
// asks the system for the next 64 KB only now and then.
class Bytes {
 public:
  Bytes(SDL_RWops* rw, std::uint64_t size) : rw_(rw), size_(size) {}
  std::uint64_t size() const { return size_; }
  // n bytes from `at`; false when the file ends before.
  bool read(std::uint64_t at, size_t n, std::string* out) const {
    if (at > size_ || n > size_ - at) return false;
    if (at < from_ || at - from_ > window_.size() || n > window_.size() - (at - from_)) {
      const auto want =
          static_cast<size_t>(std::min<std::uint64_t>(std::max(n, kWindow), size_ - at));
      window_.resize(want);
      from_ = at;
      if (!readAt(rw_, at, want, window_.data())) {
        window_.clear();
        return false;
      }
    }
    out->assign(window_, static_cast<size_t>(at - from_), n);
    return true;
  }

 private:
  static constexpr size_t kWindow = 64 * 1024;
  SDL_RWops* rw_;
  std::uint64_t size_;
  mutable std::uint64_t from_ = 0;
  mutable std::string window_;
};

// The CRC-32 of the stream's first `size` bytes, read in turn into *buffer; false when
// fewer come.
bool sum(SDL_RWops* rw, std::uint64_t size, std::string* buffer, std::uint32_t* crc) {
  constexpr size_t kPiece = 256 * 1024;
  buffer->resize(kPiece);
  std::uint32_t c = 0;
  for (std::uint64_t done = 0; done < size;) {
    const auto n = static_cast<size_t>(std::min<std::uint64_t>(kPiece, size - done));
    if (!readAt(rw, done, n, buffer->data())) return false;
    c = crc32(std::string_view(buffer->data(), n), c);
    done += n;
  }
  *crc = c;
  return true;
}

std::uint32_t be32(const std::string& s, size_t at) {
  return std::uint32_t(std::uint8_t(s[at])) << 24 | std::uint32_t(std::uint8_t(s[at + 1])) << 16 |
         std::uint32_t(std::uint8_t(s[at + 2])) << 8 | std::uint32_t(std::uint8_t(s[at + 3]));
}
std::uint16_t be16(const std::string& s, size_t at) {
  return std::uint16_t(std::uint8_t(s[at]) << 8 | std::uint8_t(s[at + 1]));
}
std::uint32_t le32(const std::string& s, size_t at) {
  return std::uint32_t(std::uint8_t(s[at])) | std::uint32_t(std::uint8_t(s[at + 1])) << 8 |
         std::uint32_t(std::uint8_t(s[at + 2])) << 16 |
         std::uint32_t(std::uint8_t(s[at + 3])) << 24;
}
std::uint16_t le16(const std::string& s, size_t at) {
  return std::uint16_t(std::uint8_t(s[at]) | std::uint8_t(s[at + 1]) << 8);
}

// What a header check says of a file that ends too soon.
constexpr const char* kCutShort = "is cut short";

}  // namespace

std::string readWav(const ReadAt& read, std::uint64_t size, WavFormat* format) {
  std::string b;
  if (!read(0, 12, &b) || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0)
    return "is not a WAV sound (no RIFF/WAVE header)";
  if (8 + std::uint64_t(le32(b, 4)) > size) return kCutShort;
  bool known = false;
  for (std::uint64_t at = 12;;) {
    if (!read(at, 8, &b)) return known ? "has no sound data" : "has no sound format";
    const std::string id = b.substr(0, 4);
    const std::uint64_t length = le32(b, 4);
    if (id == "fmt ") {
      std::string fmt;
      if (length < 16 || !read(at + 8, 16, &fmt)) return "has a broken sound format";
      const unsigned tag = le16(fmt, 0), channels = le16(fmt, 2), bits = le16(fmt, 14);
      const std::uint32_t rate = le32(fmt, 4);
      const unsigned kinds[] = {1, 2, 3, 6, 7, 0x11, 0xFFFE};  // PCM, ADPCM, float, laws
      if (std::find(std::begin(kinds), std::end(kinds), tag) == std::end(kinds))
        return "has a sound format the game cannot play";
      if (channels < 1 || channels > 8 || rate < 1000 || rate > 384000 || bits > 64 ||
          le16(fmt, 12) == 0)
        return "has a broken sound format";
      *format = {tag, channels, bits, rate};
      known = true;
    } else if (id == "data") {
      if (!known) return "has no sound format before its data";
      if (at + 8 + length > size) return kCutShort;
      format->dataAt = at + 8;
      format->dataBytes = length;
      return {};
    }
    at += 8 + length + (length & 1);
  }
}

bool wavFormat(const std::string& path, WavFormat* format) {
  SDL_RWops* rw = files::open(path);
  if (!rw) return false;
  const Sint64 size = SDL_RWsize(rw);
  const auto read = [rw](std::uint64_t at, size_t n, std::string* out) {
    out->assign(n, '\0');
    return at <= static_cast<std::uint64_t>(INT64_MAX) &&
           SDL_RWseek(rw, static_cast<Sint64>(at), RW_SEEK_SET) >= 0 &&
           SDL_RWread(rw, out->data(), 1, n) == n;
  };
  const bool whole = size > 0 && readWav(read, static_cast<std::uint64_t>(size), format).empty();
  SDL_RWclose(rw);
  return whole;
}

namespace {

// What a header check found: nothing wrong (empty), or why the file is damaged.
using Verdict = std::string;

// A PNG: its signature, an IHDR first with a good CRC, and whole chunks up to IEND with
// picture data before it. Gives the picture's size in pixels.
Verdict checkPng(const Bytes& f, std::uint32_t* width, std::uint32_t* height) {
  std::string b;
  if (!f.read(0, 8, &b) || b != std::string("\x89PNG\r\n\x1a\n", 8)) return "is not a PNG picture";
  std::uint64_t at = 8;
  bool first = true, data = false;
  while (true) {
    if (!f.read(at, 8, &b)) return kCutShort;
    const std::uint32_t length = be32(b, 0);
    const std::string type = b.substr(4, 4);
    const bool letters = std::all_of(type.begin(), type.end(), [](char c) {
      return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    });
    if (length > 0x7FFFFFFFu || !letters) return "is not a PNG picture (a broken chunk)";
    if (first) {
      std::string ihdr;
      if (type != "IHDR" || length != 13) return "is not a PNG picture (no IHDR first)";
      if (!f.read(at + 4, 4 + 13 + 4, &ihdr)) return kCutShort;
      if (crc32(ihdr.substr(0, 17)) != be32(ihdr, 17)) return "is not a PNG picture (a bad IHDR)";
      *width = be32(ihdr, 4);
      *height = be32(ihdr, 8);
      if (*width == 0 || *height == 0 || *width > 0x7FFFFFFFu || *height > 0x7FFFFFFFu)
        return "is not a PNG picture (no size)";
      first = false;
    }
    if (length > f.size() || at + 12 + length > f.size()) return kCutShort;
    if (type == "IDAT") data = true;
    if (type == "IEND") return data ? Verdict() : "has no picture data";
    at += 12 + length;
  }
}

// A WAV: RIFF/WAVE with a format chunk SDL_mixer reads and whole sound data after it.
Verdict checkWav(const Bytes& f) {
  WavFormat format;
  return readWav([&](std::uint64_t at, size_t n, std::string* out) { return f.read(at, n, out); },
                 f.size(), &format);
}

// An Ogg Vorbis sound (the browser's package carries its long sounds so, under their own
// names; the mixer goes by the content): pages from the first, which opens the stream with
// Vorbis's identification header, to the one that ends it, each whole.
Verdict checkOgg(const Bytes& f) {
  std::string b;
  for (std::uint64_t at = 0;;) {
    if (!f.read(at, 27, &b) || b.compare(0, 4, "OggS") != 0 || b[4] != 0)
      return at == 0 ? "is not an Ogg sound" : kCutShort;
    const unsigned char flags = static_cast<unsigned char>(b[5]);
    const size_t segments = static_cast<unsigned char>(b[26]);
    std::string table;
    if (!f.read(at + 27, segments, &table)) return kCutShort;
    std::uint64_t body = 0;
    for (char c : table) body += static_cast<unsigned char>(c);
    if (at == 0) {
      std::string id;
      if (!(flags & 2) || !f.read(27 + segments, 7, &id) || id != std::string("\x01vorbis", 7))
        return "is not an Ogg Vorbis sound";
    }
    at += 27 + segments + body;
    if (at > f.size()) return kCutShort;
    if (flags & 4) return {};
  }
}

// One MPEG audio frame header: its length in bytes, or 0 when the bytes are no header.
struct MpegVersion {
  int rates[3];      // sample rates in Hz by index
  int kbps[3][16];   // bit rates in kbit/s by layer I, II, III and index
  int layer3Factor;  // bytes per (kbit/s / kHz) of a layer III frame
};
const MpegVersion kMpeg1{
    .rates = {44100, 48000, 32000},
    .kbps = {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
             {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
             {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}},
    .layer3Factor = 144};
const MpegVersion kMpeg2{
    .rates = {22050, 24000, 16000},
    .kbps = {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
             {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
             {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}},
    .layer3Factor = 72};
const MpegVersion kMpeg25{
    .rates = {11025, 12000, 8000},
    .kbps = {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
             {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
             {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}},
    .layer3Factor = 72};

std::uint32_t mpegFrame(const std::string& h) {
  const std::uint32_t v = be32(h, 0);
  if ((v >> 21) != 0x7FF) return 0;
  const unsigned version = (v >> 19) & 3, layerBits = (v >> 17) & 3;
  const unsigned rateIndex = (v >> 10) & 3, bitIndex = (v >> 12) & 15, padding = (v >> 9) & 1;
  if (version == 1 || layerBits == 0 || rateIndex == 3) return 0;
  const MpegVersion& m = version == 3 ? kMpeg1 : version == 2 ? kMpeg2 : kMpeg25;
  const int layer = 4 - int(layerBits);  // 1, 2 or 3
  const int kbps = m.kbps[layer - 1][bitIndex], rate = m.rates[rateIndex];
  if (kbps == 0) return 0;  // free format or a bad index: not ours
  if (layer == 1) return (12u * kbps * 1000 / rate + padding) * 4;
  const int factor = layer == 2 ? 144 : m.layer3Factor;
  return std::uint32_t(factor) * kbps * 1000 / rate + padding;
}

// An MP3: after any ID3v2 tags, a frame header whose frame is followed by another.
Verdict checkMp3(const Bytes& f) {
  std::string b;
  std::uint64_t at = 0;
  while (f.read(at, 10, &b) && b.compare(0, 3, "ID3") == 0) {
    const bool syncsafe = std::all_of(b.begin() + 6, b.end(), [](char c) { return !(c & 0x80); });
    if (!syncsafe) return "is not an MP3 sound (a broken tag)";
    const std::uint64_t size = (std::uint64_t(b[6]) << 21) | (std::uint64_t(b[7]) << 14) |
                               (std::uint64_t(b[8]) << 7) | std::uint64_t(b[9]);
    at += 10 + size + ((b[5] & 0x10) ? 10 : 0);
    if (at > f.size()) return kCutShort;
  }
  if (!f.read(at, 4, &b)) return at > 0 ? kCutShort : "is not an MP3 sound";
  const std::uint32_t length = mpegFrame(b);
  if (length == 0) return "is not an MP3 sound (no MPEG audio frame)";
  if (at + length > f.size()) return kCutShort;
  if (at + length + 4 <= f.size()) {
    f.read(at + length, 4, &b);
    if (mpegFrame(b) == 0) return "is not an MP3 sound (its frames do not follow each other)";
  }
  return {};
}

// A TrueType or OpenType font: a table directory whose tables lie within the file, with
// the tables every font needs and a head table that carries its magic number.
Verdict checkFont(const Bytes& f) {
  std::string b;
  if (!f.read(0, 12, &b)) return "is not a font";
  std::uint64_t base = 0;
  if (b.compare(0, 4, "ttcf") == 0) {  // a collection: the game opens its first font
    if (!f.read(12, 4, &b)) return kCutShort;
    base = be32(b, 0);
    if (!f.read(base, 12, &b)) return kCutShort;
  }
  const std::uint32_t tag = be32(b, 0);
  if (tag != 0x00010000u && b.compare(0, 4, "true") != 0 && b.compare(0, 4, "OTTO") != 0)
    return "is not a font (no TrueType table directory)";
  const unsigned tables = be16(b, 4);
  if (tables == 0 || tables > 1024) return "is not a font (a broken table directory)";
  std::string dir;
  if (!f.read(base + 12, 16 * size_t(tables), &dir)) return kCutShort;
  std::set<std::string> have;
  std::uint64_t headAt = 0, headLength = 0;
  for (unsigned i = 0; i < tables; ++i) {
    const std::string name = dir.substr(16 * i, 4);
    const std::uint64_t offset = be32(dir, 16 * i + 8), length = be32(dir, 16 * i + 12);
    if (offset + length > f.size()) return kCutShort;
    have.insert(name);
    if (name == "head") headAt = offset, headLength = length;
  }
  for (const char* need : {"head", "hhea", "hmtx", "maxp", "cmap"})
    if (!have.count(need)) return std::string("is not a font (no ") + need + " table)";
  if (!(have.count("glyf") && have.count("loca")) && !have.count("CFF ") && !have.count("CFF2"))
    return "is not a font (no glyphs)";
  if (headLength < 54 || !f.read(headAt + 12, 4, &b) || be32(b, 0) != 0x5F0F3CF5u)
    return "is not a font (a broken head table)";
  return {};
}

bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string pixels(double w, double h) {
  std::ostringstream s;
  s << w << " × " << h;
  return s.str();
}

std::string hex(std::uint32_t v) {
  char text[9];
  std::snprintf(text, sizeof text, "%08x", v);
  return text;
}

// The check of one file of a listed row, as the plain file (variant 1) or its file at
// another rung of the ladder: empty when the game can use it, else the message that names
// it. `crc` is the checksum the list gives, null for a variant it does not list. The file is
// read whole, a piece at a time through *buffer (a thread's, kept from file to file), and its
// headers in small reads: no file is held whole, so the check asks the system for few pages.
std::string checkFile(const std::string& path, const std::string& file, const AssetRow& e,
                      double variant, const std::uint32_t* crc, const std::uint64_t* size,
                      std::string* buffer) {
  const std::string quoted = "\"" + file + "\"";
  std::uint64_t length = 0;
  switch (files::probe(path, &length)) {
    case files::Found::Missing:
      return "missing: " + quoted;
    case files::Found::Unreadable:
      return "unreadable: " + quoted;
    case files::Found::NotAFile:
      return "not a regular file: " + quoted;
    case files::Found::WrongSize:
    case files::Found::File:
      break;
  }
  // Refused before it is read: a file far larger than listed would be read whole.
  if (size && length != *size)
    return "damaged: " + quoted + " is " + std::to_string(length) + " bytes, not " +
           std::to_string(*size) + " as the asset list gives";
  const std::unique_ptr<SDL_RWops, int (*)(SDL_RWops*)> rw(files::open(path), SDL_RWclose);
  if (!rw) return "unreadable: " + quoted;
  const Sint64 bytes = SDL_RWsize(rw.get());
  if (bytes < 0) return "unreadable: " + quoted;
  if (bytes == 0) return "empty: " + quoted;
  // Every byte is read before the header is looked at: a file that cannot be read whole is
  // unreadable, whatever its header says.
  std::uint32_t got = 0;
  if (!sum(rw.get(), static_cast<std::uint64_t>(bytes), buffer, &got))
    return "unreadable: " + quoted;
  const Bytes f(rw.get(), static_cast<std::uint64_t>(bytes));
  Verdict v;
  if (e.type == "image" || e.type == "sheet") {
    std::uint32_t w = 0, h = 0;
    v = checkPng(f, &w, &h);
    if (v.empty()) {
      // The plain picture is its drawn size, or kLargeScale of it when drawn larger than
      // kLargeSide on a side; a variant is that times its rung. A sheet is its frame
      // table's size.
      const bool sheet = e.type == "sheet";
      auto near = [&](double base) {
        const double slack = sheet ? 0 : variant;
        return std::fabs(w - variant * base * e.width) <= slack &&
               std::fabs(h - variant * base * e.height) <= slack;
      };
      const bool large = !sheet && std::max(e.width, e.height) > kLargeSide && near(kLargeScale);
      if (!near(1) && !large)
        v = "is " + pixels(w, h) + " pixels, not " + pixels(variant * e.width, variant * e.height);
    }
  } else if (e.type == "sound") {
    const std::string ext = lower(file);
    std::string magic;
    if (f.read(0, 4, &magic) && magic == "OggS")
      v = checkOgg(f);
    else if (endsWith(ext, ".wav"))
      v = checkWav(f);
    else if (endsWith(ext, ".mp3"))
      v = checkMp3(f);
    else if (!checkWav(f).empty() && !checkMp3(f).empty())
      v = "is neither a WAV nor an MP3 sound";
  } else {
    v = checkFont(f);
  }
  // The header says what the file is; its checksum, that every byte after it is as made.
  if (v.empty() && crc) {
    if (got != *crc)
      v = "does not match its checksum in the asset list (" + hex(got) + ", not " + hex(*crc) + ")";
  }
  return v.empty() ? std::string() : "damaged: " + quoted + " " + v;
}

static_assert(std::size(kLadder) == kRungs,
              "the asset list gives a checksum for each rung of the ladder");

// The messages for one row: its plain file, then its files at the other rungs that are
// there, checked once the plain one passes.
std::vector<std::string> checkRow(const std::string& dir, const AssetRow& e, std::string* buffer) {
  const std::string plain =
      checkFile(dir + "/" + e.file, e.file, e, 1, &e.crc[0], &e.bytes[0], buffer);
  if (!plain.empty()) return {plain};
  std::vector<std::string> problems;
  if (e.type != "image" && e.type != "sheet") return problems;
  for (size_t rung = 1; rung < std::size(kLadder); ++rung) {
    const std::string file = variantName(e.file, kLadder[rung]);
    // A variant may be missing, listed or not (a package for one density leaves the others
    // out): a smaller one is drawn.
    std::string path = dir;
    path += '/';
    path += file;
    if (files::probe(path) == files::Found::Missing) continue;
    const std::string m =
        checkFile(path, file, e, kLadder[rung], e.listed[rung] ? &e.crc[rung] : nullptr,
                  e.listed[rung] ? &e.bytes[rung] : nullptr, buffer);
    if (!m.empty()) problems.push_back(m);
  }
  return problems;
}

}  // namespace

std::vector<std::string> checkAssets(const std::string& dir) {
  const std::string list = dir + "/manifest.tsv";
  const std::string named = "the asset list \"" + list + "\"";
  switch (files::probe(list)) {
    case files::Found::Missing:
      return {named + " is missing"};
    case files::Found::Unreadable:
    case files::Found::WrongSize:
      return {named + " is unreadable"};
    case files::Found::NotAFile:
      return {named + " is not a regular file"};
    case files::Found::File:
      break;
  }
  std::string text;
  if (!files::readAll(list, &text)) return {named + " is unreadable"};
  std::vector<AssetRow> rows;
  const std::string wrong = readAssetList(text, &rows);
  if (!wrong.empty()) return {named + " " + wrong};
  // From now on every file the list names is opened only at the size it gives.
  std::unordered_map<std::string, std::uint64_t> sizes;
  for (const AssetRow& e : rows)
    for (size_t rung = 0; rung < kRungs; ++rung)
      if (e.listed[rung]) sizes[variantName(e.file, kLadder[rung])] = e.bytes[rung];
  files::expectSizes(dir, std::move(sizes));

  // Each file is read whole for its checksum: the rows are shared among a few threads,
  // each taking the next row not yet taken, and the messages kept in the list's order.
  // What a thread cannot do (memory ran out) stops the others and is thrown here.
  std::vector<std::vector<std::string>> found(rows.size());
  std::atomic<size_t> next{0};
  std::mutex failedMutex;
  std::exception_ptr failed;
  auto work = [&] {
    try {
      std::string buffer;
      for (size_t i = next++; i < rows.size(); i = next++)
        found[i] = checkRow(dir, rows[i], &buffer);
    } catch (...) {
      next = rows.size();
      std::lock_guard<std::mutex> lock(failedMutex);
      if (!failed) failed = std::current_exception();
    }
  };
  const size_t workers =
      std::min<size_t>({rows.size(), std::max(1u, std::thread::hardware_concurrency()), 8});
  std::vector<std::thread> pool;
  pool.reserve(workers);
  for (size_t w = 1; w < workers; ++w) {
    // A thread that cannot be made (no memory for its stack, a limit on threads) leaves
    // its share to those that could, this one among them.
    try {
      pool.emplace_back(work);
    } catch (const std::system_error&) {
      break;
    }
  }
  work();
  for (std::thread& t : pool) t.join();
  if (failed) std::rethrow_exception(failed);
  std::vector<std::string> problems;
  for (auto& f : found) problems.insert(problems.end(), f.begin(), f.end());
  return problems;
}

std::vector<std::string> firstProblems(const std::vector<std::string>& problems, size_t most) {
  if (problems.size() <= most) return problems;
  std::vector<std::string> out(problems.begin(), problems.begin() + static_cast<long>(most));
  out.push_back("and " + std::to_string(problems.size() - most) + " more");
  return out;
}

}  // namespace engine
