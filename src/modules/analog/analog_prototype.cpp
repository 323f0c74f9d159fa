#include "modules/analog/analog_prototype.h"

#include <algorithm>
#include <cmath>

#include "base/constants.h"

namespace {

// A normalised frequency so far out that every prototype has reached its limit there; beyond
// it Omega^2 and Omega^np could overflow.
constexpr double kFarOmega = 1e100;

double Clamp(double omega) { return std::max(-kFarOmega, std::min(kFarOmega, omega)); }

// 1 / (x + j y) without forming x^2 + y^2 (Smith's division), for x + j y != 0.
void Reciprocal(double x, double y, double& re, double& im) {
  if (std::abs(x) >= std::abs(y)) {
    double r = y / x, d = x + y * r;
    re = 1 / d;
    im = -r / d;
  } else {
    double r = x / y, d = x * r + y;
    re = r / d;
    im = -1 / d;
  }
}

void Multiply(double& re, double& im, double fr, double fi) {
  double r = re * fr - im * fi;
  im = re * fi + im * fr;
  re = r;
}

// Pole p = re + j im added to the prototype; the central group delay gains -Re(p) / |p|^2.
void AddPole(Prototype& p, double re, double im) {
  p.poleRe.push_back(re);
  p.poleIm.push_back(im);
  p.tau -= re / (re * re + im * im);
}

}  // namespace

Prototype DesignPrototype(PrototypeKind kind, int np, double ripple) {
  Prototype p;
  p.kind = kind;
  p.np = np;
  p.ripple = ripple;
  p.poleRe.reserve(static_cast<size_t>(np));
  p.poleIm.reserve(static_cast<size_t>(np));
  const bool even = np % 2 == 0;
  // expm1: 10^(r/10) - 1 without the cancellation of a small ripple.
  p.eps2 = kind == PrototypeKind::kButterworth ? 0 : std::expm1(ripple * std::log(10.0) / 10);
  double logM = 0;  // natural logarithm of m
  for (int i = 1; i <= np; ++i) {
    double theta = (i - 0.5) / np * kPi;
    double s = std::sin(theta), c = std::cos(theta);
    if (kind == PrototypeKind::kButterworth) {
      p.poleRe.push_back(-s);
      p.poleIm.push_back(c);
    } else if (kind == PrototypeKind::kTchebycheff) {
      // sinh and cosh of asinh(1/epsilon)/np: (h - 1/h)/2 and (h + 1/h)/2 of
      // h = (a + sqrt(a^2 + 1))^(1/np), without the cancellation of h - 1/h near 1.
      double v = std::asinh(1 / std::sqrt(p.eps2)) / np;
      AddPole(p, -std::sinh(v) * s, std::cosh(v) * c);
    } else {
      double v = std::asinh(std::sqrt(p.eps2)) / np;
      double sh = std::sinh(v), ch = std::cosh(v);
      double q = c * c + sh * sh;
      AddPole(p, -sh * s / q, -ch * c / q);
      if (2 * i <= np) p.zeros.push_back(1 / (c * c));
    }
  }
  if (kind == PrototypeKind::kButterworth) {
    p.u = 1;
    p.tau = 1 / std::sin(kHalfPi / np);
  } else if (kind == PrototypeKind::kTchebycheff) {
    double a = 1 / std::sqrt(p.eps2);
    p.u = std::cosh(std::acosh(a) / np);
    logM = std::log(a) - (np - 1) * std::log(2.0);
    if (even) logM += ripple / 20 * std::log(10.0);
  } else {
    double es = std::sqrt(p.eps2);
    p.u = 1 / std::cosh(std::acosh(es) / np);
    logM = even ? -0.5 * std::log1p(p.eps2) : std::log(static_cast<double>(np)) - std::log(es);
  }
  p.m = std::exp(logM);
  p.poleGain = std::exp(logM / np);
  return p;
}

void PoleResponse(const Prototype& p, double omega, double& re, double& im) {
  omega = Clamp(omega);
  re = 1;
  im = 0;
  for (int i = 0; i < p.np; ++i) {
    double fr, fi;
    Reciprocal(-p.poleRe[static_cast<size_t>(i)], omega - p.poleIm[static_cast<size_t>(i)], fr, fi);
    Multiply(re, im, fr * p.poleGain, fi * p.poleGain);
    // Each zero goes in with the second of its two poles, which keeps the running product near
    // the size of the response.
    size_t zero = static_cast<size_t>(i / 2);
    if (i % 2 == 1 && zero < p.zeros.size()) {
      double z = p.zeros[zero] - omega * omega;
      re *= z;
      im *= z;
    }
  }
}

double TchebycheffSquare(int np, double x) {
  double ax = std::abs(x), t;
  if (ax >= 1) {
    double w = std::pow(ax + std::sqrt(ax * ax - 1), np);
    t = (w + 1 / w) * 0.5;
  } else if (ax == 0) {
    t = std::cos(np * kHalfPi);
  } else {
    t = std::cos(np * std::atan(std::sqrt(1 / (ax * ax) - 1)));
  }
  return t * t;
}

double MagnitudeResponse(const Prototype& p, double omega) {
  omega = Clamp(omega);
  switch (p.kind) {
    case PrototypeKind::kButterworth:
      return 1 / std::sqrt(1 + std::pow(std::abs(omega), 2.0 * p.np));
    case PrototypeKind::kTchebycheff: {
      double h = 1 / std::sqrt(1 + p.eps2 * TchebycheffSquare(p.np, omega));
      return p.np % 2 == 0 ? h * std::sqrt(1 + p.eps2) : h;
    }
    case PrototypeKind::kAntiTchebycheff: {
      if (omega == 0) return 1;
      double t2 = TchebycheffSquare(p.np, 1 / omega);
      return t2 == 0 ? 0 : 1 / std::sqrt(1 + p.eps2 / t2);
    }
  }
  return 0;
}
