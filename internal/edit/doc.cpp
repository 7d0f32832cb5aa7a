/*
 * Connects the format backends with their callers: shared defaults for Model, one-shot operations
 * on Backend, and the Doc that keeps a parsed file together with its path. A one-shot operation
 * parses a private copy of the bytes, asks the resulting model and returns a result that no longer
 * depends on it. A Doc keeps its model instead, so repeated reads share one parse and one list of
 * leaves.
 */
#include "edit/doc.h"

#include "edit/errors.h"
#include "editkit/splice.h"

namespace edit {

const errs::Result<std::vector<Entry>>& Model::Leaves() const {
    // The once flag lets concurrent readers share one computation. A failed result is kept as
    // well, so later calls return the same error without trying again.
    std::call_once(leavesOnce_, [this] { leaves_.emplace(leaves()); });
    return *leaves_;
}

// The refusal for a model that does not override it; Insert below does the same.
errs::Result<Edited> Model::Append(const KeyPath&, const Value&) const { return ErrNoList; }

errs::Result<Edited> Model::Insert(const KeyPath&, int64_t, const Value&) const { return ErrNoList; }

namespace {

errs::Result<ModelPtr> parseAlone(const Backend& b, std::string_view data, Purpose purpose) {
    return b.Parse(std::string(data), purpose);
}

errs::Result<std::string> contentOf(const errs::Result<Edited>& e) {
    if (!e.ok()) return e.error();
    // Copied because content() is a view into text the model owns, and that model goes away with
    // the edit result.
    return std::string(e.value().model->content());
}

}  // namespace

errs::Result<std::vector<Entry>> Backend::Leaves(std::string_view data) const {
    auto m = parseAlone(*this, data, Purpose::read);
    if (!m.ok()) return m.error();
    // Returned by value, so the list is copied out before the local model that caches it is
    // destroyed.
    return m.value()->Leaves();
}

errs::Result<Node> Backend::Lookup(std::string_view data, const KeyPath& path) const {
    auto m = parseAlone(*this, data, Purpose::read);
    if (!m.ok()) return m.error();
    return m.value()->Lookup(path);
}

errs::Result<std::string> Backend::Set(std::string_view data, const KeyPath& path, const Value& v) const {
    auto m = parseAlone(*this, data, Purpose::edit);
    if (!m.ok()) return m.error();
    return contentOf(m.value()->Set(path, v));
}

errs::Result<UnsetOutcome> Backend::Unset(std::string_view data, const KeyPath& path) const {
    auto m = parseAlone(*this, data, Purpose::edit);
    if (!m.ok()) return m.error();
    auto e = m.value()->Unset(path);
    if (!e.ok()) return e.error();
    // Does not use contentOf, which would drop the removed flag.
    return UnsetOutcome{std::string(e.value().model->content()), e.value().removed};
}

errs::Result<std::string> Backend::Append(std::string_view data, const KeyPath& path, const Value& v) const {
    auto m = parseAlone(*this, data, Purpose::edit);
    if (!m.ok()) return m.error();
    return contentOf(m.value()->Append(path, v));
}

errs::Result<std::string> Backend::Insert(std::string_view data, const KeyPath& path, int64_t index,
                                          const Value& v) const {
    auto m = parseAlone(*this, data, Purpose::edit);
    if (!m.ok()) return m.error();
    return contentOf(m.value()->Insert(path, index, v));
}

int64_t Backend::seqLen(std::string_view data, const KeyPath& path) const {
    auto m = parseAlone(*this, data, Purpose::read);
    // Content that does not parse gives the same -1 as a path without a sequence, so callers
    // cannot tell the two apart.
    if (!m.ok()) return -1;
    return m.value()->seqLen(path);
}

errs::Result<std::vector<Entry>> Doc::Leaves() const {
    const auto& leaves = model->Leaves();
    if (!leaves.ok()) return errs::Errorf("%s: %w", Path, leaves.error());
    return leaves;
}

std::string Doc::Encoding() const {
    const auto enc = model->encoding();
    if (!enc) return "";
    switch (*enc) {
        case Encoding::Windows1250: return "windows-1250";
        case Encoding::Windows1252: return "windows-1252";
        default: break;
    }
    // Reached for the encodings not named above; the byte order mark at the start of Data decides
    // which name is shown.
    return editkit::StartsWithUTF8BOM(Data) ? "utf-8 (BOM-mal)" : "utf-8";
}

bool Doc::sameKey(std::string_view a, std::string_view b) const { return backend->sameKey(a, b); }

int64_t Doc::seqLen(const KeyPath& path) const { return model->seqLen(path); }

bool Doc::typed() const { return !backend->untyped(); }

bool Doc::jsonNumbers() const { return backend->oneNumberType(); }

errs::Result<Doc> FromBytes(std::string path, std::string data, bool exists, BackendPtr backend, Purpose purpose) {
    auto model = backend->Parse(std::move(data), purpose);
    // Uses path for the error prefix, so path may be moved into the Doc only after this check.
    if (!model.ok()) return errs::Errorf("%s: %w", path, model.error());
    Doc d;
    d.Path = std::move(path);
    d.model = std::move(model).value();
    // Taken from the model because data was moved into Parse and can no longer be relied on here.
    d.Data = d.model->content();
    d.Exists = exists;
    d.backend = std::move(backend);
    return d;
}

}  // namespace edit
