// Writes the C++ source of the built-in console fonts: for each cell height the program uses, the
// best console font of that height found in the system's font directories (its missing glyphs
// completed from the other fonts of that height), as a table. Usage: make_font_table OUTPUT.cpp
// A height without any font gets no table; the program then draws its own glyphs, as before.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/bitmap_font.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_font_table OUTPUT.cpp\n");
    return 2;
  }
  std::ostringstream out;
  out << "// Made at build time by make_font_table from the console fonts of the build machine.\n"
         "#include \"platform/built_in_font.h\"\n\nnamespace platform {\n\nnamespace {\n\n";
  std::string entries;
  for (int height : {8, 14, 16}) {
    platform::BitmapFont font;
    if (!platform::BestConsoleFont(height, font) || font.Width() != 8) continue;
    const std::string h = std::to_string(height);
    out << "const uint16_t kRows" << h << "[] = {";
    for (int ch = 0; ch < 256; ++ch)
      for (int y = 0; y < height; ++y) {
        uint16_t row = 0;
        for (int x = 0; x < 8; ++x)
          if (font.Lit(static_cast<uint8_t>(ch), x, y)) row = static_cast<uint16_t>(row | (1u << (15 - x)));
        out << ((ch * height + y) % 16 ? " " : "\n    ") << row << ",";
      }
    out << "\n};\nconst bool kLoaded" << h << "[] = {";
    for (int ch = 0; ch < 256; ++ch)
      out << (ch % 32 ? " " : "\n    ") << (font.Loaded(static_cast<uint8_t>(ch)) ? 1 : 0) << ",";
    out << "\n};\n\n";
    entries += "  if (height == " + h + ") {\n    static const BuiltInFont f{" + h + ", kRows" + h + ", kLoaded" + h +
               "};\n    return &f;\n  }\n";
  }
  out << "}  // namespace\n\nconst BuiltInFont* BuiltInConsoleFont(int height) {\n"
      << entries << "  return nullptr;\n}\n\n}  // namespace platform\n";
  // Written only when it changes, so that a rebuild does not recompile it for nothing.
  std::ifstream old(argv[1], std::ios::binary);
  std::ostringstream previous;
  previous << old.rdbuf();
  if (old && previous.str() == out.str()) return 0;
  std::ofstream file(argv[1], std::ios::binary);
  file << out.str();
  return file ? 0 : 1;
}
