// The program's version and help text.
#pragma once

#include <string>

namespace brix {

inline constexpr const char* version = "0.5.3";

// The help text with the version filled in.
std::string usage();

}  // namespace brix
