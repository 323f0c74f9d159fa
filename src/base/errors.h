// Errors raised inside a computation, and the program's ways out.
#pragma once
#include <stdexcept>
#include <string>

// A numbered run-time error, in the classic BASIC numbering:
// 5 illegal function call, 6 overflow, 9 subscript out of range, 11 division by zero,
// 53 file not found, 62 input past end of file, 76 path not found.
struct BasicError : std::runtime_error {
  int number;
  explicit BasicError(int n, const std::string& what = "")
      : std::runtime_error(what.empty() ? "error " + std::to_string(n) : what), number(n) {}
};

enum ErrorNumber {
  kIllegalFunctionCall = 5,
  kOverflow = 6,
  kSubscriptOutOfRange = 9,
  kDivisionByZero = 11,
  kFileNotFound = 53,
  kInputPastEnd = 62,
  kPathNotFound = 76,
};

// Thrown to end the program from anywhere (quit routine, ESC on screen #0, fatal messages);
// main() catches it, restores the terminal and exits with `status`.
struct ProgramExit {
  int status;
};
