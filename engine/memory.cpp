// SPDX-License-Identifier: Zlib
#include "engine/memory.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define PELLWIG_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PELLWIG_ASAN 1
#endif
#endif
#ifdef PELLWIG_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace engine::memory {

namespace {

using Clock = std::chrono::steady_clock;

// The most sizes of temporaries remembered at once.
constexpr std::size_t kSeenSizes = 64;
// A kept block serves a temporary's size up to this many times smaller than itself.
constexpr std::size_t kServesUpTo = 4;

double msBetween(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// Whether two blocks' sizes differ by at most a quarter of the smaller.
bool aboutAsLarge(std::size_t a, std::size_t b) {
  return std::max(a, b) - std::min(a, b) <= std::min(a, b) / 4;
}

// The bytes the C library gave the block (at least what was asked).
std::size_t sizeOf(void* block) {
#ifdef __GLIBC__
  return malloc_usable_size(block);
#else
  (void)block;
  return 0;
#endif
}

// A kept block may not be touched until it is handed out again: under AddressSanitizer
// SDL's use of a block it has freed is still caught while the block is kept.
void hide(void* block, std::size_t size) {
#ifdef PELLWIG_ASAN
  ASAN_POISON_MEMORY_REGION(block, size);
#else
  (void)block, (void)size;
#endif
}

void show(void* block, std::size_t size) {
#ifdef PELLWIG_ASAN
  ASAN_UNPOISON_MEMORY_REGION(block, size);
#else
  (void)block, (void)size;
#endif
}

// The process's resident bytes now and the most it has held, or 0 where they cannot be read.
std::size_t residentBytes() {
  static const int fd = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
  char text[128];
  const ssize_t n = fd >= 0 ? pread(fd, text, sizeof text - 1, 0) : -1;
  if (n <= 0) return 0;
  text[n] = 0;
  unsigned long size = 0, resident = 0;
  if (std::sscanf(text, "%lu %lu", &size, &resident) != 2) return 0;
  return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

std::size_t peakBytes() {
  rusage u{};
  return getrusage(RUSAGE_SELF, &u) == 0 ? static_cast<std::size_t>(u.ru_maxrss) * 1024 : 0;
}

struct Kept {
  void* block;
  std::size_t size;
  Clock::time_point at;
};

// One owner of the large blocks' book-keeping, under one lock: a small block never takes it.
struct Cache {
  std::mutex lock;
  // When each large block that these functions made was made.
  std::unordered_map<void*, Clock::time_point> born;
  // The blocks kept, oldest first.
  std::vector<Kept> kept;
  // The sizes of the temporaries freed lately, with when: a temporary is kept only when one
  // of about its size was freed within kKeepMs before it, so that what recurs (a copy drawn
  // at every frame) is kept and what comes once (a picture converted for its texture) is not.
  std::vector<Kept> seen;
  std::size_t keptBytes = 0;
  std::size_t reused = 0, made = 0;
  // The most the process has held by itself: the peak it reached while nothing was kept.
  // The system's peak when keeping last ended (it may count kept blocks), and this one's.
  std::size_t ownPeak = 0, peakWhenEmptied = 0;

  // Called as the first block is kept after none were: a peak above the one when keeping
  // last ended was reached with nothing kept, so it is the process's own.
  void keeping() {
    const std::size_t peak = peakBytes();
    if (peak > peakWhenEmptied) ownPeak = std::max(ownPeak, peak);
  }
  // Called whenever the last kept block has gone.
  void emptied() { peakWhenEmptied = peakBytes(); }

  // Moves the kept blocks that waited too long, or (all) those over the bound, into `out`.
  void expire(Clock::time_point now, std::vector<void*>* out) {
    size_t n = 0;
    while (n < kept.size() && (keptBytes > kKeepBytes || msBetween(kept[n].at, now) > kKeepMs)) {
      keptBytes -= kept[n].size;
      out->push_back(kept[n].block);
      ++n;
    }
    kept.erase(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(n));
    if (n && keptBytes == 0) emptied();
  }

  // Notes a temporary of `size` freed now; true when one of about its size was freed lately.
  bool recurs(std::size_t size, Clock::time_point now) {
    std::erase_if(seen, [&](const Kept& k) { return msBetween(k.at, now) > kKeepMs; });
    for (Kept& k : seen)
      if (aboutAsLarge(k.size, size)) {
        k.at = now;
        return true;
      }
    if (seen.size() < kSeenSizes) seen.push_back({.block = nullptr, .size = size, .at = now});
    return false;
  }

  // Whether a temporary of about `size` was freed lately: a block of it asked for now is
  // most likely one too.
  bool temporarySize(std::size_t size, Clock::time_point now) const {
    for (const Kept& k : seen)
      if (msBetween(k.at, now) <= kKeepMs && aboutAsLarge(k.size, size)) return true;
    return false;
  }

  // The smallest kept block that holds `size`, taken out of the kept (null when none). It
  // wastes at most a quarter of itself, or, for a size that temporaries have lately had,
  // holds at most kServesUpTo times it: a frame's copies of many sizes share a few blocks,
  // while a block that lives on (a texture's) seldom holds much more than it needs.
  void* take(std::size_t size, Clock::time_point now) {
    const std::size_t most = temporarySize(size, now) ? size * kServesUpTo : size + size / 4;
    size_t best = kept.size();
    for (size_t i = 0; i < kept.size(); ++i)
      if (kept[i].size >= size && kept[i].size <= most &&
          (best == kept.size() || kept[i].size < kept[best].size))
        best = i;
    if (best == kept.size()) return nullptr;
    void* block = kept[best].block;
    show(block, kept[best].size);
    keptBytes -= kept[best].size;
    kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(best));
    if (keptBytes == 0) emptied();
    born[block] = now;
    ++reused;
    return block;
  }
};

// The thread that set up, which draws: only its blocks are kept for reuse, so that the
// pictures that the decode threads make and convert are never held back.
std::atomic<std::thread::id> drawingThread{};

bool onDrawingThread() {
  return std::this_thread::get_id() == drawingThread.load(std::memory_order_relaxed);
}

Cache& cache() {
  // Never destroyed: SDL may free blocks as the process ends, after static destructors.
  static Cache* c = new Cache;
  return *c;
}

void freeAll(const std::vector<void*>& blocks) {
  for (void* b : blocks) std::free(b);
}

// Before a new block of `size` is made: the kept blocks, oldest first, that would take the
// process more than kAbovePeakBytes above the most it has held.
void makeRoom(Cache& c, std::size_t size, std::vector<void*>* out) {
  if (c.keptBytes == 0) return;
  const std::size_t peak = c.ownPeak + kAbovePeakBytes;
  std::size_t resident = residentBytes();
  size_t n = 0;
  while (n < c.kept.size() && (resident == 0 || resident + size > peak)) {
    resident -= std::min(resident, c.kept[n].size);
    c.keptBytes -= c.kept[n].size;
    out->push_back(c.kept[n].block);
    ++n;
  }
  c.kept.erase(c.kept.begin(), c.kept.begin() + static_cast<std::ptrdiff_t>(n));
  if (n && c.keptBytes == 0) c.emptied();
}

// The size to make a drawing thread's block of `size` at: rounded up to the next eighth of
// its power of two, so that a copy drawn a little larger at each frame (a picture growing
// as it slides in) still finds the block of a frame before large enough.
std::size_t sizeClass(std::size_t size) {
  const std::size_t step = (std::size_t{1} << (std::bit_width(size) - 1)) / 8;
  return (size + step - 1) / step * step;
}

// A large block to serve `size` (zeroed when asked): a kept block on the drawing thread, or
// a new one from the C library.
void* large(std::size_t size, bool zeroed) {
  Cache& c = cache();
  const Clock::time_point now = Clock::now();
  const bool drawing = onDrawingThread();
  std::vector<void*> freed;
  void* block = nullptr;
  {
    std::lock_guard<std::mutex> hold(c.lock);
    c.expire(now, &freed);
    if (drawing) block = c.take(size, now);
    if (!block) makeRoom(c, size, &freed);
  }
  freeAll(freed);
  if (block) {
    if (zeroed) std::memset(block, 0, size);
    return block;
  }
  const std::size_t made = drawing ? sizeClass(size) : size;
  block = zeroed ? std::calloc(1, made) : std::malloc(made);
  if (block && drawing) {
    std::lock_guard<std::mutex> hold(c.lock);
    c.born[block] = now;
    ++c.made;
  }
  return block;
}

}  // namespace

void* allocate(std::size_t size) {
  return size < kLargeBytes ? std::malloc(size) : large(size, false);
}

void* allocateZeroed(std::size_t count, std::size_t size) {
  std::size_t total = 0;
  if (__builtin_mul_overflow(count, size, &total)) return nullptr;
  return total < kLargeBytes ? std::calloc(count, size) : large(total, true);
}

void* reallocate(void* block, std::size_t size) {
  if (!block) return allocate(size);
  Cache& c = cache();
  const std::size_t old = sizeOf(block);
  // The block keeps the time it was made: one grown over a scene is no temporary. A small
  // block grown large is made now.
  Clock::time_point made = Clock::now();
  bool tracked = old < kLargeBytes && onDrawingThread();
  if (old >= kLargeBytes) {
    std::lock_guard<std::mutex> hold(c.lock);
    auto it = c.born.find(block);
    if (it != c.born.end()) {
      made = it->second;
      tracked = true;
      c.born.erase(it);
    }
  }
  void* moved = std::realloc(block, size);
  // A failed realloc leaves the block as it was; one to no size may have freed it.
  void* held = moved ? moved : size > 0 ? block : nullptr;
  if (held && tracked && sizeOf(held) >= kLargeBytes) {
    std::lock_guard<std::mutex> hold(c.lock);
    c.born[held] = made;
  }
  return moved;
}

void free(void* block) {
  if (!block) return;
  const std::size_t size = sizeOf(block);
  if (size < kLargeBytes) {
    std::free(block);
    return;
  }
  Cache& c = cache();
  const Clock::time_point now = Clock::now();
  std::vector<void*> expired;
  bool keep = false;
  {
    std::lock_guard<std::mutex> hold(c.lock);
    auto it = c.born.find(block);
    if (it != c.born.end()) {
      keep = size <= kKeepBytes && msBetween(it->second, now) <= kShortLivedMs &&
             onDrawingThread() && c.recurs(size, now);
      c.born.erase(it);
    }
    if (keep) {
      if (c.keptBytes == 0) c.keeping();
      hide(block, size);
      c.kept.push_back({.block = block, .size = size, .at = now});
      c.keptBytes += size;
    }
    c.expire(now, &expired);
  }
  if (!keep) std::free(block);
  freeAll(expired);
}

void release() {
  Cache& c = cache();
  std::vector<void*> all;
  {
    std::lock_guard<std::mutex> hold(c.lock);
    for (const Kept& k : c.kept) all.push_back(k.block);
    if (!c.kept.empty()) c.emptied();
    c.kept.clear();
    c.keptBytes = 0;
  }
  freeAll(all);
#ifdef __GLIBC__
  malloc_trim(kTrimPadBytes);
#endif
}

void handBack() {
#ifdef __GLIBC__
  malloc_trim(kTrimPadBytes);
#endif
}

Figures figures() {
  Cache& c = cache();
  std::lock_guard<std::mutex> hold(c.lock);
  return {
      .keptBlocks = c.kept.size(), .keptBytes = c.keptBytes, .reused = c.reused, .made = c.made};
}

void setUp() {
#ifdef __GLIBC__
  static std::once_flag once;
  std::call_once(once, [] {
    drawingThread = std::this_thread::get_id();
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargeBytes));
    // A fixed threshold also fixes the heap's trim threshold at its default of 128 KB, so
    // that the blocks a frame frees at the heap's top (the GL driver's as it presents, SDL's
    // smaller temporaries) handed its pages back at every frame and took them again, each a
    // page the system clears: half the main thread's time in a window. The heap keeps its
    // free pages through a scene and hands them back when the next is made.
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(kTrimBytes));
    // Every thread's blocks come from the one heap. A heap of a thread's own (the C library
    // gives the decode threads theirs) shrinks only past the trim threshold, so it would
    // keep whatever its decodings freed, and trimming hands back only the first heap's top:
    // tens of MB held through the road. The decode threads' small blocks are few (their
    // pictures are mappings of their own), so they hardly ever wait for one another.
    mallopt(M_ARENA_MAX, 1);
    // SDL on glibc allocates with the C library's functions (behind wrappers of its own):
    // its blocks are the C library's, unless someone set other functions before.
    SDL_malloc_func m, om;
    SDL_calloc_func ca, oca;
    SDL_realloc_func re, ore;
    SDL_free_func fr, ofr;
    SDL_GetMemoryFunctions(&m, &ca, &re, &fr);
    SDL_GetOriginalMemoryFunctions(&om, &oca, &ore, &ofr);
    if (m != om || ca != oca || re != ore || fr != ofr) return;
    SDL_SetMemoryFunctions(allocate, allocateZeroed, reallocate, free);
  });
#endif
}

}  // namespace engine::memory
