// The CRC-32 of zlib and PNG files (the polynomial 0x04C11DB7, bits taken lowest first), folded
// 64 bytes at a time with carry-less multiplications where the processor has them.
#pragma once
#include <cstddef>
#include <cstdint>

namespace platform {

// The CRC-32 of `size` bytes, continued from `crc` (0 for a new one), as zlib's crc32() gives it.
uint32_t Crc32(uint32_t crc, const uint8_t* data, size_t size);

}  // namespace platform
