// The keyboard poll a long transform makes, shared by the transform and its stages.
#pragma once

// Called every few dozen butterflies so that a long transform can be interrupted (it may throw).
using FftPoll = void (*)();
