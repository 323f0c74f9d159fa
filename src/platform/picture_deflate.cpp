#include "platform/picture_deflate.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// Where the compiler can make code for AVX-512 in a function of its own, the match bits are found
// with it when the processor runs it.
#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define TELVANOR_PICTURE_AVX512 1
#else
#define TELVANOR_PICTURE_AVX512 0
#endif

namespace platform {

namespace {

// The picture goes out as literal bytes and matches of 3 to 258 bytes that repeat the bytes one
// back (a run of the byte before) or one row back (a copy of the row above), coded with deflate's
// fixed Huffman codes, in one block. Finding where the next match begins waits on where the last
// one ended, so the picture is cut in lanes, coded side by side into bits of their own (the
// processor busy with one while another waits), then joined.
constexpr size_t kMinMatch = 3, kMaxMatch = 258, kMaxDistance = 32768;
constexpr size_t kLanes = 4;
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

// The code of every match: by its length, for the run and for the copy of the row above.
struct MatchCodes {
  std::array<Code, kMaxMatch + 1> run{}, above{};

  explicit MatchCodes(size_t rowDistance) {
    const Code one = DistanceCode(1), row = rowDistance != 0 ? DistanceCode(rowDistance) : Code();
    for (size_t len = kMinMatch; len <= kMaxMatch; ++len) {
      const Code l = kTables.length[len];  // at most 13 bits, and a distance code at most 18
      run[len] = Code{l.bits | one.bits << l.count, l.count + one.count};
      above[len] = Code{l.bits | row.bits << l.count, l.count + row.count};
    }
  }
};

// Bits gathered from the first on and stored eight bytes at a time into a buffer made large
// enough beforehand (with 8 bytes to spare past the stream's end).
class BitSink {
 public:
  explicit BitSink(uint8_t* at) : at_(at), begin_(at) {}
  [[gnu::always_inline]] void Put(uint64_t bits, uint32_t count) {  // count <= 56, bits < 2^count
    pending_ |= bits << count_;
    count_ += count;
    std::memcpy(at_, &pending_, sizeof pending_);
    at_ += count_ / 8;
    pending_ >>= count_ & ~7u;
    count_ &= 7;
  }
  void Put(const Code& c) { Put(c.bits, c.count); }
  // The bits of `lane`, another sink, after these.
  void Append(const BitSink& lane) {
    const uint8_t* from = lane.begin_;
    for (; from + 7 <= lane.at_; from += 7) {
      uint64_t word;
      std::memcpy(&word, from, sizeof word);
      Put(word & ((uint64_t{1} << 56) - 1), 56);
    }
    for (; from < lane.at_; ++from) Put(*from, 8);
    Put(lane.pending_, lane.count_);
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
  const uint8_t* begin_;
  uint64_t pending_ = 0;
  uint32_t count_ = 0;
};

bool& WideComparesAllowed() {
  static bool allowed = true;
  return allowed;
}

// Which bytes repeat the byte before (`run`), which the byte one row above (`above`), and where a
// match of 3 bytes or more of either begins (`starts`): bit i % 64 of word i / 64 for byte i, 0
// past the end, with a word to spare; `starts` has a bit at `size` too, which ends every search.
struct MatchBits {
  std::vector<uint64_t> run, above, starts;

  void Make(const uint8_t* data, size_t size, size_t rowDistance) {
    const size_t words = size / 64 + 2;
    run.resize(words);
    above.resize(words);
    starts.resize(words);
#if TELVANOR_PICTURE_AVX512
    if (WideComparesInUse()) {
      MakeWide(data, size, rowDistance, words);
      return;
    }
#endif
    for (size_t w = 0; w < words; ++w) {
      run[w] = Equal(data, size, w * 64, 1);
      above[w] = rowDistance != 0 ? Equal(data, size, w * 64, rowDistance) : 0;
    }
    for (size_t w = 0; w + 1 < words; ++w)
      starts[w] = ThreeFrom(run[w], run[w + 1]) | ThreeFrom(above[w], above[w + 1]);
    Finish(size, words);
  }

 private:
  void Finish(size_t size, size_t words) {
    starts[words - 1] = 0;
    starts[size / 64] |= uint64_t{1} << (size % 64);
  }

#if TELVANOR_PICTURE_AVX512
  // The same bits where the processor has AVX-512: a word of them from one comparison of 64 bytes
  // (those words whose bytes all have one before and one above; the rest as above), and the starts
  // of eight words at once.
  __attribute__((target("avx512f,avx512bw"))) void MakeWide(const uint8_t* data, size_t size, size_t rowDistance,
                                                            size_t words) {
    const size_t first = (std::max<size_t>(1, rowDistance) + 63) / 64, end = std::max(first, size / 64);
    for (size_t w = 0; w < words; ++w) {
      if (w == first) w = end;  // the words between are made below
      run[w] = Equal(data, size, w * 64, 1);
      above[w] = rowDistance != 0 ? Equal(data, size, w * 64, rowDistance) : 0;
    }
    for (size_t w = first; w < end; ++w) {
      const __m512i here = _mm512_loadu_si512(data + w * 64);
      run[w] = _mm512_cmpeq_epi8_mask(here, _mm512_loadu_si512(data + w * 64 - 1));
      above[w] = rowDistance != 0 ? _mm512_cmpeq_epi8_mask(here, _mm512_loadu_si512(data + w * 64 - rowDistance)) : 0;
    }
    size_t w = 0;
    for (; w + 9 <= words; w += 8) {
      const __m512i fromRun = WideThreeFrom(_mm512_loadu_si512(&run[w]), _mm512_loadu_si512(&run[w + 1]));
      const __m512i fromAbove = WideThreeFrom(_mm512_loadu_si512(&above[w]), _mm512_loadu_si512(&above[w + 1]));
      _mm512_storeu_si512(&starts[w], _mm512_or_si512(fromRun, fromAbove));
    }
    for (; w + 1 < words; ++w) starts[w] = ThreeFrom(run[w], run[w + 1]) | ThreeFrom(above[w], above[w + 1]);
    Finish(size, words);
  }

  // ThreeFrom of eight words `a` at once, each followed by its word of `b`. (The shifts are the
  // masked ones, which leave nothing undefined.)
  __attribute__((target("avx512f"))) static __m512i WideThreeFrom(__m512i a, __m512i b) {
    const __m512i next = _mm512_or_si512(_mm512_maskz_srli_epi64(0xFF, a, 1), _mm512_maskz_slli_epi64(0xFF, b, 63));
    const __m512i second = _mm512_or_si512(_mm512_maskz_srli_epi64(0xFF, a, 2), _mm512_maskz_slli_epi64(0xFF, b, 62));
    return _mm512_and_si512(_mm512_and_si512(a, next), second);
  }
#endif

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

  // Bit j set when bits j, j+1 and j+2 are, in word `a` followed by word `b`.
  static uint64_t ThreeFrom(uint64_t a, uint64_t b) { return a & (a >> 1 | b << 63) & (a >> 2 | b << 62); }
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

// The picture with its match bits and the codes of its matches.
struct Picture {
  const uint8_t* data;
  size_t size;
  const uint64_t* run;
  const uint64_t* above;
  const uint64_t* starts;
  const MatchCodes& matches;

  // The first byte from `i` on where a match begins; `size` when none does.
  size_t NextMatch(size_t i) const {
    size_t w = i / 64;
    uint64_t s = starts[w] & (~uint64_t{0} << (i % 64));
    while (s == 0) s = starts[++w];
    return w * 64 + static_cast<size_t>(__builtin_ctzll(s));
  }
};

// The `n` bytes at `at` as literals, three in a put (at most 27 bits), but for the last one or two
// if the count is not a multiple of three: their code is returned, for the caller to put with what
// follows. at[0] may always be read. Inlined, as all that puts bits is, so that the sinks stay in
// registers.
[[gnu::always_inline]] inline Code PutLiteralsButLast(const uint8_t* at, size_t n, BitSink& sink) {
  size_t k = 0;
  for (; k + 3 <= n; k += 3) {
    const Code a = kTables.literal[at[k]], b = kTables.literal[at[k + 1]], c = kTables.literal[at[k + 2]];
    sink.Put(a.bits | b.bits << a.count | c.bits << (a.count + b.count), a.count + b.count + c.count);
  }
  // Chosen without a branch: which of them there are follows no pattern.
  const size_t left = n - k;
  const Code a = kTables.literal[at[left >= 1 ? k : 0]], b = kTables.literal[at[left >= 2 ? k + 1 : 0]];
  const Code first = left >= 1 ? a : Code(), second = left >= 2 ? b : Code();
  return Code{first.bits | second.bits << first.count, first.count + second.count};
}

// One lane: the bytes [i, end) still to code, into its sink.
struct Lane {
  size_t i = 0, end = 0;

  // The literals up to the next match, then the match, taken greedily: the longer of the run and
  // the copy (the run when they tie: its distance is the shorter code), ending at the lane's end.
  // The last literals go in one put with the match (at most 18 + 31 bits).
  [[gnu::always_inline]] void Step(const Picture& p, BitSink& sink) {
    const size_t next = std::min(p.NextMatch(i), end);
    const Code last = PutLiteralsButLast(p.data + i, next - i, sink);
    i = next;
    if (i == end) {
      sink.Put(last);
      return;
    }
    const size_t run = SetBitsFrom(p.run, i), copy = SetBitsFrom(p.above, i);
    const bool fromAbove = copy > run;
    const size_t length = std::min(fromAbove ? copy : run, end - i);
    if (length < kMinMatch) {  // cut short by the lane's end
      sink.Put(last);
      sink.Put(PutLiteralsButLast(p.data + i, length, sink));
    } else {
      const Code match = fromAbove ? p.matches.above[length] : p.matches.run[length];
      sink.Put(last.bits | uint64_t{match.bits} << last.count, last.count + match.count);
    }
    i += length;
  }
};

}  // namespace

void AllowWidePictureCompares(bool allowed) { WideComparesAllowed() = allowed; }

bool WideComparesInUse() {
#if TELVANOR_PICTURE_AVX512
  static const bool wide = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
  return wide && WideComparesAllowed();
#else
  return false;
#endif
}

void AppendBigEndian32(std::string& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

namespace {

#if TELVANOR_PICTURE_AVX512
// The Adler sums over the whole blocks of 64 bytes at `data`, as Adler32 makes them over blocks of
// 32 (a block's sum from one sum of absolute differences, its weighted sum from two multiply-adds);
// `data` and `size` then stand past them.
__attribute__((target("avx512f,avx512bw"))) void AdlerOfWideBlocks(uint64_t& s1, uint64_t& s2, const uint8_t*& data,
                                                                   size_t& size) {
  constexpr size_t kBlock = 64, kBlocksPerReduction = 1024;
  alignas(64) static constexpr int8_t kWeights[kBlock] = {
      64, 63, 62, 61, 60, 59, 58, 57, 56, 55, 54, 53, 52, 51, 50, 49, 48, 47, 46, 45, 44, 43,
      42, 41, 40, 39, 38, 37, 36, 35, 34, 33, 32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21,
      20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9,  8,  7,  6,  5,  4,  3,  2,  1};
  const __m512i weights = _mm512_load_si512(kWeights), ones = _mm512_set1_epi16(1), zero = _mm512_setzero_si512();
  while (size >= kBlock) {
    const size_t blocks = std::min(size / kBlock, kBlocksPerReduction);
    __m512i vs1 = zero, before = zero, weighted = zero;
    for (size_t j = 0; j < blocks; ++j, data += kBlock) {
      before = _mm512_add_epi64(before, vs1);
      const __m512i a = _mm512_loadu_si512(data);
      vs1 = _mm512_add_epi64(vs1, _mm512_sad_epu8(a, zero));
      weighted = _mm512_add_epi32(weighted, _mm512_madd_epi16(_mm512_maddubs_epi16(a, weights), ones));
    }
    alignas(64) uint64_t sums[8], blocksBefore[8];
    alignas(64) uint32_t weightedSums[16];
    _mm512_store_si512(sums, vs1);
    _mm512_store_si512(blocksBefore, before);
    _mm512_store_si512(weightedSums, weighted);
    uint64_t sum = 0, sumBefore = 0, weightedSum = 0;
    for (size_t k = 0; k < 8; ++k) sum += sums[k], sumBefore += blocksBefore[k];
    for (size_t k = 0; k < 16; ++k) weightedSum += weightedSums[k];
    s2 += kBlock * (blocks * s1 + sumBefore) + weightedSum;
    s1 += sum;
    size -= blocks * kBlock;
    s1 %= kAdlerModulus;
    s2 %= kAdlerModulus;
  }
}
#endif

}  // namespace

uint32_t Adler32(uint32_t adler, const uint8_t* data, size_t size) {
  // Blocks of 32 bytes: the sum of a block's bytes and their sum weighted by the distance to its
  // end give both sums at once; reduced every 64 KiB, far from overflowing.
  constexpr size_t kBlock = 32, kBlocksPerReduction = 2048;
  uint64_t s1 = adler & 0xFFFF, s2 = adler >> 16;
#if TELVANOR_PICTURE_AVX512
  if (WideComparesInUse()) AdlerOfWideBlocks(s1, s2, data, size);
#endif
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
  // would otherwise be cleared in `out` every time), then appended; so are the lanes' bits. At
  // most 9 bits a byte are written (a literal; a match of 3 bytes or more takes at most 31 bits),
  // and 3 + 7 more, with 8 bytes past the end stored over.
  thread_local std::vector<uint8_t> stream, lanes;
  thread_local MatchBits bits;
  const size_t perLane = (size + kLanes - 1) / kLanes, laneRoom = perLane + perLane / 8 + 16;
  const size_t room = 2 + size + size / 8 + 3 + 8;
  if (stream.size() < room) stream.resize(room);
  if (lanes.size() < (kLanes - 1) * laneRoom) lanes.resize((kLanes - 1) * laneRoom);
  stream[0] = 0x78;  // deflate, 32 KiB window
  stream[1] = 0x01;  // no dictionary, fastest level; 0x7801 is a multiple of 31
  const size_t rowDistance = rowStride >= 1 && rowStride <= kMaxDistance ? rowStride : 0;
  bits.Make(data, size, rowDistance);
  const MatchCodes matches(rowDistance);
  const Picture picture{data, size, bits.run.data(), bits.above.data(), bits.starts.data(), matches};

  // Each lane's sink a variable of its own, kept in registers (stores through their byte pointers
  // could otherwise touch their fields, which would then be read back after every store).
  BitSink s0(stream.data() + 2), s1(lanes.data()), s2(lanes.data() + laneRoom), s3(lanes.data() + 2 * laneRoom);
  s0.Put(1u | 1u << 1, 3);  // BFINAL, then BTYPE 01: fixed codes
  std::array<Lane, kLanes> lane;
  for (size_t l = 0; l < kLanes; ++l) lane[l] = Lane{std::min(l * perLane, size), std::min((l + 1) * perLane, size)};
  for (bool any = true; any;) {
    any = false;
    if (lane[0].i < lane[0].end) any = true, lane[0].Step(picture, s0);
    if (lane[1].i < lane[1].end) any = true, lane[1].Step(picture, s1);
    if (lane[2].i < lane[2].end) any = true, lane[2].Step(picture, s2);
    if (lane[3].i < lane[3].end) any = true, lane[3].Step(picture, s3);
  }
  s0.Append(s1);
  s0.Append(s2);
  s0.Append(s3);
  s0.Put(kTables.end);
  const uint8_t* end = s0.Finish();
  out.append(reinterpret_cast<const char*>(stream.data()), static_cast<size_t>(end - stream.data()));
  AppendBigEndian32(out, Adler32(1, data, size));
}

}  // namespace platform
