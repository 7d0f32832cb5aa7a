// The encodings of INI files and their names.
#pragma once

#include <string>
#include <string_view>

#include "editkit/editor.h"
#include "errs/errs.h"

namespace inisplice {

// Auto is only a request to recognise the encoding; a read document always
// holds one of the other three.
using editkit::Encoding;

// "auto", "utf-8", "1250", "1252"; any other value "Encoding(N)".
std::string String(Encoding e);

// Trimmed and lower-cased: "" or "auto", "utf-8"/"utf8",
// "1250"/"cp1250"/"windows-1250", "1252"/"cp1252"/"windows-1252".
errs::Result<Encoding> ParseEncoding(std::string_view text);

}  // namespace inisplice
