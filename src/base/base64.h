// Base64 (RFC 4648, with padding), for files embedded in a page as data: addresses.
#pragma once
#include <string>

std::string Base64(const std::string& bytes);
