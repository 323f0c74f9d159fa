// Arrays with inclusive lower..upper bounds as the simulation state declares them.
// Element access through operator() is checked and raises error 9 (subscript out of range).
#pragma once
#include <cstddef>
#include <vector>

#include "base/errors.h"

template <class T>
class Array {
 public:
  Array() = default;
  Array(int lower, int upper) { Redim(lower, upper); }

  // Re-allocates with every element set to T() (zero for numbers, empty for texts).
  // An upper bound below the lower bound gives an empty array.
  void Redim(int lower, int upper) {
    lower_ = lower;
    std::vector<T>().swap(data_);
    if (upper >= lower) data_.assign(static_cast<std::size_t>(upper - lower + 1), T());
  }
  void Fill(const T& v) { data_.assign(data_.size(), v); }

  T& operator()(int i) {
    if (i < lower_ || i - lower_ >= static_cast<int>(data_.size())) throw BasicError(kSubscriptOutOfRange);
    return data_[static_cast<std::size_t>(i - lower_)];
  }
  const T& operator()(int i) const { return const_cast<Array*>(this)->operator()(i); }

  int Lower() const { return lower_; }
  int Upper() const { return lower_ + static_cast<int>(data_.size()) - 1; }
  int Size() const { return static_cast<int>(data_.size()); }
  bool Empty() const { return data_.empty(); }
  // Unchecked storage for inner loops that have validated their index range once (FFT, plots).
  T* Data() { return data_.data(); }
  const T* Data() const { return data_.data(); }

 private:
  int lower_ = 0;
  std::vector<T> data_;
};

template <class T>
class Array2 {
 public:
  Array2() = default;
  Array2(int lo1, int hi1, int lo2, int hi2) { Redim(lo1, hi1, lo2, hi2); }
  void Redim(int lo1, int hi1, int lo2, int hi2) {
    lo1_ = lo1;
    lo2_ = lo2;
    n1_ = hi1 >= lo1 ? hi1 - lo1 + 1 : 0;
    n2_ = hi2 >= lo2 ? hi2 - lo2 + 1 : 0;
    data_.assign(static_cast<std::size_t>(n1_) * static_cast<std::size_t>(n2_), T());
  }
  T& operator()(int i, int j) {
    if (i < lo1_ || i - lo1_ >= n1_ || j < lo2_ || j - lo2_ >= n2_) throw BasicError(kSubscriptOutOfRange);
    return data_[static_cast<std::size_t>(i - lo1_) * static_cast<std::size_t>(n2_) +
                 static_cast<std::size_t>(j - lo2_)];
  }
  const T& operator()(int i, int j) const { return const_cast<Array2*>(this)->operator()(i, j); }

 private:
  int lo1_ = 0, lo2_ = 0, n1_ = 0, n2_ = 0;
  std::vector<T> data_;
};
