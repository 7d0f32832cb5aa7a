// The YAML backend: reading through the edit core's own walk, writing through
// yamlsplice. YAML is also the format of unknown extensions.
#include "edit/backend.h"
#include "edit/errors.h"
#include "edit/yaml_walk.h"
#include "yamlsplice/document.h"
#include "yamlsplice/yamlsplice.h"

#include <mutex>

namespace edit {

namespace {

const ErrTable yamlErrors = {
    {yamlsplice::ErrNotScalar, ErrNotScalar},
    {yamlsplice::ErrDuplicate, ErrDuplicate},
    {yamlsplice::ErrUnsupported, ErrUnsupported},
    {yamlsplice::ErrNoIndex, ErrNoIndex},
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

// One YAML content: the editor's parse decides whether it loads, and its tree
// serves the edit core's walk. The model of an edit's result holds only the
// tree the read-back needs.
class yamlModel : public Model {
public:
    static errs::Result<ModelPtr> parse(std::string data) {
        auto m = std::make_shared<yamlModel>();
        m->content_ = std::make_unique<std::string>(std::move(data));
        auto checked = yamlsplice::parse(*m->content_);
        if (!checked.ok()) return mapErr(checked.error(), yamlErrors);
        m->tree_ = std::make_shared<yamlsplice::Tree>(std::move(checked.value().tree));
        m->root_ = checked.value().root;
        return ModelPtr(std::move(m));
    }

    std::string_view content() const override { return *content_; }

    errs::Result<Node> Lookup(const KeyPath& path) const override {
        if (rootErr_) return rootErr_;
        std::lock_guard<std::mutex> lock(mu_);
        return yamlLookup(root_, path, &index_);
    }

    errs::Result<Edited> Set(const KeyPath& path, const Value& v) const override {
        return edited(yamlsplice::Set(*content_, path, yamlValue(v)));
    }

    errs::Result<Edited> Unset(const KeyPath& path) const override {
        auto out = yamlsplice::Unset(*content_, path);
        if (!out.ok()) return mapErr(out.error(), yamlErrors);
        auto e = edited(std::move(out.value().data));
        if (e.ok()) e.value().removed = out.value().removed;
        return e;
    }

    errs::Result<Edited> Append(const KeyPath& path, const Value& v) const override {
        return edited(yamlsplice::insertElem(*content_, path, 0, true, yamlValue(v)));
    }

    errs::Result<Edited> Insert(const KeyPath& path, int64_t index, const Value& v) const override {
        return edited(yamlsplice::insertElem(*content_, path, index, false, yamlValue(v)));
    }

    int64_t seqLen(const KeyPath& path) const override {
        if (rootErr_ || !root_) return -1;
        const yamlsplice::Node* n = walkNode(root_, path);
        if (!n || !n->isSeq()) return -1;
        return static_cast<int64_t>(n->content.size());
    }

protected:
    errs::Result<std::vector<Entry>> leaves() const override { return yamlEntries(root_); }

private:
    // The model of an edit's result, read leniently as the read-back needs.
    static errs::Result<Edited> edited(errs::Result<std::string> out) {
        if (!out.ok()) return mapErr(out.error(), yamlErrors);
        auto m = std::make_shared<yamlModel>();
        m->content_ = std::make_unique<std::string>(std::move(out).value());
        auto root = parseRoot(*m->content_);
        if (!root.ok()) {
            m->rootErr_ = root.error();
        } else {
            m->tree_ = std::move(root.value().tree);
            m->root_ = root.value().root;
        }
        return Edited{std::move(m), false};
    }

    std::unique_ptr<std::string> content_;
    std::shared_ptr<yamlsplice::Tree> tree_;
    const yamlsplice::Node* root_ = nullptr;
    errs::Error rootErr_;
    mutable std::mutex mu_;
    mutable yamlKeyIndex index_;
};

class yamlBackend : public Backend {
public:
    errs::Result<ModelPtr> Parse(std::string data, Purpose) const override { return yamlModel::parse(std::move(data)); }

    std::string Name() const override { return "yaml"; }
    bool NewTopAllowed() const override { return true; }
    bool listElements() const override { return true; }
};

}  // namespace

BackendPtr newYAMLBackend() { return std::make_shared<yamlBackend>(); }

}  // namespace edit
