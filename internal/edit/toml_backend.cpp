// The TOML backend: the edit core's interface onto tomlsplice. TOML arrays are
// never grown, so it offers no list elements.
#include "edit/backend.h"
#include "edit/errors.h"
#include "tomlsplice/model.h"
#include "tomlsplice/tomlsplice.h"

namespace edit {

namespace {

const ErrTable tomlErrors = {
    {tomlsplice::ErrNotScalar, ErrNotScalar},
    {tomlsplice::ErrDuplicate, ErrDuplicate},
    {tomlsplice::ErrUnsupported, ErrUnsupported},
};

Node toNode(const tomlsplice::Found& f) {
    Node n;
    int k = static_cast<int>(f.kind);
    if (k < KindScalar || k > KindSeq) return n;
    n.kind = static_cast<Kind>(k);
    n.Value = f.Value;
    n.Tag = f.Tag;
    n.Line = f.Line;
    return n;
}

// Lookups on one parsed model: short-key resolution probes many prefixes, and
// parsing the file for each of them would be quadratic.
class tomlReader : public Reader {
public:
    static std::unique_ptr<Reader> open(std::string_view data) {
        auto r = std::unique_ptr<tomlReader>(new tomlReader(std::string(data)));
        auto doc = tomlsplice::parse(r->content_, tomlsplice::Decode::check);
        if (!doc.ok()) r->err_ = mapErr(doc.error(), tomlErrors);
        else r->doc_ = std::move(doc).value();
        return r;
    }

    // As tomlsplice::Lookup, without parsing again.
    errs::Result<Node> Lookup(const KeyPath& path) const override {
        if (err_) return err_;
        if (auto err = tomlsplice::checkPath(path)) return mapErr(err, tomlErrors);
        tomlsplice::Resolved r = tomlsplice::resolve(*doc_, path);
        tomlsplice::Found f;
        if (!r.err && r.found) {
            f.kind = r.found->kind;
            f.Line = r.found->line;
            if (f.kind == tomlsplice::KindScalar) {
                f.Value = r.found->value;
                f.Tag = std::string(r.found->tag);
            }
        }
        return toNode(f);
    }

private:
    explicit tomlReader(std::string content) : content_(std::move(content)) {}
    std::string content_;  // the model refers into it
    std::unique_ptr<tomlsplice::Doc> doc_;
    errs::Error err_;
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
        return toNode(f.value());
    }

    std::unique_ptr<Reader> open(std::string_view data) const override { return tomlReader::open(data); }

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
