#include "platform/crc32.h"

#include <zlib.h>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define TELVANOR_CRC_FOLDING 1
#endif

namespace platform {

namespace {

// zlib's own, a few bytes a step.
uint32_t ZlibCrc32(uint32_t crc, const uint8_t* data, size_t size) {
  while (size > 0) {
    const auto n = static_cast<uInt>(size < (1u << 30) ? size : (1u << 30));
    crc = static_cast<uint32_t>(crc32(crc, data, n));
    data += n;
    size -= n;
  }
  return crc;
}

#if defined(TELVANOR_CRC_FOLDING)

// x^n modulo the CRC's polynomial, as the carry-less multiplications below take it: a 64-bit word
// whose bit 63 - t holds the coefficient of x^t (the data's bits come lowest first).
constexpr uint64_t PowerModPolynomial(int n) {
  uint64_t r = 1;
  for (int k = 0; k < n; ++k) {
    r <<= 1;
    if (r >> 32) r ^= 0x104C11DB7ull;
  }
  uint64_t reflected = 0;
  for (int t = 0; t < 32; ++t)
    if ((r >> t) & 1u) reflected |= uint64_t{1} << (63 - t);
  return reflected;
}

// A 16-byte lane of the message holds H x^64 + L (H in its first 8 bytes); moved d bits further
// on, it is H x^(64 + d) + L x^d, which modulo the polynomial is H and L times two 32-bit
// constants. A product of such words comes out one power of x high, so the constants are
// x^(63 + d) and x^(d - 1).
constexpr uint64_t kFold512High = PowerModPolynomial(63 + 512), kFold512Low = PowerModPolynomial(511);
constexpr uint64_t kFold128High = PowerModPolynomial(63 + 128), kFold128Low = PowerModPolynomial(127);

__attribute__((target("pclmul,sse2"))) inline __m128i FoldLane(__m128i lane, __m128i constants) {
  return _mm_xor_si128(_mm_clmulepi64_si128(lane, constants, 0x00), _mm_clmulepi64_si128(lane, constants, 0x11));
}

__attribute__((target("pclmul,sse2"))) inline __m128i Load(const uint8_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// Four lanes folded 64 bytes at a time, then into one lane, which stays congruent to the message
// modulo the polynomial; zlib finishes with that lane and the last bytes. At least 64 bytes.
__attribute__((target("pclmul,sse2"))) uint32_t FoldedCrc32(uint32_t crc, const uint8_t* p, size_t size) {
  const __m128i k512 = _mm_set_epi64x(static_cast<long long>(kFold512Low), static_cast<long long>(kFold512High));
  const __m128i k128 = _mm_set_epi64x(static_cast<long long>(kFold128Low), static_cast<long long>(kFold128High));
  // The register zlib starts with (~crc) is the same as those bits added to the first 4 bytes.
  __m128i x0 = _mm_xor_si128(Load(p), _mm_cvtsi32_si128(static_cast<int>(~crc)));
  __m128i x1 = Load(p + 16), x2 = Load(p + 32), x3 = Load(p + 48);
  p += 64;
  size -= 64;
  for (; size >= 64; p += 64, size -= 64) {
    x0 = _mm_xor_si128(FoldLane(x0, k512), Load(p));
    x1 = _mm_xor_si128(FoldLane(x1, k512), Load(p + 16));
    x2 = _mm_xor_si128(FoldLane(x2, k512), Load(p + 32));
    x3 = _mm_xor_si128(FoldLane(x3, k512), Load(p + 48));
  }
  __m128i x = _mm_xor_si128(FoldLane(x0, k128), x1);
  x = _mm_xor_si128(FoldLane(x, k128), x2);
  x = _mm_xor_si128(FoldLane(x, k128), x3);
  for (; size >= 16; p += 16, size -= 16) x = _mm_xor_si128(FoldLane(x, k128), Load(p));
  uint8_t lane[16];
  _mm_storeu_si128(reinterpret_cast<__m128i*>(lane), x);
  // The lane's CRC from a zero register (zlib's ~0), then the bytes after it.
  return ZlibCrc32(ZlibCrc32(0xFFFFFFFFu, lane, 16), p, size);
}

bool HasCarrylessMultiply() {
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("pclmul") != 0;
  }();
  return has;
}

#endif

}  // namespace

uint32_t Crc32(uint32_t crc, const uint8_t* data, size_t size) {
#if defined(TELVANOR_CRC_FOLDING)
  if (size >= 64 && HasCarrylessMultiply()) return FoldedCrc32(crc, data, size);
#endif
  return ZlibCrc32(crc, data, size);
}

}  // namespace platform
