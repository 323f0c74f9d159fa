// Table files prepared by the user (STOCK\NAME.EXT): title, 24 comment lines, a row count, rows.
#pragma once
#include <string>

#include "base/array.h"

// Reads STOCK\ + name + ext into col1..col3 (0..rows-1; col2/col3 only for 2 or 3 columns).
// Returns false, with a message already shown, when the file cannot be used.
bool ReadTable(const std::string& name, const std::string& ext, int& rows, int columns, Array<double>& col1,
               Array<double>& col2, Array<double>& col3);
