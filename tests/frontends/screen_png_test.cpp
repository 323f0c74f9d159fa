/*
 * Checks how a screen picture gets its file name and how the note about it is worded, using a
 * temporary directory for the names and plain strings for the note.
 */
#include "frontends/screen_png.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "support/temp_dir.h"

namespace frontends {
namespace {

TEST(ScreenPngTest, NextNameIsTheFirstFreeNumber) {
  frontends_test::TempDir dir;
  EXPECT_EQ(NextScreenPngName(dir.Path()), "SCREEN01.PNG");
  for (const char* taken : {"SCREEN01.PNG", "SCREEN02.PNG", "SCREEN04.PNG"}) std::ofstream(dir.File(taken)) << "x";
  EXPECT_EQ(NextScreenPngName(dir.Path()), "SCREEN03.PNG");
  // Fills all 99 numbers, writing again over those already there; with none free the name comes
  // back empty.
  for (int i = 1; i <= 99; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "SCREEN%02d.PNG", i);
    std::ofstream(dir.File(name)) << "x";
  }
  EXPECT_EQ(NextScreenPngName(dir.Path()), "");
}

// The limit is 80 characters: 18 for "Screen written to ", 49 for a slash and 48 letters, 13 for
// "/SCREEN01.PNG". One letter more gives the short note.
TEST(ScreenPngTest, NoteNamesThePathWhenItFitsTheKeyLine) {
  std::string accented = "/";
  for (int i = 0; i < 48; ++i) accented += "\xC3\xA9";  // 48 letters of two bytes each
  const std::string shortName = "Screen written to SCREEN01.PNG in the working directory";
  const struct {
    std::string dir;
    bool whole;  // the note names the whole path
  } cases[] = {
      {"/home/ann/run", true},
      {"/" + std::string(48, 'd'), true},   // 80 characters exactly
      {"/" + std::string(49, 'd'), false},  // 81
      {accented, true},                     // characters are counted, not bytes
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dir);
    EXPECT_EQ(ScreenWrittenNote(c.dir, "SCREEN01.PNG", 80),
              c.whole ? "Screen written to " + c.dir + "/SCREEN01.PNG" : shortName);
  }
}

}  // namespace
}  // namespace frontends
