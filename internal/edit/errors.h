// The edit core's own sentinel errors, and the translation of the format
// editors' errors into them.
#pragma once

#include <utility>
#include <vector>

#include "errs/errs.h"

namespace edit {

inline const errs::Error ErrNotScalar = errs::Sentinel("az útvonal nem skalár levélre mutat");
inline const errs::Error ErrDuplicate = errs::Sentinel("duplikált kulcs");
inline const errs::Error ErrUnsupported = errs::Sentinel("nem támogatott szerkezet");
inline const errs::Error ErrJSONOnly = errs::Sentinel(
    "a JSON-literál (--json) a set-nél csak JSON-fájlban használható (az append és az insert mellett "
    "YAML-ben is)");
inline const errs::Error ErrNoList = errs::Sentinel("az append és az insert ebben a formátumban nem használható");
inline const errs::Error ErrNoIndex = errs::Sentinel("nincs ilyen indexű listaelem");
inline const errs::Error ErrFormat = errs::Sentinel("nem támogatott formátum");
inline const errs::Error ErrEncodingNotINI = errs::Sentinel(
    "a kódolás (--encoding / encoding) csak INI-fájlnál adható meg (más kiterjesztésnél a formátummal "
    "együtt: --format ini)");
inline const errs::Error ErrNotRepresentable = errs::Sentinel("az érték nem ábrázolható a fájlban");
inline const errs::Error ErrINIType = errs::Sentinel(
    "az INI-ben nincs típus, minden érték szöveg (a --type / type itt nem adható meg)");
inline const errs::Error ErrNoKey = errs::Sentinel("nincs ilyen kulcs");
inline const errs::Error ErrJSONType = errs::Sentinel("a JSON-literál (--json) mellé nem adható meg típus (--type)");
inline const errs::Error ErrBadJSON = errs::Sentinel("az érték nem érvényes JSON-literál (--json)");
inline const errs::Error ErrAliasBomb = errs::Sentinel("hibás YAML: túl sok alias-kifejtés (alias-bomba?)");

// An editor error recognised as one of ours: prints exactly as `err` and wraps
// both the sentinel and `err`.
struct libErr {
    errs::Error err;
    errs::Error sentinel;
};

// Pairs (editor sentinel, edit-core sentinel), searched in order.
using ErrTable = std::vector<std::pair<errs::Error, errs::Error>>;

// The first pair whose editor sentinel the error is, or wraps, turns it into a
// libErr; any other error (and no error) comes back unchanged.
errs::Error mapErr(const errs::Error& err, const ErrTable& table);

}  // namespace edit
