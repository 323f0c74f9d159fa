#include "frontends/terminal/key_decoder.h"

#include "platform/cp437.h"
#include "platform/keys.h"

namespace frontends {

using platform::KeyEvent;

namespace {
constexpr KeyEvent Ext(uint8_t scan) { return KeyEvent{0, scan}; }
constexpr size_t kLongestSequence = 32;  // a CSI longer than this is garbage, not a key
}  // namespace

const EscapeKey kEscapeKeys[] = {
    // Cursor keys: normal (CSI) and application (SS3) modes.
    {"\x1b[A", Ext(platform::kUp)},
    {"\x1b[B", Ext(platform::kDown)},
    {"\x1b[C", Ext(platform::kRight)},
    {"\x1b[D", Ext(platform::kLeft)},
    {"\x1bOA", Ext(platform::kUp)},
    {"\x1bOB", Ext(platform::kDown)},
    {"\x1bOC", Ext(platform::kRight)},
    {"\x1bOD", Ext(platform::kLeft)},
    // Home and End: xterm, application mode, VT220 and rxvt numbering.
    {"\x1b[H", Ext(platform::kHome)},
    {"\x1b[F", Ext(platform::kEnd)},
    {"\x1bOH", Ext(platform::kHome)},
    {"\x1bOF", Ext(platform::kEnd)},
    {"\x1b[1~", Ext(platform::kHome)},
    {"\x1b[4~", Ext(platform::kEnd)},
    {"\x1b[7~", Ext(platform::kHome)},
    {"\x1b[8~", Ext(platform::kEnd)},
    // Editing keypad.
    {"\x1b[2~", Ext(platform::kIns)},
    {"\x1b[3~", Ext(platform::kDel)},
    {"\x1b[5~", Ext(platform::kPgUp)},
    {"\x1b[6~", Ext(platform::kPgDn)},
    // F1-F4: xterm (SS3, and CSI when a modifier is held), VT220, Linux console.
    {"\x1bOP", Ext(platform::kF1)},
    {"\x1bOQ", Ext(platform::kF2)},
    {"\x1bOR", Ext(platform::kF3)},
    {"\x1bOS", Ext(platform::kF4)},
    {"\x1b[P", Ext(platform::kF1)},
    {"\x1b[Q", Ext(platform::kF2)},
    {"\x1b[R", Ext(platform::kF3)},
    {"\x1b[S", Ext(platform::kF4)},
    {"\x1b[11~", Ext(platform::kF1)},
    {"\x1b[12~", Ext(platform::kF2)},
    {"\x1b[13~", Ext(platform::kF3)},
    {"\x1b[14~", Ext(platform::kF4)},
    {"\x1b[[A", Ext(platform::kF1)},
    {"\x1b[[B", Ext(platform::kF2)},
    {"\x1b[[C", Ext(platform::kF3)},
    {"\x1b[[D", Ext(platform::kF4)},
    {"\x1b[[E", Ext(platform::kF5)},
    // F5-F12.
    {"\x1b[15~", Ext(platform::kF5)},
    {"\x1b[17~", Ext(platform::kF6)},
    {"\x1b[18~", Ext(platform::kF7)},
    {"\x1b[19~", Ext(platform::kF8)},
    {"\x1b[20~", Ext(platform::kF9)},
    {"\x1b[21~", Ext(platform::kF10)},
    {"\x1b[23~", Ext(platform::kF11)},
    {"\x1b[24~", Ext(platform::kF12)},
    // Keypad ENTER in application mode.
    {"\x1bOM", KeyEvent{platform::kEnter, 0}},
};
const size_t kEscapeKeyCount = sizeof(kEscapeKeys) / sizeof(kEscapeKeys[0]);

namespace {

bool StartsWith(const std::string& s, const char* prefix, size_t prefixLen) {
  return s.size() >= prefixLen && s.compare(0, prefixLen, prefix, prefixLen) == 0;
}

// The table entry spelled exactly `seq`, or nullptr.
const EscapeKey* FindExact(const std::string& seq) {
  for (size_t i = 0; i < kEscapeKeyCount; ++i)
    if (seq == kEscapeKeys[i].sequence) return &kEscapeKeys[i];
  return nullptr;
}

// Length of the CSI sequence at the start of `bytes` ("ESC [" params intermediates final),
// 0 while unfinished, npos when a byte breaks the CSI grammar.
size_t CsiLength(const std::string& bytes) {
  for (size_t i = 2; i < bytes.size() && i < kLongestSequence; ++i) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c >= 0x40 && c <= 0x7E) return i + 1;
    if (c < 0x20 || c > 0x3F) return std::string::npos;
  }
  return bytes.size() >= kLongestSequence ? std::string::npos : 0;
}

// "ESC [ 1 ; 5 A" (Ctrl+Up) -> "ESC [ A"; "ESC [ 3 ; 2 ~" -> "ESC [ 3 ~": the key without modifiers.
std::string WithoutModifiers(const std::string& seq) {
  char final = seq.back();
  std::string params = seq.substr(2, seq.size() - 3);
  size_t semicolon = params.find(';');
  if (semicolon != std::string::npos) params.erase(semicolon);
  if (final != '~' && params == "1") params.clear();
  return std::string("\x1b[") + params + final;
}

DecodeResult DecodeEscape(const std::string& bytes, bool timedOut, KeyEvent& key, size_t& used) {
  const auto loneEsc = [&] {
    key = KeyEvent{platform::kEsc, 0};
    used = 1;
    return DecodeResult::kKey;
  };
  const auto unfinished = [&] { return timedOut ? loneEsc() : DecodeResult::kIncomplete; };
  if (bytes.size() == 1) return unfinished();
  bool prefixOfEntry = false;
  for (size_t i = 0; i < kEscapeKeyCount; ++i) {
    const char* seq = kEscapeKeys[i].sequence;
    size_t len = std::char_traits<char>::length(seq);
    if (StartsWith(bytes, seq, len)) {
      key = kEscapeKeys[i].key;
      used = len;
      return DecodeResult::kKey;
    }
    if (bytes.size() < len && std::char_traits<char>::compare(bytes.data(), seq, bytes.size()) == 0)
      prefixOfEntry = true;
  }
  if (prefixOfEntry) return unfinished();
  if (bytes[1] == 'O') {
    if (bytes.size() < 3) return unfinished();
    used = 3;  // an SS3 key we do not know
    return DecodeResult::kSwallowed;
  }
  if (bytes[1] != '[') return loneEsc();  // ESC then an ordinary key (Alt+key reads as both)
  size_t len = CsiLength(bytes);
  if (len == 0) return unfinished();
  if (len == std::string::npos) return loneEsc();
  used = len;
  std::string seq = bytes.substr(0, len);
  unsigned char first = static_cast<unsigned char>(seq[2]);
  if (first >= 0x3C && first <= 0x3F) return DecodeResult::kSwallowed;  // a terminal's reply
  if (const EscapeKey* e = FindExact(WithoutModifiers(seq))) {
    key = e->key;
    return DecodeResult::kKey;
  }
  return DecodeResult::kSwallowed;
}

// Bytes of the UTF-8 character started by `lead`, 0 when `lead` cannot start one.
size_t Utf8Length(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

DecodeResult DecodeUtf8Key(const std::string& bytes, bool timedOut, KeyEvent& key, size_t& used) {
  size_t len = Utf8Length(static_cast<unsigned char>(bytes[0]));
  if (len == 0) {
    used = 1;
    return DecodeResult::kSwallowed;
  }
  if (bytes.size() < len) {
    if (!timedOut) return DecodeResult::kIncomplete;
    used = bytes.size();
    return DecodeResult::kSwallowed;
  }
  size_t pos = 0;
  std::string one = bytes.substr(0, len);
  char32_t u = platform::DecodeUtf8(one, pos);
  used = len;
  int code = u == 0xFFFD ? -1 : platform::UnicodeToCp437(u);
  if (code <= 0) return DecodeResult::kSwallowed;
  key = KeyEvent{static_cast<uint8_t>(code), 0};
  return DecodeResult::kKey;
}

}  // namespace

DecodeResult DecodeKey(const std::string& bytes, bool timedOut, KeyEvent& key, size_t& used) {
  unsigned char c = static_cast<unsigned char>(bytes[0]);
  if (c == platform::kEsc) return DecodeEscape(bytes, timedOut, key, used);
  if (c >= 0x80) return DecodeUtf8Key(bytes, timedOut, key, used);
  used = 1;
  if (c == 0) return DecodeResult::kSwallowed;  // Ctrl-Space: the PC has no such key
  if (c == 127) c = platform::kBackspace;       // the BACKSPACE of most terminals
  if (c == 10) c = platform::kEnter;            // a line feed from a pipe or a paste reads as ENTER
  key = KeyEvent{c, 0};
  return DecodeResult::kKey;
}

bool KeyDecoder::Next(KeyEvent& key, bool timedOut) {
  while (!pending_.empty()) {
    size_t used = 0;
    DecodeResult r = DecodeKey(pending_, timedOut, key, used);
    if (r == DecodeResult::kIncomplete) return false;
    if (r == DecodeResult::kSwallowed && used >= 4 && pending_.compare(0, 3, "\x1b[?") == 0 &&
        pending_[used - 1] == 'c')
      deviceAttributes_ = pending_.substr(3, used - 4);
    pending_.erase(0, used);
    if (r == DecodeResult::kKey) return true;
  }
  return false;
}

}  // namespace frontends
