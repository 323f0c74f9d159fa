// The classical analog low-pass prototypes of order np: Butterworth, Tchebycheff (equiripple pass
// band) and Anti-Tchebycheff (inverse Tchebycheff: flat pass band, equiripple stop band). The
// normalised frequency Omega = 1 is the 3 dB point (Butterworth), the edge of the pass-band
// ripple (Tchebycheff) or the edge of the equiripple stop band (Anti-Tchebycheff). Screen-free:
// the calculated filter builds one per run and evaluates it bin by bin.
#pragma once
#include <vector>

enum class PrototypeKind { kButterworth, kTchebycheff, kAntiTchebycheff };

struct Prototype {
  PrototypeKind kind = PrototypeKind::kButterworth;
  int np = 0;
  double ripple = 0;                   // dB: pass-band ripple (Tchebycheff) or stop-band rejection (Anti-Tchebycheff)
  double eps2 = 0;                     // epsilon^2 (Tchebycheff) or epsilon_s^2 (Anti-Tchebycheff): 10^(ripple/10) - 1
  double u = 1;                        // 3 dB frequency of the prototype (Omega of the 3 dB point)
  double m = 1;                        // gain constant of the pole form
  double poleGain = 1;                 // m^(1/np): the gain constant shared out over the poles
  double tau = 0;                      // central group delay, normalised: seconds times 2 pi times Be
  std::vector<double> poleRe, poleIm;  // poles p_1..p_np at 0..np-1, left half plane
  std::vector<double> zeros;           // Anti-Tchebycheff: squared zero frequencies z_1..z_np/2
};

// The prototype of `kind` and order np >= 1. Tchebycheff needs 0 < ripple < 10 log10(2) dB
// (epsilon < 1); Anti-Tchebycheff a rejection above 10 log10(2) dB (epsilon_s > 1).
Prototype DesignPrototype(PrototypeKind kind, int np, double ripple);

// H(j Omega) in pole form: m / prod (j Omega - p_i), times prod (z_j - Omega^2) for the
// Anti-Tchebycheff; any Omega, formed one pole at a time so that it stays finite.
void PoleResponse(const Prototype& p, double omega, double& re, double& im);

// |H(j Omega)| in magnitude form (the Tchebycheff of even order scaled to 1 at DC); any Omega.
double MagnitudeResponse(const Prototype& p, double omega);

// T_np(x)^2, the square of the Tchebycheff polynomial, for any real x.
double TchebycheffSquare(int np, double x);
