// The INI editor's sentinel errors: the shared ones in its own wording, and
// one of its own. Callers recognise them by identity through any wrapping;
// the messages add the place and the detail in front.
#pragma once

#include "editkit/editor.h"
#include "errs/errs.h"

namespace inisplice {

// A file the editor cannot read (UTF-16, NUL bytes, lone CR, bad UTF-8, ...).
inline const errs::Error ErrUnsupported = errs::Sentinel("nem támogatott INI-forma", editkit::ErrUnsupported);
// A section or key name that occurs twice where one of them is addressed.
inline const errs::Error ErrDuplicate = errs::Sentinel("duplikált szakasz vagy kulcs", editkit::ErrDuplicate);
// A path that does not name a key (too deep, or a section).
inline const errs::Error ErrNotKey = errs::Sentinel("az útvonal nem kulcsra mutat", editkit::ErrNotScalar);
// A name or value that cannot be written into the file as it is.
inline const errs::Error ErrNotRepresentable =
    errs::Sentinel("az érték nem ábrázolható", editkit::ErrNotRepresentable);
// A new key without a section: never created before the first section header.
inline const errs::Error ErrNoSection = errs::Sentinel("nincs szakasz megadva");

}  // namespace inisplice
