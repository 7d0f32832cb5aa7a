/*
 * Sorts the arguments into options and positionals in a single left-to-right pass. Format and
 * encoding are checked as soon as they are read, so the first bad one ends the parse; the type is
 * stored unchecked, and checkTypeGiven and the operation judge it later. A repeated option
 * overwrites the earlier value.
 */
#include "brix/cli/options.h"

#include <array>

#include "brix/usage_error.h"
#include "ops/syntax.h"
#include "unicode/utf8.h"

namespace brix {

namespace {

constexpr std::array<std::string_view, 5> formatNames = {"yaml", "yml", "json", "toml", "ini"};

constexpr const char* missingType = "a --type után meg kell adni a típust (str, int, float, bool)";
constexpr const char* missingFormat = "a --format után meg kell adni a formátumot (yaml, json, toml, ini)";
constexpr const char* missingEncoding = "a --encoding után meg kell adni a kódolást (utf-8, 1250, 1252)";

bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

}  // namespace

errs::Error checkFormat(std::string_view value) {
    // Case and outer blanks are ignored for the check alone; the option keeps the text as typed.
    // An empty value matches no name and is refused.
    std::string f = unicode::toLower(unicode::trimSpace(value));
    for (auto name : formatNames)
        if (f == name) return {};
    return newUsageError("ismeretlen formátum a --format után (yaml, json, toml vagy ini)");
}

errs::Error checkEncoding(std::string_view value) {
    if (unicode::trimSpace(value).empty()) return newUsageError(missingEncoding);
    if (auto err = ops::CheckEncoding(value)) return newUsageError(err.text() + " (--encoding)");
    return {};
}

errs::Result<parsedArgs> parseArgs(const std::vector<std::string>& args) {
    parsedArgs out;
    cliOptions& o = out.opts;
    bool onlyPositional = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (onlyPositional) {
            out.positional.push_back(a);
            continue;
        }
        bool hasNext = i + 1 < args.size();
        if (a == "--") {
            // This first -- is dropped; a later one is kept as a positional.
            onlyPositional = true;
        } else if (a == "--no-backup") {
            o.noBackup = true;
        } else if (a == "--dry-run") {
            o.dryRun = true;
        } else if (a == "--create") {
            o.create = true;
        } else if (a == "--json") {
            o.json = true;
        } else if (a == "--type") {
            if (!hasNext) return newUsageError(missingType);
            // The next argument is taken whatever it looks like: --type --json stores --json as
            // the type and leaves json off.
            o.typ = args[++i];
            o.typeSet = true;
        } else if (startsWith(a, "--type=")) {
            // 7 is the length of --type=, as 9 and 11 below are for the other two. A bare --type=
            // leaves typ empty with typeSet true.
            o.typ = a.substr(7);
            o.typeSet = true;
        } else if (a == "--format" || startsWith(a, "--format=")) {
            if (a == "--format") {
                if (!hasNext) return newUsageError(missingFormat);
                o.format = args[++i];
            } else {
                o.format = a.substr(9);
            }
            if (auto err = checkFormat(o.format)) return err;
        } else if (a == "--encoding" || startsWith(a, "--encoding=")) {
            if (a == "--encoding") {
                if (!hasNext) return newUsageError(missingEncoding);
                o.encoding = args[++i];
            } else {
                o.encoding = a.substr(11);
            }
            if (auto err = checkEncoding(o.encoding)) return err;
        } else {
            // Unknown options land here as well, so a value such as -5 needs no -- before it, and
            // a misspelt option counts as a positional.
            out.positional.push_back(a);
        }
    }
    return out;
}

}  // namespace brix
