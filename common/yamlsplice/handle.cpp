// Document: a content parsed once, its edits running on that parse.
#include <optional>

#include "yamlsplice/verify.h"
#include "yamlsplice/yamlsplice.h"

namespace yamlsplice {

// The content and either the editor's whole parse of it or, for the result of
// an edit, only the tree the proof parsed; an edit of the latter parses the
// content whole first.
struct Document::State {
    std::unique_ptr<std::string> content;
    std::optional<Doc> doc;
    Root proof;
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

const Node* Document::root() const { return s_->doc ? s_->doc->root : s_->proof.root; }

namespace {

// The editor's whole parse of the state's content.
template <class Op>
errs::Result<Outcome> onDoc(const std::optional<Doc>& doc, std::string_view content, Op op) {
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
    s->proof = std::move(o.value().root);
    return Edit{Document(std::move(s)), o.value().removed};
}

errs::Result<Document::Edit> Document::Set(const Path& path, const Value& value) const {
    return edited(onDoc(s_->doc, *s_->content, [&](const Doc& d) { return setOn(d, path, value); }));
}

errs::Result<Document::Edit> Document::Unset(const Path& path) const {
    return edited(onDoc(s_->doc, *s_->content, [&](const Doc& d) { return unsetOn(d, path); }));
}

errs::Result<Document::Edit> Document::Insert(const Path& path, int64_t index, bool append,
                                               const Value& value) const {
    return edited(
        onDoc(s_->doc, *s_->content, [&](const Doc& d) { return insertOn(d, path, index, append, value); }));
}

}  // namespace yamlsplice
