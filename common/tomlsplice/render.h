// How values and keys are written into TOML text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tomlsplice/tomlsplice.h"

namespace tomlsplice {

// The value's TOML text; style '\'' keeps a literal string when the text allows.
std::string render(const Value& v, char style);

// Whether the text may stand between single quotes.
bool literalOK(std::string_view text);

// The text in double quotes with the escapes TOML needs.
std::string basicString(std::string_view text);

// Shortest round-trip decimal: 2.0, 1e+06, 1.234567e+06, 0.0001, nan, -inf.
std::string formatFloat(double x);

// Bare parts where possible, else basic strings, joined by ".".
std::string renderKey(const std::vector<std::string>& parts);

}  // namespace tomlsplice
