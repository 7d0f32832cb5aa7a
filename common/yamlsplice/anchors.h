// Anchors, aliases, tags and merge keys in edits: an anchored or tagged node
// is edited in place and keeps both; a path through an alias is refused and
// names the anchor's line; the paths that reach an edited node through an
// alias or a merge key are reported, since their meaning changes with it.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "errs/errs.h"
#include "yamlsplice/node.h"
#include "yamlsplice/value.h"
#include "yamlsplice/yamlsplice.h"

namespace yamlsplice {

// The width of the properties (`&anchor`, `!tag`) and the blanks after them
// at the start of a node's text; 0 when there are none.
size_t propertiesWidth(std::string_view text);

// A value or element that is an alias: the anchored original is edited where
// it stands.
errs::Error aliasRefused(const Node* alias, std::string_view label, int line);

// Whether a scalar with an explicit tag can take the value and keep its tag:
// "!!str" and tags of the file's own take text, "!!int", "!!float" and
// "!!bool" a value of their type; every other tag refuses.
errs::Error checkTagFits(const Node* scalar, const Generic& v, std::string_view where);

// The anchored node a key of the mapping comes from through its merge keys
// (<<), when the mapping has no such key of its own; null when none.
const Node* mergedFrom(const Node* mapping, std::string_view key);

// The refusal of an edit of a key that only a merge key gives, naming the
// anchored original's line and what to do there (verb: "módosítsd",
// "töröld"); none when the mapping's key is its own or missing.
errs::Error refuseMerged(const Node* mapping, std::string_view key, std::string_view where, std::string_view verb);

// The other paths whose value changes when the node at path (or below it,
// for the part of the path past the nodes that exist) changes: every path
// that reaches it through an alias or a merge key.
std::vector<Path> aliasPaths(const Node* root, const Path& path);

}  // namespace yamlsplice
