/*
 * Picks a document out of a stream by the first path segment and builds the errors for edits that
 * a whole document or a lone root scalar cannot take. An empty document is reported as
 * ErrUnsupported, the other refusals as ErrNotScalar.
 */
#include "yamlsplice/stream.h"

#include "editkit/keypath.h"
#include "yamlsplice/errors.h"

namespace yamlsplice {

errs::Result<const Node*> documentAt(const Node* docs, std::string_view segment, std::string_view label) {
    const size_t count = docs->content().size();
    auto i = editkit::CanonicalIndex(segment);
    if (i && static_cast<uint64_t>(*i) < count) return docs->content()[static_cast<size_t>(*i)];
    const bool digitsOnly = !segment.empty() && segment.find_first_not_of("0123456789") == std::string_view::npos;
    // Chooses between two messages. In a file of two documents, 5 is a number without a document;
    // so is a digit string too long to convert. A name or 01 is no index, so the second message
    // explains what the first segment must be.
    if (i || (digitsOnly && segment[0] != '0'))
        return errs::Errorf("%w: %s: a fájl %d dokumentumból áll, nincs %s. indexű dokumentuma", ErrNotScalar,
                            location(rootLabel, docs->line), count, segment);
    return errs::Errorf(
        "%w: %s: a fájl több dokumentumból áll (---), a kulcs első tagja a dokumentum indexe (0, 1, 2…)",
        ErrNotScalar, location(label, docs->line));
}

errs::Error wholeDocument(std::string_view label, int line) {
    return errs::Errorf("%w: %s: egész dokumentum; dokumentumot nem írok felül és nem törlök", ErrNotScalar,
                        location(label, line));
}

errs::Error newDocument(int documents) {
    return errs::Errorf("%w: a fájl %d dokumentumból áll (---); új dokumentumot nem adok hozzá", ErrNotScalar,
                        documents);
}

errs::Error belowRootScalar(int line) {
    return errs::Errorf(
        "%w: %s: a fájl egyetlen skalár értékből áll, kulccsal nem címezhető (üres kulcsot a parancssor nem fogad el)",
        ErrNotScalar, location(rootLabel, line));
}

errs::Error emptyDocument(std::string_view label, int line) {
    return errs::Errorf("%w: %s: üres dokumentum, kézzel töltsd ki", ErrUnsupported, location(label, line));
}

}  // namespace yamlsplice
