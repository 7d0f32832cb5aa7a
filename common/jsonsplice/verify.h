// The proof of an edit: the new content, read by the independent reader, must
// hold exactly the expected value tree, and the scanner must read it too.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "errs/errs.h"
#include "jsonsplice/document.h"
#include "jsonsplice/valuetree.h"

namespace jsonsplice {

// An edit's outcome: the new content and the scan the proof made of it, which
// refers into it; no content when nothing changed.
struct Outcome {
    std::unique_ptr<std::string> content;
    Doc doc;
    bool removed = false;
};

// The value tree of a scanned document (empty when it has no root). A content
// the reader refuses is never edited.
errs::Result<VTree> oldTree(const Doc& doc);

// Accepts content as the edit of doc labelled label, or says why not.
errs::Error verify(const Doc& doc, std::string_view content, const VTree& expected, std::string_view label);
// As verify, and gives the scan of content the proof made (it refers into
// content). The expected tree is let go as soon as it has been compared, so
// that it and the new scan never take memory at the same time.
errs::Result<Doc> prove(const Doc& doc, std::string_view content, VTree expected, std::string_view label);

}  // namespace jsonsplice
