/*
 * Answers list and get from one loaded document. The file is loaded first, so a failed load
 * returns before stale temporary files are touched; the document's notice is added only to an
 * outcome that succeeded. The masking flag of the policy is passed to whatever formats the values.
 */
#include "edit/edit.h"
#include "ops/steps.h"

namespace ops {

namespace {

errs::Result<Outcome> list(const Request& req, const edit::Doc& doc) {
    Outcome o;
    edit::KeyPath prefix;
    if (!req.key.empty()) {
        auto t = edit::Resolve(doc, req.key);
        // Resolution errors get the path in front here, while those of List are passed on as they
        // come.
        if (!t.ok()) return errs::Errorf("%s: %w", doc.Path, t.error());
        prefix = t.value().Path;
    }
    o.encoding = doc.Encoding();
    auto leaves = edit::List(doc, prefix);
    if (!leaves.ok()) return leaves.error();
    o.empty = leaves.value().empty();
    if (!o.empty) o.listing = edit::FormatEntries(leaves.value(), req.policy.maskSecrets);
    return o;
}

errs::Result<Outcome> get(const Request& req, const edit::Doc& doc) {
    auto g = edit::Get(doc, req.key);
    if (!g.ok()) return g.error();
    Outcome o;
    o.key = g.value().target.Key();
    o.leaf = g.value().Leaf;
    // A target without a leaf is shown as a listing of its entries, so a caller tells the two
    // cases apart by whether leaf is set.
    if (o.leaf) {
        o.shown = req.policy.maskSecrets ? edit::DisplayValue(*o.leaf, true) : o.leaf->Value;
    } else {
        o.empty = g.value().Entries.empty();
        o.listing = edit::FormatEntries(g.value().Entries, req.policy.maskSecrets);
    }
    return o;
}

// Temporary files that interrupted saves left beside the file go at the next
// read too, but only where this door may write: clearing them is a write.
void tidyAfterRead(const Request& req) {
    if (!req.policy.mayWrite) return;
    auto approved = req.policy.mayWrite(req);
    // A refusal is dropped on purpose: it only means that nothing is cleared, and the read itself
    // goes on.
    if (approved.ok()) filestore::RemoveStaleTemps(approved.value().place);
}

}  // namespace

errs::Result<Outcome> read(const Request& req) {
    if (auto err = checkFile(req)) return err;
    auto d = load(req, req.file, edit::Purpose::read, false);
    if (!d.ok()) return d.error();
    tidyAfterRead(req);
    auto o = req.verb == Verb::List ? list(req, d.value()) : get(req, d.value());
    if (o.ok()) o.value().notice = d.value().Notice;
    return o;
}

}  // namespace ops
