/*
 * Drives RW, which moves a complex signal between the arrays S.A (real) and S.B (imaginary) and a
 * binary file, and checks both sides afterwards. A typical test sets the frame with Frame, numbers
 * the samples with Fill, runs an operation, then reads the file's raw bytes without RW. The frame
 * in S matters as much as the arrays, because RW compares a file's parameters with it and refuses
 * a mismatch. A refusal shows up twice: the operation string becomes ERROR, and a message appears
 * in the screens kept by front.
 */
#include "store/signal_file.h"

#include <gtest/gtest.h>

#include "support/fresh_state.h"

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include "base/basic_text.h"
#include "frame/frame_fft.h"
#include "platform/host_files.h"
#include "state/state.h"
#include "support/scratch_dir.h"
#include "support/screen_capture.h"
#include "ui/console.h"

namespace {

using Complex = std::complex<double>;

// Independent reading of the file layout (the host is little-endian, as the file is).
double DoubleAt(const std::string& bytes, size_t offset) {
  // memcpy, because the doubles start at odd offsets such as 259 and 299, where access through a
  // double pointer would be misaligned.
  double v;
  std::memcpy(&v, bytes.data() + offset, 8);
  return v;
}
Complex SampleAt(const std::string& bytes, int i) {
  return Complex(DoubleAt(bytes, 299 + 16 * static_cast<size_t>(i)),
                 DoubleAt(bytes, 307 + 16 * static_cast<size_t>(i)));
}

class SignalFileTest : public FreshState<> {
 protected:
  void SetUp() override {
    // The base resets S and installs front, so it must run before Frame; the queued ENTER keys
    // answer the waits of message boxes.
    FreshState::SetUp();
    front.Feed(RepeatKeys("{ENTER}", 20));
    Frame(32, "T");
  }

  void Frame(int n, const char* domain) {
    S.N = n;
    S.Domain = domain;
    S.Ut = 1e-9;
    S.Uf = 1e6;
    S.dT = 1e-9 / 4;
    // For n = 32, dT is 0.25 ns and dF is 1 / 8 ns = 125 MHz; n = 64 halves dF, so those two
    // frames differ in more than N.
    S.dF = 1 / (n * S.dT);
    S.A.Redim(0, n - 1);
    S.B.Redim(0, n - 1);
  }
  // Fills the frame with a signal numbered by `seed`.
  void Fill(int seed) {
    for (int i = 0; i < S.N; ++i) {
      // Multiples of 0.25 this small are exact in a double, so untouched samples can be compared
      // with ==. With seed 7, sample 2 is (8, 6).
      S.A(i) = seed + 0.5 * i;
      S.B(i) = seed - 0.25 * i * i;
    }
  }
  Complex At(int i) const { return Complex(S.A(i), S.B(i)); }
  std::string FileBytes(const std::string& name) const {
    std::string bytes;
    EXPECT_TRUE(platform::ReadWholeFile(name, bytes));
    return bytes;
  }
  // RW on A(), B() with an empty comment; returns the operation as RW left it.
  std::string Run(const std::string& op, const std::string& file, double attDb = 0, double phaseDeg = 0) {
    std::string o = op, comment;
    RW(S.A, S.B, o, file, comment, attDb, phaseDeg);
    return o;
  }

  // Makes a temporary directory the working directory, so bare names such as X.SIG land there and
  // vanish with the test.
  ScratchDir dir;
};

TEST_F(SignalFileTest, WriteLaysOutTheHeaderAndTheSamples) {
  // N = 4096 puts a non-zero value in the high byte of N.
  for (int n : {32, 4096}) {
    SCOPED_TRACE(::testing::Message() << "N = " << n);
    Frame(n, "F");
    S.Ut = 1e-6;
    S.Uf = 1e3;
    Fill(3);
    std::string op = "W", comment = "Test signal";
    RW(S.A, S.B, op, "X.SIG", comment, 0, 0);
    EXPECT_EQ(op, "W");
    std::string bytes = FileBytes("X.SIG");
    ASSERT_EQ(bytes.size(), 299u + 16 * static_cast<size_t>(n));
    EXPECT_EQ(bytes.substr(0, 256), "Test signal" + std::string(245, ' '));
    EXPECT_EQ(bytes[256], 'F');
    // Low byte first: 4096 is stored as 0, 16 and 32 as 32, 0.
    EXPECT_EQ(static_cast<unsigned char>(bytes[257]), n & 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(bytes[258]), n >> 8);
    EXPECT_EQ(DoubleAt(bytes, 259), 1e-6);
    EXPECT_EQ(DoubleAt(bytes, 267), 1e3);
    EXPECT_EQ(DoubleAt(bytes, 275), S.dT);
    EXPECT_EQ(DoubleAt(bytes, 283), S.dF);
    EXPECT_EQ(bytes.substr(291, 8), std::string(8, '\0'));
    for (int i = 0; i < n; ++i) EXPECT_EQ(SampleAt(bytes, i), At(i)) << "i = " << i;
  }
}

TEST_F(SignalFileTest, TheCompatibilityMessageListsTheFileParametersInOrder) {
  Frame(32, "F");
  Fill(1);
  Run("W", "M.SIG");
  // Kept now because the next Frame changes dF, and the message must show the file's values, not
  // the program's.
  double ut = S.Ut, uf = S.Uf, dt = S.dT, df = S.dF;
  Frame(64, "T");
  front.screens.clear();
  EXPECT_EQ(Run("R", "M.SIG"), "ERROR");
  std::string seen = front.Seen();
  // Each search starts after the last match, which makes the order count; a missing line leaves
  // `at` alone, so the rest are still looked for.
  size_t at = 0;
  for (const std::string& line :
       {std::string("Parameters of file:"), std::string("Domain = F"), "N = " + Str(32), "Ut = " + Str(ut),
        "Uf = " + Str(uf), "dT = " + Str(dt), "dF = " + Str(df),
        std::string("are not compatible with those of the programm, or file does not exist")}) {
    size_t found = seen.find(line, at);
    EXPECT_NE(found, std::string::npos) << line;
    if (found != std::string::npos) at = found + line.size();
  }
}

TEST_F(SignalFileTest, EveryOperationCombinesSampleBySample) {
  struct Case {
    const char* op;
    double attDb, phaseDeg;
    // expected file sample (writes) or array sample (reads) from file sample f and array sample s
    std::function<Complex(Complex f, Complex s, Complex g)> result;
  };
  // g scales the operand brought in: the array samples for a write, the file samples for a read.
  // The / forms multiply by the conjugate: at i = 0, f = 7+7i and s = -2-2i, so W/ gives
  // (7+7i)(-2+2i) = -28, while W* gives -28i.
  const Case kCases[] = {
      {"W", 0, 0, [](Complex f, Complex s, Complex g) { return s; }},
      {"W+", 0, 0, [](Complex f, Complex s, Complex g) { return f + s; }},
      {"W*", 0, 0, [](Complex f, Complex s, Complex g) { return f * s; }},
      {"W/", 0, 0, [](Complex f, Complex s, Complex g) { return f * std::conj(s); }},
      {"R", 0, 0, [](Complex f, Complex s, Complex g) { return f; }},
      {"R+", 0, 0, [](Complex f, Complex s, Complex g) { return s + f; }},
      {"R*", 0, 0, [](Complex f, Complex s, Complex g) { return s * f; }},
      {"R/", 0, 0, [](Complex f, Complex s, Complex g) { return s * std::conj(f); }},
      {"W+", 3, 30, [](Complex f, Complex s, Complex g) { return f + g * s; }},
      {"W/", -2, 0, [](Complex f, Complex s, Complex g) { return f * std::conj(g * s); }},
      {"R*", 0, -45, [](Complex f, Complex s, Complex g) { return s * (g * f); }},
      {"R/", 1.5, 200, [](Complex f, Complex s, Complex g) { return s * std::conj(g * f); }},
      {"RA", 6, 10, [](Complex f, Complex s, Complex g) { return g * f; }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << c.op << " with " << c.attDb << " dB, " << c.phaseDeg << " degrees");
    // The file is rewritten for every case, since a write operation changes it; different seeds
    // keep file and array samples apart.
    Fill(7);
    ASSERT_EQ(Run("W", "F.SIG"), "W");
    Array<double> fileRe = S.A, fileIm = S.B;
    Fill(-2);
    Array<double> arrayRe = S.A, arrayIm = S.B;
    EXPECT_EQ(Run(c.op, "F.SIG", c.attDb, c.phaseDeg), c.op);
    Complex g = std::polar(std::pow(10.0, -c.attDb / 20), c.phaseDeg * M_PI / 180);
    bool write = c.op[0] == 'W';
    std::string bytes = FileBytes("F.SIG");
    ASSERT_EQ(bytes.size(), 299u + 16 * 32);
    for (int i = 0; i < S.N; ++i) {
      Complex f(fileRe(i), fileIm(i)), s(arrayRe(i), arrayIm(i));
      Complex expected = c.result(f, s, g);
      Complex got = write ? SampleAt(bytes, i) : At(i);
      EXPECT_LT(std::abs(got - expected), 1e-12 * (1 + std::abs(expected))) << "i = " << i;
      // A write leaves the arrays alone, a read the file.
      EXPECT_EQ(write ? At(i) : SampleAt(bytes, i), write ? s : f) << "i = " << i;
    }
    EXPECT_EQ(S.Domain, "T");
  }
}

TEST_F(SignalFileTest, AttenuationOf6DbHalvesTheSamples) {
  Fill(5);
  // 6.0206 is 20 log10 2 rounded, hence a relative tolerance of 1e-5 rather than equality.
  Run("W", "H.SIG", 6.0206, 0);
  Array<double> re = S.A, im = S.B;
  std::string bytes = FileBytes("H.SIG");
  for (int i = 0; i < S.N; ++i) {
    EXPECT_NEAR(SampleAt(bytes, i).real(), re(i) / 2, 1e-5 * std::fabs(re(i)));
    EXPECT_NEAR(SampleAt(bytes, i).imag(), im(i) / 2, 1e-5 * std::fabs(im(i)));
  }
}

TEST_F(SignalFileTest, ReadsGiveBackTheCommentArea) {
  Fill(1);
  // This is 44 characters more than the comment area holds; they are cut, so the samples still
  // start at byte 299.
  std::string op = "W", comment = std::string(300, 'c');
  RW(S.A, S.B, op, "C.SIG", comment, 0, 0);
  EXPECT_EQ(FileBytes("C.SIG").size(), 299u + 16 * 32);
  op = "R";
  std::string read;
  RW(S.A, S.B, op, "C.SIG", read, 0, 0);
  EXPECT_EQ(read, std::string(256, 'c'));
}

TEST_F(SignalFileTest, IncompatibleOrMissingFilesAreRefused) {
  struct Case {
    const char* name;
    std::function<void()> change;  // of the frame, after the file was written
    const char* file;              // the file read
    const char* shown;             // a line of the message
  };
  const Case kCases[] = {
      {"another N",
       [] {
         S.N = 64;
         S.A.Redim(0, 63);
         S.B.Redim(0, 63);
       },
       "K.SIG", "N =  32"},
      {"another dT", [] { S.dT *= 2; }, "K.SIG", "Domain = T"},
      {"another Uf", [] { S.Uf = 1e9; }, "K.SIG", "Uf =  1000000"},
      {"missing file", [] {}, "NONE.SIG", "N =  0"},
  };
  for (const char* op : {"R", "R+A", "W+", "W*A"}) {
    for (const Case& c : kCases) {
      SCOPED_TRACE(::testing::Message() << op << ", " << c.name);
      // Undoes the previous case's change, so K.SIG is written from the same frame every time.
      Frame(32, "T");
      Fill(4);
      Run("W", "K.SIG");
      std::string before = FileBytes("K.SIG");
      c.change();
      // Comes after change() because another N also means new arrays; seed 9 differs from the
      // file's 4, so samples taken from the file would show.
      Fill(9);
      Array<double> re = S.A, im = S.B;
      front.screens.clear();
      EXPECT_EQ(Run(op, c.file), "ERROR");
      std::string seen = front.Seen();
      EXPECT_NE(seen.find("Parameters of file:"), std::string::npos);
      EXPECT_NE(seen.find(c.shown), std::string::npos);
      EXPECT_NE(seen.find("are not compatible with those of the programm, or file does not exist"), std::string::npos);
      for (int i = 0; i < S.N; ++i) EXPECT_EQ(At(i), Complex(re(i), im(i)));
      EXPECT_EQ(FileBytes("K.SIG"), before);
      // W+ and W*A need file samples to combine with, so they must not create a missing file.
      EXPECT_FALSE(platform::FileExists("NONE.SIG"));
      EXPECT_EQ(S.Domain, "T");
    }
  }
}

TEST_F(SignalFileTest, AFileInNoKnownDomainIsRefused) {
  for (char domain : {'X', ' ', '\0'}) {
    SCOPED_TRACE(static_cast<int>(domain));
    Frame(32, "T");
    Fill(4);
    Run("W", "K.SIG");
    std::string bytes = FileBytes("K.SIG");
    // Byte 256 is the domain letter; the rest still matches the frame, so the letter alone causes
    // the refusal. RA would otherwise carry the unknown domain over into S.Domain.
    bytes[256] = domain;
    dir.Write("K.SIG", bytes);
    front.screens.clear();
    EXPECT_EQ(Run("RA", "K.SIG"), "ERROR");
    EXPECT_NE(front.Seen().find("are not compatible with those of the programm"), std::string::npos);
    EXPECT_EQ(S.Domain, "T");
  }
}

TEST_F(SignalFileTest, DomainAdaptation) {
  struct Case {
    const char* op;
    bool transformsArrays;  // the arrays go to the file's domain by FFT before the operation
  };
  // The trailing A makes S.Domain follow the file. Combining operations then need the arrays
  // transformed first; RA replaces them, so it needs no FFT, and R+ without A adds across domains
  // as is.
  const Case kCases[] = {{"R+A", true}, {"R*A", true}, {"W+A", true}, {"RA", false}, {"R+", false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.op);
    Frame(32, "F");
    Fill(2);
    Run("W", "D.SIG");
    Array<double> fileRe = S.A, fileIm = S.B;
    Frame(32, "T");
    Fill(6);
    Array<double> expectRe = S.A, expectIm = S.B;
    if (c.transformsArrays) FFT(expectRe, expectIm);
    // RW must start from a T frame, whatever the FFT call above does to S.Domain.
    S.Domain = "T";
    ASSERT_EQ(Run(c.op, "D.SIG"), c.op);
    bool adapted = std::string(c.op).back() == 'A';
    EXPECT_EQ(S.Domain, adapted ? "F" : "T");
    std::string bytes = FileBytes("D.SIG");
    for (int i = 0; i < S.N; ++i) {
      Complex f(fileRe(i), fileIm(i)), s(expectRe(i), expectIm(i));
      // W+A leaves the transformed arrays in S.A and S.B, without the file's samples added to
      // them.
      Complex expected = c.op[0] == 'W' ? s : std::string(c.op) == "RA" ? f : c.op[1] == '+' ? s + f : s * f;
      Complex got = At(i);
      if (c.op[0] == 'W') {
        EXPECT_LT(std::abs(SampleAt(bytes, i) - (f + s)), 1e-12 * (1 + std::abs(f + s))) << i;
      }
      EXPECT_LT(std::abs(got - expected), 1e-12 * (1 + std::abs(expected))) << "i = " << i;
    }
  }
}

TEST_F(SignalFileTest, AnUnknownOperationIsRefused) {
  for (const char* op : {"X", "A", "", "RR", "W-"}) {
    SCOPED_TRACE(op);
    front.screens.clear();
    EXPECT_EQ(Run(op, "U.SIG"), "ERROR");
    EXPECT_NE(front.Seen().find("Error in procedure RW"), std::string::npos);
    EXPECT_FALSE(platform::FileExists("U.SIG"));
  }
}

TEST_F(SignalFileTest, ATruncatedFileIsRefused) {
  Fill(1);
  Run("W", "T.SIG");
  std::string bytes = FileBytes("T.SIG");
  // Drops one 16-byte sample: the header still matches, so the refusal comes from the length, and
  // the real parts must stay as they were.
  dir.Write("T.SIG", bytes.substr(0, bytes.size() - 16));
  Array<double> re = S.A;
  EXPECT_EQ(Run("R", "T.SIG"), "ERROR");
  EXPECT_NE(front.Seen().find("T.SIG"), std::string::npos);
  for (int i = 0; i < S.N; ++i) EXPECT_EQ(S.A(i), re(i));
}

TEST_F(SignalFileTest, AFileThatCannotBeWrittenIsReported) {
  Fill(1);
  EXPECT_EQ(Run("W", "NODIR\\W.SIG"), "ERROR");
  EXPECT_NE(front.Seen().find("could not be written"), std::string::npos);
}

}  // namespace
