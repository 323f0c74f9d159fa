// Library entry 10: the point of the canal from which the filter visualisation ("ALL") starts
// to accumulate again.
#pragma once

void FilterInitiation();
