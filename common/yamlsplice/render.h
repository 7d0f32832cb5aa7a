// Rendering values as YAML scalar text. A text is written as plainly as is
// safe, and every candidate form is accepted only after the parser has read
// it back, in context, as exactly the same text.
#pragma once

#include <string>
#include <string_view>

#include "errs/errs.h"
#include "yamlsplice/node.h"
#include "yamlsplice/value.h"

namespace yamlsplice {

enum class Style { Plain, DoubleQuoted, SingleQuoted };

// The quoting style of an existing scalar.
Style styleOf(const Node* n);

// The canonical value of a caller's value: a bool, a signed or unsigned
// 64-bit integer, a float or a valid UTF-8 text.
errs::Result<Generic> normalize(const Value& v);

errs::Result<std::string> render(const Generic& v, Style preferred);
std::string renderFloat(double x);
errs::Result<std::string> renderString(std::string_view s, Style preferred);
errs::Result<std::string> renderKey(std::string_view k);

bool plainOK(std::string_view s);
bool singleOK(std::string_view s);
std::string doubleQuote(std::string_view s);
// Whether "k: <candidate>" reads back as the text s.
bool roundTrips(std::string_view candidate, std::string_view s);

// Whether the node decodes to the canonical value.
bool sameValue(const Node* n, const Generic& v);

}  // namespace yamlsplice
