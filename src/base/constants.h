// The numeric constants of the simulation, written with the digits the system has always used
// (so results stay the same to the last bit): pi and its multiples are not the double nearest pi.
#pragma once

constexpr double kPi = 3.14159265358979;
constexpr double kHalfPi = 1.570796326794895;
constexpr double kQuarterPi = 0.7853981633974475;
constexpr double kTwoPi = 6.28318530717958;
constexpr double kFourPi = 12.56637061435916;
