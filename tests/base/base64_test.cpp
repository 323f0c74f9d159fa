/*
 * Compares Base64 output with known texts for zero to six input bytes, with and without padding,
 * and for bytes outside the printable range, zero bytes included.
 */
#include "base/base64.h"

#include <gtest/gtest.h>

namespace {

// The test vectors of RFC 4648, and bytes above 127.
TEST(Base64, EncodesTheStandardVectors) {
  // The explicit length 3 keeps the zero byte, where a plain C string would end after two bytes.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},          {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {std::string("\xFF\xFE\x00", 3), "//4A"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(Base64(bytes), text) << bytes;
  EXPECT_EQ(Base64(std::string("\x00\x10\x83", 3)), "ABCD");
}

}  // namespace
