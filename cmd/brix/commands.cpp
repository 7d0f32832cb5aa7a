/*
 * Runs the file commands directly on the edit layer. Each one loads the document, works on it in
 * memory and, if it writes, passes the result with its report line to finish, which shows the diff
 * or saves. An error at one step returns at once, so the later steps do not run. Loading comes in
 * three forms: loadAny accepts a missing file, load refuses one, and loadExisting is a separate
 * route that neither prints the notice nor keeps the model.
 */
#include "brix/commands.h"

#include <vector>

#include "brix/reports.h"
#include "edit/load.h"
#include "edit/output.h"
#include "edit/resolve.h"
#include "edit/write.h"

namespace brix {

errs::Result<edit::Doc> loadExisting(const std::string& path, std::string_view format, std::string_view encoding,
                                     edit::Purpose purpose) {
    auto d = edit::Load(path, format, encoding, purpose);
    if (!d.ok()) return d.error();
    if (!d.value().Exists) return errs::Errorf("%s: a fájl nem létezik", path);
    return d;
}

namespace {

// The process ends right after a command, so the parsed models of its
// documents are left to the operating system rather than torn down node by
// node, which for a large file costs a good part of the command. The holder
// is reachable for as long as the process runs.
void leaveToExit(edit::ModelPtr m) {
    // The vector is allocated once and never deleted, so no destructor runs for it at exit.
    // push_back has no lock here, so calls must not overlap.
    static auto* kept = new std::vector<edit::ModelPtr>();
    if (m) kept->push_back(std::move(m));
}

// A loaded document, kept to the end of the process; a copy left by an
// interrupted save is pointed out.
errs::Result<edit::Doc> loadAny(const std::string& path, const cliOptions& opts, std::ostream& diag,
                                edit::Purpose purpose) {
    auto d = edit::Load(path, opts.format, opts.encoding, purpose);
    if (!d.ok()) return d.error();
    // Done before the caller's checks, so the model is kept even when the command then fails. The
    // argument is a copy, and the document goes on using its own handle.
    leaveToExit(d.value().model);
    if (!d.value().Notice.empty()) diag << "brix: figyelem: " << d.value().Notice << "\n";
    return d;
}

// A document that must exist.
errs::Result<edit::Doc> load(const std::string& path, const cliOptions& opts, std::ostream& diag,
                             edit::Purpose purpose = edit::Purpose::read) {
    auto d = loadAny(path, opts, diag, purpose);
    if (!d.ok()) return d.error();
    // A missing file is not a load error but a document with Exists false; this turns it into an
    // error.
    if (!d.value().Exists) return errs::Errorf("%s: a fájl nem létezik", path);
    return d;
}

// Shows the change (dry run) or saves it, then prints the report line.
errs::Error finish(const edit::Doc& d, const edit::Result& r, const std::string& report, std::ostream& out,
                   const cliOptions& opts) {
    // The changed model is kept as well, on a dry run too; a null one is skipped.
    leaveToExit(r.after);
    if (opts.dryRun) {
        out << report << " – próba, nem írtam ki\n";
        out << edit::FormatDiff(edit::DiffOf(d, r));
        return {};
    }
    // Saving precedes the report, so a failed save prints no line claiming success.
    if (auto err = edit::Save(d, r, !opts.noBackup)) return err;
    out << report << "\n";
    return {};
}

}  // namespace

errs::Error cmdList(const std::string& file, const cliOptions& opts, std::ostream& out, std::ostream& diag) {
    auto d = load(file, opts, diag);
    if (!d.ok()) return d.error();
    std::string enc = d.value().Encoding();
    // Printed before List runs, so this line can stand in out even when the command then returns
    // an error.
    if (!enc.empty()) out << "kódolás: " << enc << "\n";
    auto leaves = edit::List(d.value(), {});
    if (!leaves.ok()) return leaves.error();
    if (leaves.value().empty()) {
        out << "(a fájlban nincs skalár érték)\n";
        return {};
    }
    out << edit::FormatEntries(leaves.value(), false);
    return {};
}

errs::Error cmdGet(const std::string& file, const std::string& key, const cliOptions& opts, std::ostream& out, std::ostream& diag) {
    auto d = load(file, opts, diag);
    if (!d.ok()) return d.error();
    auto g = edit::Get(d.value(), key);
    if (!g.ok()) return g.error();
    // A key that names a single value prints just that value; otherwise the entries found are
    // listed.
    if (g.value().Leaf)
        out << g.value().Leaf->Value << "\n";
    else
        out << edit::FormatEntries(g.value().Entries, false);
    return {};
}

errs::Error cmdSet(const std::string& file, const std::string& key, const std::string& value,
                   const std::string& type, const cliOptions& opts, std::ostream& out, std::ostream& diag) {
    // loadAny rather than load, because set may create its file: a missing one must reach the
    // --create test below.
    auto d = loadAny(file, opts, diag, edit::Purpose::edit);
    if (!d.ok()) return d.error();
    if (!d.value().Exists && !opts.create)
        return errs::Errorf("%s: a fájl nem létezik (új fájl létrehozásához: --create)", file);
    auto r = edit::Set(d.value(), key, value, type, opts.json);
    if (!r.ok()) return r.error();
    return finish(d.value(), r.value(), setMessage(r.value(), false), out, opts);
}

errs::Error cmdAppend(const std::string& file, const std::string& key, const std::string& value,
                      const std::string& type, const cliOptions& opts, std::ostream& out, std::ostream& diag) {
    auto d = load(file, opts, diag, edit::Purpose::edit);
    if (!d.ok()) return d.error();
    // Append and insert share addElem: here the last argument is true with a fixed index of 0,
    // while insert passes the typed index and false.
    auto r = edit::addElem(d.value(), key, value, type, opts.json, 0, true);
    if (!r.ok()) return r.error();
    return finish(d.value(), r.value(), elemMessage(r.value(), false, "hozzáfűzve"), out, opts);
}

errs::Error cmdInsert(const std::string& file, const std::string& key, int64_t index, const std::string& value,
                      const std::string& type, const cliOptions& opts, std::ostream& out, std::ostream& diag) {
    auto d = load(file, opts, diag, edit::Purpose::edit);
    if (!d.ok()) return d.error();
    auto r = edit::addElem(d.value(), key, value, type, opts.json, index, false);
    if (!r.ok()) return r.error();
    return finish(d.value(), r.value(), elemMessage(r.value(), false, "beszúrva"), out, opts);
}

errs::Error cmdUnset(const std::string& file, const std::string& key, const cliOptions& opts, std::ostream& out, std::ostream& diag) {
    auto d = load(file, opts, diag, edit::Purpose::edit);
    if (!d.ok()) return d.error();
    auto r = edit::Unset(d.value(), key);
    if (!r.ok()) return r.error();
    // Of the options, finish reads just dryRun and noBackup, the two that the command line lets
    // through for unset.
    return finish(d.value(), r.value(), unsetMessage(r.value()), out, opts);
}

}  // namespace brix
