// The YAML backend: the edit core's interface onto yamlsplice, which is told
// which paths are secret so that it can mark the leaves aliases reach. YAML
// is also the format of unknown extensions.
#include "edit/backend.h"
#include "edit/errors.h"
#include "edit/secret.h"
#include "yamlsplice/yamlsplice.h"

namespace edit {

namespace {

const ErrTable yamlErrors = {
    {yamlsplice::ErrNotScalar, ErrNotScalar},
    {yamlsplice::ErrDuplicate, ErrDuplicate},
    {yamlsplice::ErrUnsupported, ErrUnsupported},
    {yamlsplice::ErrNoIndex, ErrNoIndex},
    {yamlsplice::ErrAliasBomb, ErrAliasBomb},
};

yamlsplice::Value yamlValue(const Value& v) {
    struct V {
        yamlsplice::Value operator()(const std::string& s) const { return s; }
        yamlsplice::Value operator()(int64_t i) const { return i; }
        yamlsplice::Value operator()(uint64_t u) const { return u; }
        yamlsplice::Value operator()(double d) const { return d; }
        yamlsplice::Value operator()(bool b) const { return b; }
        yamlsplice::Value operator()(const RawJSON& r) const { return yamlsplice::Raw{r.text}; }
    };
    return std::visit(V{}, v);
}

Kind kindOf(yamlsplice::Kind k) {
    switch (k) {
        case yamlsplice::KindScalar: return KindScalar;
        case yamlsplice::KindMap: return KindMap;
        case yamlsplice::KindSeq: return KindSeq;
        case yamlsplice::KindNone: break;
    }
    return KindNone;
}

Node toNode(const yamlsplice::Found& f) {
    Node n;
    n.kind = kindOf(f.Kind);
    if (n.kind == KindNone) return n;
    n.Value = f.Value;
    n.Tag = f.Tag;
    n.Line = static_cast<int>(f.Line);
    n.ViaAlias = f.ViaAlias;
    return n;
}

class yamlModel : public Model {
public:
    explicit yamlModel(yamlsplice::Document doc) : doc_(std::move(doc)) {}

    std::string_view content() const override { return doc_.content(); }

    errs::Result<Node> Lookup(const KeyPath& path) const override {
        auto f = doc_.Lookup(path);
        if (!f.ok()) return mapErr(f.error(), yamlErrors);
        return toNode(f.value());
    }

    errs::Result<Edited> Set(const KeyPath& path, const Value& v) const override {
        return edited(doc_.Set(path, yamlValue(v)));
    }

    errs::Result<Edited> Unset(const KeyPath& path) const override { return edited(doc_.Unset(path)); }

    errs::Result<Edited> Append(const KeyPath& path, const Value& v) const override {
        return edited(doc_.Insert(path, 0, true, yamlValue(v)));
    }

    errs::Result<Edited> Insert(const KeyPath& path, int64_t index, const Value& v) const override {
        return edited(doc_.Insert(path, index, false, yamlValue(v)));
    }

    int64_t seqLen(const KeyPath& path) const override { return doc_.Len(path); }

protected:
    errs::Result<std::vector<Entry>> leaves() const override {
        auto leaves = doc_.Leaves(IsSecret);
        if (!leaves.ok()) return mapErr(leaves.error(), yamlErrors);
        std::vector<Entry> out;
        out.reserve(leaves.value().size());
        for (auto& l : leaves.value())
            out.emplace_back(std::move(l.Path), std::move(l.Value), static_cast<int>(l.Line), std::move(l.Tag),
                             static_cast<int>(l.EndLine), l.AliasOfSecret);
        return out;
    }

private:
    static errs::Result<Edited> edited(errs::Result<yamlsplice::Document::Edit> e) {
        if (!e.ok()) return mapErr(e.error(), yamlErrors);
        return Edited{std::make_shared<yamlModel>(std::move(e.value().result)), e.value().removed};
    }

    yamlsplice::Document doc_;
};

class yamlBackend : public Backend {
public:
    errs::Result<ModelPtr> Parse(std::string data, Purpose) const override {
        auto doc = yamlsplice::Document::Parse(std::move(data));
        if (!doc.ok()) return mapErr(doc.error(), yamlErrors);
        return ModelPtr(std::make_shared<yamlModel>(std::move(doc).value()));
    }

    std::string Name() const override { return "yaml"; }
    bool NewTopAllowed() const override { return true; }
    bool listElements() const override { return true; }
    std::string_view notScalarHint() const override {
        return "csak egyetlen érték írható vagy törölhető; meglévő listához elemet az append fűz, adott indexre az "
                   "insert szúr be (json=true mellett objektum is); egy szekció vagy lista alatti leveleket a get "
                   "listázza, a listaelemet indexszel kell címezni, pl. lista.0";
    }
};

}  // namespace

BackendPtr newYAMLBackend() { return std::make_shared<yamlBackend>(); }

}  // namespace edit
