// Files of several documents: the first segment of a path picks the document
// (0-based), and a whole document is neither added, removed nor replaced.
#pragma once

#include <string_view>

#include "errs/errs.h"
#include "yamlsplice/node.h"

namespace yamlsplice {

// Whether the node is the list of a stream's documents.
inline bool isStream(const Node* n) { return n && n->isSeq() && n->stream; }

// The document the segment names, or why there is none.
errs::Result<const Node*> documentAt(const Node* docs, std::string_view segment, std::string_view label);

// Refusals of edits that would replace, remove or add a whole document.
errs::Error wholeDocument(std::string_view label, int line);
errs::Error newDocument(int documents);
// A root that is one scalar: the empty path names it, which the command line
// cannot give.
errs::Error belowRootScalar(int line);
// An empty document has no place to write a key into.
errs::Error emptyDocument(std::string_view label, int line);

}  // namespace yamlsplice
