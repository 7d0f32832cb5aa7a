// Document: a content parsed once, its edits running on that parse.
#include <mutex>
#include <optional>

#include "yamlsplice/verify.h"
#include "yamlsplice/yamlsplice.h"

namespace yamlsplice {

// The content and the editor's whole parse of it. The result of an edit
// starts with only what its proof saw at the probed paths; the whole parse is
// made when something else is asked.
struct Document::State {
    std::unique_ptr<std::string> content;
    std::vector<Probe> probes;
    mutable std::once_flag once;
    mutable std::optional<Doc> doc;

    const Doc* parsed() const {
        std::call_once(once, [&] {
            if (doc) return;
            auto d = parse(*content);
            if (d.ok()) doc.emplace(std::move(d).value());
        });
        return doc ? &*doc : nullptr;
    }
};

errs::Result<Document> Document::Parse(std::string content) {
    auto s = std::make_shared<State>();
    s->content = std::make_unique<std::string>(std::move(content));
    auto d = parse(*s->content);
    if (!d.ok()) return d.error();
    s->doc.emplace(std::move(d).value());
    return Document(std::move(s));
}

std::string_view Document::content() const { return *s_->content; }

const Node* Document::root() const {
    const Doc* d = s_->parsed();
    return d ? d->root : nullptr;
}

std::optional<Seen> Document::seen(const Path& path) const {
    for (const Probe& p : s_->probes)
        if (p.path == path && p.usable) return p.seen;
    return std::nullopt;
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
    return Edit{Document(std::move(s)), o.value().removed};
}

errs::Result<Document::Edit> Document::Set(const Path& path, const Value& value) const {
    return edited(onDoc(s_->parsed(), *s_->content, [&](const Doc& d) { return setOn(d, path, value); }));
}

errs::Result<Document::Edit> Document::Unset(const Path& path) const {
    return edited(onDoc(s_->parsed(), *s_->content, [&](const Doc& d) { return unsetOn(d, path); }));
}

errs::Result<Document::Edit> Document::Insert(const Path& path, int64_t index, bool append,
                                               const Value& value) const {
    return edited(
        onDoc(s_->parsed(), *s_->content, [&](const Doc& d) { return insertOn(d, path, index, append, value); }));
}

}  // namespace yamlsplice
