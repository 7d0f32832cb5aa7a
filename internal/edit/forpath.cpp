/*
 * Picks the backend for a file. An explicit format, trimmed and lower-cased, comes before the
 * file's extension, and YAML takes the extensions it does not know. The encoding is parsed first,
 * and anything but Auto is refused unless the format is INI.
 */
#include "unicode/utf8.h"
#include "edit/backend.h"
#include "edit/errors.h"

namespace edit {

namespace {

// "ini", "json", "toml" by the extension after the last dot of the file name;
// everything else is YAML.
std::string formatFromExtension(std::string_view path) {
    size_t dot = path.rfind('.');
    size_t sep = path.find_last_of("/\\");
    // In "conf.d/app" the last dot lies in the directory name, so it is no extension.
    if (dot == std::string_view::npos || (sep != std::string_view::npos && dot < sep)) return "yaml";
    std::string ext = unicode::toLower(path.substr(dot));
    if (ext == ".ini") return "ini";
    if (ext == ".json") return "json";
    if (ext == ".toml") return "toml";
    return "yaml";
}

}  // namespace

errs::Result<Encoding> ParseEncoding(std::string_view text) {
    auto enc = inisplice::ParseEncoding(text);
    if (!enc.ok()) return errs::New("ismeretlen kódolás; lehet: utf-8, 1250, 1252");
    return enc.value();
}

errs::Result<BackendPtr> ForPath(std::string_view path, std::string_view format, std::string_view encoding) {
    auto enc = ParseEncoding(encoding);
    if (!enc.ok()) return enc.error();
    std::string f = unicode::toLower(unicode::trimSpace(format));
    if (f.empty()) f = formatFromExtension(path);
    if (f == "ini") return newINIBackend(enc.value());
    // INI has returned by now; what is left takes no encoding.
    if (enc.value() != Encoding::Auto) return errs::Errorf("%s: %w", path, ErrEncodingNotINI);
    if (f == "yaml" || f == "yml") return newYAMLBackend();
    if (f == "json") return newJSONBackend();
    if (f == "toml") return newTOMLBackend();
    return errs::Errorf("%w: %s", ErrFormat, format);
}

}  // namespace edit
