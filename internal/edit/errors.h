// The edit core's sentinel errors: the editors' shared ones, which every
// editor's refusal is recognised by whatever its wording, and the core's own.
#pragma once

#include "editkit/editor.h"
#include "errs/errs.h"

namespace edit {

using editkit::ErrDuplicate;
using editkit::ErrNoIndex;
using editkit::ErrNotRepresentable;
using editkit::ErrNotScalar;
using editkit::ErrUnsupported;

inline const errs::Error ErrJSONOnly = errs::Sentinel(
    "a JSON-literál (--json) a set-nél csak JSON-fájlban használható (az append és az insert mellett "
    "YAML-ben is)");
inline const errs::Error ErrNoList = errs::Sentinel("az append és az insert ebben a formátumban nem használható");
inline const errs::Error ErrFormat = errs::Sentinel("nem támogatott formátum");
inline const errs::Error ErrEncodingNotINI = errs::Sentinel(
    "a kódolás (--encoding / encoding) csak INI-fájlnál adható meg (más kiterjesztésnél a formátummal "
    "együtt: --format ini)");
inline const errs::Error ErrINIType = errs::Sentinel(
    "az INI-ben nincs típus, minden érték szöveg (a --type / type itt nem adható meg)");
inline const errs::Error ErrNoKey = errs::Sentinel("nincs ilyen kulcs");
inline const errs::Error ErrJSONType = errs::Sentinel("a JSON-literál (--json) mellé nem adható meg típus (--type)");
inline const errs::Error ErrBadJSON = errs::Sentinel("az érték nem érvényes JSON-literál (--json)");

}  // namespace edit
