// The proof of an edit: the new content, read by the independent reader, must
// hold exactly what is expected, and the scanner must read it too.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "errs/errs.h"
#include "jsonsplice/document.h"
#include "jsonsplice/expected.h"

namespace jsonsplice {

// An edit's outcome: the new content and the scan the proof made of it, which
// refers into it; no content when nothing changed.
struct Outcome {
    std::unique_ptr<std::string> content;
    Doc doc;
    bool removed = false;
};

// Refuses to edit a content the independent reader refuses. The scanner
// refuses all else the reader does, so the reader reads the content only when
// the scan found a number that may lie beyond its range.
errs::Error readable(const Doc& doc);

// Accepts content as the edit of doc labelled label, or says why not.
errs::Error verify(const Doc& doc, std::string_view content, const Expected& expected, std::string_view label);
// As verify, and gives the scan of content the proof made (it refers into
// content).
errs::Result<Doc> prove(const Doc& doc, std::string_view content, const Expected& expected, std::string_view label);

}  // namespace jsonsplice
