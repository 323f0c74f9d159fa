// A zlib stream (RFC 1950 around RFC 1951 deflate) made for the rows of a palette picture: each
// byte is a repeat of the byte before it, a copy of the byte one row above, or itself, coded with
// the fixed Huffman codes in one block. Pictures of long runs of one colour (plots, text screens)
// shrink almost as much as zlib's run-length strategy makes them, several times faster; any bytes
// can be given and every decoder of zlib streams reads them back as they were.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// Appends to `out` the zlib stream of the `size` bytes at `data`, a picture of rows of `rowStride`
// bytes each (1 .. 32768; another value only leaves out the copies of the row above).
void AppendPictureZlib(const uint8_t* data, size_t size, size_t rowStride, std::string& out);

// Whether the bytes are compared and summed 64 at a time (AVX-512) where the processor can, as they
// are unless a test asks for the plain ways; and whether that is what happens.
void AllowWidePictureCompares(bool allowed);
bool WideComparesInUse();

// Appends `v` as four bytes, the highest first, as zlib streams and PNG files hold numbers.
void AppendBigEndian32(std::string& out, uint32_t v);

// The Adler-32 checksum of `size` bytes, continued from `adler` (1 for a new stream), as zlib's
// adler32() gives it.
uint32_t Adler32(uint32_t adler, const uint8_t* data, size_t size);

}  // namespace platform
