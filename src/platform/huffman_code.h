// Prefix codes of limited length, as deflate's blocks with their own codes carry them: the length of
// each symbol's code made from how often each symbol comes, and the codes themselves from the
// lengths alone (the canonical codes, which is all a decoder is told).
#pragma once
#include <cstddef>
#include <cstdint>

namespace platform {

constexpr int kMaxHuffmanLength = 15;

// Into `lengths`, for the `n` symbols (n <= 320) whose counts are in `counts`, the code lengths
// (1 .. `limit`, with 2^limit >= the symbols counted) of a complete prefix code that sends the
// counted symbols in the fewest bits a code of that limit allows, or nearly; 0 for a symbol not
// counted. A single counted symbol gets a 1-bit code and another symbol the other one, so that
// the code stays complete; nothing counted leaves every length 0.
void HuffmanLengths(const uint64_t* counts, size_t n, int limit, uint8_t* lengths);

// Into `codes`, the canonical code of each of the `n` symbols of `lengths` (0 .. 15), its bits
// reversed so that sending them from the lowest bit on sends the code from its first bit on.
void CanonicalCodes(const uint8_t* lengths, size_t n, uint16_t* codes);

}  // namespace platform
