// Document: a content parsed once, its reads and edits running on that parse.
#include <mutex>
#include <optional>

#include "yamlsplice/leaves.h"
#include "yamlsplice/verify.h"
#include "yamlsplice/yamlsplice.h"

namespace yamlsplice {

// The content and the editor's whole parse of it. The result of an edit
// starts with only what its proof saw at the probed paths; the whole parse is
// made when something else is asked.
struct Document::State {
    std::unique_ptr<std::string> content;
    std::vector<Probe> probes;
    // The caller's test of secret paths, handed on to the documents of edits.
    bool (*secret)(const Path&) = nullptr;
    mutable std::once_flag once;
    mutable std::optional<Doc> doc;
    // Lookups share one index of the mappings they look into.
    mutable std::mutex indexMu;
    mutable KeyIndex index;

    const Doc* parsed() const {
        std::call_once(once, [&] {
            if (doc) return;
            auto d = parse(*content);
            if (d.ok()) doc.emplace(std::move(d).value());
        });
        return doc ? &*doc : nullptr;
    }

    // The root mapping, null when there is none.
    const Node* root() const {
        const Doc* d = parsed();
        return d ? d->root : nullptr;
    }

    // What the proof of the edit that made this document saw at a path: the
    // edited path, and for insertion the new element. None for other paths,
    // for a document not made by an edit, and where an alias or a repeated
    // key lies on the way.
    const Seen* seen(const Path& path) const {
        for (const Probe& p : probes)
            if (p.path == path && p.usable) return &p.seen;
        return nullptr;
    }
};

errs::Result<Document> Document::Parse(std::string content, const editkit::ParseOptions& opts) {
    auto s = std::make_shared<State>();
    s->secret = opts.secret;
    s->content = std::make_unique<std::string>(std::move(content));
    auto d = parse(*s->content);
    if (!d.ok()) return d.error();
    s->doc.emplace(std::move(d).value());
    return Document(std::move(s));
}

std::string_view Document::content() const { return *s_->content; }

errs::Result<std::vector<Leaf>> Document::Leaves(const SecretTest& secret) const {
    return walkLeaves(s_->root(), secret);
}

errs::Result<std::vector<Leaf>> Document::Leaves() const {
    if (!s_->secret) return walkLeaves(s_->root(), {});
    return walkLeaves(s_->root(), s_->secret);
}

namespace {

// A lookup's answer from what the proof saw.
Found foundOf(const Seen& seen) {
    Found f;
    if (!seen.found) return f;
    switch (seen.kind) {
        case NodeKind::Sequence: f.Kind = KindSeq; break;
        case NodeKind::Mapping: f.Kind = KindMap; break;
        case NodeKind::Scalar:
            f.Kind = KindScalar;
            f.Value = seen.value;
            f.Tag = seen.tag;
            break;
        default: return f;
    }
    f.Line = seen.line;
    return f;
}

}  // namespace

errs::Result<Found> Document::Lookup(const Path& path) const {
    if (const Seen* seen = s_->seen(path)) return foundOf(*seen);
    const Node* root = s_->root();
    std::lock_guard<std::mutex> lock(s_->indexMu);
    return lookupPath(root, path, &s_->index);
}

int64_t Document::Len(const Path& path) const {
    if (const Seen* seen = s_->seen(path))
        return seen->found && seen->kind == NodeKind::Sequence ? static_cast<int64_t>(seen->size) : -1;
    const Node* root = s_->root();
    const Node* n = root ? nodeAt(root, path) : nullptr;
    return n && n->isSeq() ? static_cast<int64_t>(n->content().size()) : -1;
}

namespace {

// The editor's whole parse of the state's content.
template <class Op>
errs::Result<Outcome> onDoc(const Doc* doc, std::string_view content, Op op) {
    if (doc) return op(*doc);
    auto d = parse(content);
    if (!d.ok()) return d.error();
    return op(d.value());
}

}  // namespace

errs::Result<Document::Edit> Document::edited(errs::Result<Outcome> o) const {
    if (!o.ok()) return o.error();
    if (!o.value().content) return Edit{*this, false};
    auto s = std::make_shared<State>();
    s->content = std::move(o.value().content);
    s->probes = std::move(o.value().probes);
    s->secret = s_->secret;
    return Edit{Document(std::move(s)), o.value().removed, {}, std::move(o.value().alsoChanged)};
}

errs::Result<Document::Edit> Document::Set(const Path& path, const Value& value) const {
    return edited(onDoc(s_->parsed(), *s_->content, [&](const Doc& d) { return setOn(d, path, value); }));
}

errs::Result<Document::Edit> Document::Unset(const Path& path) const {
    return edited(onDoc(s_->parsed(), *s_->content, [&](const Doc& d) { return unsetOn(d, path); }));
}

errs::Result<Document::Edit> Document::Insert(const Path& path, int64_t at, bool append, const Value& value) const {
    return edited(
        onDoc(s_->parsed(), *s_->content, [&](const Doc& d) { return insertOn(d, path, at, append, value); }));
}

}  // namespace yamlsplice
