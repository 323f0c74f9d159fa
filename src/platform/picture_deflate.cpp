#include "platform/picture_deflate.h"

#include <algorithm>
#include <array>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/deflate_block.h"

namespace platform {

namespace {

// The picture is cut into tokens: a literal byte, or a match of 3 to 258 bytes that repeats the
// bytes one back (a run of the byte before) or one row back (a copy of the row above). Finding
// where the next match begins waits on where the last one ended, so each block is cut in lanes
// that are tokenized side by side and keep the processor busy with one while another waits. A
// lane holds at most kLaneBytes bytes, which bounds the memory its tokens take.
constexpr size_t kLaneBytes = size_t{1} << 15;
constexpr uint32_t kAdlerModulus = 65521;

// The distances a match may reach back for rows of `rowStride` bytes: one byte, and one row when
// deflate can reach it (0 otherwise).
std::array<size_t, kMatchDistances> MatchDistances(size_t rowStride) {
  return {1, rowStride >= 2 && rowStride <= kMaxDistance ? rowStride : 0};
}

// For each distance, which bytes repeat the byte that far back (`equal`), and where a match of 3
// bytes or more of any of them begins (`starts`): bit i % 64 of word i / 64 for byte i, 0 past the
// end, with a word to spare; `starts` has a bit at `size` too, which ends every search.
struct MatchBits {
  std::array<std::vector<uint64_t>, kMatchDistances> equal;
  std::vector<uint64_t> starts;

  void Make(const uint8_t* data, size_t size, const std::array<size_t, kMatchDistances>& distances) {
    const size_t words = size / 64 + 2;
    for (std::vector<uint64_t>& e : equal) e.resize(words);
    starts.resize(words);
    for (size_t w = 0; w < words; ++w) {
      for (size_t d = 0; d < kMatchDistances; ++d) equal[d][w] = distances[d] != 0 ? Equal(data, size, w * 64, distances[d]) : 0;
      if (w == 0) continue;
      uint64_t s = 0;
      for (const std::vector<uint64_t>& e : equal) s |= ThreeFrom(e, w - 1);
      starts[w - 1] = s;
    }
    starts[words - 1] = 0;
    starts[size / 64] |= uint64_t{1} << (size % 64);
  }

 private:
  // Bit k: whether data[base + k] equals data[base + k - distance], for the bytes that have one.
  static uint64_t Equal(const uint8_t* data, size_t size, size_t base, size_t distance) {
#if defined(__SSE2__)
    if (base >= distance && base + 64 <= size) {
      uint64_t word = 0;
      for (size_t part = 0; part < 4; ++part) {
        const uint8_t* here = data + base + 16 * part;
        const __m128i equal = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(here)),
                                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(here - distance)));
        word |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(equal))) << (16 * part);
      }
      return word;
    }
#endif
    uint64_t word = 0;
    for (size_t i = std::max(base, distance); i < std::min(base + 64, size); ++i)
      word |= static_cast<uint64_t>(data[i] == data[i - distance]) << (i - base);
    return word;
  }

  // Bit j set when bits j, j+1 and j+2 of `bits` are, in word w.
  static uint64_t ThreeFrom(const std::vector<uint64_t>& bits, size_t w) {
    const uint64_t a = bits[w], b = bits[w + 1];
    return a & (a >> 1 | b << 63) & (a >> 2 | b << 62);
  }
};

// How many set bits follow one another from bit i on, at most kMaxMatch.
size_t SetBitsFrom(const uint64_t* bits, size_t i) {
  size_t w = i / 64;
  const uint64_t first = ~bits[w] >> (i % 64);
  if (first != 0) return std::min(static_cast<size_t>(__builtin_ctzll(first)), kMaxMatch);
  size_t n = 64 - i % 64;
  while (n < kMaxMatch) {
    const uint64_t clear = ~bits[++w];
    if (clear != 0) return std::min(n + static_cast<size_t>(__builtin_ctzll(clear)), kMaxMatch);
    n += 64;
  }
  return kMaxMatch;
}

// The picture with its match bits.
struct Picture {
  const uint8_t* data;
  size_t size;
  std::array<const uint64_t*, kMatchDistances> equal;
  const uint64_t* starts;

  // The first byte from `i` on where a match begins; `size` when none does.
  size_t NextMatch(size_t i) const {
    size_t w = i / 64;
    uint64_t s = starts[w] & (~uint64_t{0} << (i % 64));
    while (s == 0) s = starts[++w];
    return w * 64 + static_cast<size_t>(__builtin_ctzll(s));
  }
};

// The `n` bytes at `from`, of which `readable` may be read, as literal tokens at `to`, which has
// room for 16 more past them. Most stretches of literals are short: 16 are copied at once, with
// no loop over the bytes to mispredict.
void CopyLiterals(const uint8_t* from, size_t n, size_t readable, uint16_t* to) {
  size_t k = 0;
#if defined(__SSE2__)
  for (; k < n && readable - k >= 16; k += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + k));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + k), _mm_unpacklo_epi8(bytes, _mm_setzero_si128()));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + k + 8), _mm_unpackhi_epi8(bytes, _mm_setzero_si128()));
  }
#endif
  for (; k < n; ++k) to[k] = from[k];
}

// One lane of a block: the bytes [i, end) still to tokenize, and the tokens made, in a buffer of
// kLaneBytes + 16 kept from one picture to the next.
struct Lane {
  size_t i = 0, end = 0;
  uint16_t* tokens = nullptr;
  size_t count = 0;

  // The literals up to the next match, then the match, taken greedily: the longest, the first
  // distance of those that tie (the run's is the shortest code), ending at the lane's end.
  void Step(const Picture& p) {
    const size_t next = std::min(p.NextMatch(i), end);
    CopyLiterals(p.data + i, next - i, p.size - i, tokens + count);
    count += next - i;
    i = next;
    if (i == end) return;
    size_t longest = SetBitsFrom(p.equal[0], i), distance = 0;
    for (size_t d = 1; d < kMatchDistances; ++d) {
      const size_t length = SetBitsFrom(p.equal[d], i);
      distance = length > longest ? d : distance;
      longest = std::max(longest, length);
    }
    const size_t length = std::min(longest, end - i);
    if (length < kMinMatch) {  // cut short by the lane's end
      CopyLiterals(p.data + i, length, p.size - i, tokens + count);
      count += length;
    } else {
      tokens[count++] = MatchToken(length, distance);
    }
    i += length;
  }
};

void Tokenize(const Picture& p, std::array<Lane, kTokenLanes>& lanes) {
  for (bool any = true; any;) {
    any = false;
    for (Lane& lane : lanes) {
      if (lane.i >= lane.end) continue;
      lane.Step(p);
      any = true;
    }
  }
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
  // would otherwise be cleared in `out` every time), then appended. No block takes more bits than
  // its bytes would as fixed-code literals (9 bits each) and its header and end.
  thread_local std::vector<uint8_t> stream, scratch(DeflateScratchBytes(kLaneBytes));
  thread_local MatchBits bits;
  thread_local std::array<std::vector<uint16_t>, kTokenLanes> tokens;
  const size_t blockBytes = kTokenLanes * kLaneBytes;
  const size_t blocks = size == 0 ? 1 : (size + blockBytes - 1) / blockBytes;
  const size_t room = 2 + size + size / 8 + 16 * blocks + 16;
  if (stream.size() < room) stream.resize(room);
  stream[0] = 0x78;  // deflate, 32 KiB window
  stream[1] = 0x01;  // no dictionary, fastest level; 0x7801 is a multiple of 31
  const std::array<size_t, kMatchDistances> distances = MatchDistances(rowStride);
  bits.Make(data, size, distances);
  Picture picture{data, size, {}, bits.starts.data()};
  for (size_t d = 0; d < kMatchDistances; ++d) picture.equal[d] = bits.equal[d].data();
  const size_t blockDistances[kMatchDistances] = {distances[0], distances[1]};
  BitSink sink(stream.data() + 2);
  // Blocks of equal size, each in lanes of equal size.
  const size_t perBlock = (size + blocks - 1) / blocks, perLane = (perBlock + kTokenLanes - 1) / kTokenLanes;
  for (size_t k = 0; k < blocks; ++k) {
    const size_t begin = k * perBlock, end = std::min(begin + perBlock, size);
    std::array<Lane, kTokenLanes> lanes;
    TokenLane made[kTokenLanes];
    for (size_t l = 0; l < kTokenLanes; ++l) {
      tokens[l].resize(kLaneBytes + 16);
      lanes[l] = Lane{std::min(begin + l * perLane, end), std::min(begin + (l + 1) * perLane, end), tokens[l].data()};
    }
    Tokenize(picture, lanes);
    for (size_t l = 0; l < kTokenLanes; ++l) made[l] = TokenLane{lanes[l].tokens, lanes[l].count};
    PutDeflateBlock(made, kLaneBytes, k + 1 == blocks, blockDistances, scratch.data(), sink);
  }
  const uint8_t* end = sink.Finish();
  out.append(reinterpret_cast<const char*>(stream.data()), static_cast<size_t>(end - stream.data()));
  AppendBigEndian32(out, Adler32(1, data, size));
}

}  // namespace platform
