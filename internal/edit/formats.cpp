// The formats: which editor serves a file, and the edit core's words for each.
#include "edit/formats.h"

#include "edit/errors.h"
#include "edit/model_of.h"
#include "inisplice/inisplice.h"
#include "jsonsplice/jsonsplice.h"
#include "tomlsplice/tomlsplice.h"
#include "yamlsplice/yamlsplice.h"
#include "unicode/utf8.h"

namespace edit {

namespace {

// The type the variant holds decides, not the size of the number: whatever arrives as uint64_t is
// refused. An empty error means the value may be written, and %w keeps the sentinel recognisable
// to errs::Is.
errs::Error tomlRefuses(const KeyPath& path, const Value& v) {
    if (std::holds_alternative<uint64_t>(v))
        return errs::Errorf("%w: %s: a TOML egész 64 bites előjeles, ez a szám nem fér el benne", ErrNotRepresentable,
                            JoinKey(path));
    if (std::holds_alternative<RawJSON>(v))
        return errs::Errorf("%w: %s: JSON-literál TOML-fájlba nem írható", ErrUnsupported, JoinKey(path));
    return {};
}

// Integers, floats and booleans are refused as well as JSON literals; a number gets into an INI
// file only when it comes as a string.
errs::Error iniRefuses(const KeyPath& path, const Value& v) {
    if (!std::holds_alternative<std::string>(v))
        return errs::Errorf("%w: %s: az INI-be csak szöveg írható", ErrUnsupported, JoinKey(path));
    return {};
}

// The fields not named here (refuse, noListHint, noTopKey) keep the defaults of Format.
const Format jsonFormat{
    .name = "json",
    .notScalarHint =
        "összetett értéket – objektumot, tömböt – csak JSON-literálként lehet írni: --json, MCP-ben json=true; tömbhöz "
        "elemet az append fűz, adott indexre az insert szúr be; a leveleket a get listázza",
};

// YAML is also the format of unknown extensions.
const Format yamlFormat{
    .name = "yaml",
    .notScalarHint = "csak egyetlen érték írható vagy törölhető; meglévő listához elemet az append fűz, adott indexre "
                     "az insert szúr be (json=true mellett objektum is); egy szekció vagy lista alatti leveleket a get "
                     "listázza, a listaelemet indexszel kell címezni, pl. lista.0",
};

// TOML arrays are never grown, so it offers no list elements.
const Format tomlFormat{
    .name = "toml",
    .notScalarHint = kNotScalarHint,
    .noListHint =
        "a TOML-ban a tömbnek három, egymástól eltérő alakja van – egysoros (ports = [1, 2]), többsoros, és a táblák "
        "tömbje ([[x]], ami külön blokk, saját fejléccel) –, ezek stílusát külön-külön kellene követni; a brix ezért "
        "TOML-ban nem hoz létre tömbelemet (a meglévő tömbelem értéke indexszel írható: ports.1)",
    .refuse = tomlRefuses,
};

// noTopKey takes the address of the editor's sentinel instead of a copy, which holds whatever
// order the globals of different files are initialised in.
const Format iniFormat{
    .name = "ini",
    .notScalarHint =
        "az INI-ben csak egy szakasz.kulcs írható vagy törölhető, szakasz nem; egy szakasz kulcsait a get listázza",
    .noListHint = "az INI-ben nincs lista (minden érték egyetlen szöveg); a Windows ini-k számozott kulcsokkal (Item1, "
                  "Item2…) utánozzák, azt a set írja",
    .refuse = iniRefuses,
    .noTopKey = &inisplice::ErrNoSection,
};

// "ini", "json", "toml" by the extension after the last dot of the file name;
// everything else is YAML.
std::string formatFromExtension(std::string_view path) {
    // Both separators count, so a Windows path is cut correctly on every platform.
    size_t dot = path.rfind('.');
    size_t sep = path.find_last_of("/\\");
    // A dot before the last separator belongs to a directory: in "conf.d/app" the dot is at 4 and
    // the separator at 6, so the file has no extension and is YAML.
    if (dot == std::string_view::npos || (sep != std::string_view::npos && dot < sep)) return "yaml";
    // The dot stays in ext, hence the dotted names below; "App.INI" gives ".ini", and so does a
    // file named just ".ini".
    std::string ext = unicode::toLower(path.substr(dot));
    if (ext == ".ini") return "ini";
    if (ext == ".json") return "json";
    if (ext == ".toml") return "toml";
    return "yaml";
}

}  // namespace

BackendPtr newJSONBackend() { return std::make_shared<BackendOf<jsonsplice::Document>>(jsonFormat); }
BackendPtr newYAMLBackend() { return std::make_shared<BackendOf<yamlsplice::Document>>(yamlFormat); }
BackendPtr newTOMLBackend() { return std::make_shared<BackendOf<tomlsplice::Document>>(tomlFormat); }
// The requested encoding goes in beside the format; the other three backends are built from their
// format constant alone.
BackendPtr newINIBackend(Encoding enc) { return std::make_shared<BackendOf<inisplice::Document>>(iniFormat, enc); }

bool isJSONLiteral(std::string_view text) { return jsonsplice::OneValue(text); }

// The editor's own error is dropped for one that lists the accepted names, so callers can't match
// the editor's sentinel here.
errs::Result<Encoding> ParseEncoding(std::string_view text) {
    auto enc = inisplice::ParseEncoding(text);
    if (!enc.ok()) return errs::New("ismeretlen kódolás; lehet: utf-8, 1250, 1252");
    return enc.value();
}

// The encoding is parsed before the format is known, so an unknown encoding name fails for a JSON
// file too.
errs::Result<BackendPtr> ForPath(std::string_view path, std::string_view format, std::string_view encoding) {
    auto enc = ParseEncoding(encoding);
    if (!enc.ok()) return enc.error();
    std::string f = unicode::toLower(unicode::trimSpace(format));
    // A given format wins over the extension; one of only white space counts as not given.
    if (f.empty()) f = formatFromExtension(path);
    if (f == "ini") return newINIBackend(enc.value());
    // INI has already returned above, so any explicit encoding that gets here belongs to a format
    // that takes none.
    if (enc.value() != Encoding::Auto) return errs::Errorf("%s: %w", path, ErrEncodingNotINI);
    if (f == "yaml" || f == "yml") return newYAMLBackend();
    if (f == "json") return newJSONBackend();
    if (f == "toml") return newTOMLBackend();
    // Reached only with a format the caller gave, since formatFromExtension returns one of the
    // four known names. The message shows it as typed, before trimming and lower-casing.
    return errs::Errorf("%w: %s", ErrFormat, format);
}

}  // namespace edit
