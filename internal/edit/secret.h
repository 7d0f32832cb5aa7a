// Secret key names: whether a key path names a password, token or key, decided
// from the names alone (values are never inspected).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "edit/backend.h"
#include "edit/keypath.h"

namespace edit {

// A value is secret when its own name, the name of any section above it, or a
// parent and child name read as one word (api.key, private.key) is secret.
// List indexes are skipped; parents that look like file paths (holding a slash
// or backslash) are not tested, nor joined with their neighbours.
bool IsSecret(const KeyPath& path);
// A leaf is secret by its path, or because it is reached through an alias of
// a secret node.
bool IsSecretLeaf(const Entry& leaf);

// Whether one key name is secret.
bool secretSegment(std::string_view segment);

// The words of a segment, lower-cased: runs of letters and digits, split also
// where an upper-case letter follows a lower-case one (dbPw -> db, pw).
std::vector<std::string> words(std::string_view segment);

}  // namespace edit
