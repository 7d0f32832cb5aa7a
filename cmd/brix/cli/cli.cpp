/*
 * Turns a command line into one ops::Request and hands it to runCommand. Options and positionals
 * are split first, then each branch checks what can be judged from the call alone, fills the
 * request's key, value and index as needed, and runs it. Refusals made by the operation come back
 * through runCommand, which words the call mistakes as usage errors.
 */
#include <array>

#include "brix/cli/cmdargs.h"
#include "brix/cli/commands.h"
#include "brix/cli/options.h"
#include "brix/subcommands.h"
#include "brix/usage_error.h"
#include "unicode/utf8.h"

namespace brix {

namespace {

constexpr std::array<std::string_view, 4> reservedWords = {"mcp", "claude", "version", "help"};

// Lower-cases the argument and compares it whole, so Help is refused as a file name while .\help
// passes.
bool reserved(const std::string& arg) {
    std::string lower = unicode::toLower(arg);
    for (auto w : reservedWords)
        if (lower == w) return true;
    return false;
}

constexpr const char* readOnlyOptions =
    "a --no-backup, --dry-run, --create, --type és --json csak a set/unset/append/insert mellett értelmes";

// typeSet is tested, not the text, so an empty --type= beside list or get is refused too.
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
    std::string command = pos.size() > 1 ? unicode::toLower(pos[1]) : "list";
    std::vector<std::string> cargs;
    if (pos.size() > 2) cargs.assign(pos.begin() + 2, pos.end());
    // fileRequest copies the options into the request but keeps a reference to diag, so the stream
    // must live until runCommand returns.
    auto request = [&](ops::Verb verb) { return fileRequest(verb, file, opts, diag); };

    if (command == "list") {
        if (anyWriteOption(opts)) return newUsageError(readOnlyOptions);
        return runCommand(request(ops::Verb::List), out);
    }
    if (command == "get") {
        if (anyWriteOption(opts)) return newUsageError(readOnlyOptions);
        if (cargs.size() != 1) return newUsageError("használat: brix <fájl> get <kulcs>");
        auto req = request(ops::Verb::Get);
        req.key = cargs[0];
        return runCommand(req, out);
    }
    if (command == "unset") {
        if (opts.create || opts.typeSet || opts.json)
            return newUsageError("a --create, a --type és a --json csak a set/append/insert mellett értelmes");
        if (cargs.size() != 1) return newUsageError("használat: brix <fájl> unset <kulcs>");
        auto req = request(ops::Verb::Unset);
        req.key = cargs[0];
        return runCommand(req, out);
    }
    if (command == "set" || command == "append") {
        auto kv = setArgs(command, cargs);
        if (!kv.ok()) return kv.error();
        // Catches a --type with nothing in it; an unknown type name passes and is left to the
        // operation.
        if (auto err = checkTypeGiven(opts)) return err;
        // --create is not checked here for append: it travels in the request, and runCommand turns
        // the operation's refusal into a usage error. insert relies on the same route.
        auto req = request(command == "set" ? ops::Verb::Set : ops::Verb::Append);
        req.key = kv.value().key;
        req.value = kv.value().value;
        return runCommand(req, out);
    }
    if (command == "insert") {
        auto ia = insertArgs(cargs);
        if (!ia.ok()) return ia.error();
        if (auto err = checkTypeGiven(opts)) return err;
        auto req = request(ops::Verb::Insert);
        req.key = ia.value().key;
        req.index = ia.value().index;
        req.value = ia.value().value;
        return runCommand(req, out);
    }
    return newUsageError(
        "ismeretlen parancs; a fájl után: get, set, unset, append vagy insert (vagy semmi a listához)");
}

}  // namespace brix
