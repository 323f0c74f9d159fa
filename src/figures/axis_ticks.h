// The graduations of a figure's axis: a range widened to whole steps of 1, 2, 2.5 or 5 times a
// power of ten (or to whole decades on a logarithmic axis), every graduation at its value with
// its label, the first and the last included.
#pragma once
#include <string>
#include <vector>

namespace figures {

struct Tick {
  double value = 0;
  std::string label;     // "0.25", "-3", "10" of a power of ten
  std::string exponent;  // a power of ten's exponent ("-3"), shown raised; "" otherwise
};

struct AxisScale {
  double from = 0, to = 1;  // the range shown (positive on a log axis)
  bool log = false;
  std::vector<Tick> ticks;
  // Position of `v` across the range: 0 at `from`, 1 at `to` (log10 of both on a log axis).
  double Fraction(double v) const;
};

// The scale of values lo..hi (lo <= hi, finite; positive on a log axis): the range is widened to
// the graduations around it unless `fixedFrom` / `fixedTo` say the end. About `target`
// graduations on a linear axis; whole decades (every 2nd, 3rd... past 10 of them) on a log one.
AxisScale MakeScale(double lo, double hi, bool log, bool fixedFrom, bool fixedTo, int target = 6);

}  // namespace figures
