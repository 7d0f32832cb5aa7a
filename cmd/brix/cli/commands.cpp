/*
 * Carries a file command through the operation layer: fileRequest translates the options,
 * runCommand runs the request and then either rewords the error or prints the outcome. The verb in
 * the request steers both ends, deciding which refusals count as call mistakes and which layout is
 * printed. Results go to out and load notices to diag, so output can be piped without the
 * warnings.
 */
#include "brix/cli/commands.h"

#include "brix/usage_error.h"

namespace brix {

namespace {

bool takesValue(ops::Verb v) { return v == ops::Verb::Set || v == ops::Verb::Append || v == ops::Verb::Insert; }

// A few refusals are mistakes in the call itself, worded for the options.
errs::Error usageForCallMistakes(const ops::Request& req, const errs::Error& err) {
    // Errors of list, get and unset go back as they came; the rewording below speaks of options
    // that belong to the value-taking verbs.
    if (!takesValue(req.verb)) return err;
    if (errs::Is(err, ops::ErrJSONWithType))
        return newUsageError("a --json és a --type együtt nem adható meg (a JSON-literál maga hordozza a típusát)");
    if (errs::Is(err, ops::ErrCreateOnlySet))
        return newUsageError(req.verb == ops::Verb::Append
                                 ? "a --create csak a set mellett értelmes (az append meglévő listához fűz elemet)"
                                 : "a --create csak a set mellett értelmes (az insert meglévő listába szúr be elemet)");
    // These keep the operation's own wording and change only in kind, to a usage error.
    if (errs::Is(err, ops::ErrType) || errs::Is(err, ops::ErrJSONOnly) || errs::Is(err, ops::ErrINIType) ||
        errs::Is(err, ops::ErrNoList))
        return newUsageError(err.text());
    return err;
}

void print(const ops::Request& req, const ops::Outcome& o, std::ostream& out) {
    switch (req.verb) {
        case ops::Verb::List:
            if (!o.encoding.empty()) out << "kódolás: " << o.encoding << "\n";
            out << (o.empty ? "(a fájlban nincs skalár érték)\n" : o.listing);
            return;
        case ops::Verb::Get:
            if (o.leaf)
                out << o.shown << "\n";
            else
                out << o.listing;
            return;
        // The four writing verbs share this branch. A dry run adds the diff when the outcome holds
        // one.
        default:
            if (req.dryRun) {
                out << o.report << " – próba, nem írtam ki\n";
                if (o.diff) out << *o.diff;
                return;
            }
            out << o.report << "\n";
    }
}

}  // namespace

ops::Request fileRequest(ops::Verb verb, const std::string& file, const cliOptions& opts, std::ostream& diag) {
    ops::Request r;
    r.verb = verb;
    r.file = file;
    r.format = opts.format;
    r.encoding = opts.encoding;
    r.type = opts.typ;
    r.json = opts.json;
    r.dryRun = opts.dryRun;
    // The option is negative and the request positive: without --no-backup, backup is true.
    r.backup = !opts.noBackup;
    r.create = opts.create;
    r.policy = ops::CommandLine();
    r.policy.noticeNow = [&diag](const std::string& notice) { diag << "brix: figyelem: " << notice << "\n"; };
    return r;
}

errs::Error runCommand(const ops::Request& req, std::ostream& out) {
    auto o = ops::Run(req);
    if (!o.ok()) return usageForCallMistakes(req, o.error());
    print(req, o.value(), out);
    return {};
}

}  // namespace brix
