// The proof of an edit: the new content, read by the independent reader, must
// hold exactly the expected value tree, and the scanner must read it too.
#pragma once

#include <string>
#include <string_view>

#include "errs/errs.h"
#include "jsonsplice/document.h"
#include "jsonsplice/valuetree.h"

namespace jsonsplice {

// The value tree of a scanned document (empty when it has no root). A content
// the reader refuses is never edited.
errs::Result<VTree> oldTree(const Doc& doc);

// Accepts content as the edit of doc labelled label, or says why not.
errs::Error verify(const Doc& doc, std::string_view content, const VTree& expected, std::string_view label);

}  // namespace jsonsplice
