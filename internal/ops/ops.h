// The operation layer: one request in (a verb on a file, its arguments and the
// caller's policy), one outcome out. Every rule of reading and writing a file
// lives here once; the doors only translate their arguments into a Request
// and the Outcome into their own output.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "editkit/editor.h"
#include "errs/errs.h"
#include "ops/policy.h"

namespace ops {

enum class Verb { List, Get, Set, Unset, Append, Insert };

// The new value: absent, text as typed, or a JSON value as a protocol sent it
// (kept typed until the rules below turn it into text).
using Json = nlohmann::ordered_json;
using Input = std::variant<std::monostate, std::string, Json>;

struct Request {
    Verb verb = Verb::List;
    std::string file;
    std::string format;    // as given; empty: by the extension
    std::string encoding;  // as given
    std::string key;       // list: the prefix (empty: all)
    Input value;
    std::string type;      // as given
    bool json = false;     // the value is a JSON literal
    int64_t index = 0;     // insert
    bool dryRun = false;
    bool backup = true;
    bool create = false;
    Policy policy;
};

struct Outcome {
    // Reading (list, get).
    std::string encoding;                // list: the encoding's name (INI), else empty
    std::string listing;                 // the listed leaves in columns, masked as the policy says
    bool empty = false;                  // nothing to list
    std::string key;                     // get: the full key resolved
    std::optional<editkit::Leaf> leaf;   // get of a scalar
    std::string shown;                   // get of a scalar: its value as shown
    // Writing.
    std::string report;                  // the one-line report
    std::optional<std::string> diff;     // dry run: the lines to show, if any, one per line
    bool wrote = false;                  // saved (or nothing to save)
    // A line about a copy left by an interrupted save; empty when none.
    std::string notice;
};

// Arguments that the request itself gets wrong; they print as their text.
inline const errs::Error ErrType = errs::Sentinel("ismeretlen típus");
inline const errs::Error ErrNoValue = errs::Sentinel("a value paraméter kötelező");
inline const errs::Error ErrJSONWithType =
    errs::Sentinel("a json=true mellé nem adható meg type (a JSON-literál maga hordozza a típusát)");
inline const errs::Error ErrCompoundValue = errs::Sentinel("objektum/tömb érték csak json=true mellett adható meg");
inline const errs::Error ErrCreateOnlySet = errs::Sentinel("új fájlt csak a set hozhat létre");
inline const errs::Error ErrNoFile = errs::Sentinel("a file paraméter kötelező");
// The edit core's refusals of what the arguments ask of the file's format:
// a JSON literal where the format takes none, a type for INI, list elements
// where the format has none. They too print as their text.
extern const errs::Error& ErrJSONOnly;
extern const errs::Error& ErrINIType;
extern const errs::Error& ErrNoList;

errs::Result<Outcome> Run(const Request& req);

}  // namespace ops
