// The independent reader that proves edits: nlohmann/json's SAX parser,
// wrapped so that it keeps numbers as their exact text, keeps repeated member
// names, reads invalid UTF-8 and unpaired surrogate escapes as U+FFFD, accepts
// nesting up to maxDepth and refuses anything after the one value.
//
// It shares no code with the scanner beyond the tree it fills, so a fault in
// the scanner or in a splice shows up as a difference between the two.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "errs/errs.h"
#include "jsonsplice/expected.h"
#include "jsonsplice/valuetree.h"

namespace jsonsplice {

// Reads exactly one JSON value (white space around it allowed).
errs::Result<VTree> tokenTree(std::string_view bytes);

// Reads exactly one JSON value as tokenTree does and compares it with what is
// expected, without building its tree.
enum class Match { invalid, differs, same };
Match matchTree(std::string_view bytes, const Expected& expected);

// Whether tokenTree would read the text, without building its tree.
bool accepts(std::string_view bytes);

// The text the parser reads: bytes itself, or a copy in *storage with
// invalid UTF-8 and unpaired surrogate escapes replaced by U+FFFD.
std::string_view repaired(std::string_view bytes, std::string* storage);

// Decodes one quoted JSON string token, quotes included; nullopt when the
// reader refuses it.
std::optional<std::string> decodeString(std::string_view token);

}  // namespace jsonsplice
