/*
 * Generates a feedback sequence of +1 and -1: the constructor fixes the register size and its
 * taps, then each Step feeds the parity of the tapped stages back into stage 0.
 */
#include "modules/digital/pseudo_random_register.h"

#include <cmath>

#include "base/basic_text.h"

namespace {

struct TapRow {
  int length;
  std::vector<int> taps;
};

const TapRow kTapTable[] = {
    {8, {0, 2}},     {16, {0, 3}},          {32, {1, 4}},          {64, {0, 5}},
    {128, {2, 6}},   {256, {1, 2, 3, 7}},   {512, {3, 8}},         {1024, {2, 9}},
    {2048, {1, 10}}, {4096, {0, 3, 5, 11}}, {8192, {0, 2, 3, 12}}, {16384, {0, 5, 9, 13}},
};

}  // namespace

PseudoRandomRegister::PseudoRandomRegister(int length) {
  int m = length >= 1 ? CInt(std::log(static_cast<double>(length)) / std::log(2.0)) : 0;
  stages_.assign(static_cast<size_t>(m), 1);
  for (const TapRow& row : kTapTable)
    if (row.length == length) taps_ = row.taps;
}

int PseudoRandomRegister::Step() {
  int negatives = 0;
  for (int t : taps_)
    if (stages_[static_cast<size_t>(t)] < 0) ++negatives;
  // For length 8 (taps 0 and 2) the first step counts no -1 and gives -1; the second counts one
  // and gives +1.
  int q = !taps_.empty() && negatives % 2 == 1 ? 1 : -1;
  // Runs from the last stage down, so that each value is copied before it is overwritten.
  for (size_t n = stages_.size(); n-- > 1;) stages_[n] = stages_[n - 1];
  if (!stages_.empty()) stages_[0] = q;
  return q;
}
