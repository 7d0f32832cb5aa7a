// Secret key names: whether a key path names a password, token or key, decided
// from the names alone (values are never inspected).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "edit/keypath.h"

namespace edit {

// A value is secret when its own name, or the name of any section above it, is
// secret. List indexes are skipped; parents that look like file paths (holding
// a slash or backslash) are not tested.
bool IsSecret(const KeyPath& path);

// Whether one key name is secret.
bool secretSegment(std::string_view segment);

// The words of a segment, lower-cased: runs of letters and digits, split also
// where an upper-case letter follows a lower-case one (dbPw -> db, pw).
std::vector<std::string> words(std::string_view segment);

}  // namespace edit
