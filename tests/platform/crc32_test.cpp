/*
 * Checks Crc32 against the published check value, against itself when the input is cut in two, and
 * against zlib's crc32 over many lengths, offsets and starting values. The random bytes come from
 * fixed seeds, so a failure repeats.
 */
#include "platform/crc32.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <vector>

namespace {

TEST(Crc32Test, GivesTheCheckValueAndContinuesAcrossPieces) {
  const char* digits = "123456789";
  const auto* p = reinterpret_cast<const uint8_t*>(digits);
  EXPECT_EQ(platform::Crc32(0, p, 9), 0xCBF43926u);
  // An empty input gives back the starting value, even with a null pointer.
  EXPECT_EQ(platform::Crc32(0, nullptr, 0), 0u);
  std::vector<uint8_t> bytes(1000);
  std::mt19937 random(7);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
  // A cut at 0 makes the first piece empty, and one at 999 leaves a single byte for the second.
  for (const size_t cut : {size_t{0}, size_t{3}, size_t{64}, size_t{500}, size_t{999}})
    EXPECT_EQ(platform::Crc32(platform::Crc32(0, bytes.data(), cut), bytes.data() + cut, bytes.size() - cut),
              platform::Crc32(0, bytes.data(), bytes.size()))
        << cut;
}

// Every length around the 16- and 64-byte steps of the folding, at every alignment, from several
// registers, and long pictures' lengths: zlib's own CRC.
TEST(Crc32Test, EqualsZlibsForEveryLengthAlignmentAndStart) {
  // Room for the furthest read: offset 3 plus 69990 bytes ends at 69993.
  std::vector<uint8_t> bytes(70000);
  std::mt19937 random(11);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
  std::vector<size_t> sizes;
  for (size_t n = 0; n <= 300; ++n) sizes.push_back(n);
  for (const size_t n : {1023, 1024, 4109, 38453, 69990}) sizes.push_back(n);
  for (const size_t n : sizes)
    for (size_t offset = 0; offset < 4; ++offset)
      for (const uint32_t start : {0u, 1u, 0xFFFFFFFFu, 0x80000000u, 0xCBF43926u}) {
        const uint8_t* p = bytes.data() + offset;
        ASSERT_EQ(platform::Crc32(start, p, n), static_cast<uint32_t>(crc32(start, p, static_cast<uInt>(n))))
            << n << " " << offset << " " << start;
      }
  // Uniform bytes, all bits clear or all set, which the random data above does not cover.
  std::vector<uint8_t> zeros(4096, 0), ones(4096, 0xFF);
  EXPECT_EQ(platform::Crc32(0, zeros.data(), zeros.size()), static_cast<uint32_t>(crc32(0, zeros.data(), 4096)));
  EXPECT_EQ(platform::Crc32(0, ones.data(), ones.size()), static_cast<uint32_t>(crc32(0, ones.data(), 4096)));
}

}  // namespace
