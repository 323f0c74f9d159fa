#!/usr/bin/env python3
"""The 16QAM link of share/STOCK/QAM16.CAN written as a numpy user would write it, vectorised.

Digital modulator (16QAM, 10 MBauds, Ns symbols from the pseudo-random register, one impulse per
symbol), square-root raised cosine transmit filter (10 MHz, roll-off 50 %), Gaussian noise
(C/N = 28 dB in 10 MHz), the same receive filter counted in the noise bandwidth, then the coherent
demodulation in its "fast" mode: least-squares phase and gain, a search of the sampling instant on
the RMS error, a fractional delay, least-squares again, and the semi-analytic bit error rate at the
C/N that gives 1E-4 in theory, taking the noise bandwidth into account.

The noise is drawn from numpy's legacy Mersenne Twister seeded as the program seeds its own, so the
BER printed can be compared closely with the canal's. The symbol sequence is the same at every run
(the register restarts), so it is made once, as a user would; everything else is made at every run.

Usage: qam16_numpy.py N [RUNS]  (N = 256 ... 8192, N / 4 symbols). Prints one line:
  ber=<BER> us_per_run=<best of RUNS runs, microseconds>
"""
import sys
import time

import numpy as np

PI = 3.14159265358979
TWO_PI = 6.28318530717958
QUARTER_PI = 0.7853981633974475
UF = 1e6
SYMBOL_RATE = 10 * UF
LEVELS = 4
SAMPLES_PER_SYMBOL = 4
NOISE_CN_DB, NOISE_BW = 28.0, 10.0
FILTER_BW, ROLL_OFF, SHARE = 10.0, 0.50, 0.50
BER_THEORY = 1e-4

# Tap stages of the pseudo-random register, by register length.
TAPS = {8: (0, 2), 16: (0, 3), 32: (1, 4), 64: (0, 5), 128: (2, 6), 256: (1, 2, 3, 7), 512: (3, 8),
        1024: (2, 9), 2048: (1, 10), 4096: (0, 3, 5, 11), 8192: (0, 2, 3, 12)}


def register_sequence(ns):
    """ns values +1 / -1 of the register of log2(ns) stages, every stage +1 at the start."""
    stages = [1] * int(round(np.log(ns) / np.log(2)))
    out = np.empty(ns)
    for i in range(ns):
        negatives = sum(1 for t in TAPS[ns] if stages[t] < 0)
        q = 1 if negatives % 2 == 1 else -1
        stages = [q] + stages[:-1]
        out[i] = q
    return out


def symbol_levels(ns):
    """In-phase levels -3, -1, 1, 3 of the ns symbols; quadrature levels are those half a frame on."""
    q = register_sequence(ns)
    return (q + 2 * np.roll(q, ns // (2 * 2))).astype(np.int64)


def erfc(x):
    """erfc by the polynomial approximation of the normal tail the receiver uses."""
    p = float(np.float32(0.2316419))
    y = np.abs(np.sqrt(2.0) * x)
    t = 1 / (1 + p * y)
    phi = np.exp(-y * y / 2) / np.sqrt(TWO_PI)
    q = phi * t * (0.31938153 + t * (-0.356563782 + t * (1.781477937 + t * (-1.821255978 + t * 1.330274429))))
    return 2 * np.where(x < 0, 1 - q, q)


def inv_erfc(p):
    """Approximate inverse of erfc for p < 0.25."""
    f = lambda v: float(np.float32(v))
    lp = -np.log(p)
    return np.sqrt(f(0.9913) * lp - f(0.5592) - f(0.4504) * np.log(lp))


def phase_of(x, y):
    """Phase in [-pi, pi) as the receiver computes it."""
    if x != 0 and y != 0:
        r = np.arctan(y / x)
        return r + np.sign(y) * PI if x < 0 else r
    if x == 0:
        return np.sign(y) * PI / 2
    return -PI if x < 0 else 0.0


class Link:
    def __init__(self, n):
        self.n = n
        self.ns = n // SAMPLES_PER_SYMBOL
        self.nech = SAMPLES_PER_SYMBOL
        self.levels = symbol_levels(self.ns)
        self.quad_levels = np.roll(self.levels, -(self.ns // 2))
        a = np.sqrt(2.0) * (LEVELS - 1)
        self.ref = (self.levels / a) + 1j * (self.quad_levels / a)
        self.dt = 1 / (self.nech * SYMBOL_RATE)
        self.df = 1 / (n * self.dt)
        self.h = self.filter_response()
        self.symbol_index = np.arange(self.ns) * self.nech

    def filter_response(self):
        """The raised cosine filter's gain at every bin (even in frequency, 0 at N/2)."""
        n, b = self.n, FILTER_BW * UF
        k = np.arange(1, n // 2)
        k_low = np.floor((1 - ROLL_OFF) * b / (2 * self.df)) + 1
        k_high = np.floor((1 + ROLL_OFF) * b / (2 * self.df))
        x = 2 * k * self.df / b
        base = np.maximum(np.sin((QUARTER_PI + (ROLL_OFF - x) * QUARTER_PI) / ROLL_OFF), 0)
        gain = np.where(k < k_low, 1.0, np.where(k <= k_high, base ** (SHARE * 2), 0.0))
        h = np.zeros(n)
        h[0] = 1
        h[1:n // 2] = gain
        h[n // 2 + 1:] = gain[::-1]
        return h

    def rms_error(self, x, g, phi, o):
        """RMS distance of the decision samples (gain g, phase phi, offset o) from the ideal points."""
        k = (self.symbol_index + o) % self.n
        e = g * x[k] * complex(np.cos(phi), np.sin(phi)) - self.ref
        return np.sqrt(np.sum(e.real * e.real + e.imag * e.imag) / self.ns)

    def least_squares(self, x):
        s = x[self.symbol_index]
        r = self.ref
        s1 = np.sum(r.real * s.real + r.imag * s.imag)
        s2 = np.sum(s.real * r.imag - s.imag * r.real)
        s3 = np.sum(s.real * s.real + s.imag * s.imag)
        phi = phase_of(s1, s2)
        return (np.cos(phi) * s1 + np.sin(phi) * s2) / s3, phi

    def sampling_instant(self, x, g, phi):
        """Window descent on the RMS error over whole samples, then a parabolic correction."""
        w = lambda o: self.rms_error(x, g, phi, o)
        c = 0
        wm, w0, wp = w(-1), w(0), w(1)
        while wm < w0:
            c -= 1
            wp, w0, wm = w0, wm, w(c - 1)
        while wp < w0:
            c += 1
            wm, w0, wp = w0, wp, w(c + 1)
        den = 2 * w0 - wm - wp
        return c + (0.5 * (wp - wm) / den if den != 0 else 0.0)

    def ber(self, y, g, b):
        """Semi-analytic BER of the decision samples y at amplitude ratio b (C/N = b^2)."""
        s = b / g
        d = (LEVELS - 1) / 2 * np.sqrt(2.0)
        hmax = 1
        total = 0.0
        for u, m in ((d * g * y.real, self.levels), (d * g * y.imag, self.quad_levels)):
            j = np.clip(np.floor(u), -hmax, hmax)
            f = u - j
            f1 = 1 - f
            dec = np.rint(2 * j + np.sign(f))
            inner = np.abs(dec) < 2 * hmax
            sc = s / d
            right = np.where(inner, erfc(f * sc) / 2 + erfc(f1 * sc) / 2, erfc(np.abs(f) * sc) / 2)
            wrong = 1 - np.where(inner, erfc(np.minimum(f, f1) * sc) / 2, erfc(np.abs(f) * sc) / 2)
            total += np.sum(np.where(dec == m, right, wrong))
        return total * np.log(2.0) / (np.log(LEVELS) * self.ns) / 2

    def run(self):
        n, nech = self.n, self.nech
        # Modulator: one impulse per symbol.
        a = np.sqrt(2.0) * (LEVELS - 1)
        x = np.zeros(n, dtype=complex)
        x[self.symbol_index] = (self.levels * nech / a) + 1j * (self.quad_levels * nech / a)
        # Transmit filter, noise, receive filter.
        spectrum = np.fft.fft(x) * self.dt * self.h
        x = np.fft.ifft(spectrum) * (n * self.df)
        r = 10 ** (NOISE_CN_DB / 10) * NOISE_BW / (n * self.df) * UF
        sigma = 1 / np.sqrt(r) / np.sqrt(2.0)
        draws = (np.random.RandomState(4294967295).randint(0, 2 ** 32, size=4 * n, dtype=np.uint32) >> 8) / 16777216.0
        draws = draws.reshape(n, 4)
        if np.any(draws[:, 0] == 0) or np.any(draws[:, 2] == 0):
            raise RuntimeError("a draw of 0 (the program draws again): not handled here")
        noise = sigma * np.sqrt(-2 * np.log(draws[:, 0::2])) * np.cos(TWO_PI * draws[:, 1::2])
        x = x + noise[:, 0] + 1j * noise[:, 1]
        spectrum = np.fft.fft(x) * self.dt * self.h
        bw = np.sum(self.h * self.h) * self.df
        # Coherent demodulation.
        rs = 1 / nech / self.dt
        excess_db = 10 * np.log10(bw / rs)
        excess = 10 ** (excess_db / 20)
        k_theory = (LEVELS - 1) * np.log(2.0) / (LEVELS * np.log(LEVELS))
        b = np.sqrt(2.0) * (LEVELS - 1) * inv_erfc(BER_THEORY / k_theory)
        x = np.fft.ifft(spectrum) * (n * self.df)
        g, phi = self.least_squares(x)
        delta = self.sampling_instant(x, g, phi)
        spectrum = np.fft.fft(x) * self.dt
        theta = (delta / n) * TWO_PI
        ramp = np.exp(1j * np.arange(1, n // 2 + 1) * theta)
        spectrum[1:n // 2] *= ramp[:-1]
        spectrum[n // 2 + 1:] *= np.conj(ramp[:-1])[::-1]
        spectrum[n // 2] *= np.conj(ramp[-1])
        x = np.fft.ifft(spectrum) * (n * self.df)
        g, phi = self.least_squares(x)
        y = x[self.symbol_index] * complex(np.cos(phi), np.sin(phi))
        return self.ber(y, g, b / excess if abs(excess_db) >= 0.01 else b)


def main():
    n = int(sys.argv[1]) if len(sys.argv) > 1 else 256
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 200
    link = Link(n)
    ber = link.run()
    best = float("inf")
    for _ in range(runs):
        start = time.perf_counter()
        link.run()
        best = min(best, time.perf_counter() - start)
    print(f"ber={ber:.17g} us_per_run={best * 1e6:.3f}")


if __name__ == "__main__":
    main()
