// Text made of many short pieces (the numbers and separators of a plot file) appended to a string
// through a buffer on the stack: one append a few kilobytes instead of one a piece.
#pragma once
#include <cstddef>
#include <string>

class ChunkedAppend {
 public:
  static constexpr size_t kSize = 4096;

  explicit ChunkedAppend(std::string& out) : out_(out) {}
  ~ChunkedAppend() { Flush(); }
  ChunkedAppend(const ChunkedAppend&) = delete;
  ChunkedAppend& operator=(const ChunkedAppend&) = delete;

  // Where up to `room` characters (room <= kSize) may be written next; Wrote(n) then takes n of them.
  char* Room(size_t room) {
    if (used_ + room > kSize) Flush();
    return chunk_ + used_;
  }
  void Wrote(size_t n) { used_ += n; }
  void Put(char c) { *Room(1) = c, ++used_; }
  // What is held goes to the string (also done at the end of the scope).
  void Flush() {
    out_.append(chunk_, used_);
    used_ = 0;
  }

 private:
  std::string& out_;
  size_t used_ = 0;
  char chunk_[kSize];
};
