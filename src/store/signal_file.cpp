#include "store/signal_file.h"

#include <cmath>
#include <cstdint>

#include "base/basic_text.h"
#include "base/constants.h"
#include "dsp/binary_double.h"
#include "frame/frame_fft.h"
#include "platform/host_files.h"
#include "platform/whole_file.h"
#include "state/state.h"
#include "ui/messages.h"

namespace {

constexpr size_t kCommentBytes = 256;
constexpr size_t kHeaderBytes = 299;

// The frame parameters a signal file carries.
struct SignalHeader {
  std::string domain;
  int n = 0;
  double ut = 0, uf = 0, dt = 0, df = 0;
};

size_t SampleOffset(int i) { return kHeaderBytes + 16 * static_cast<size_t>(i); }

unsigned char* Bytes(std::string& image, size_t offset) { return reinterpret_cast<unsigned char*>(&image[offset]); }

// A new file image of N samples: `comment` (cut to 256 bytes, blank-padded) and the frame's parameters.
std::string NewImage(const std::string& comment) {
  std::string image(SampleOffset(S.N), '\0');
  std::string text = comment.substr(0, kCommentBytes);
  text.resize(kCommentBytes, ' ');
  image.replace(0, kCommentBytes, text);
  image[256] = S.Domain.empty() ? ' ' : S.Domain[0];
  auto n = static_cast<std::uint16_t>(static_cast<std::int16_t>(S.N));
  image[257] = static_cast<char>(n & 0xFF);
  image[258] = static_cast<char>(n >> 8);
  PutDoubleLE(Bytes(image, 259), S.Ut);
  PutDoubleLE(Bytes(image, 267), S.Uf);
  PutDoubleLE(Bytes(image, 275), S.dT);
  PutDoubleLE(Bytes(image, 283), S.dF);
  return image;
}

// The header of `image` (missing bytes read as zeros, as an absent file reads).
SignalHeader ReadHeader(std::string image) {
  if (image.size() < kHeaderBytes) image.resize(kHeaderBytes, '\0');
  SignalHeader h;
  if (image[256] != '\0') h.domain = std::string(1, image[256]);
  auto n =
      static_cast<std::uint16_t>(static_cast<unsigned char>(image[257]) | static_cast<unsigned char>(image[258]) << 8);
  h.n = static_cast<std::int16_t>(n);
  h.ut = GetDoubleLE(Bytes(image, 259));
  h.uf = GetDoubleLE(Bytes(image, 267));
  h.dt = GetDoubleLE(Bytes(image, 275));
  h.df = GetDoubleLE(Bytes(image, 283));
  return h;
}

// A frame of the program's kind, held in a known domain (a file written before any module set the
// domain, or a damaged one, would leave the frame in no domain at all).
bool Compatible(const SignalHeader& h) {
  return (h.domain == "T" || h.domain == "F") && h.n == S.N && h.ut == S.Ut && h.uf == S.Uf && h.dt == S.dT &&
         h.df == S.dF;
}

std::string IncompatibleText(const SignalHeader& h) {
  return "Parameters of file:@Domain = " + h.domain + "@N = " + Str(h.n) + "@Ut = " + Str(h.ut) + "@Uf = " + Str(h.uf) +
         "@dT = " + Str(h.dt) + "@dF = " + Str(h.df) +
         "@are not compatible with those of the programm, or file does not exist";
}

// Complex gain 10^(-attDb/20) e^(j phaseDeg pi/180); identity when both are 0.
struct Gain {
  bool on = false;
  double c = 1, s = 0;
  void Apply(double& x, double& y) const {
    if (!on) return;
    double nx = x * c - y * s;
    y = x * s + y * c;
    x = nx;
  }
};

Gain MakeGain(double attDb, double phaseDeg) {
  Gain g;
  if (attDb == 0 && phaseDeg == 0) return g;
  double amplitude = std::pow(10.0, -attDb / 20);
  double phi = phaseDeg * kPi / 180;
  g.on = true;
  g.c = std::cos(phi) * amplitude;
  g.s = std::sin(phi) * amplitude;
  return g;
}

// x <- x combined with y by `how`: '=' y, '+' x + y, '*' x y, '/' x conj(y).
void Combine(char how, double& xr, double& xi, double yr, double yi) {
  switch (how) {
    case '=':
      xr = yr;
      xi = yi;
      break;
    case '+':
      xr += yr;
      xi += yi;
      break;
    case '*': {
      double r = xr * yr - xi * yi;
      xi = xr * yi + xi * yr;
      xr = r;
      break;
    }
    default: {
      double r = xr * yr + xi * yi;
      xi = xi * yr - xr * yi;
      xr = r;
      break;
    }
  }
}

bool KnownOperation(const std::string& op) {
  static const char* kOps[] = {"W", "W+", "W*", "W/", "R", "R+", "R*", "R/"};
  for (const char* k : kOps)
    if (op == k) return true;
  return false;
}

void Fail(std::string& op, const std::string& message) {
  MessageBox(message);
  op = "ERROR";
}

}  // namespace

void RW(Array<double>& re, Array<double>& im, std::string& op, const std::string& fileName, std::string& comment,
        double attDb, double phaseDeg) {
  std::string base = op;
  bool adapt = !base.empty() && base.back() == 'A';
  if (adapt) base.pop_back();
  if (!KnownOperation(base)) return Fail(op, "Error in procedure RW");
  int n = S.N;
  if (re.Lower() > 0 || re.Upper() < n - 1 || im.Lower() > 0 || im.Upper() < n - 1)
    throw BasicError(kSubscriptOutOfRange);
  Gain gain = MakeGain(attDb, phaseDeg);
  bool writing = base[0] == 'W';
  char how = base.size() == 1 ? '=' : base[1];

  std::string image;
  if (base == "W") {
    image = NewImage(comment);
  } else {
    // A file that does not exist reads as all zeros (and so fails the check); it is not created.
    if (!platform::ReadWholeFile(fileName, image)) image.clear();
    SignalHeader header = ReadHeader(image);
    if (!Compatible(header)) return Fail(op, IncompatibleText(header));
    if (image.size() < SampleOffset(n)) return Fail(op, "File " + fileName + " is incomplete");
    comment = image.substr(0, kCommentBytes);
    if (adapt && header.domain != S.Domain) {
      if (base == "R") {
        S.Domain = header.domain;
      } else {
        FFT(re, im);
      }
    }
  }

  for (int i = 0; i < n; ++i) {
    unsigned char* p = Bytes(image, SampleOffset(i));
    double fr = GetDoubleLE(p), fi = GetDoubleLE(p + 8);
    if (writing) {
      double sr = re(i), si = im(i);
      gain.Apply(sr, si);
      Combine(how, fr, fi, sr, si);
      PutDoubleLE(p, fr);
      PutDoubleLE(p + 8, fi);
    } else {
      gain.Apply(fr, fi);
      Combine(how, re(i), im(i), fr, fi);
    }
  }
  if (writing && !platform::WriteWholeFile(fileName, image)) Fail(op, "File " + fileName + " could not be written");
}
