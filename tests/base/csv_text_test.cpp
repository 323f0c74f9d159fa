/*
 * Checks the CSV helpers by exact output: a value that reads as a number is written bare, with D
 * exponents turned into e, and other text is quoted with inner quotes doubled.
 */
#include "base/csv_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(CsvText, ValuesAreNumbersOrQuotedTexts) {
  struct Case {
    const char *text, *field;
  };
  const Case cases[] = {
      {"", ""},
      {"   ", ""},
      {" .5", "0.5"},
      {"-2", "-2"},
      {"1D-4", "1e-04"},
      {" 1D+20", "1e+20"},
      {"+.5e-3", "5e-04"},
      {" 20 ", "20"},
      {"YES", "\"YES\""},
      {"1.2.3", "\"1.2.3\""},
      {"E5", "\"E5\""},
      {"1E", "\"1E\""},
      {".", "\".\""},
      {"a\"b", "\"a\"\"b\""},
      {"3,5", "\"3,5\""},
  };
  for (const Case& c : cases) EXPECT_EQ(CsvValue(c.text), c.field) << "\"" << c.text << "\"";
}

TEST(CsvText, NumbersReadBackToTheSameDouble) {
  for (double v : {0.1 + 0.2, 1.0 / 3, -6.743046015357914, 1e-300, 123456789012345678.0, 0.0}) {
    const std::string field = CsvNumber(v);
    EXPECT_EQ(field.find(','), std::string::npos);
    // Equality without tolerance: 0.1 + 0.2 must come back as 0.30000000000000004, so a field
    // rounded to 0.3 would fail.
    EXPECT_EQ(std::strtod(field.c_str(), nullptr), v) << field;
  }
}

TEST(CsvText, RecordsJoinFieldsAndEndWithCrLf) {
  EXPECT_EQ(CsvRecord({CsvQuoted("Mean value"), CsvNumber(1.5), ""}), "\"Mean value\",1.5,\r\n");
}

}  // namespace
