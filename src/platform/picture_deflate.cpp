#include "platform/picture_deflate.h"

#include <array>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

namespace {

// Bytes compared and stored eight at a time where words are little-endian and the compiler counts
// trailing zero bits.
#if defined(__GNUC__) && defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
#define TELVANOR_WORD_COMPARES 1
#else
#define TELVANOR_WORD_COMPARES 0
#endif

constexpr size_t kMinMatch = 3, kMaxMatch = 258, kMaxDistance = 32768;
constexpr uint32_t kAdlerModulus = 65521;

// A code ready to be put in the stream: its bits in the order they are sent (Huffman codes sent
// from their first bit on, extra bits after them), and how many there are.
struct Code {
  uint32_t bits = 0;
  uint32_t count = 0;
};

constexpr uint32_t Reversed(uint32_t code, uint32_t count) {
  uint32_t r = 0;
  for (uint32_t i = 0; i < count; ++i) r |= ((code >> i) & 1u) << (count - 1 - i);
  return r;
}

// The fixed Huffman code of a literal/length symbol (0..287).
constexpr Code FixedSymbol(uint32_t symbol) {
  if (symbol < 144) return {Reversed(0x30 + symbol, 8), 8};
  if (symbol < 256) return {Reversed(0x190 + symbol - 144, 9), 9};
  if (symbol < 280) return {Reversed(symbol - 256, 7), 7};
  return {Reversed(0xC0 + symbol - 280, 8), 8};
}

constexpr uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                      31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint16_t kDistanceBase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,    65,    97,    129,
                                        193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

struct Tables {
  std::array<Code, 256> literal{};
  Code end;
  std::array<Code, kMaxMatch + 1> length{};  // by match length, 3..258
};

constexpr Tables MakeTables() {
  Tables t;
  for (uint32_t v = 0; v < 256; ++v) t.literal[v] = FixedSymbol(v);
  t.end = FixedSymbol(256);
  for (uint32_t s = 0; s < 29; ++s) {
    const uint32_t last = s == 28 ? kMaxMatch : kLengthBase[s + 1] - 1u;
    for (uint32_t len = kLengthBase[s]; len <= last; ++len) {
      const Code sym = FixedSymbol(257 + s);
      t.length[len] = Code{sym.bits | (len - kLengthBase[s]) << sym.count, sym.count + kLengthExtra[s]};
    }
  }
  return t;
}

constexpr Tables kTables = MakeTables();

// The five-bit fixed code of a distance (1..32768) with its extra bits.
Code DistanceCode(size_t distance) {
  uint32_t s = 29;
  while (kDistanceBase[s] > distance) --s;
  return Code{Reversed(s, 5) | static_cast<uint32_t>(distance - kDistanceBase[s]) << 5, 5u + kDistanceExtra[s]};
}

// The eight bytes of `v` from the lowest on.
void StoreLittleEndian64(uint8_t* at, uint64_t v) {
#if TELVANOR_WORD_COMPARES
  std::memcpy(at, &v, sizeof v);
#else
  for (int k = 0; k < 8; ++k) at[k] = static_cast<uint8_t>(v >> (8 * k));
#endif
}

// Bits gathered from the first on and stored eight bytes at a time into a buffer made large
// enough beforehand (with 8 bytes to spare past the stream's end).
class BitSink {
 public:
  explicit BitSink(uint8_t* at) : at_(at) {}
  void Put(Code c) {  // c.count <= 32, so that fewer than 40 bits are ever pending
    pending_ |= static_cast<uint64_t>(c.bits) << count_;
    count_ += c.count;
    StoreLittleEndian64(at_, pending_);
    at_ += count_ / 8;
    pending_ >>= count_ & ~7u;
    count_ &= 7;
  }
  // The last bits, padded to a byte; where the stream ends.
  uint8_t* Finish() {
    if (count_ > 0) *at_++ = static_cast<uint8_t>(pending_);
    count_ = 0;
    pending_ = 0;
    return at_;
  }

 private:
  uint8_t* at_;
  uint64_t pending_ = 0;
  uint32_t count_ = 0;
};

#if TELVANOR_WORD_COMPARES
uint64_t Load64(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// How many bytes, from the lowest, two differing little-endian words agree on (x: their XOR).
size_t SameLeadingBytes(uint64_t x) { return static_cast<size_t>(__builtin_ctzll(x)) / 8; }
#endif

// How many of the first `most` bytes of `a` equal those of `b` (which may overlap `a`, behind it).
size_t MatchLength(const uint8_t* a, const uint8_t* b, size_t most) {
  size_t k = 0;
#if TELVANOR_WORD_COMPARES
  // A word at a time; past the first, four at a time over the long matches of blank stretches.
  if (most >= 8) {
    const uint64_t x = Load64(a) ^ Load64(b);
    if (x != 0) return SameLeadingBytes(x);
    k = 8;
  }
  for (; k + 32 <= most; k += 32)
    if (((Load64(a + k) ^ Load64(b + k)) | (Load64(a + k + 8) ^ Load64(b + k + 8)) |
         (Load64(a + k + 16) ^ Load64(b + k + 16)) | (Load64(a + k + 24) ^ Load64(b + k + 24))) != 0)
      break;
  for (; k + 8 <= most; k += 8) {
    const uint64_t x = Load64(a + k) ^ Load64(b + k);
    if (x != 0) return k + SameLeadingBytes(x);
  }
#endif
  while (k < most && a[k] == b[k]) ++k;
  return k;
}

// The longest match at `i`, a run of the byte before it or a copy of the row above (`rows`), and
// its distance code; a length below 3 when there is none. The copy is taken only when longer.
size_t LongestMatch(const uint8_t* data, size_t size, size_t i, size_t rowStride, bool rows, const Code& one,
                    const Code& above, Code& distance) {
  const size_t most = size - i < kMaxMatch ? size - i : kMaxMatch;
  // A match needs its first three bytes equal. A run of the byte before is a match at distance 1
  // (each byte equal to the one before it).
  const bool run = i >= 1 && most >= kMinMatch && data[i] == data[i - 1] && data[i + 1] == data[i] &&
                   data[i + 2] == data[i];
  const bool copy = rows && i >= rowStride && most >= kMinMatch && data[i] == data[i - rowStride] &&
                    data[i + 1] == data[i + 1 - rowStride] && data[i + 2] == data[i + 2 - rowStride];
  size_t best = run ? MatchLength(data + i, data + i - 1, most) : 0;
  distance = one;
  if (copy && best < most) {
    const size_t length = MatchLength(data + i, data + i - rowStride, most);
    if (length > best) {
      best = length;
      distance = above;
    }
  }
  return best;
}

// The deflate block of the bytes (final, fixed codes) from `at` on; where it ends. At most 9 bits
// a byte are written (a literal; a match of 3 bytes or more takes at most 25 bits), and 3 + 7
// more, with 8 bytes past the end stored over.
uint8_t* FixedBlock(const uint8_t* data, size_t size, size_t rowStride, uint8_t* at) {
  BitSink sink(at);
  sink.Put(Code{1u | 1u << 1, 3});  // BFINAL, then BTYPE 01: fixed codes
  const bool rows = rowStride >= 1 && rowStride <= kMaxDistance;
  const Code one = DistanceCode(1), above = rows ? DistanceCode(rowStride) : Code();
  size_t i = 0;
  while (i < size) {
#if TELVANOR_WORD_COMPARES
    // Past the first row and before the last 8 bytes, the same choices made from the first 8
    // bytes of the run and of the copy, the literal or the match taken without a branch (a
    // picture's literals and matches alternate as its lines cross the rows, which no branch
    // predicts); only a match of 8 bytes or more is followed further.
    if (rows && i >= rowStride && i + 8 <= size) {
#if defined(__SSE2__)
      // Where the lines are dense most bytes are literals. Which of the next 14 bytes begin a
      // run or a copy of 3 bytes or more is found at once, from 16 bytes compared with the bytes
      // before and above them; the literals before the first are put out as they come, three in
      // a code, with no choice to make for each.
      if (i + 16 <= size) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const auto equal = [&](const uint8_t* other) {
          return static_cast<uint32_t>(
              _mm_movemask_epi8(_mm_cmpeq_epi8(here, _mm_loadu_si128(reinterpret_cast<const __m128i*>(other)))));
        };
        const uint32_t run = equal(data + i - 1), copy = equal(data + i - rowStride);
        const uint32_t starts = (run & run >> 1 & run >> 2) | (copy & copy >> 1 & copy >> 2);
        const size_t literals = static_cast<size_t>(__builtin_ctz(starts | 1u << 14));
        if (literals > 0) {
          const uint8_t* at = data + i;
          size_t k = 0;
          for (; k + 3 <= literals; k += 3) {  // at most 27 bits
            const Code a = kTables.literal[at[k]], b = kTables.literal[at[k + 1]], c = kTables.literal[at[k + 2]];
            sink.Put(Code{a.bits | b.bits << a.count | c.bits << (a.count + b.count), a.count + b.count + c.count});
          }
          for (; k < literals; ++k) sink.Put(kTables.literal[at[k]]);
          i += literals;
          continue;
        }
      }
#endif
      const uint64_t here = Load64(data + i);
      const uint64_t runDiff = here ^ Load64(data + i - 1), copyDiff = here ^ Load64(data + i - rowStride);
      const size_t run = runDiff != 0 ? SameLeadingBytes(runDiff) : 8;
      const size_t copy = copyDiff != 0 ? SameLeadingBytes(copyDiff) : 8;
      size_t best;
      Code distance;
      if (run == 8 || copy == 8) {
        best = LongestMatch(data, size, i, rowStride, rows, one, above, distance);
      } else {
        const bool fromAbove = copy > run && copy >= kMinMatch;
        best = fromAbove ? copy : run;
        distance = fromAbove ? above : one;
      }
      const Code length = kTables.length[best];
      const Code match{length.bits | distance.bits << length.count, length.count + distance.count};
      const bool isMatch = best >= kMinMatch;
      sink.Put(isMatch ? match : kTables.literal[data[i]]);
      i += isMatch ? best : 1;
      continue;
    }
#endif
    Code distance;
    const size_t best = LongestMatch(data, size, i, rowStride, rows, one, above, distance);
    if (best < kMinMatch) {
      sink.Put(kTables.literal[data[i]]);
      ++i;
      continue;
    }
    const Code length = kTables.length[best];
    // A length code (at most 13 bits) and a distance code (at most 18) go in together.
    sink.Put(Code{length.bits | distance.bits << length.count, length.count + distance.count});
    i += best;
  }
  sink.Put(kTables.end);
  return sink.Finish();
}

}  // namespace

void AppendBigEndian32(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

uint32_t Adler32(uint32_t adler, const uint8_t* data, size_t size) {
  // Blocks of 32 bytes: the sum of a block's bytes and their sum weighted by the distance to its
  // end give both sums at once; reduced every 64 KiB, far from overflowing.
  constexpr size_t kBlock = 32, kBlocksPerReduction = 2048;
  uint64_t s1 = adler & 0xFFFF, s2 = adler >> 16;
  while (size >= kBlock) {
    const size_t blocks = size / kBlock < kBlocksPerReduction ? size / kBlock : kBlocksPerReduction;
#if defined(__SSE2__)
    // In vector registers: the block sums (vs1), the sums of the blocks before each (before, for
    // the 32 * s1 every block adds to s2) and the weighted sums.
    const __m128i zero = _mm_setzero_si128();
    const __m128i w0 = _mm_setr_epi16(32, 31, 30, 29, 28, 27, 26, 25), w1 = _mm_setr_epi16(24, 23, 22, 21, 20, 19, 18, 17);
    const __m128i w2 = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9), w3 = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
    __m128i vs1 = zero, before = zero, weighted = zero;
    for (size_t j = 0; j < blocks; ++j, data += kBlock) {
      before = _mm_add_epi64(before, vs1);
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16));
      vs1 = _mm_add_epi64(vs1, _mm_add_epi64(_mm_sad_epu8(a, zero), _mm_sad_epu8(b, zero)));
      const __m128i wa = _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(a, zero), w0),
                                       _mm_madd_epi16(_mm_unpackhi_epi8(a, zero), w1));
      const __m128i wb = _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(b, zero), w2),
                                       _mm_madd_epi16(_mm_unpackhi_epi8(b, zero), w3));
      weighted = _mm_add_epi32(weighted, _mm_add_epi32(wa, wb));
    }
    const auto sum64 = [](__m128i v) {
      return static_cast<uint64_t>(_mm_cvtsi128_si64(v)) + static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(v, v)));
    };
    weighted = _mm_add_epi32(weighted, _mm_shuffle_epi32(weighted, _MM_SHUFFLE(1, 0, 3, 2)));
    weighted = _mm_add_epi32(weighted, _mm_shuffle_epi32(weighted, _MM_SHUFFLE(2, 3, 0, 1)));
    s2 += kBlock * (blocks * s1 + sum64(before)) + static_cast<uint32_t>(_mm_cvtsi128_si32(weighted));
    s1 += sum64(vs1);
#else
    for (size_t j = 0; j < blocks; ++j, data += kBlock) {
      uint32_t sum = 0, weighted = 0;
      for (uint32_t k = 0; k < kBlock; ++k) {
        sum += data[k];
        weighted += (static_cast<uint32_t>(kBlock) - k) * data[k];
      }
      s2 += kBlock * s1 + weighted;
      s1 += sum;
    }
#endif
    size -= blocks * kBlock;
    s1 %= kAdlerModulus;
    s2 %= kAdlerModulus;
  }
  for (size_t k = 0; k < size; ++k) {
    s1 += data[k];
    s2 += s1;
  }
  s1 %= kAdlerModulus;
  s2 %= kAdlerModulus;
  return static_cast<uint32_t>(s2 << 16 | s1);
}

void AppendPictureZlib(const uint8_t* data, size_t size, size_t rowStride, std::string& out) {
  // The stream is made in a buffer kept from one picture to the next (room for the longest stream
  // would otherwise be cleared in `out` every time), then appended.
  thread_local std::vector<uint8_t> stream;
  const size_t room = 2 + size + size / 8 + 3 + 8;
  if (stream.size() < room) stream.resize(room);
  stream[0] = 0x78;  // deflate, 32 KiB window
  stream[1] = 0x01;  // no dictionary, fastest level; 0x7801 is a multiple of 31
  const uint8_t* end = FixedBlock(data, size, rowStride, stream.data() + 2);
  out.append(reinterpret_cast<const char*>(stream.data()), static_cast<size_t>(end - stream.data()));
  AppendBigEndian32(out, Adler32(1, data, size));
}

}  // namespace platform
