// Writing a new text into a multi-line string in the form the old one has.
#pragma once

#include <string>
#include <string_view>

namespace tomlsplice {

// The new text as a multi-line string written like raw (the old string,
// delimiters included): the same delimiters, the line break after the opening
// ones, and line-ending backslashes where the old one wraps its lines. A
// literal string that cannot hold the text gives way to a basic one, and
// *changedForm says so. eol is written for every line break of the text.
std::string renderMultiline(std::string_view raw, std::string_view text, std::string_view eol, bool* changedForm);

}  // namespace tomlsplice
