// Our own reading of scalar texts, made to give exactly the value the generic
// decoder gives, bit for bit, so that the proof of an edit needs the decoder
// for the new text only. Every reader refuses (returns false) whatever the
// decoder refuses, and also what it is not certain to read the same way:
// such a text is left to the decoder.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "tomlsplice/semantic.h"

namespace tomlsplice {

// Decimal with an optional sign, or 0x, 0o, 0b; underscores between digits.
bool readInteger(std::string_view raw, int64_t* out);
// Decimal with a fraction or an exponent or both, or inf and nan with an
// optional sign; converted the way the decoder converts, so that values too
// small for a double become zero as there.
bool readFloat(std::string_view raw, double* out);
// A date, a time, or a date and a time with or without an offset.
bool readDateTime(std::string_view raw, DateTime* out);
// The text of a multi-line string, written with its delimiters in raw.
bool readMultiline(std::string_view raw, std::string* out);
// Whether nothing in body is refused by the decoder wherever it stands:
// invalid UTF-8, control characters other than tab and line breaks, a CR
// that does not start a CR LF.
bool plainText(std::string_view body);

}  // namespace tomlsplice
