#include "base/array.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Arrays of 256 bytes and more start on a 64-byte cache line, whatever the size and however many
// were allocated before (the large ones at their staggered offsets, each a whole line in).
TEST(ArrayStorage, ArraysFrom256BytesStartOnACacheLine) {
  for (int elements : {32, 33, 256, 300, 511, 512, 1000, 8192}) {
    SCOPED_TRACE(::testing::Message() << elements << " doubles");
    for (int turn = 0; turn < 5; ++turn) {
      Array<double> a(0, elements - 1);
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a.Data()) % 64, 0u);
      a(elements - 1) = 1.5;
      EXPECT_EQ(a(elements - 1), 1.5);
      EXPECT_EQ(a(0), 0.0);
    }
  }
}

}  // namespace
