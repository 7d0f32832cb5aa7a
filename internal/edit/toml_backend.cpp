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

class tomlBackend : public Backend {
public:
    errs::Result<std::vector<Entry>> Leaves(std::string_view data) const override {
        auto leaves = tomlsplice::Leaves(data);
        if (!leaves.ok()) return mapErr(leaves.error(), tomlErrors);
        std::vector<Entry> out;
        out.reserve(leaves.value().size());
        for (auto& l : leaves.value())
            out.push_back(Entry{std::move(l.Path), std::move(l.Value), l.Line, std::move(l.Tag)});
        return out;
    }

    errs::Result<Node> Lookup(std::string_view data, const KeyPath& path) const override {
        auto f = tomlsplice::Lookup(data, path);
        if (!f.ok()) return mapErr(f.error(), tomlErrors);
        Node n;
        int k = static_cast<int>(f.value().kind);
        if (k < KindScalar || k > KindSeq) return n;
        n.kind = static_cast<Kind>(k);
        n.Value = f.value().Value;
        n.Tag = f.value().Tag;
        n.Line = f.value().Line;
        return n;
    }

    std::string Name() const override { return "toml"; }
    bool NewTopAllowed() const override { return true; }

    errs::Result<std::string> Set(std::string_view data, const KeyPath& path, const Value& v) const override {
        if (std::holds_alternative<uint64_t>(v))
            return errs::Errorf("%w: %s: a TOML egész 64 bites előjeles, ez a szám nem fér el benne",
                                ErrNotRepresentable, JoinKey(path));
        if (std::holds_alternative<RawJSON>(v))
            return errs::Errorf("%w: %s: JSON-literál TOML-fájlba nem írható", ErrUnsupported, JoinKey(path));
        tomlsplice::Value tv;
        if (const auto* s = std::get_if<std::string>(&v)) tv = *s;
        else if (const auto* i = std::get_if<int64_t>(&v)) tv = *i;
        else if (const auto* d = std::get_if<double>(&v)) tv = *d;
        else if (const auto* b = std::get_if<bool>(&v)) tv = *b;
        auto out = tomlsplice::Set(data, path, tv);
        if (!out.ok()) return mapErr(out.error(), tomlErrors);
        return out;
    }

    errs::Result<UnsetOutcome> Unset(std::string_view data, const KeyPath& path) const override {
        auto out = tomlsplice::Unset(data, path);
        if (!out.ok()) return mapErr(out.error(), tomlErrors);
        return UnsetOutcome{std::move(out.value().content), out.value().removed};
    }
};

}  // namespace

BackendPtr newTOMLBackend() { return std::make_shared<tomlBackend>(); }

}  // namespace edit
