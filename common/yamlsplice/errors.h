// The YAML editor's sentinel errors and the vocabulary of its messages.
// Callers recognise a sentinel by identity through any wrapping; the messages
// add the place and the detail after the sentinel's text.
#pragma once

#include <string>
#include <string_view>

#include "editkit/editor.h"
#include "errs/errs.h"

namespace yamlsplice {

// An insertion index outside the list.
inline const errs::Error ErrNoIndex = errs::Sentinel("nincs ilyen indexű listaelem", editkit::ErrNoIndex);
// A construct the editor refuses to touch.
inline const errs::Error ErrUnsupported = errs::Sentinel("nem támogatott YAML-szerkezet", editkit::ErrUnsupported);
// A key that occurs twice in the same mapping.
inline const errs::Error ErrDuplicate = errs::Sentinel("duplikált kulcs", editkit::ErrDuplicate);
// A path that does not lead to a scalar leaf (or to a list, for insertion).
inline const errs::Error ErrNotScalar = errs::Sentinel("az útvonal nem skalár levélre mutat", editkit::ErrNotScalar);
// Aliases that would expand a listing beyond its budget.
inline const errs::Error ErrAliasBomb = errs::Sentinel("hibás YAML: túl sok alias-kifejtés (alias-bomba?)");

// The label of the document root in messages.
inline constexpr std::string_view rootLabel = "a fájl gyökere";

// "path (N. sor)": where a refusal happened.
inline std::string location(std::string_view label, int line) {
    return errs::Sprintf("%s (%d. sor)", label, line);
}

}  // namespace yamlsplice
