// SPDX-License-Identifier: Zlib
// The process's memory. Pictures, textures and sounds are blocks of megabytes that live as
// long as a scene; each gets a mapping of its own, handed back to the system as it is freed
// (left to move its threshold as it likes, glibc served them from heaps that keep what is
// freed: 473 MB resident over the story road against 243). SDL's software renderer, though,
// makes and frees blocks of megabytes at every draw (the surface of a scaled or turned
// copy), and as fresh mappings each would be pages the system must clear again. So the
// large blocks that SDL makes and frees within moments on the drawing thread, once a block
// of about their size has been so before (a copy drawn at every frame, not a picture
// converted once), are kept for the next block of their size; they are freed when unused
// for a second, beyond kKeepBytes, when a scene is made, and before a new block would take
// the process more than kAbovePeakBytes above the most it has held by itself. The other threads'
// blocks (the decode threads', the mixer's) are never kept. Every thread's smaller blocks
// come from one heap, which keeps the pages that a scene's frames free, up to kTrimBytes at
// its top, and hands them back when the next scene is made and when a decoding ahead ends.
#pragma once

#include <cstddef>

namespace engine::memory {

// A block of this size or more is large: it gets a mapping of its own, and SDL's may be
// kept for reuse.
constexpr std::size_t kLargeBytes = 256 * 1024;
// The free bytes the heap keeps at its top before it hands them back to the system while
// a scene plays: more than any frame's temporaries, so that what a frame frees (the GL
// driver's blocks freed as a frame is presented, SDL's smaller copies) stays mapped for the
// next frame instead of being handed back and faulted in again. What a scene freed is
// handed back when the next is made (release()).
constexpr std::size_t kTrimBytes = 64u << 20;
// What release() leaves free at the heap's top for the new scene's first frames.
constexpr std::size_t kTrimPadBytes = 2 * kLargeBytes;
// The most bytes kept for reuse at once (the oldest kept are freed first).
constexpr std::size_t kKeepBytes = 48u << 20;
// A large block freed by SDL within this long of its making (a temporary) is kept for reuse
// when a temporary of about its size was freed within kKeepMs before; one that lived longer
// (a texture, a picture) is freed at once.
constexpr double kShortLivedMs = 250;
// A block kept and not reused for this long is freed at the next large allocation.
constexpr double kKeepMs = 1000;
// Kept blocks are freed, oldest first, before a new block would take the process's resident
// memory more than this above the most it has held by itself (its peak while nothing was
// kept): room for a frame's few temporaries kept at once (each came alone before), never a
// scene's worth, and a peak that kept blocks raised does not raise the next.
constexpr std::size_t kAbovePeakBytes = 16u << 20;

// Sets the process up, once (later calls do nothing), from the drawing thread: the fixed
// threshold from which a block gets its own mapping, one heap for every thread's smaller
// blocks, and SDL's allocation routed through
// the functions below, whose kept blocks are the calling thread's.
// They hand SDL the C library's own blocks, so a block made before this call may be freed
// after it and the reverse, and so may one thread's while another sets up. Where the C
// library is not glibc, or SDL's allocation was already set otherwise, nothing changes.
void setUp();

// Frees every block kept for reuse and hands the heaps' free pages back to the system (all
// but kTrimPadBytes at the top). The runtime calls it when it makes a scene, so that the
// drawing of the scene before holds nothing at the new one's making.
void release();

// Hands the free pages of every heap back to the system (all but kTrimPadBytes at the
// top of the drawing thread's), keeping the blocks kept for reuse. A thread that ends a burst
// of decoding calls it (the pictures decoded ahead of the next scene), so that what its
// threads freed, and what the present scene's making freed, are not held through the scene:
// the heaps keep their free pages only until the next scene is made, and decode threads'
// heaps never shrink by themselves while a scene plays.
void handBack();

// What the functions below have done so far: the blocks kept now and their bytes, and the
// drawing thread's large allocations served by a kept block and made new.
struct Figures {
  std::size_t keptBlocks = 0, keptBytes = 0;
  std::size_t reused = 0, made = 0;
};
Figures figures();

// SDL's allocation as set up (safe from any thread): as malloc, calloc, realloc and free,
// whose blocks they are and take. A size of 0 is passed on as the C library takes it;
// calloc's count times size that overflows gives null.
void* allocate(std::size_t size);
void* allocateZeroed(std::size_t count, std::size_t size);
void* reallocate(void* block, std::size_t size);
void free(void* block);

}  // namespace engine::memory
