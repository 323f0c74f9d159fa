// The bin loop shared by the frequency-domain filters of the family: every bin multiplied by its
// gain and recorded once with NoiseBandwidth, which is opened and closed around the loop when the
// filter is included in the noise bandwidth.
#pragma once

// Opens the noise bandwidth when `included`, then brings a time signal to the frequency domain.
void BeginFiltering(bool included);
// Closes the noise bandwidth when `included`.
void EndFiltering(bool included);
// Bin k (0..N-1) of A() + jB() multiplied by hr + j hi and recorded with that gain. A gain or a
// product that is not finite raises error 6 (overflow) before anything is recorded.
void FilterBin(int k, double hr, double hi);
// Bin k cleared and recorded with gain 0.
void ClearBin(int k);
