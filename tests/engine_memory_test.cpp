// SPDX-License-Identifier: Zlib
// SDL's allocation as the runtime sets it up: blocks of every size and their contents kept
// through realloc, calloc's zeros, the alignment SDL's SIMD blocks need, the drawing
// thread's recurring temporaries reused (and nothing else kept), kept blocks let go in
// time, under the peak and at a scene's making, and many threads at once.
#include <SDL.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "engine/memory.h"
#include "tests/harness.h"

#ifdef __GLIBC__

namespace {

namespace memory = engine::memory;

using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

// Fills n bytes with a pattern that depends on `seed` and the place; checks it.
void fill(void* p, size_t n, unsigned seed) {
  auto* b = static_cast<unsigned char*>(p);
  for (size_t i = 0; i < n; i += 97) b[i] = static_cast<unsigned char>(seed + i / 97);
}

bool holds(const void* p, size_t n, unsigned seed) {
  const auto* b = static_cast<const unsigned char*>(p);
  for (size_t i = 0; i < n; i += 97)
    if (b[i] != static_cast<unsigned char>(seed + i / 97)) return false;
  return true;
}

// Zeros at every 61st byte and the last: a kept block is dirty all over.
bool zeros(const void* p, size_t n) {
  const auto* b = static_cast<const unsigned char*>(p);
  for (size_t i = 0; i < n; i += 61)
    if (b[i]) return false;
  return n == 0 || !b[n - 1];
}

// Sizes about the large blocks' threshold and far above it, and none at all.
const size_t kSizes[] = {
    0,        1,       100, memory::kLargeBytes - 1, memory::kLargeBytes, memory::kLargeBytes + 1,
    3u << 20, 9u << 20};

// A large block made and freed on this thread, as the software renderer's temporaries are.
void temporary(size_t size, unsigned seed) {
  void* p = SDL_malloc(size);
  ASSERT_NE(p, nullptr);
  fill(p, size, seed);
  SDL_free(p);
}

TEST(Memory, SdlAllocatesThroughItAndKeepsEveryBlockWholeThroughReallocAndCalloc) {
  memory::setUp();
  SDL_malloc_func m;
  SDL_calloc_func c;
  SDL_realloc_func r;
  SDL_free_func f;
  SDL_GetMemoryFunctions(&m, &c, &r, &f);
  ASSERT_EQ(m, &memory::allocate);
  ASSERT_EQ(f, &memory::free);
  for (const size_t from : kSizes)
    for (const size_t to : kSizes) {
      SCOPED_TRACE(testing::Message() << from << " -> " << to << " bytes");
      void* p = SDL_malloc(from);
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(std::max_align_t), 0u);
      fill(p, from, 7);
      // To no size, the C library frees the block and gives nothing back.
      void* q = SDL_realloc(p, to);
      ASSERT_TRUE(q || to == 0);
      EXPECT_TRUE(!q || holds(q, std::min(from, to), 7));
      if (q) fill(q, to, 9);
      SDL_free(q);
      // Zeros, also when served from a kept block (the same sizes recur, so some are).
      void* z = SDL_calloc(1, to);
      ASSERT_NE(z, nullptr);
      EXPECT_TRUE(zeros(z, to));
      SDL_free(z);
    }
  EXPECT_GT(memory::figures().reused, 0u);
  // Nothing for a count times a size beyond the addresses; the freeing of nothing is nothing.
  EXPECT_EQ(memory::allocateZeroed(SIZE_MAX / 2, 4), nullptr);
  memory::free(nullptr);
  memory::free(memory::reallocate(nullptr, 0));
  memory::release();
}

TEST(Memory, SimdBlocksAreAlignedAndKeepTheirContentsWhenGrown) {
  memory::setUp();
  const size_t align = SDL_SIMDGetAlignment();
  for (const size_t size : kSizes) {
    SCOPED_TRACE(testing::Message() << size << " bytes");
    void* p = SDL_SIMDAlloc(size);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % align, 0u);
    fill(p, size, 3);
    void* q = SDL_SIMDRealloc(p, size * 2 + 64);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(q) % align, 0u);
    EXPECT_TRUE(holds(q, size, 3));
    SDL_SIMDFree(q);
  }
  memory::release();
}

// Milliseconds on the wall clock since `from`: a block's life is told by it.
double msSince(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - from).count();
}

// One run of the keeping below. Its checks hold when each stretch of it took a small part of
// a temporary's life; it says whether they did (false when the machine held this thread up:
// a block then lived too long to be a temporary, and the run shows nothing).
bool keepingRun() {
  constexpr size_t kSize = 4u << 20;
  constexpr double kQuickMs = memory::kShortLivedMs / 2;
  bool quick = true;
  // The process has held 64 MB more than it will below: room to keep under its peak (where
  // freed memory is not given back at once, as under AddressSanitizer, there may be none, and
  // a kept block may go as a new one is made; nothing below counts on it staying then).
  std::thread([] { temporary(64u << 20, 0); }).join();
  // Once: freed. Again: kept, and the next block of about its size is that one.
  const auto begun = std::chrono::steady_clock::now();
  temporary(kSize, 1);
  EXPECT_EQ(memory::figures().keptBlocks, 0u);
  void* first = SDL_malloc(kSize);
  SDL_free(first);
  EXPECT_EQ(memory::figures().keptBlocks, 1u);
  EXPECT_GE(memory::figures().keptBytes, kSize);
  const size_t reused = memory::figures().reused;
  void* again = SDL_malloc(kSize - 4096);
  EXPECT_EQ(again, first);
  EXPECT_EQ(memory::figures().reused, reused + 1);
  quick = quick && msSince(begun) < kQuickMs;
  // A block that lived longer than a temporary (a texture's) is freed, not kept.
  std::this_thread::sleep_for(
      std::chrono::duration<double, std::milli>(memory::kShortLivedMs + 50));
  SDL_free(again);
  EXPECT_EQ(memory::figures().keptBlocks, 0u);
  // Another thread's temporaries are never kept, however often they come.
  std::thread other([] {
    for (int i = 0; i < 3; ++i) temporary(kSize, 2);
  });
  other.join();
  EXPECT_EQ(memory::figures().keptBlocks, 0u);
  // A block twice the size asked is not handed out for it. (Its size was last freed as a
  // temporary before the sleep: that must be lately enough.)
  void* twice = SDL_malloc(kSize);
  SDL_free(twice);
  quick = quick && msSince(begun) < memory::kKeepMs * 3 / 4;
  const auto twiceFreed = std::chrono::steady_clock::now();
  EXPECT_EQ(memory::figures().keptBlocks, 1u);
  void* small = SDL_malloc(kSize / 2);
  EXPECT_NE(small, twice);
  SDL_free(small);
  // Once temporaries of the half size have come, it is: a frame's copies of many sizes share
  // a few blocks.
  void* half = SDL_malloc(kSize / 2);
  EXPECT_EQ(half, twice);
  SDL_free(half);
  // A new block that would take the process above the most it has held lets the kept go.
  temporary(kSize, 3);
  EXPECT_EQ(memory::figures().keptBlocks, 1u);
  void* huge = SDL_malloc(size_t{1} << 30);
  EXPECT_NE(huge, nullptr);
  EXPECT_EQ(memory::figures().keptBytes, 0u);
  SDL_free(huge);
  // A temporary a little larger at each frame (a picture growing as it slides in) still
  // finds the one before it large enough.
  const size_t grown = memory::figures().reused;
  for (size_t i = 0; i < 4; ++i) temporary(kSize + i * (kSize / 50), 7);
  EXPECT_GE(memory::figures().reused, grown + 2);
  memory::release();
  // A kept block unused for longer than the keeping time goes at the next large block.
  temporary(kSize, 4);
  temporary(kSize, 5);
  EXPECT_EQ(memory::figures().keptBlocks, 1u);
  quick = quick && msSince(twiceFreed) < kQuickMs;
  std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(memory::kKeepMs + 100));
  temporary(2 * kSize, 6);
  EXPECT_EQ(memory::figures().keptBlocks, 0u);
  memory::release();
  return quick;
}

TEST(Memory, KeepsOnlyTheDrawingThreadsRecurringTemporariesAndLetsThemGo) {
  memory::setUp();
  memory::release();
  // A run that the machine held up is made again; the failures of the first run that was
  // not (or of the last, when none was: a slow build, as a sanitizer's, runs every stretch
  // long, and then the checks alone decide) are the test's.
  constexpr int kRuns = 5;
  for (int run = 1;; ++run) {
    testing::TestPartResultArray failures;
    bool quick = false;
    {
      const testing::ScopedFakeTestPartResultReporter catcher(
          testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
      quick = keepingRun();
    }
    memory::release();
    if (!quick && run < kRuns) continue;
    for (int i = 0; i < failures.size(); ++i) {
      const testing::TestPartResult& f = failures.GetTestPartResult(i);
      ADD_FAILURE_AT(f.file_name() ? f.file_name() : "?", f.line_number()) << f.message();
    }
    return;
  }
}

// SDL's smaller temporaries come from the heap: freed at its top, their pages stay for the
// next frame's, rather than being handed back and cleared again by the system each time.
TEST(Memory, TheHeapKeepsAFreedSmallerTemporarysPages) {
  memory::setUp();
  constexpr size_t kSize = memory::kLargeBytes - 4096;
  auto faults = [] {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt;
  };
  // Blocks held until one had to grow the heap: the space freed inside it is taken, and the
  // next block of the size lies at its top.
  std::vector<void*> held;
  bool grew = false;
  for (const void* top = sbrk(0); !grew && held.size() < 256; grew = sbrk(0) != top)
    held.push_back(SDL_malloc(kSize));
  if (!grew) {
    for (void* p : held) SDL_free(p);
    GTEST_SKIP() << "no heap grown at its top here (another allocator, as a sanitizer's)";
  }
  SDL_free(held.back());
  held.pop_back();
  const long before = faults();
  for (unsigned round = 0; round < 50; ++round) {
    void* p = SDL_malloc(kSize);
    ASSERT_NE(p, nullptr);
    std::memset(p, static_cast<int>(round), kSize);
    SDL_free(p);
  }
  // Handed back at each free, every round would take most of its 63 pages again.
  EXPECT_LT(faults() - before, 50 * 63 / 4);
  for (void* p : held) SDL_free(p);
}

// Small blocks freed by a frame stay mapped through a scene (no trimming, so no faults at
// the next frame); when a scene is made, the heap's free top goes back to the system.
TEST(Memory, TheHeapKeepsWhatAFrameFreesUntilASceneIsMade) {
  engine::Runtime rt{engine::RuntimeConfig{}};  // sets the allocation up
  for (const char* name : {"one", "two"})
    rt.scenes().add(name, [](engine::Runtime& r) { return std::make_unique<harness::Probe>(r); });
  rt.scenes().gotoScene("one");
  // 8 MB in blocks too small for mappings of their own, as a GL driver's at each frame.
  std::vector<void*> held;
  held.reserve(256);
  const void* top = sbrk(0);
  for (int i = 0; i < 256; ++i) held.push_back(std::malloc(32 * 1024));
  const bool grew = static_cast<const char*>(sbrk(0)) >= static_cast<const char*>(top) + (4 << 20);
  for (auto it = held.rbegin(); it != held.rend(); ++it) std::free(*it);
  if (!grew) GTEST_SKIP() << "no heap grown at its top here (another allocator, as a sanitizer's)";
  std::free(std::malloc(32 * 1024));
  EXPECT_GE(mallinfo2().keepcost, 4u << 20) << "freed at a frame, kept for the next";
  rt.scenes().gotoScene("two");
  EXPECT_LE(mallinfo2().keepcost, memory::kTrimPadBytes + (64u << 10));
}

// What a decoding thread freed stays in its heap, which no trimming of a scene's frames
// shrinks; handed back once the decoding has ended, it leaves the process.
TEST(Memory, WhatADecodingThreadFreedIsHandedBackWhenTheDecodingEnds) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "another allocator here (a sanitizer's), which keeps freed pages its own way";
#endif
  memory::setUp();
  const auto residentMb = [] {
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
      std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1048576.0);
  };
  // 32 MB in blocks too small for mappings of their own, as a decoder's rows and tables.
  std::thread decoder([] {
    std::vector<void*> held;
    held.reserve(1024);
    for (int i = 0; i < 1024; ++i) {
      held.push_back(std::malloc(32 * 1024));
      std::memset(held.back(), 1, 32 * 1024);
    }
    for (void* p : held) std::free(p);
  });
  decoder.join();
  const double before = residentMb();
  memory::handBack();
  EXPECT_LT(residentMb(), before - 16) << "the decoding's free pages are handed back";
}

TEST(Memory, AKeptBlockIsLetGoWhenASceneIsMade) {
  engine::Runtime rt{engine::RuntimeConfig{}};  // sets the allocation up
  rt.scenes().add("next", [](engine::Runtime& r) { return std::make_unique<harness::Probe>(r); });
  for (int i = 0; i < 3; ++i) temporary(2u << 20, 1);
  ASSERT_EQ(memory::figures().keptBlocks, 1u);
  rt.scenes().gotoScene("next");
  EXPECT_EQ(memory::figures().keptBlocks, 0u);
}

// The software renderer scales a picture that reaches past the output into a new surface at
// every draw: from the third frame on, that surface is a kept one, and what is drawn is the
// same to the byte.
TEST(Memory, TheSoftwareRenderersTemporariesAreReusedAndDrawTheSame) {
  memory::setUp();
  memory::release();
  Surface out(SDL_CreateRGBSurfaceWithFormat(0, 600, 800, 32, SDL_PIXELFORMAT_ARGB8888),
              SDL_FreeSurface);
  ASSERT_TRUE(out);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(out.get());
  ASSERT_NE(sdl, nullptr);
  Surface picture(SDL_CreateRGBSurfaceWithFormat(0, 500, 700, 32, SDL_PIXELFORMAT_ARGB8888),
                  SDL_FreeSurface);
  for (int y = 0; y < picture->h; ++y)
    for (int x = 0; x < picture->w; ++x)
      static_cast<Uint32*>(picture->pixels)[y * picture->w + x] =
          0x80000000u | static_cast<Uint32>(x * 509 + y * 4093);
  SDL_Texture* tex = SDL_CreateTextureFromSurface(sdl, picture.get());
  ASSERT_NE(tex, nullptr);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  std::vector<Uint32> frames[4];
  const size_t reused = memory::figures().reused;
  for (std::vector<Uint32>& pixels : frames) {
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
    SDL_RenderClear(sdl);
    const SDL_FRect dst{-200, -150, 1000, 1400};
    SDL_RenderCopyF(sdl, tex, nullptr, &dst);
    SDL_RenderPresent(sdl);
    const auto* p = static_cast<const Uint32*>(out->pixels);
    pixels.assign(p, p + out->w * out->h);
  }
  EXPECT_GE(memory::figures().reused, reused + 2);
  for (int i = 1; i < 4; ++i) EXPECT_EQ(frames[i], frames[0]) << "frame " << i;
  SDL_DestroyTexture(tex);
  SDL_DestroyRenderer(sdl);
  memory::release();
}

// Threads that allocate, grow, shrink and free blocks of every size at once, the drawing
// thread among them: every block keeps its contents.
TEST(Memory, ManyThreadsAtOnceKeepEveryBlockWhole) {
  memory::setUp();
  auto work = [](unsigned seed, bool* whole) {
    for (int round = 0; round < 30; ++round)
      for (size_t i = 0; i < std::size(kSizes); ++i) {
        const size_t from = kSizes[i], to = kSizes[(i * 5 + round) % std::size(kSizes)];
        void* p = (round & 1) ? SDL_calloc(1, from) : SDL_malloc(from);
        if (!p || ((round & 1) && !zeros(p, from))) *whole = false;
        fill(p, from, seed + round);
        void* q = SDL_realloc(p, to);
        if ((!q && to > 0) || (q && !holds(q, std::min(from, to), seed + round))) *whole = false;
        SDL_free(q);
      }
  };
  bool whole[5] = {true, true, true, true, true};
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < 4; ++t) threads.emplace_back(work, t * 31, &whole[t]);
  work(200, &whole[4]);
  for (std::thread& t : threads) t.join();
  for (const bool w : whole) EXPECT_TRUE(w);
  memory::release();
}

#if defined(__SANITIZE_ADDRESS__)
// While a block is kept, touching it is caught as touching freed memory is.
TEST(MemoryDeathTest, AKeptBlockCannotBeTouched) {
  memory::setUp();
  temporary(1u << 20, 1);
  void* kept = SDL_malloc(1u << 20);
  SDL_free(kept);
  ASSERT_EQ(memory::figures().keptBlocks, 1u);
  EXPECT_DEATH(static_cast<volatile char*>(kept)[100] = 1, "use-after-poison");
  memory::release();
}
#endif

}  // namespace

#endif
