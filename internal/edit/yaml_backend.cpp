// The YAML backend: reading through the edit core's own walk, writing through
// yamlsplice. YAML is also the format of unknown extensions.
#include "edit/backend.h"
#include "edit/errors.h"
#include "edit/yaml_walk.h"
#include "yamlsplice/yamlsplice.h"

#include <mutex>

namespace edit {

namespace {

yamlsplice::Value yamlValue(const Value& v) {
    struct V {
        yamlsplice::Value operator()(const std::string& s) const { return s; }
        yamlsplice::Value operator()(int64_t i) const { return i; }
        yamlsplice::Value operator()(uint64_t u) const { return u; }
        yamlsplice::Value operator()(double d) const { return d; }
        yamlsplice::Value operator()(bool b) const { return b; }
        yamlsplice::Value operator()(const RawJSON& r) const { return yamlsplice::Raw{r.text}; }
        yamlsplice::Value operator()(std::monostate) const { return yamlsplice::Raw{"null"}; }
    };
    return std::visit(V{}, v);
}

// One YAML content: the editor's parse decides whether it loads, and its tree
// serves the edit core's walk; an edit's result comes with the tree its proof
// parsed.
class yamlModel : public Model {
public:
    explicit yamlModel(yamlsplice::Document doc) : doc_(std::move(doc)) {}

    std::string_view content() const override { return doc_.content(); }

    errs::Result<Node> Lookup(const KeyPath& path) const override {
        if (auto seen = doc_.seen(path)) return fromSeen(*seen);
        std::lock_guard<std::mutex> lock(mu_);
        return yamlLookup(doc_.root(), path, &index_);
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

    int64_t seqLen(const KeyPath& path) const override {
        if (auto seen = doc_.seen(path))
            return seen->found && seen->kind == yamlsplice::NodeKind::Sequence ? static_cast<int64_t>(seen->size) : -1;
        if (!doc_.root()) return -1;
        const yamlsplice::Node* n = walkNode(doc_.root(), path);
        if (!n || !n->isSeq()) return -1;
        return static_cast<int64_t>(n->content().size());
    }

protected:
    errs::Result<std::vector<Entry>> leaves() const override { return yamlEntries(doc_.root()); }

private:
    // What the proof of the edit saw at the path, as a lookup reports it.
    static Node fromSeen(const yamlsplice::Seen& seen) {
        Node n;
        if (!seen.found) return n;
        switch (seen.kind) {
            case yamlsplice::NodeKind::Sequence: n.Kind = KindSeq; break;
            case yamlsplice::NodeKind::Mapping: n.Kind = KindMap; break;
            case yamlsplice::NodeKind::Scalar:
                n.Kind = KindScalar;
                n.Value = seen.value;
                n.Tag = seen.tag;
                break;
            default: return n;
        }
        n.Line = seen.line;
        return n;
    }

    static errs::Result<Edited> edited(errs::Result<yamlsplice::Document::Edit> e) {
        if (!e.ok()) return e.error();
        return Edited{std::make_shared<yamlModel>(std::move(e.value().result)), e.value().removed};
    }

    yamlsplice::Document doc_;
    mutable std::mutex mu_;
    mutable yamlKeyIndex index_;
};

const Format yamlFormat{
    .name = "yaml",
    .notScalarHint = "csak egyetlen érték írható vagy törölhető; meglévő listához elemet az append fűz, adott indexre "
                     "az insert szúr be (json=true mellett objektum is); egy szekció vagy lista alatti leveleket a get "
                     "listázza, a listaelemet indexszel kell címezni, pl. lista.0",
};

class yamlBackend : public Backend {
public:
    yamlBackend() : Backend(yamlFormat, editkit::Capabilities{.listElements = true}) {}

    errs::Result<ModelPtr> Parse(std::string data, Purpose) const override {
        auto doc = yamlsplice::Document::Parse(std::move(data));
        if (!doc.ok()) return doc.error();
        return ModelPtr(std::make_shared<yamlModel>(std::move(doc).value()));
    }
};

}  // namespace

BackendPtr newYAMLBackend() { return std::make_shared<yamlBackend>(); }

}  // namespace edit
