// The TOML backend: the edit core's interface onto tomlsplice. TOML arrays are
// never grown, so it offers no list elements.
#include "edit/backend.h"
#include "edit/errors.h"
#include "tomlsplice/tomlsplice.h"

namespace edit {

namespace {

const ErrTable tomlErrors = {
    {tomlsplice::ErrNotScalar, ErrNotScalar},
    {tomlsplice::ErrDuplicate, ErrDuplicate},
    {tomlsplice::ErrUnsupported, ErrUnsupported},
};

Kind kindOf(tomlsplice::Kind k) {
    switch (k) {
        case tomlsplice::KindScalar: return KindScalar;
        case tomlsplice::KindMap: return KindMap;
        case tomlsplice::KindSeq: return KindSeq;
        case tomlsplice::KindNone: break;
    }
    return KindNone;
}

Node toNode(const tomlsplice::Found& f) {
    Node n;
    n.kind = kindOf(f.kind);
    if (n.kind == KindNone) return n;
    n.Value = f.Value;
    n.Tag = f.Tag;
    n.Line = f.Line;
    return n;
}

errs::Result<tomlsplice::Value> tomlValue(const KeyPath& path, const Value& v) {
    if (std::holds_alternative<uint64_t>(v))
        return errs::Errorf("%w: %s: a TOML egész 64 bites előjeles, ez a szám nem fér el benne", ErrNotRepresentable,
                            JoinKey(path));
    if (std::holds_alternative<RawJSON>(v))
        return errs::Errorf("%w: %s: JSON-literál TOML-fájlba nem írható", ErrUnsupported, JoinKey(path));
    tomlsplice::Value tv;
    if (const auto* s = std::get_if<std::string>(&v)) tv = *s;
    else if (const auto* i = std::get_if<int64_t>(&v)) tv = *i;
    else if (const auto* d = std::get_if<double>(&v)) tv = *d;
    else if (const auto* b = std::get_if<bool>(&v)) tv = *b;
    return tv;
}

class tomlModel : public Model {
public:
    explicit tomlModel(tomlsplice::Document doc) : doc_(std::move(doc)) {}

    std::string_view content() const override { return doc_.content(); }

    errs::Result<Node> Lookup(const KeyPath& path) const override {
        auto f = doc_.Lookup(path);
        if (!f.ok()) return mapErr(f.error(), tomlErrors);
        return toNode(f.value());
    }

    errs::Result<Edited> Set(const KeyPath& path, const Value& v) const override {
        auto tv = tomlValue(path, v);
        if (!tv.ok()) return tv.error();
        return edited(doc_.Set(path, tv.value()));
    }

    errs::Result<Edited> Unset(const KeyPath& path) const override { return edited(doc_.Unset(path)); }

protected:
    errs::Result<std::vector<Entry>> leaves() const override {
        auto leaves = doc_.Leaves();
        std::vector<Entry> out;
        out.reserve(leaves.size());
        for (auto& l : leaves)
            out.push_back(Entry{std::move(l.Path), std::move(l.Value), l.Line, std::move(l.Tag), l.EndLine});
        return out;
    }

private:
    static errs::Result<Edited> edited(errs::Result<tomlsplice::Document::Edit> e) {
        if (!e.ok()) return mapErr(e.error(), tomlErrors);
        return Edited{std::make_shared<tomlModel>(std::move(e.value().result)), e.value().removed};
    }

    tomlsplice::Document doc_;
};

class tomlBackend : public Backend {
public:
    errs::Result<ModelPtr> Parse(std::string data, Purpose purpose) const override {
        auto doc = tomlsplice::Document::Parse(std::move(data), purpose == Purpose::edit);
        if (!doc.ok()) return mapErr(doc.error(), tomlErrors);
        return ModelPtr(std::make_shared<tomlModel>(std::move(doc).value()));
    }

    std::string Name() const override { return "toml"; }
    bool NewTopAllowed() const override { return true; }
    std::string_view noListHint() const override {
        return "a TOML-ban a tömbnek három, egymástól eltérő alakja van – egysoros (ports = [1, 2]), többsoros, és a "
               "táblák tömbje ([[x]], ami külön blokk, saját fejléccel) –, ezek stílusát külön-külön kellene követni; a "
               "brix ezért TOML-ban nem hoz létre tömbelemet (a meglévő tömbelem értéke indexszel írható: ports.1)";
    }
};

}  // namespace

BackendPtr newTOMLBackend() { return std::make_shared<tomlBackend>(); }

}  // namespace edit
