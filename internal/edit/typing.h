// Value typing: what typed value a text becomes before a backend writes it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "edit/backend.h"
#include "edit/edit.h"
#include "errs/errs.h"

namespace edit {

struct Typed {
    Value value;
    std::string tag;  // "!!str", "!!int", "!!float" or "!!bool"
};

// The text typed by the forced type, or else like the old node.
errs::Result<Typed> Coerce(std::string_view text, std::string_view type, const Node& old);

// A decimal integer with optional sign: signed 64-bit first, then unsigned.
bool parseInt(std::string_view text, Value* out);
// A decimal float, or .inf/-.inf/.nan; no hexadecimal, no underscores.
bool parseFloat(std::string_view text, double* out);
// The strict JSON number grammar.
bool jsonNumber(std::string_view text);

}  // namespace edit
