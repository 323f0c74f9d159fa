#include "platform/deflate_block.h"

#include <algorithm>
#include <array>

#include "platform/huffman_code.h"

namespace platform {

namespace {

// Symbols 286 and 287 are never sent but take part in the fixed code.
constexpr size_t kLiteralLengthSymbols = 286, kCodedLiteralLengths = 288, kDistanceSymbols = 30, kEndOfBlock = 256;
constexpr uint16_t kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                      31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr uint8_t kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr uint16_t kDistanceBase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,    65,    97,    129,
                                        193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// The length symbol (0 .. 28, sent as 257 + it) of each match length.
constexpr std::array<uint8_t, kMaxMatch + 1> MakeLengthSymbols() {
  std::array<uint8_t, kMaxMatch + 1> s{};
  for (uint8_t k = 0; k < 29; ++k)
    for (size_t len = kLengthBase[k]; len <= (k == 28 ? kMaxMatch : kLengthBase[k + 1] - 1u); ++len) s[len] = k;
  return s;
}
constexpr std::array<uint8_t, kMaxMatch + 1> kLengthSymbol = MakeLengthSymbols();

size_t DistanceSymbol(size_t distance) {
  size_t s = 29;
  while (kDistanceBase[s] > distance) --s;
  return s;
}

size_t MatchLength(uint32_t token) { return (token - kMatchToken) / kMatchDistances + kMinMatch; }
size_t MatchDistance(uint32_t token) { return (token - kMatchToken) % kMatchDistances; }

// A token's code ready to be put: its bits in the order they are sent in the low 56 bits (a match's
// length code with its extra bits, then its distance code with its own), how many in the top 8.
using Code = uint64_t;
constexpr Code MakeCode(uint64_t bits, uint32_t count) { return bits | uint64_t{count} << 56; }
constexpr uint32_t CountOf(Code c) { return static_cast<uint32_t>(c >> 56); }
constexpr uint64_t BitsOf(Code c) { return c & ((uint64_t{1} << 56) - 1); }

[[gnu::always_inline]] inline void Put(BitSink& sink, Code c) { sink.Put(BitsOf(c), CountOf(c)); }

// Three codes in one put when their bits fit, as nearly all do: a put waits on the one before it.
// Inlined, so that the sink stays in registers.
[[gnu::always_inline]] inline void PutThree(BitSink& sink, Code a, Code b, Code c) {
  const uint32_t ab = CountOf(a) + CountOf(b), abc = ab + CountOf(c);
  if (abc <= 56) {
    sink.Put(BitsOf(a) | BitsOf(b) << CountOf(a) | BitsOf(c) << ab, abc);
    return;
  }
  Put(sink, a);
  Put(sink, b);
  Put(sink, c);
}

using TokenCounts = std::array<uint32_t, kTokenKinds>;

// How often each token comes in each lane, the lanes counted side by side, so that a token that
// comes again need not wait for the count of the one before.
std::array<TokenCounts, kTokenLanes> CountTokens(const TokenLane (&lanes)[kTokenLanes]) {
  std::array<TokenCounts, kTokenLanes> counts{};
  size_t together = lanes[0].count;
  for (const TokenLane& lane : lanes) together = std::min(together, lane.count);
  for (size_t k = 0; k < together; ++k)
    for (size_t l = 0; l < kTokenLanes; ++l) ++counts[l][lanes[l].tokens[k]];
  for (size_t l = 0; l < kTokenLanes; ++l)
    for (size_t k = together; k < lanes[l].count; ++k) ++counts[l][lanes[l].tokens[k]];
  return counts;
}

// The code lengths of a block: literal/length symbols, then distance symbols.
struct BlockLengths {
  std::array<uint8_t, kCodedLiteralLengths> literalLength{};
  std::array<uint8_t, kDistanceSymbols> distance{};
};

constexpr BlockLengths MakeFixedLengths() {
  BlockLengths f;
  for (size_t s = 0; s < kCodedLiteralLengths; ++s) f.literalLength[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
  for (uint8_t& d : f.distance) d = 5;
  return f;
}
constexpr BlockLengths kFixedLengths = MakeFixedLengths();

// How often each symbol comes in a block.
struct SymbolCounts {
  std::array<uint64_t, kLiteralLengthSymbols> literalLength{};
  std::array<uint64_t, kDistanceSymbols> distance{};

  SymbolCounts(const TokenCounts& tokens, const size_t (&distances)[kMatchDistances]) {
    std::array<size_t, kMatchDistances> symbol{};
    for (size_t d = 0; d < kMatchDistances; ++d) symbol[d] = distances[d] != 0 ? DistanceSymbol(distances[d]) : 0;
    for (uint32_t token = 0; token < kTokenKinds; ++token) {
      const uint64_t n = tokens[token];
      if (n == 0) continue;
      if (token < kMatchToken) {
        literalLength[token] += n;
        continue;
      }
      literalLength[257 + kLengthSymbol[MatchLength(token)]] += n;
      distance[symbol[MatchDistance(token)]] += n;
    }
    literalLength[kEndOfBlock] = 1;
  }

  uint64_t Bits(const BlockLengths& lengths) const {  // the bits of the codes, extra bits apart
    uint64_t bits = 0;
    for (size_t s = 0; s < kLiteralLengthSymbols; ++s) bits += literalLength[s] * lengths.literalLength[s];
    for (size_t s = 0; s < kDistanceSymbols; ++s) bits += distance[s] * lengths.distance[s];
    return bits;
  }
};

// The table of a block's own codes, as the block's header sends it: the code lengths of the
// literal/length and distance symbols, run-length coded with the code-length symbols 16 (the length
// before, 3 to 6 times), 17 (zeros, 3 to 10) and 18 (zeros, 11 to 138), themselves Huffman coded.
class CodeTable {
 public:
  explicit CodeTable(const BlockLengths& lengths) {
    literalLengths_ = kLiteralLengthSymbols;
    while (literalLengths_ > 257 && lengths.literalLength[literalLengths_ - 1] == 0) --literalLengths_;
    distances_ = kDistanceSymbols;
    while (distances_ > 1 && lengths.distance[distances_ - 1] == 0) --distances_;
    std::array<uint8_t, kLiteralLengthSymbols + kDistanceSymbols> all{};
    std::copy_n(lengths.literalLength.begin(), literalLengths_, all.begin());
    std::copy_n(lengths.distance.begin(), distances_, all.begin() + static_cast<std::ptrdiff_t>(literalLengths_));
    const size_t total = literalLengths_ + distances_;
    for (size_t i = 0; i < total;) {
      const uint8_t v = all[i];
      size_t same = 1;
      while (i + same < total && all[i + same] == v) ++same;
      if (v == 0 && same >= 11) {
        same = std::min<size_t>(same, 138);
        Add(18, static_cast<uint32_t>(same - 11), 7);
      } else if (v == 0 && same >= 3) {
        same = std::min<size_t>(same, 10);
        Add(17, static_cast<uint32_t>(same - 3), 3);
      } else if (v != 0 && same >= 4) {
        same = std::min<size_t>(same, 7);
        Add(v, 0, 0);
        Add(16, static_cast<uint32_t>(same - 4), 2);
      } else {
        same = 1;
        Add(v, 0, 0);
      }
      i += same;
    }
    HuffmanLengths(counts_.data(), counts_.size(), 7, codeLengths_.data());
    CanonicalCodes(codeLengths_.data(), codeLengths_.size(), codes_.data());
    sentLengths_ = 19;
    while (sentLengths_ > 4 && codeLengths_[kOrder[sentLengths_ - 1]] == 0) --sentLengths_;
  }

  uint64_t Bits() const {
    uint64_t bits = 5 + 5 + 4 + 3 * sentLengths_;
    for (size_t k = 0; k < items_; ++k) bits += codeLengths_[symbols_[k]] + extraCounts_[k];
    return bits;
  }

  void Put(BitSink& sink) const {
    sink.Put(literalLengths_ - 257, 5);
    sink.Put(distances_ - 1, 5);
    sink.Put(sentLengths_ - 4, 4);
    for (size_t k = 0; k < sentLengths_; ++k) sink.Put(codeLengths_[kOrder[k]], 3);
    for (size_t k = 0; k < items_; ++k) {
      const uint8_t s = symbols_[k];
      sink.Put(codes_[s] | uint64_t{extras_[k]} << codeLengths_[s], codeLengths_[s] + extraCounts_[k]);
    }
  }

 private:
  // The order in which the code lengths of the code-length symbols are sent.
  static constexpr uint8_t kOrder[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

  void Add(uint8_t symbol, uint32_t extra, uint8_t extraCount) {
    symbols_[items_] = symbol;
    extras_[items_] = static_cast<uint8_t>(extra);
    extraCounts_[items_] = extraCount;
    ++items_;
    ++counts_[symbol];
  }

  size_t literalLengths_ = 0, distances_ = 0, sentLengths_ = 0, items_ = 0;
  std::array<uint8_t, kLiteralLengthSymbols + kDistanceSymbols> symbols_{}, extras_{}, extraCounts_{};
  std::array<uint64_t, 19> counts_{};
  std::array<uint8_t, 19> codeLengths_{};
  std::array<uint16_t, 19> codes_{};
};

// The codes of the tokens a block holds (`used`) under its code lengths; the end of the block's
// code last.
using TokenCodes = std::array<Code, kTokenKinds + 1>;

void MakeTokenCodes(const BlockLengths& lengths, const TokenCounts& used, const size_t (&distances)[kMatchDistances],
                    TokenCodes& codes) {
  std::array<uint16_t, kCodedLiteralLengths> literalLength{};
  std::array<uint16_t, kDistanceSymbols> distance{};
  CanonicalCodes(lengths.literalLength.data(), kCodedLiteralLengths, literalLength.data());
  CanonicalCodes(lengths.distance.data(), kDistanceSymbols, distance.data());
  const auto distanceCode = [&](size_t d) {
    if (d == 0) return Code{0};
    const size_t s = DistanceSymbol(d);
    return MakeCode(distance[s] | uint64_t{d - kDistanceBase[s]} << lengths.distance[s],
                    lengths.distance[s] + uint32_t{kDistanceExtra[s]});
  };
  std::array<Code, kMatchDistances> distanceCodes{};
  for (size_t d = 0; d < kMatchDistances; ++d) distanceCodes[d] = distanceCode(distances[d]);
  for (uint32_t token = 0; token < kTokenKinds; ++token) {
    if (used[token] == 0) continue;
    if (token < kMatchToken) {
      codes[token] = MakeCode(literalLength[token], lengths.literalLength[token]);
      continue;
    }
    const size_t length = MatchLength(token), s = kLengthSymbol[length];
    const uint32_t symbolLength = lengths.literalLength[257 + s], extra = kLengthExtra[s];
    const Code d = distanceCodes[MatchDistance(token)];
    codes[token] = MakeCode(literalLength[257 + s] | uint64_t{length - kLengthBase[s]} << symbolLength |
                                BitsOf(d) << (symbolLength + extra),
                            symbolLength + extra + CountOf(d));
  }
  codes[kTokenKinds] = MakeCode(literalLength[kEndOfBlock], lengths.literalLength[kEndOfBlock]);
}

// A lane's tokens as they are put: whole threes first, side by side with the other lanes, then the
// one or two left.
struct LaneCursor {
  const uint16_t* tokens;
  size_t at, threes, count;

  [[gnu::always_inline]] bool PutThree(const TokenCodes& codes, BitSink& sink) {
    if (at >= threes) return false;
    platform::PutThree(sink, codes[tokens[at]], codes[tokens[at + 1]], codes[tokens[at + 2]]);
    at += 3;
    return true;
  }
  void PutRest(const TokenCodes& codes, BitSink& sink) {
    for (; at < count; ++at) Put(sink, codes[tokens[at]]);
  }
};

// The tokens of two lanes, each into its sink, side by side.
void PutSideBySide(const TokenCodes& codes, LaneCursor& a, BitSink& first, LaneCursor& b, BitSink& second) {
  BitSink x = first, y = second;
  for (bool any = true; any;) {
    any = a.PutThree(codes, x);
    any = b.PutThree(codes, y) || any;
  }
  a.PutRest(codes, x);
  b.PutRest(codes, y);
  first = x;
  second = y;
}

}  // namespace

void PutDeflateBlock(const TokenLane (&lanes)[kTokenLanes], size_t laneBytes, bool last,
                     const size_t (&distances)[kMatchDistances], uint8_t* scratch, BitSink& sink) {
  const std::array<TokenCounts, kTokenLanes> inLane = CountTokens(lanes);
  TokenCounts used{};
  for (const TokenCounts& lane : inLane)
    for (uint32_t t = 0; t < kTokenKinds; ++t) used[t] += lane[t];
  const SymbolCounts counts(used, distances);
  BlockLengths own;
  HuffmanLengths(counts.literalLength.data(), kLiteralLengthSymbols, kMaxHuffmanLength, own.literalLength.data());
  HuffmanLengths(counts.distance.data(), kDistanceSymbols, kMaxHuffmanLength, own.distance.data());
  const CodeTable table(own);
  const bool fixed = counts.Bits(kFixedLengths) <= table.Bits() + counts.Bits(own);
  sink.Put((last ? 1u : 0u) | (fixed ? 1u : 2u) << 1, 3);  // BFINAL, then BTYPE: 01 fixed, 10 own codes
  if (!fixed) table.Put(sink);
  TokenCodes codes;
  MakeTokenCodes(fixed ? kFixedLengths : own, used, distances, codes);

  // Where each lane's bits begin within a byte, from the bits of the lanes before it.
  std::array<uint32_t, kTokenLanes> phase{};
  uint64_t bits = sink.PendingBits();
  for (size_t l = 0; l < kTokenLanes; ++l) {
    phase[l] = static_cast<uint32_t>(bits % 8);
    for (uint32_t t = 0; t < kTokenKinds; ++t) bits += uint64_t{inLane[l][t]} * CountOf(codes[t]);
  }
  // Each lane's sink a variable of its own, kept in registers (stores through their byte pointers
  // could otherwise touch their fields, which would then be read back after every store); two
  // lanes at a time, as many as the registers hold.
  const size_t region = LaneScratchBytes(laneBytes);
  BitSink s0 = sink, s1(scratch, phase[1]), s2(scratch + region, phase[2]), s3(scratch + 2 * region, phase[3]);
  std::array<LaneCursor, kTokenLanes> c;
  for (size_t l = 0; l < kTokenLanes; ++l) c[l] = LaneCursor{lanes[l].tokens, 0, lanes[l].count / 3 * 3, lanes[l].count};
  PutSideBySide(codes, c[0], s0, c[1], s1);
  PutSideBySide(codes, c[2], s2, c[3], s3);
  Put(s3, codes[kTokenKinds]);
  s0.Join(s1, scratch);
  s0.Join(s2, scratch + region);
  s0.Join(s3, scratch + 2 * region);
  sink = s0;
}

}  // namespace platform
