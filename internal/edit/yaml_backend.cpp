// The YAML backend: reading through the edit core's own walk, writing through
// yamlsplice. YAML is also the format of unknown extensions.
#include "edit/backend.h"
#include "edit/errors.h"
#include "edit/yaml_walk.h"
#include "yamlsplice/document.h"
#include "yamlsplice/yamlsplice.h"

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

class yamlReader : public Reader {
public:
    explicit yamlReader(errs::Result<yamlRoot> root) : root_(std::move(root)) {}
    errs::Result<Node> Lookup(const KeyPath& path) const override {
        if (!root_.ok()) return root_.error();
        return yamlLookup(root_.value().root, path, &index_);
    }

private:
    errs::Result<yamlRoot> root_;
    mutable yamlKeyIndex index_;
};

class yamlBackend : public Backend, public Appender {
public:
    // A file the editor refuses fails to load. The editor's own leaf list
    // fails exactly when its parse does, so the parse alone decides, and its
    // tree serves the listing too.
    errs::Result<std::vector<Entry>> Leaves(std::string_view data) const override {
        auto checked = yamlsplice::parse(data);
        if (!checked.ok()) return mapErr(checked.error(), yamlErrors);
        return yamlEntries(checked.value().root);
    }

    errs::Result<Node> Lookup(std::string_view data, const KeyPath& path) const override {
        auto root = parseRoot(data);
        if (!root.ok()) return root.error();
        return yamlLookup(root.value().root, path);
    }

    std::unique_ptr<Reader> open(std::string_view data) const override {
        return std::make_unique<yamlReader>(parseRoot(data));
    }

    std::string Name() const override { return "yaml"; }
    bool NewTopAllowed() const override { return true; }

    errs::Result<std::string> Set(std::string_view data, const KeyPath& path, const Value& v) const override {
        auto out = yamlsplice::Set(data, path, yamlValue(v));
        if (!out.ok()) return mapErr(out.error(), yamlErrors);
        return out;
    }

    errs::Result<UnsetOutcome> Unset(std::string_view data, const KeyPath& path) const override {
        auto out = yamlsplice::Unset(data, path);
        if (!out.ok()) return mapErr(out.error(), yamlErrors);
        return UnsetOutcome{std::move(out.value().data), out.value().removed};
    }

    const Appender* appender() const override { return this; }

    errs::Result<std::string> Append(std::string_view data, const KeyPath& path, const Value& v) const override {
        auto out = yamlsplice::insertElem(data, path, 0, true, yamlValue(v));
        if (!out.ok()) return mapErr(out.error(), yamlErrors);
        return out;
    }

    errs::Result<std::string> Insert(std::string_view data, const KeyPath& path, int64_t index,
                                     const Value& v) const override {
        auto out = yamlsplice::insertElem(data, path, index, false, yamlValue(v));
        if (!out.ok()) return mapErr(out.error(), yamlErrors);
        return out;
    }

    int64_t seqLen(std::string_view data, const KeyPath& path) const override {
        auto root = parseRoot(data);
        if (!root.ok() || !root.value().root) return -1;
        const yamlsplice::Node* n = walkNode(root.value().root, path);
        if (!n || !n->isSeq()) return -1;
        return static_cast<int64_t>(n->content.size());
    }
};

}  // namespace

BackendPtr newYAMLBackend() { return std::make_shared<yamlBackend>(); }

}  // namespace edit
