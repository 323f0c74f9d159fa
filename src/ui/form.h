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
