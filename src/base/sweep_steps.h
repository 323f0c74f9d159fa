// The values a swept parameter takes: from a first value towards a last one by a step, the value
// accumulated by addition as a loop counter is (0 to 1 by 0.1 gives 11 values, rounding included).
#pragma once

class SweepSteps {
 public:
  // Values first, first + step, ... while they have not passed `last` in the direction of the step
  // (a step of 0 or more counts upwards). A step of 0 gives the first value alone, and so does a
  // step too small to change the value: the sweep never stands still.
  SweepSteps(double first, double last, double step) : value_(first), last_(last), step_(step) {}

  bool Done() const { return done_ || (step_ >= 0 ? !(value_ <= last_) : !(value_ >= last_)); }
  double Value() const { return value_; }
  void Next() {
    const double next = value_ + step_;
    if (next == value_) done_ = true;
    value_ = next;
  }

 private:
  double value_, last_, step_;
  bool done_ = false;
};
