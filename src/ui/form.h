// The screen form editor: one labelled field on the cursor row, shown (mode "ALL") or edited.
#pragma once
#include <string>

// Returns the final value, trimmed. Type is one of the field types ("CHIF", "ENT+", "DOS", "FL29",
// "CO03", "" ...); a leading "@" in the type takes the first key from the first character of value.
std::string EditField(const std::string& label, const std::string& value, const std::string& mode, int width,
                      const std::string& type, int startCol, int endCol);
// EditField (edit mode) of a text field that ESC may also leave: false when ESC, or no key at all,
// left it (the value shown again unchanged), true with `result` when DOWN or ENTER validated it.
bool EditFieldOrEscape(std::string& result, const std::string& label, const std::string& value, int width,
                       const std::string& type, int startCol, int endCol);

// `value` as a field of `type` holds it once typed: the letters of y/n, capital-letter and
// file-name fields in capitals, the rest as it is.
std::string AsFieldHolds(const std::string& type, const std::string& value);
// What keeps `value` (trimmed) from being a value of a field of `type`, "" when nothing does: a
// number field needs a number (or nothing), a y/n field y, n or nothing, a digit range one digit
// within it. Text, file-name and choice fields take anything. The ranges of numbers are the
// module's to check, as for a value read from a canal file.
std::string FieldValueProblem(const std::string& type, const std::string& value);
