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

TEST(LayerCheck, AMissingTreeIsAnError) {
  std::string out;
  EXPECT_EQ(Check("/nonexistent/telvanor/src", out), 2);
}

}  // namespace
