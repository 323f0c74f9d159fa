// The shift register behind the pseudo-random symbol sequences: m stages of +1 / -1, all +1 at
// the start, the new value +1 when an odd number of the tap stages hold -1.
#pragma once
#include <vector>

class PseudoRandomRegister {
 public:
  // length: the sequence length, a power of two 8..16384 (any other length gives -1 at every step).
  explicit PseudoRandomRegister(int length);
  // One step: returns +1 or -1 and shifts it into stage 0.
  int Step();
  int Stages() const { return static_cast<int>(stages_.size()); }
  const std::vector<int>& Taps() const { return taps_; }

 private:
  std::vector<int> stages_;
  std::vector<int> taps_;
};
