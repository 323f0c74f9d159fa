/*
 * Turns the text of a key script into a list of key events, in one pass from left to right. A
 * round of the loop takes one character or one braced token, and then appends a key, marks the
 * next key as typed ahead, or appends nothing. The first input that yields no key throws, so the
 * caller gets no partial list.
 */
#include "platform/key_script.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>

#include "platform/cp437.h"

namespace platform {

namespace {

const std::map<std::string, KeyEvent>& NamedKeys() {
  // The names are in upper case because the look-up uses the upper-cased token.
  static const std::map<std::string, KeyEvent> m = {
      {"ENTER", {kEnter, 0}}, {"ESC", {kEsc, 0}}, {"TAB", {kTab, 0}}, {"BKSP", {kBackspace, 0}}, {"SPACE", {kSpace, 0}},
      {"INS", {0, kIns}},   {"DEL", {0, kDel}},   {"HOME", {0, kHome}},   {"END", {0, kEnd}},   {"UP", {0, kUp}},
      {"DOWN", {0, kDown}}, {"LEFT", {0, kLeft}}, {"RIGHT", {0, kRight}}, {"PGUP", {0, kPgUp}}, {"PGDN", {0, kPgDn}},
      {"F1", {0, kF1}},     {"F2", {0, kF2}},     {"F3", {0, kF3}},       {"F4", {0, kF4}},     {"F5", {0, kF5}},
      {"F6", {0, kF6}},     {"F7", {0, kF7}},     {"F8", {0, kF8}},       {"F9", {0, kF9}},     {"F10", {0, kF10}},
  };
  return m;
}

// A code point as Unicode names it: "U+" and at least four hex digits.
std::string CodePointName(char32_t u) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(u));
  return text;
}

}  // namespace

std::vector<ScriptKey> ParseKeyScript(const std::string& script) {
  std::vector<ScriptKey> keys;
  // Cleared only when a key is added, so layout and comments in between keep it: {POLL}{REM x}{F1}
  // marks F1.
  bool ahead = false;
  const auto add = [&](KeyEvent k) {
    keys.push_back({k, ahead});
    ahead = false;
  };
  size_t pos = 0;
  while (pos < script.size()) {
    char c = script[pos];
    if (c == '\n' || c == '\r' || c == '\t') {
      ++pos;
      continue;
    }
    if (c != '{') {
      // DecodeUtf8 must move pos past the character: nothing else here does.
      char32_t u = DecodeUtf8(script, pos);
      int code = UnicodeToCp437(u);
      if (code < 0) throw KeyScriptError("key script: character " + CodePointName(u) + " has no code page 437 code");
      add({static_cast<uint8_t>(code), 0});
      continue;
    }
    // Tested before the search for "}", or "{{" would open a token.
    if (pos + 1 < script.size() && script[pos + 1] == '{') {
      add({'{', 0});
      pos += 2;
      continue;
    }
    size_t close = script.find('}', pos);
    if (close == std::string::npos) throw KeyScriptError("key script: unclosed token at offset " + std::to_string(pos));
    std::string token = script.substr(pos + 1, close - pos - 1);
    pos = close + 1;
    std::string upper = token;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char ch) { return std::toupper(ch); });
    // The size test keeps {REMARK} an unknown token. A comment ends at its first "}".
    if (upper.rfind("REM", 0) == 0 && (upper.size() == 3 || upper[3] == ' ')) continue;
    if (upper == "POLL") {
      ahead = true;
      continue;
    }
    auto it = NamedKeys().find(upper);
    if (it != NamedKeys().end()) {
      add(it->second);
    } else if (upper.size() == 6 && upper.rfind("CTRL-", 0) == 0 && upper[5] >= 'A' && upper[5] <= 'Z') {
      // {CTRL-C} gives 3; {CTRL-M} gives 13, the same event as {ENTER}.
      add({static_cast<uint8_t>(upper[5] - 'A' + 1), 0});
    } else if (upper.size() >= 2 && upper[0] == '#' && upper.size() <= 4 &&
               std::all_of(upper.begin() + 1, upper.end(), [](unsigned char ch) { return std::isdigit(ch); }) &&
               std::stoi(upper.substr(1)) <= 255) {
      // Three digits at most, so stoi cannot overflow; {#256} falls through to the error.
      add({static_cast<uint8_t>(std::stoi(upper.substr(1))), 0});
    } else {
      throw KeyScriptError("key script: unknown token {" + token + "}");
    }
  }
  return keys;
}

}  // namespace platform
