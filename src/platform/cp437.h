// Code page 437 <-> Unicode, for the front ends (the program itself only knows code page 437 bytes).
#pragma once
#include <cstdint>
#include <string>

namespace platform {

// The Unicode character shown for a code page 437 byte (control codes 1..31 as their PC glyphs).
char32_t Cp437ToUnicode(uint8_t byte);
// The code page 437 byte of a Unicode character, or -1 when the code page has none.
int UnicodeToCp437(char32_t c);
// Appends `c` as UTF-8.
void AppendUtf8(std::string& out, char32_t c);
// A code page 437 text as UTF-8.
std::string Cp437ToUtf8(const std::string& text);
// Decodes one UTF-8 character at `pos` (advancing it); returns U+FFFD for a malformed sequence.
char32_t DecodeUtf8(const std::string& text, size_t& pos);

}  // namespace platform
