// SPDX-License-Identifier: Zlib
#include "engine/checksum.h"

#include <array>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define PELLWIG_CRC_FOLD 1
#endif

namespace engine {

namespace {

// Eight tables of 256, so that eight bytes are taken a step: 2.5 GB/s on one core of the
// development machine. The tables take the ends of a run, and the whole of it where the
// processor has no carry-less multiply.
using Tables = std::array<std::array<std::uint32_t, 256>, 8>;

constexpr Tables makeTables() {
  Tables t{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    t[0][i] = c;
  }
  for (std::uint32_t i = 0; i < 256; ++i)
    for (size_t s = 1; s < 8; ++s) t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFF];
  return t;
}

constexpr Tables kTables = makeTables();

// The register `c` (the checksum before its last inversion) carried over n bytes at p.
std::uint32_t byTables(std::uint32_t c, const unsigned char* p, size_t n) {
  const auto& t = kTables;
  while (n >= 8) {
    const std::uint32_t lo = c ^ (std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 |
                                  std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24);
    c = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^
        t[3][p[4]] ^ t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]];
    p += 8;
    n -= 8;
  }
  while (n--) c = (c >> 8) ^ t[0][(c ^ *p++) & 0xFF];
  return c;
}

#ifdef PELLWIG_CRC_FOLD
// Folding with the carry-less multiply, 64 bytes a step (about four times the tables'
// speed): the running remainder is kept as four 128-bit lanes, each multiplied forward by
// x^512 modulo the polynomial and added to the next 64 bytes; the lanes are then folded into
// one, that one to 64 and 32 bits, and reduced (Barrett) to the 32-bit register. The
// constants are those powers of x modulo the bit-reflected polynomial 0x1DB710641.
#define PELLWIG_FOLD_TARGET __attribute__((target("pclmul,sse4.1")))

PELLWIG_FOLD_TARGET inline __m128i load(const unsigned char* at) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// Multiplies each half of x by its half of k and adds the two products.
PELLWIG_FOLD_TARGET inline __m128i fold(__m128i x, __m128i k) {
  return _mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00), _mm_clmulepi64_si128(x, k, 0x11));
}

// n is at least 64 and a multiple of 16.
PELLWIG_FOLD_TARGET std::uint32_t byFolding(std::uint32_t c, const unsigned char* p, size_t n) {
  __m128i x1 = _mm_xor_si128(load(p), _mm_cvtsi32_si128(static_cast<int>(c)));
  __m128i x2 = load(p + 16), x3 = load(p + 32), x4 = load(p + 48);
  p += 64;
  n -= 64;
  const __m128i k512 = _mm_set_epi64x(0x1c6e41596, 0x154442bd4);
  while (n >= 64) {
    x1 = _mm_xor_si128(fold(x1, k512), load(p));
    x2 = _mm_xor_si128(fold(x2, k512), load(p + 16));
    x3 = _mm_xor_si128(fold(x3, k512), load(p + 32));
    x4 = _mm_xor_si128(fold(x4, k512), load(p + 48));
    p += 64;
    n -= 64;
  }
  const __m128i k128 = _mm_set_epi64x(0x0ccaa009e, 0x1751997d0);
  x1 = _mm_xor_si128(fold(x1, k128), x2);
  x1 = _mm_xor_si128(fold(x1, k128), x3);
  x1 = _mm_xor_si128(fold(x1, k128), x4);
  for (; n >= 16; p += 16, n -= 16) x1 = _mm_xor_si128(fold(x1, k128), load(p));
  // To 64 bits (the low half times x^64's remainder), then to 32.
  const __m128i mask32 = _mm_set_epi32(0, 0, 0, -1);
  x1 = _mm_xor_si128(_mm_clmulepi64_si128(x1, k128, 0x10), _mm_srli_si128(x1, 8));
  x1 = _mm_xor_si128(
      _mm_clmulepi64_si128(_mm_and_si128(x1, mask32), _mm_set_epi64x(0, 0x163cd6124), 0x00),
      _mm_srli_si128(x1, 4));
  // Barrett's reduction by the polynomial P' and its quotient u' = x^64 / P'.
  const __m128i pu = _mm_set_epi64x(0x1F7011641, 0x1DB710641);
  __m128i t = _mm_clmulepi64_si128(_mm_and_si128(x1, mask32), pu, 0x10);
  t = _mm_clmulepi64_si128(_mm_and_si128(t, mask32), pu, 0x00);
  return static_cast<std::uint32_t>(_mm_extract_epi32(_mm_xor_si128(t, x1), 1));
}

const bool kCanFold = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
#endif

}  // namespace

std::uint32_t crc32(std::string_view bytes, std::uint32_t crc) {
  std::uint32_t c = ~crc;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t n = bytes.size();
#ifdef PELLWIG_CRC_FOLD
  if (kCanFold && n >= 64) {
    const size_t whole = n & ~size_t{15};
    c = byFolding(c, p, whole);
    p += whole;
    n -= whole;
  }
#endif
  return ~byTables(c, p, n);
}

}  // namespace engine
