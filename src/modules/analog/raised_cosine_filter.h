// Library entry 14: the Nyquist filter of the canal, a real zero-phase raised-cosine response
// (flat pass band, raised-cosine transition of adjustable roll-off, stop band) applied to the
// spectrum, possibly split between transmitter and receiver and included in the noise bandwidth.
#pragma once

void RaisedCosineFilter();
