// Turns the bytes a terminal sends for key presses into the PC's (character, scan code) pairs.
// The escape sequences are data (kEscapeKeys); the decoder adds the rules around them: modifier
// parameters ignored, unknown CSI/SS3 sequences swallowed, a lone ESC told apart from the start of
// a sequence by a timeout, UTF-8 letters turned into their code page 437 codes.
#pragma once
#include <cstddef>
#include <string>

#include "platform/keys.h"

namespace frontends {

struct EscapeKey {
  const char* sequence;
  platform::KeyEvent key;
};

// The escape sequences of xterm, its VT220/rxvt relatives and the Linux console.
extern const EscapeKey kEscapeKeys[];
extern const size_t kEscapeKeyCount;

enum class DecodeResult {
  kKey,         // `key` holds a key; `used` bytes were consumed
  kSwallowed,   // `used` bytes formed a sequence that is no key (unknown, or a terminal reply)
  kIncomplete,  // the bytes may be the start of a longer sequence: wait for more or for the timeout
};

// Decodes the key at the start of `bytes` (not empty). With `timedOut` the bytes are all that will
// come for now, so an unfinished sequence is read as a lone ESC followed by ordinary keys.
DecodeResult DecodeKey(const std::string& bytes, bool timedOut, platform::KeyEvent& key, size_t& used);

// A byte stream decoder with the bytes of an unfinished sequence kept between reads.
class KeyDecoder {
 public:
  void Feed(const char* data, size_t n) { pending_.append(data, n); }
  // The next key, if one is complete. `timedOut`: no byte arrived for the ESC delay.
  bool Next(platform::KeyEvent& key, bool timedOut);
  // True when bytes wait for the rest of a sequence (the reader then uses the ESC delay).
  bool HasPending() const { return !pending_.empty(); }
  // The parameters of the last device-attributes reply ("62;4;22"), empty when none came.
  const std::string& DeviceAttributes() const { return deviceAttributes_; }

 private:
  std::string pending_;
  std::string deviceAttributes_;
};

}  // namespace frontends
