// Arrays with inclusive lower..upper bounds as the simulation state declares them.
// Element access through operator() is checked and raises error 9 (subscript out of range).
#pragma once
#include <atomic>
#include <cstddef>
#include <cstring>
#include <new>
#include <vector>

#include "base/errors.h"

// Storage of the arrays: a large one (4 KiB or more) starts at one of four offsets within a page,
// taken in turn, so that arrays allocated one after another do not start at the same place of the
// cache sets. The frame's real and imaginary parts (64 KiB each at N = 8192) lie one block apart,
// and a transform that reads both at the same index would otherwise evict its own lines. A
// middle-sized one (256 bytes or more) starts on a cache line: a vector of eight doubles read
// across two lines costs two reads (a quarter slower transform at N = 256).
template <class T>
struct StaggeredAllocator {
  using value_type = T;
  static constexpr std::size_t kLargeBytes = 4096;
  static constexpr std::size_t kLineBytes = 256;
  static constexpr std::size_t kAlignment = 64;
  static constexpr std::size_t kStagger = 1088;  // 1 KiB and a cache line
  static constexpr unsigned kTurns = 4;

  StaggeredAllocator() = default;
  template <class U>
  StaggeredAllocator(const StaggeredAllocator<U>&) {}

  T* allocate(std::size_t n) {
    const std::size_t bytes = n * sizeof(T);
    if (bytes < kLineBytes) return static_cast<T*>(::operator new(bytes));
    if (bytes < kLargeBytes) return static_cast<T*>(::operator new(bytes, std::align_val_t{kAlignment}));
    static std::atomic<unsigned> turn{0};
    const std::size_t offset = kAlignment + kStagger * (turn.fetch_add(1, std::memory_order_relaxed) % kTurns);
    char* block = static_cast<char*>(::operator new(bytes + offset, std::align_val_t{kAlignment}));
    char* start = block + offset;
    std::memcpy(start - sizeof offset, &offset, sizeof offset);  // read back by deallocate
    return reinterpret_cast<T*>(start);
  }
  void deallocate(T* p, std::size_t n) {
    if (n * sizeof(T) < kLineBytes) {
      ::operator delete(p);
      return;
    }
    if (n * sizeof(T) < kLargeBytes) {
      ::operator delete(p, std::align_val_t{kAlignment});
      return;
    }
    char* start = reinterpret_cast<char*>(p);
    std::size_t offset;
    std::memcpy(&offset, start - sizeof offset, sizeof offset);
    ::operator delete(start - offset, std::align_val_t{kAlignment});
  }
  template <class U>
  bool operator==(const StaggeredAllocator<U>&) const {
    return true;
  }
  template <class U>
  bool operator!=(const StaggeredAllocator<U>&) const {
    return false;
  }
};

template <class T>
class Array {
 public:
  Array() = default;
  Array(int lower, int upper) { Redim(lower, upper); }

  // Re-allocates with every element set to T() (zero for numbers, empty for texts).
  // An upper bound below the lower bound gives an empty array.
  void Redim(int lower, int upper) {
    lower_ = lower;
    std::vector<T, StaggeredAllocator<T>>().swap(data_);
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
  std::vector<T, StaggeredAllocator<T>> data_;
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
