// SPDX-License-Identifier: Zlib
#include "perf/calls.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace perf {

// Replays lists of drawing calls on an SDL renderer and carries them, with their textures' pixels,
// through a file. The recorder copies each frame's calls, reads back the pixels of a texture it
// has not met yet and numbers it from one. Saving drops the texture pointers and keeps the
// numbers. A successful load leaves the pointers null, so make() has to run in the renderer before
// loaded frames can be drawn with their textures.
void drawCalls(SDL_Renderer* sdl, const std::vector<Call>& calls, const SDL_Rect& clip) {
  SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
  SDL_RenderSetClipRect(sdl, nullptr);
  SDL_RenderClear(sdl);
  SDL_RenderSetClipRect(sdl, &clip);
  // This mode governs filled rectangles and untextured triangles; a call's own blend mode is set
  // only on its texture.
  SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
  // The corners run round the quad, so the diagonal from 0 to 2 splits it into the triangles 0-1-2
  // and 0-2-3.
  static const int kIdx[6] = {0, 1, 2, 0, 2, 3};
  for (const Call& c : calls) {
    if (c.texture) {
      SDL_SetTextureBlendMode(c.texture, c.blend);
      SDL_SetTextureColorMod(c.texture, c.colour.r, c.colour.g, c.colour.b);
      SDL_SetTextureAlphaMod(c.texture, c.colour.a);
    }
    switch (c.op) {
      case Call::Op::Copy:
        SDL_RenderCopyF(sdl, c.texture, &c.src, &c.dst);
        break;
      case Call::Op::TurnedCopy:
        SDL_RenderCopyExF(sdl, c.texture, &c.src, &c.dst, c.angle, nullptr, c.flip);
        break;
      case Call::Op::Fill:
        SDL_SetRenderDrawColor(sdl, c.colour.r, c.colour.g, c.colour.b, c.colour.a);
        SDL_RenderFillRectF(sdl, &c.dst);
        break;
      case Call::Op::Triangles:
        // Geometry takes its colour from the vertices and ignores the texture's modulation, so the
        // colour set above is not applied twice.
        SDL_RenderGeometry(sdl, c.texture, c.v, 4, kIdx, 6);
        break;
    }
  }
  SDL_RenderSetClipRect(sdl, nullptr);
}

void finish(SDL_Renderer* sdl) {
  if (!sdl) return;
  SDL_RenderFlush(sdl);
  // Reading a pixel back waits for a driver that draws later (a GPU's, or Mesa's).
  Uint32 px = 0;
  const SDL_Rect one{0, 0, 1, 1};
  SDL_RenderReadPixels(sdl, &one, SDL_PIXELFORMAT_ARGB8888, &px, 4);
}

namespace {

// The file: a tag, the output, the textures with their pixels, then the frames with their
// calls, every field as it lies in memory (the file is read back on the machine that wrote it).
constexpr char kTag[8] = {'P', 'W', 'F', 'R', 'A', 'M', 'E', '1'};

struct Closer {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, Closer>;

template <typename T>
void put(std::FILE* f, const T& v) {
  std::fwrite(&v, sizeof v, 1, f);
}

template <typename T>
bool get(std::FILE* f, T* v) {
  return std::fread(v, sizeof *v, 1, f) == 1;
}

}  // namespace

bool Frames::save(const std::string& path) const {
  File f(std::fopen(path.c_str(), "wb"));
  if (!f) return false;
  std::fwrite(kTag, sizeof kTag, 1, f.get());
  put(f.get(), w);
  put(f.get(), h);
  put(f.get(), clip);
  put(f.get(), static_cast<Uint64>(textures.size()));
  for (const Texture& t : textures) {
    put(f.get(), t.format);
    put(f.get(), t.w);
    put(f.get(), t.h);
    put(f.get(), t.scale);
    std::fwrite(t.pixels.data(), 1, t.pixels.size(), f.get());
  }
  put(f.get(), static_cast<Uint64>(frames.size()));
  for (const std::vector<Call>& calls : frames) {
    put(f.get(), static_cast<Uint64>(calls.size()));
    for (const Call& c : calls) {
      // A texture pointer means nothing to another process, so it is nulled on a copy;
      // textureIndex carries the link, and the recording itself stays unchanged.
      Call out = c;
      out.texture = nullptr;
      put(f.get(), out);
    }
  }
  // A failed write sets the stream's error flag, which stays set, so one test here covers every
  // write above. The flush comes first to bring out errors of bytes still buffered, since Closer
  // drops what fclose returns.
  return std::fflush(f.get()) == 0 && !std::ferror(f.get());
}

// Reads the fields in exactly the order save() writes them, so the two must change together. The
// values go straight into this object, and a failure part way leaves it partly filled. Each size
// and count is checked before memory is taken for it.
bool Frames::load(const std::string& path, std::string* why) {
  File f(std::fopen(path.c_str(), "rb"));
  if (!f) return *why = path + " cannot be read", false;
  char tag[sizeof kTag];
  Uint64 n = 0;
  if (std::fread(tag, sizeof tag, 1, f.get()) != 1 || std::memcmp(tag, kTag, sizeof tag) != 0 ||
      !get(f.get(), &w) || !get(f.get(), &h) || !get(f.get(), &clip) || !get(f.get(), &n) ||
      w <= 0 || h <= 0 || w > 16384 || h > 16384 || n > 100000)
    return *why = path + " does not begin as frames do", false;
  textures.assign(n, {});
  for (Texture& t : textures) {
    if (!get(f.get(), &t.format) || !get(f.get(), &t.w) || !get(f.get(), &t.h) ||
        !get(f.get(), &t.scale) || t.w <= 0 || t.h <= 0 || t.w > 16384 || t.h > 16384)
      return *why = path + " has a texture of no size", false;
    // Every pixel takes 4 bytes, so a 3 x 2 texture has 24; a shorter read means that the file was
    // cut off.
    t.pixels.resize(static_cast<size_t>(t.w) * t.h * 4);
    if (std::fread(t.pixels.data(), 1, t.pixels.size(), f.get()) != t.pixels.size())
      return *why = path + " ends within a texture", false;
  }
  if (!get(f.get(), &n) || n > 100000) return *why = path + " has no frames", false;
  frames.assign(n, {});
  for (std::vector<Call>& calls : frames) {
    if (!get(f.get(), &n) || n > 1000000) return *why = path + " ends within a frame", false;
    calls.resize(n);
    for (Call& c : calls) {
      // Indices count from one, so with 3 textures 0 to 3 pass and 4 is refused; make() relies on
      // this when it looks the texture up.
      if (!get(f.get(), &c) || c.textureIndex > textures.size())
        return *why = path + " has a call that names no texture", false;
      c.texture = nullptr;
    }
  }
  return true;
}

bool Frames::make(SDL_Renderer* sdl, std::vector<SDL_Texture*>* made, std::string* why) {
  // The list may already hold textures, so indices are taken from its old end: with 2 there
  // before, textureIndex 3 means slot 2 + 3 - 1 = 4. Textures added before a failure stay in the
  // list for the caller to destroy.
  const size_t first = made->size();
  for (const Texture& t : textures) {
    SDL_Texture* tex = SDL_CreateTexture(sdl, t.format, SDL_TEXTUREACCESS_STATIC, t.w, t.h);
    if (!tex || SDL_UpdateTexture(tex, nullptr, t.pixels.data(), t.w * 4) != 0)
      return *why = std::string("a texture cannot be made: ") + SDL_GetError(), false;
    SDL_SetTextureScaleMode(tex, t.scale);
    made->push_back(tex);
  }
  for (std::vector<Call>& calls : frames)
    for (Call& c : calls)
      c.texture = c.textureIndex ? (*made)[first + c.textureIndex - 1] : nullptr;
  return true;
}

FrameRecorder::FrameRecorder(int w, int h, const SDL_Rect& clip) {
  frames_.w = w;
  frames_.h = h;
  frames_.clip = clip;
}

namespace {

// The texture's pixels in its own format, copied into a target texture of that format and
// read back; the texture's modulation and blending are put back as they were.
bool readBack(SDL_Renderer* sdl, SDL_Texture* tex, Frames::Texture* out) {
  int access = 0;
  if (SDL_QueryTexture(tex, &out->format, &access, &out->w, &out->h) != 0) return false;
  SDL_GetTextureScaleMode(tex, &out->scale);
  // The buffer and its rows are reckoned at 4 bytes a pixel, so other formats are refused here,
  // before any state of the renderer changes.
  if (SDL_BYTESPERPIXEL(out->format) != 4) return false;
  SDL_Texture* target =
      SDL_CreateTexture(sdl, out->format, SDL_TEXTUREACCESS_TARGET, out->w, out->h);
  if (!target) return false;
  Uint8 r, g, b, a;
  SDL_BlendMode blend;
  SDL_GetTextureColorMod(tex, &r, &g, &b);
  SDL_GetTextureAlphaMod(tex, &a);
  SDL_GetTextureBlendMode(tex, &blend);
  SDL_Rect clip;
  SDL_RenderGetClipRect(sdl, &clip);
  const bool clipped = SDL_RenderIsClipEnabled(sdl);
  // At full modulation and without blending, the copy replaces the target's pixels, alpha
  // included, instead of mixing with them.
  SDL_SetTextureColorMod(tex, 255, 255, 255);
  SDL_SetTextureAlphaMod(tex, 255);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
  out->pixels.resize(static_cast<size_t>(out->w) * out->h * 4);
  // The chain stops at the first step that fails, but the restoring below runs either way.
  const bool read =
      SDL_SetRenderTarget(sdl, target) == 0 && SDL_RenderCopy(sdl, tex, nullptr, nullptr) == 0 &&
      SDL_RenderReadPixels(sdl, nullptr, out->format, out->pixels.data(), out->w * 4) == 0;
  // This returns to the default target, not to one set earlier, so frames are to be recorded with
  // the default target current. The clip follows the switch because it is meant for that output,
  // not for the temporary texture.
  SDL_SetRenderTarget(sdl, nullptr);
  SDL_RenderSetClipRect(sdl, clipped ? &clip : nullptr);
  SDL_SetTextureColorMod(tex, r, g, b);
  SDL_SetTextureAlphaMod(tex, a);
  SDL_SetTextureBlendMode(tex, blend);
  SDL_DestroyTexture(target);
  return read;
}

}  // namespace

bool FrameRecorder::add(SDL_Renderer* sdl, const std::vector<Call>& calls) {
  std::vector<Call>& out = frames_.frames.emplace_back(calls);
  for (Call& c : out) {
    if (!c.texture) continue;
    Uint32 format = 0;
    int w = 0, h = 0;
    if (SDL_QueryTexture(c.texture, &format, nullptr, &w, &h) != 0) return false;
    const auto key = std::make_tuple(c.texture, w, h, format);
    auto it = known_.find(key);
    if (it == known_.end()) {
      Frames::Texture t;
      if (!readBack(sdl, c.texture, &t)) return false;
      frames_.textures.push_back(std::move(t));
      // The size after the push is the new texture's place plus one: the first gets 1, which
      // leaves 0 for calls without a texture.
      it = known_.emplace(key, frames_.textures.size()).first;
    }
    c.textureIndex = static_cast<std::uint32_t>(it->second);
  }
  return true;
}

}  // namespace perf
