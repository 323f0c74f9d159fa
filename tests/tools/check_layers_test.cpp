// The layer check on the real tree, and on a small tree with one include that runs up.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_dir.h"

namespace {

using frontends_test::TempDir;

// Runs the checker on `dir`; returns its exit status and leaves its output in `out`.
int Check(const std::string& dir, std::string& out) {
  std::string command = std::string(TELVANOR_CHECK_LAYERS) + " '" + dir + "' 2>&1";
  FILE* p = popen(command.c_str(), "r");
  if (!p) return -1;
  char buffer[512];
  out.clear();
  while (size_t n = fread(buffer, 1, sizeof buffer, p)) out.append(buffer, n);
  int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void Write(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

TEST(LayerCheck, TheSourceTreeKeepsItsLayers) {
  std::string out;
  EXPECT_EQ(Check(std::string(TELVANOR_SOURCE_DIR) + "/src", out), 0) << out;
}

TEST(LayerCheck, AnIncludeThatRunsUpIsListedWithItsLine) {
  TempDir dir;
  const std::filesystem::path src = dir.Path();
  Write(src / "base" / "errors.h", "#pragma once\n");
  Write(src / "ui" / "form.cpp", "#include \"ui/form.h\"\n#include <string>\n#include \"base/errors.h\"\n");
  std::string out;
  ASSERT_EQ(Check(src.string(), out), 0) << out;  // downward and own-folder includes are fine

  Write(src / "dsp" / "fft.cpp", "#include \"dsp/fft.h\"\n\n#include \"state/state.h\"\n#include \"ui/console.h\"\n");
  Write(src / "gadgets" / "x.h", "#pragma once\n");
  EXPECT_EQ(Check(src.string(), out), 1);
  EXPECT_NE(out.find("dsp/fft.cpp:4: #include \"ui/console.h\""), std::string::npos) << out;
  EXPECT_EQ(out.find("state/state.h"), std::string::npos) << "state sits below dsp: " << out;
  EXPECT_NE(out.find("gadgets/x.h: folder \"gadgets\" has no place"), std::string::npos) << out;
}

// Units (a header with its .cpp) that include each other, directly or round a longer loop, are
// listed; a diamond of includes, a unit including its own header and a header not in the tree are not.
TEST(LayerCheck, UnitsThatIncludeEachOtherAreListed) {
  TempDir dir;
  const std::filesystem::path src = dir.Path();
  Write(src / "ui" / "form.h", "#pragma once\n#include \"ui/console.h\"\n");
  Write(src / "ui" / "form.cpp", "#include \"ui/form.h\"\n#include \"ui/messages.h\"\n#include \"ui/gone.h\"\n");
  Write(src / "ui" / "messages.h", "#pragma once\n#include \"ui/console.h\"\n");
  Write(src / "ui" / "console.h", "#pragma once\n");
  Write(src / "ui" / "console.cpp", "#include \"ui/console.h\"\n");
  std::string out;
  ASSERT_EQ(Check(src.string(), out), 0) << out;

  Write(src / "ui" / "messages.cpp", "#include \"ui/messages.h\"\n#include \"ui/form.h\"\n");
  EXPECT_EQ(Check(src.string(), out), 1);
  EXPECT_NE(out.find("units that include each other: ui/form -> ui/messages -> ui/form\n"), std::string::npos) << out;

  // A longer loop through a third unit, in a folder of its own.
  Write(src / "ui" / "messages.cpp", "#include \"ui/messages.h\"\n");
  Write(src / "base" / "text.h", "#pragma once\n");
  Write(src / "base" / "text.cpp", "#include \"base/text.h\"\n#include \"base/number.h\"\n");
  Write(src / "base" / "number.h", "#pragma once\n#include \"base/digits.h\"\n");
  Write(src / "base" / "digits.cpp", "#include \"base/digits.h\"\n#include \"base/text.h\"\n");
  Write(src / "base" / "digits.h", "#pragma once\n");
  EXPECT_EQ(Check(src.string(), out), 1);
  EXPECT_NE(out.find("units that include each other: base/digits -> base/text -> base/number -> base/digits\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("ui/"), std::string::npos) << out;
}

TEST(LayerCheck, AMissingTreeIsAnError) {
  std::string out;
  EXPECT_EQ(Check("/nonexistent/telvanor/src", out), 2);
}

}  // namespace
