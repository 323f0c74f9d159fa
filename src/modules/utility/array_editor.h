// The table editor of a pair of arrays: 16 rows on screen with their index, paging, display
// patterns, and the edition of any cell in rectangular coordinates ("R"), polar ("P": modulus and
// phase in degrees) or polar with the modulus in decibels ("PL").
#pragma once
#include <string>

#include "base/array.h"

// Edits elements 0..n-1 of first and second in place; they are given back in rectangular form.
// backScale: the factor the caller applies to the arrays after the edit; a typed value that
// would not stay a finite number there is refused. No key (batch, waits skipped) ends the edit.
void ArrayEditor(Array<double>& first, Array<double>& second, int n, const std::string& coords, double backScale = 1);
