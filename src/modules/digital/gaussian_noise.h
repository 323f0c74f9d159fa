// Library entry 24: white complex Gaussian noise added to the time samples at a carrier-to-noise
// ratio measured in a given bandwidth (the carrier of amplitude 1 is the reference level).
#pragma once

void GaussianNoise();
