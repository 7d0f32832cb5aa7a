#include "edit/write.h"

#include "edit/errors.h"
#include "edit/formats.h"
#include "edit/typing.h"
#include "filestore/filestore.h"

namespace edit {

namespace {

errs::Error wrap(const Doc& d, const errs::Error& err) {
    if (errs::Is(err, ErrNotScalar)) return errs::Errorf("%s: %w\n(%s)", d.Path, err, d.backend->notScalarHint());
    return errs::Errorf("%s: %w", d.Path, err);
}

errs::Error noList(const Doc& d) {
    return errs::Errorf("%s: %w\n(%s)", d.Path, ErrNoList, d.backend->noListHint());
}

// Reads the written value from the model the proof built of the new content.
void readBack(Result& r, const KeyPath& path) {
    auto n = r.after->Lookup(path);
    if (!n.ok() || n.value().Kind == KindNone) return;
    r.Line = n.value().Line;
    r.NewKind = n.value().Kind;
    if (n.value().Kind == KindScalar) {
        r.NewValue = n.value().Value;
        r.NewTag = n.value().Tag;
    }
}

}  // namespace

void Result::setOut(ModelPtr m) {
    after = std::move(m);
    Out = after->content();
}

bool Result::Compound() const {
    auto compound = [](Kind k) { return k == KindMap || k == KindSeq; };
    return compound(Old.Kind) || compound(NewKind);
}

bool Result::TypeChanged() const {
    return Old.Kind == KindScalar && Old.Tag != "!!null" && !NewTag.empty() && NewTag != Old.Tag;
}

errs::Result<Value> value(const Doc& d, std::string_view text, std::string_view type, bool json, const Node& old) {
    if (json) {
        if (!type.empty()) return ErrJSONType;
        if (!isJSONLiteral(text)) return ErrBadJSON;
        return Value(RawJSON{std::string(text)});
    }
    auto typed = Coerce(text, type, old);
    if (!typed.ok()) return typed.error();
    if (d.jsonNumbers() && jsonNumber(text)) {
        bool oldNumber = old.Kind == KindScalar && (old.Tag == "!!int" || old.Tag == "!!float");
        if (typed.value().tag == "!!float" || (type.empty() && oldNumber)) return Value(RawJSON{std::string(text)});
    }
    return typed.value().value;
}

errs::Result<Result> Set(const Doc& d, std::string_view key, std::string_view text, std::string_view type,
                         bool json) {
    if (json && !d.jsonNumbers()) return errs::Errorf("%s: %w", d.Path, ErrJSONOnly);
    if (!type.empty() && !d.typed()) return errs::Errorf("%s: %w", d.Path, ErrINIType);
    auto t = resolve(d, key);
    if (!t.ok()) return t.error();
    const KeyPath& path = t.value().Path;
    auto old = d.model->Lookup(path);
    if (!old.ok()) return old.error();
    const Node& o = old.value();
    if (!json && (o.Kind == KindMap || o.Kind == KindSeq))
        return wrap(d, errs::Errorf("%w: %s (%d. sor): %s", ErrNotScalar, JoinKey(path), o.Line,
                                    o.Kind == KindMap ? "szekció (objektum)" : "lista (tömb)"));
    auto v = value(d, text, type, json, o);
    if (!v.ok()) return errs::Errorf("%s: %w", JoinKey(path), v.error());
    auto out = d.model->Set(path, v.value());
    if (!out.ok()) return wrap(d, out.error());
    Result r;
    r.target = t.value();
    r.Old = o;
    r.Note = std::move(out.value().note);
    r.AlsoChanged = std::move(out.value().alsoChanged);
    r.setOut(std::move(out.value().model));
    r.numeric = d.jsonNumbers();
    r.Changed = r.Out != d.Data;
    r.NewKey = o.Kind == KindNone;
    readBack(r, path);
    return r;
}

errs::Result<Result> addElem(const Doc& d, std::string_view key, std::string_view text, std::string_view type,
                             bool json, int64_t index, bool append) {
    if (!d.backend->listElements()) return noList(d);
    auto t = resolve(d, key);
    if (!t.ok()) return t.error();
    const KeyPath& path = t.value().Path;
    auto old = d.model->Lookup(path);
    if (!old.ok()) return old.error();
    int64_t n = d.model->seqLen(path);
    int64_t e = append ? n : index;

    Node neighbour;
    if (old.value().Kind == KindSeq && n > 0) {
        int64_t f = e - 1;
        if (f < 0 || f >= n) f = e;
        if (f >= 0 && f < n) {
            KeyPath elem = path;
            elem.push_back(std::to_string(f));
            auto nb = d.model->Lookup(elem);
            if (nb.ok()) neighbour = nb.value();
        }
    }
    auto v = value(d, text, type, json, neighbour);
    if (!v.ok()) return errs::Errorf("%s: %w", JoinKey(path), v.error());
    auto out = append ? d.model->Append(path, v.value()) : d.model->Insert(path, e, v.value());
    if (!out.ok()) return wrap(d, out.error());
    Result r;
    r.target = t.value();
    r.Old = old.value();
    r.AlsoChanged = std::move(out.value().alsoChanged);
    r.setOut(std::move(out.value().model));
    r.Changed = r.Out != d.Data;
    r.numeric = d.jsonNumbers();
    if (append) {
        int64_t len = r.after->seqLen(path);
        e = len >= 1 ? len - 1 : -1;
    }
    if (e >= 0) {
        KeyPath elem = path;
        elem.push_back(std::to_string(e));
        r.Elem = elem;
        readBack(r, elem);
    }
    return r;
}

errs::Result<Result> Unset(const Doc& d, std::string_view key) {
    auto t = resolve(d, key);
    if (!t.ok()) {
        if (!errs::As<NoTopKeyError>(t.error())) return t.error();
        Result r;
        r.target.Input = std::string(key);
        r.target.Path = {std::string(key)};
        r.setOut(d.model);
        return r;
    }
    const KeyPath& path = t.value().Path;
    auto old = d.model->Lookup(path);
    if (!old.ok()) return old.error();
    auto out = d.model->Unset(path);
    if (!out.ok()) return wrap(d, out.error());
    Result r;
    r.target = t.value();
    r.Old = old.value();
    r.Line = old.value().Line;
    r.Removed = out.value().removed;
    r.AlsoChanged = std::move(out.value().alsoChanged);
    r.setOut(std::move(out.value().model));
    r.Changed = r.Removed && r.Out != d.Data;
    return r;
}

errs::Error Save(const Doc& d, const Result& r, bool backup) { return SaveAt(filestore::PlaceOf(d.Path), d, r, backup); }

errs::Error SaveAt(const filestore::Place& place, const Doc& d, const Result& r, bool backup) {
    if (!r.Changed) return {};
    std::optional<std::string_view> orig;
    if (d.Exists) orig = d.Data;
    filestore::WriteOptions opts;
    opts.Backup = backup;
    return filestore::WriteFile(place, orig, r.Out, opts);
}

}  // namespace edit
