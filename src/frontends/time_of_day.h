// The host's local time of day, for the front ends that run on the real clock.
#pragma once

namespace frontends {

// Seconds since local midnight, with the fraction of the second.
double TimeOfDaySeconds();

}  // namespace frontends
