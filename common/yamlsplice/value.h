// The values the editor reads: Generic is what a scalar node decodes to; a
// canonical value (the outcome of normalize) is a Generic holding a bool, an
// integer, a float or a text. What a caller writes is a Value (yamlsplice.h).
#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "yamlsplice/yamlsplice.h"

namespace yamlsplice {

// null, bool, signed or unsigned 64-bit integer, float, text or timestamp.
using Generic = std::variant<std::monostate, bool, int64_t, uint64_t, double, std::string, Timestamp>;

}  // namespace yamlsplice
