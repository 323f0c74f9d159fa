// The in-place decimation-in-frequency transforms, on plain arrays, without scaling, domain or
// screen: a kernel any caller can run and test.
#pragma once
#include "base/array.h"
#include "dsp/fft_poll.h"

bool IsPowerOfTwo(int n);   // n = 2, 4, 8, ...
bool IsPowerOfFour(int n);  // log2 n even: n = 4, 16, 64, ...

// Elements 0..n-1 of re, im transformed in place and then multiplied by `scale`. sign -1 gives
// X(k) = sum x(n) e^(-j2pi nk/n), sign +1 the opposite kernel. radix4 needs n a power of four,
// otherwise n is a power of two >= 2; error 5 for another length. poll may be null.
void FftTransform(double* re, double* im, int n, int sign, bool radix4, double scale, FftPoll poll);
// The same on checked arrays: error 9 when elements 0..n-1 do not all exist.
void FftTransform(Array<double>& re, Array<double>& im, int n, int sign, bool radix4, double scale, FftPoll poll);
// The two variants without scaling.
void FftRadix2(Array<double>& re, Array<double>& im, int n, int sign, FftPoll poll = nullptr);
void FftRadix4(Array<double>& re, Array<double>& im, int n, int sign, FftPoll poll = nullptr);

// The vectors of the stages: two, four or eight doubles side by side (SSE2, AVX2, AVX-512).
enum class FftWidth { kSse2, kAvx2, kAvx512 };
// The widest the transform may use (the widest of all by default), so that the copies can be compared.
void FftLimitWidth(FftWidth widest);
// The copy the transform runs: the widest the processor has, within the limit.
FftWidth FftWidthInUse();
