// The key-script format of the headless front end.
//
// Plain characters stand for themselves (code page 437 for bytes >= 128; UTF-8 letters that code
// page 437 has are converted). Line breaks and tabs in the script are ignored (layout): ENTER is
// written {ENTER}, TAB {TAB}.
// Named keys, case-insensitive, in braces:
//   {ENTER} {ESC} {TAB} {BKSP} {SPACE} {INS} {DEL} {HOME} {END} {UP} {DOWN} {LEFT} {RIGHT}
//   {PGUP} {PGDN} {F1}..{F10} {CTRL-A}..{CTRL-Z} (so {CTRL-C}, {CTRL-S}, {CTRL-Y})
//   {#nnn}    the character of code nnn (0..255)
//   {{        a literal "{"
//   {POLL}    the next key is typed ahead: it goes to the next non-waiting poll (a key pressed
//             during a computation, an FFT or a plot) instead of the next wait
//   {REM any text}  a comment, ignored
// An unknown token is an error.
#pragma once
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/keys.h"

namespace platform {

struct ScriptKey {
  KeyEvent key;
  bool typedAhead = false;
};

struct KeyScriptError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Parses a key script; throws KeyScriptError naming the bad token.
std::vector<ScriptKey> ParseKeyScript(const std::string& script);

}  // namespace platform
