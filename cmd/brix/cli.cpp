/*
 * Dispatches one file command: parses the options, takes the first positional as the file and the
 * second as the command, checks that the options given make sense for it, then calls the matching
 * cmd function. Mistakes found here are returned before a cmd function runs; a few others are
 * recognised only once the edit has been tried, and are converted on the way out. Nothing is kept
 * between calls.
 */
#include <array>

#include "brix/cmdargs.h"
#include "brix/commands.h"
#include "brix/options.h"
#include "brix/run.h"
#include "brix/usage_error.h"
#include "edit/errors.h"
#include "unicode/utf8.h"

namespace brix {

namespace {

constexpr std::array<std::string_view, 4> reservedWords = {"mcp", "claude", "version", "help"};

// Compares the whole argument without regard to case: MCP is reserved, .\mcp is not, which is why
// the error text suggests a path.
bool reserved(const std::string& arg) {
    std::string lower = unicode::toLower(arg);
    for (auto w : reservedWords)
        if (lower == w) return true;
    return false;
}

// A few edit-core refusals are mistakes in the call itself.
errs::Error usageForCallMistakes(const errs::Error& err) {
    // Rebuilds the error from its text alone, so the caller gets a usage error and can no longer
    // match the edit value. Other errors pass through untouched.
    if (errs::Is(err, edit::ErrJSONOnly) || errs::Is(err, edit::ErrINIType) || errs::Is(err, edit::ErrNoList))
        return newUsageError(err.text());
    return err;
}

constexpr const char* readOnlyOptions =
    "a --no-backup, --dry-run, --create, --type és --json csak a set/unset/append/insert mellett értelmes";

bool anyWriteOption(const cliOptions& o) { return o.noBackup || o.dryRun || o.create || o.typeSet || o.json; }

}  // namespace

errs::Error runCLI(const std::vector<std::string>& args, std::ostream& out, std::ostream& diag) {
    auto parsed = parseArgs(args);
    if (!parsed.ok()) return parsed.error();
    const auto& pos = parsed.value().positional;
    const cliOptions& opts = parsed.value().opts;
    if (pos.empty()) return newUsageError("hiányzik a fájl");
    const std::string& file = pos[0];
    if (reserved(file))
        return newUsageError(errs::Sprintf(
            "a(z) %q foglalt szó, ezért első helyen parancs; ha ez egy fájl neve, útvonallal add meg (pl. .\\%s)",
            file, file));
    // A lone file means list. For a.yaml SET k v the command becomes set and cargs holds k and v;
    // the key and value keep their case.
    std::string command = pos.size() > 1 ? unicode::toLower(pos[1]) : "list";
    std::vector<std::string> cargs;
    if (pos.size() > 2) cargs.assign(pos.begin() + 2, pos.end());

    if (command == "list") {
        if (anyWriteOption(opts)) return newUsageError(readOnlyOptions);
        return cmdList(file, opts, out, diag);
    }
    if (command == "get") {
        if (anyWriteOption(opts)) return newUsageError(readOnlyOptions);
        if (cargs.size() != 1) return newUsageError("használat: brix <fájl> get <kulcs>");
        return cmdGet(file, cargs[0], opts, out, diag);
    }
    if (command == "unset") {
        // --dry-run and --no-backup stay allowed, since unset writes the file; the three refused
        // options describe a new value or file.
        if (opts.create || opts.typeSet || opts.json)
            return newUsageError("a --create, a --type és a --json csak a set/append/insert mellett értelmes");
        if (cargs.size() != 1) return newUsageError("használat: brix <fájl> unset <kulcs>");
        return cmdUnset(file, cargs[0], opts, out, diag);
    }
    if (command == "set" || command == "append") {
        auto kv = setArgs(command, cargs);
        if (!kv.ok()) return kv.error();
        auto typ = writeType(opts);
        if (!typ.ok()) return typ.error();
        if (command == "set")
            return usageForCallMistakes(cmdSet(file, kv.value().key, kv.value().value, typ.value(), opts, out, diag));
        // Tested after the set case has returned, so it concerns append alone. A bad argument or
        // type is reported ahead of it.
        if (opts.create)
            return newUsageError(
                "a --create csak a set mellett értelmes (az append meglévő listához fűz elemet)");
        return usageForCallMistakes(cmdAppend(file, kv.value().key, kv.value().value, typ.value(), opts, out, diag));
    }
    if (command == "insert") {
        auto ia = insertArgs(cargs);
        if (!ia.ok()) return ia.error();
        auto typ = writeType(opts);
        if (!typ.ok()) return typ.error();
        if (opts.create)
            return newUsageError(
                "a --create csak a set mellett értelmes (az insert meglévő listába szúr be elemet)");
        return usageForCallMistakes(
            cmdInsert(file, ia.value().key, ia.value().index, ia.value().value, typ.value(), opts, out, diag));
    }
    return newUsageError(
        "ismeretlen parancs; a fájl után: get, set, unset, append vagy insert (vagy semmi a listához)");
}

}  // namespace brix
