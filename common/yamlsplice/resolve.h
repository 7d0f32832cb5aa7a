// Implicit typing of plain scalars and decoding of scalar nodes.
//
// Plain scalars follow the YAML 1.2 core schema as common parsers extend it:
// null (~, null, Null, NULL, empty), booleans (true/false in three
// capitalisations), integers in decimal, 0b, 0o and 0x forms with sign and
// underscores, floats with .inf and .nan, ISO dates and times as timestamps,
// and << as the merge key. Everything else is text.
#pragma once

#include <string>
#include <string_view>

#include "yamlsplice/node.h"
#include "yamlsplice/value.h"

namespace yamlsplice {

// The short tag of an untagged plain scalar with this text.
std::string_view resolvePlain(std::string_view s);
// The same by number.
TagId plainTag(std::string_view s);

// The generic value of a scalar node, by its tag; false when the node is not
// a scalar or its text does not fit its tag.
bool decodeScalar(const Node& n, Generic* out);

// Equality of decoded values: floats equal numerically (0.0 equals -0.0, NaN
// equals NaN); otherwise the same kind and value.
bool valuesEqual(const Generic& a, const Generic& b);

}  // namespace yamlsplice
