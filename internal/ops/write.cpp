#include <variant>

#include "edit/edit.h"
#include "ops/report.h"
#include "ops/steps.h"
#include "ops/value_text.h"

namespace ops {

namespace {

struct valueArgs {
    std::string text;
    std::string type;  // normalised
};

// The value arguments, in the order their mistakes are reported: the type
// name, the value's presence, the JSON literal against a type, a new file
// asked of a verb that cannot make one, then the value itself.
errs::Result<valueArgs> checkValue(const Request& req) {
    auto type = edit::ParseType(req.type);
    if (!type.ok()) return errs::Wrap(type.error().text(), {ErrType, type.error()});
    if (std::holds_alternative<std::monostate>(req.value)) return ErrNoValue;
    if (req.json && !type.value().empty()) return ErrJSONWithType;
    if (req.create && req.verb != Verb::Set) return ErrCreateOnlySet;
    auto text = ValueText(req.value, req.json);
    if (!text.ok()) return text.error();
    return valueArgs{std::move(text.value()), std::move(type.value())};
}

errs::Result<edit::Result> apply(const Request& req, const edit::Doc& d, const valueArgs& v) {
    switch (req.verb) {
        case Verb::Set:
            return edit::Set(d, req.key, v.text, v.type, req.json);
        case Verb::Append:
        case Verb::Insert:
            return edit::addElem(d, req.key, v.text, v.type, req.json, req.index, req.verb == Verb::Append);
        default:
            return edit::Unset(d, req.key);
    }
}

// The report, with values hidden when the write touches a secret.
std::string report(const Request& req, const edit::Result& r, bool sensitive) {
    const bool mask = req.policy.maskSecrets;
    switch (req.verb) {
        case Verb::Set:
            return setMessage(r, sensitive, mask);
        case Verb::Append:
            return elemMessage(r, sensitive, "hozzáfűzve", mask);
        case Verb::Insert:
            return elemMessage(r, sensitive, "beszúrva", mask);
        default:
            return unsetMessage(r);
    }
}

// The lines a dry run shows, formatted: all of them; or, masking, none for a
// write that touches a secret, and none when the new content cannot be read
// for masking.
std::optional<std::string> diffText(const Request& req, const edit::Doc& d, const edit::Result& r, bool sensitive) {
    if (!req.policy.maskSecrets) return edit::FormatDiff(edit::DiffOf(d, r));
    if (sensitive) return std::nullopt;
    auto diff = edit::RedactedDiff(d, r);
    if (!diff.ok) return std::nullopt;
    return edit::FormatDiff(diff.Lines);
}

}  // namespace

errs::Result<Outcome> write(const Request& req) {
    valueArgs v;
    if (req.verb != Verb::Unset) {
        auto checked = checkValue(req);
        if (!checked.ok()) return checked.error();
        v = std::move(checked.value());
    }
    if (auto err = checkFile(req)) return err;
    // A dry run writes nothing, so no write check of any kind runs.
    std::optional<Approval> approval;
    if (!req.dryRun) {
        auto a = req.policy.mayWrite ? req.policy.mayWrite(req) : ApproveInPlace(req);
        if (!a.ok()) return a.error();
        approval = std::move(a.value());
    }
    const std::string& path = approval ? approval->path : req.file;
    auto d = load(req, path, edit::Purpose::edit, req.verb == Verb::Set && req.create);
    if (!d.ok()) return d.error();
    auto r = apply(req, d.value(), v);
    if (!r.ok()) return r.error();
    keep(req, r.value().after);
    // Whether the write touches a secret decides both the report and the diff.
    const bool sensitive = req.policy.maskSecrets && edit::Sensitive(d.value(), r.value());
    Outcome o;
    o.report = report(req, r.value(), sensitive);
    o.notice = d.value().Notice;
    if (req.dryRun) {
        o.diff = diffText(req, d.value(), r.value(), sensitive);
        return o;
    }
    if (auto err = edit::SaveAt(approval->place, d.value(), r.value(), req.backup)) return err;
    o.wrote = true;
    return o;
}

}  // namespace ops
