// Deflate blocks (RFC 1951) made from tokens: literal bytes and matches that reach back one of a
// few distances, each block sent with the codes that suit it best, its own Huffman codes or deflate's
// fixed ones where a table of its own would cost more than it saves.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace platform {

constexpr size_t kMinMatch = 3, kMaxMatch = 258, kMaxDistance = 32768;

// Tokens 0 .. 255 are literals; a match of `length` bytes (kMinMatch .. kMaxMatch) that reaches
// back the block's distance number `distance` (0 .. kMatchDistances - 1) is
// kMatchToken + kMatchDistances * (length - kMinMatch) + distance.
constexpr size_t kMatchDistances = 2;
constexpr uint32_t kMatchToken = 256, kTokenKinds = kMatchToken + kMatchDistances * (kMaxMatch - kMinMatch + 1);
constexpr uint16_t MatchToken(size_t length, size_t distance) {
  return static_cast<uint16_t>(kMatchToken + kMatchDistances * (length - kMinMatch) + distance);
}

// Bits gathered from the first on and stored eight bytes at a time into a buffer made large
// enough beforehand, with 8 bytes to spare past the stream's end.
class BitSink {
 public:
  // A sink whose first `count` bits (0 .. 7) are left 0, for another sink to fill.
  explicit BitSink(uint8_t* at, uint32_t count = 0) : at_(at), count_(count) { Store(); }
  [[gnu::always_inline]] void Put(uint64_t bits, uint32_t count) {  // count <= 56, bits < 2^count
    pending_ |= bits << count_;
    count_ += count;
    Store();
    at_ += count_ / 8;
    pending_ >>= count_ & ~7u;
    count_ &= 7;
  }
  // Takes on the bits of `next`, a sink that went on from where this one stands (its first bits
  // left for this one's pending ones) and whose bytes from `begin` on are copied in.
  void Join(const BitSink& next, const uint8_t* begin) {
    const size_t whole = static_cast<size_t>(next.at_ - begin);
    const uint8_t shared = static_cast<uint8_t>(begin[0] | pending_);
    std::memcpy(at_, begin, whole + 1);
    at_[0] = shared;
    at_ += whole;
    pending_ = next.pending_ | (whole == 0 ? pending_ : 0);
    count_ = next.count_;
    Store();
  }
  uint32_t PendingBits() const { return count_; }
  // The last bits, padded to a byte; where the stream ends.
  uint8_t* Finish() {
    if (count_ > 0) *at_++ = static_cast<uint8_t>(pending_);
    count_ = 0;
    pending_ = 0;
    return at_;
  }

 private:
  void Store() { std::memcpy(at_, &pending_, sizeof pending_); }

  uint8_t* at_;
  uint64_t pending_ = 0;
  uint32_t count_ = 0;
};

// The tokens of one stretch of a block, in the order they are sent.
struct TokenLane {
  const uint16_t* tokens = nullptr;
  size_t count = 0;
};

constexpr size_t kTokenLanes = 4;

// The bytes of `scratch` a block needs for lanes that stand for at most `laneBytes` bytes each: a
// literal's code is at most 15 bits, and a match's codes at most 48 bits for 3 bytes or more.
constexpr size_t LaneScratchBytes(size_t laneBytes) { return 2 * laneBytes + 16; }
constexpr size_t DeflateScratchBytes(size_t laneBytes) { return (kTokenLanes - 1) * LaneScratchBytes(laneBytes); }

// Puts one block of the tokens of the kTokenLanes lanes, one after the other (`last` marks the
// stream's last block), with the distances the matches reach back (1 .. kMaxDistance; 0 for one
// no token uses). The lanes' bits are made side by side, all but the
// first's in `scratch` (DeflateScratchBytes(laneBytes), lanes of at most `laneBytes` bytes), and
// joined.
void PutDeflateBlock(const TokenLane (&lanes)[kTokenLanes], size_t laneBytes, bool last,
                     const size_t (&distances)[kMatchDistances], uint8_t* scratch, BitSink& sink);

}  // namespace platform
