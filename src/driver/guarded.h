// Every way out of the program's work turned into an exit status.
#pragma once
#include <functional>
#include <string>

// Runs `body` and returns its status, or the status its way out gives: a program exit its status,
// a key script run out 3, a signal 128 + n (an edited canal kept), an error 1 with its message in
// `error` ("error 11 (division by zero)").
int Guarded(const std::function<int()>& body, std::string& error);
