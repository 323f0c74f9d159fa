// cairo and fontconfig loaded at run time: every function found in the real libraries, the same
// library at every call, and a clear refusal naming what is missing.
#include "figures/cairo_library.h"

#include <gtest/gtest.h>

namespace {

TEST(CairoLibrary, TheRealLibrariesGiveEveryFunctionOnce) {
  figures::CairoLibrary library;
  std::string error;
  ASSERT_TRUE(figures::LoadCairoLibrary(figures::kCairoLibraryName, figures::kFontconfigLibraryName, library, error))
      << error;
#define TELVANOR_EXPECT_FOUND(name) EXPECT_NE(library.name, nullptr) << "cairo_" #name;
  TELVANOR_CAIRO_FUNCTIONS(TELVANOR_EXPECT_FOUND)
#undef TELVANOR_EXPECT_FOUND
  EXPECT_NE(library.fc_fini, nullptr);

  const figures::CairoLibrary* first = figures::Cairo(error);
  ASSERT_NE(first, nullptr) << error;
  EXPECT_EQ(figures::Cairo(error), first);
  EXPECT_EQ(first->create, library.create) << "the same library as loaded by its name";
}

TEST(CairoLibrary, AMissingLibraryOrFunctionIsNamed) {
  const struct {
    const char *cairo, *fontconfig, *message;
  } cases[] = {
      {"libtelvanor-absent.so.7", figures::kFontconfigLibraryName, "cannot load libtelvanor-absent.so.7"},
      {figures::kCairoLibraryName, "libtelvanor-absent.so.7", "cannot load libtelvanor-absent.so.7"},
      // zlib is there on every machine that runs the program, and has neither of these.
      {"libz.so.1", figures::kFontconfigLibraryName, "libz.so.1 has no function cairo_create"},
      {figures::kCairoLibraryName, "libz.so.1", "libz.so.1 has no function FcFini"},
  };
  for (const auto& c : cases) {
    figures::CairoLibrary library;
    std::string error;
    EXPECT_FALSE(figures::LoadCairoLibrary(c.cairo, c.fontconfig, library, error)) << c.message;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

}  // namespace
