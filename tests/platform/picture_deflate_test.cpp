#include "platform/picture_deflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

namespace {

// The stream inflated back by zlib; false when zlib refuses it or finds other than `expected` bytes.
::testing::AssertionResult InflatesTo(const std::string& stream, const std::vector<uint8_t>& expected) {
  std::vector<uint8_t> back(expected.size() + 16);
  uLongf got = static_cast<uLongf>(back.size());
  const int status = uncompress(back.data(), &got, reinterpret_cast<const Bytef*>(stream.data()),
                                static_cast<uLong>(stream.size()));
  if (status != Z_OK) return ::testing::AssertionFailure() << "zlib's uncompress: " << status;
  back.resize(got);
  if (back != expected) return ::testing::AssertionFailure() << "other bytes back (" << got << " of them)";
  return ::testing::AssertionSuccess();
}

std::vector<uint8_t> Random(size_t n, unsigned seed, int values) {
  std::mt19937 gen(seed);
  std::vector<uint8_t> v(n);
  for (uint8_t& b : v) b = static_cast<uint8_t>(gen() % static_cast<unsigned>(values));
  return v;
}

// Rows of `stride` bytes: a random first row, each next one the same with a byte changed here and
// there, in runs of zeros broken by a few values, as a plot's rows are.
std::vector<uint8_t> PlotLikeRows(size_t stride, size_t rows, unsigned seed) {
  std::mt19937 gen(seed);
  std::vector<uint8_t> v(stride * rows, 0);
  for (size_t i = 0; i < v.size(); ++i) {
    if (i >= stride && gen() % 4 != 0)
      v[i] = v[i - stride];
    else if (gen() % 7 == 0)
      v[i] = static_cast<uint8_t>(gen() % 256);
  }
  return v;
}

TEST(PictureDeflate, EveryKindOfInputInflatesBackWithItsChecksum) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    size_t stride;
  };
  std::vector<uint8_t> runs;
  for (size_t len : {1, 2, 3, 4, 10, 11, 257, 258, 259, 516, 517, 1000})  // around every length limit
    runs.insert(runs.end(), len, static_cast<uint8_t>(runs.size() % 3 == 0 ? 0 : 200 + len % 50));
  std::vector<uint8_t> repeatedRows;
  const std::vector<uint8_t> row = Random(321, 7, 256);
  for (int k = 0; k < 40; ++k) repeatedRows.insert(repeatedRows.end(), row.begin(), row.end());
  const Case cases[] = {
      {"nothing", {}, 321},
      {"one byte", {0x9C}, 321},
      {"two equal bytes", {5, 5}, 1},
      {"zeros, runs longer than a match", std::vector<uint8_t>(100000, 0), 321},
      {"every byte value, at random", Random(20000, 1, 256), 321},
      {"runs of every length limit", runs, 7},
      {"rows repeated", repeatedRows, 321},
      {"plot-like rows", PlotLikeRows(321, 344, 3), 321},
      {"rows of one byte", PlotLikeRows(1, 3000, 4), 1},
      {"rows as far apart as a match reaches", PlotLikeRows(32768, 3, 5), 32768},
      {"rows too far apart for a match", PlotLikeRows(32769, 3, 6), 32769},
      {"no rows", Random(5000, 8, 3), 0},
      // Matches of 3 bytes and more begin anywhere among the literals, up to the last bytes.
      {"rows of three values, at random", Random(20011, 12, 3), 100},
      {"rows of two values, at random", Random(4099, 13, 2), 17},
  };
  for (const bool wide : {true, false}) {
    platform::AllowWidePictureCompares(wide);
    SCOPED_TRACE(platform::WideComparesInUse() ? "64 bytes compared at a time" : "16 bytes compared at a time");
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      std::string stream = "kept";
      platform::AppendPictureZlib(c.bytes.data(), c.bytes.size(), c.stride, stream);
      ASSERT_EQ(stream.substr(0, 4), "kept");
      EXPECT_TRUE(InflatesTo(stream.substr(4), c.bytes));
      EXPECT_EQ(platform::Adler32(1, c.bytes.data(), c.bytes.size()),
                adler32(adler32(0, nullptr, 0), c.bytes.data(), static_cast<uInt>(c.bytes.size())));
    }
  }
  platform::AllowWidePictureCompares(true);
}

// The stream does not depend on how the bytes were compared.
TEST(PictureDeflate, WideAndPlainComparesMakeTheSameStream) {
  if (!platform::WideComparesInUse()) GTEST_SKIP() << "this processor compares 16 bytes at a time only";
  const std::vector<uint8_t> plot = PlotLikeRows(321, 344, 17);
  std::string wide, plain;
  platform::AppendPictureZlib(plot.data(), plot.size(), 321, wide);
  platform::AllowWidePictureCompares(false);
  platform::AppendPictureZlib(plot.data(), plot.size(), 321, plain);
  platform::AllowWidePictureCompares(true);
  EXPECT_EQ(wide, plain);
}

// The picture is coded in four lanes joined end to end: every length up to a few hundred bytes puts
// the lanes' ends at every place in a run, a copy and a stretch of literals, where a match is cut
// short (below 3 bytes left) and where a lane is empty.
TEST(PictureDeflate, PicturesOfEveryLengthInflateBackAcrossTheLanesEnds) {
  const std::vector<uint8_t> plot = PlotLikeRows(7, 60, 21);
  for (size_t n = 0; n <= plot.size(); ++n) {
    SCOPED_TRACE(n);
    const std::vector<uint8_t> bytes(plot.begin(), plot.begin() + static_cast<std::ptrdiff_t>(n));
    std::string stream;
    platform::AppendPictureZlib(bytes.data(), bytes.size(), 7, stream);
    ASSERT_TRUE(InflatesTo(stream, bytes));
  }
}

TEST(PictureDeflate, RunsAndRowCopiesShrinkAPicture) {
  std::string zeros, rows, noCopies;
  const std::vector<uint8_t> blank(100000, 0), plot = PlotLikeRows(321, 344, 9);
  platform::AppendPictureZlib(blank.data(), blank.size(), 321, zeros);
  platform::AppendPictureZlib(plot.data(), plot.size(), 321, rows);
  platform::AppendPictureZlib(plot.data(), plot.size(), 0, noCopies);
  EXPECT_LT(zeros.size(), blank.size() / 100);
  EXPECT_LT(rows.size(), noCopies.size() * 2 / 3);
}

TEST(PictureDeflate, Adler32ContinuesAndStaysExactOverLongInputs) {
  // Bytes of 255 make the sums grow fastest: several of its 64 KiB reductions are passed.
  const std::vector<uint8_t> full(300000, 255), mixed = Random(200003, 11, 256);
  for (const bool wide : {true, false}) {
    platform::AllowWidePictureCompares(wide);
    SCOPED_TRACE(platform::WideComparesInUse() ? "64 bytes summed at a time" : "32 bytes summed at a time");
    for (const std::vector<uint8_t>* v : {&full, &mixed}) {
      const uLong whole = adler32(adler32(0, nullptr, 0), v->data(), static_cast<uInt>(v->size()));
      EXPECT_EQ(platform::Adler32(1, v->data(), v->size()), whole);
      // Cut where a wide block ends, in one and after 32 bytes of one.
      for (const size_t cut : {v->size() / 2 + 5, size_t{64}, size_t{96}, size_t{65536 + 32}}) {
        EXPECT_EQ(platform::Adler32(platform::Adler32(1, v->data(), cut), v->data() + cut, v->size() - cut), whole)
            << cut;
      }
    }
  }
  platform::AllowWidePictureCompares(true);
}

}  // namespace
