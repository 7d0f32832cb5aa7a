// Set and Unset: one splice on the body, proved before it is returned.
#include <algorithm>

#include "editkit/splice.h"
#include "tomlsplice/mlstring.h"
#include "tomlsplice/model.h"
#include "tomlsplice/render.h"
#include "unicode/utf8.h"

namespace tomlsplice {
namespace {

using editkit::Splice;

std::string apply(const Doc& doc, const Splice& sp) { return editkit::Apply(doc.bom, doc.body, sp); }

bool noFinalLF(const Doc& doc) { return !doc.body.empty() && doc.body.back() != '\n'; }

size_t charCount(std::string_view s) {
    size_t n = 0;
    for (char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

// Some key line pads its key with two or more spaces before the '='.
bool aligned(const Doc& doc, const Block& b) {
    for (const KV& kv : doc.kvsOf(b)) {
        std::string_view gap = doc.body.substr(kv.keyEnd, kv.eq - kv.keyEnd);
        if (gap.size() >= 2 && gap.find_first_not_of(' ') == std::string_view::npos) return true;
    }
    return false;
}

// A new key line after the block's last key line, in that line's style.
Splice insertLine(const Doc& doc, int blk, const std::vector<std::string>& keys, const std::string& text) {
    const Block& b = doc.blocks[static_cast<size_t>(blk)];
    std::string key = renderKey(keys);
    std::string indent, before = " ", after = " ";
    if (b.kvN > 0) {
        const KV& m = doc.kvsOf(b).back();
        std::string_view body = doc.body;
        indent.assign(body.substr(m.lineStart, m.start - m.lineStart));
        after.assign(body.substr(m.eq + 1, m.valStart - m.eq - 1));
        if (aligned(doc, b)) {
            size_t col = charCount(body.substr(m.lineStart, m.eq - m.lineStart));
            size_t used = charCount(indent) + charCount(key);
            before.assign(col > used ? col - used : 1, ' ');
        } else {
            before.assign(body.substr(m.keyEnd, m.eq - m.keyEnd));
        }
    }
    std::string line = indent + key + before + "=" + after + text;
    // A file without a final line break keeps ending without one; an empty
    // file gets an ordinary line.
    if (b.contentEnd == doc.body.size() && noFinalLF(doc)) return {b.contentEnd, b.contentEnd, doc.eol + line};
    return {b.contentEnd, b.contentEnd, line + doc.eol};
}

// A new [table] with one key at the end of the file, after a blank line.
Splice appendTable(const Doc& doc, const std::vector<std::string>& table, const std::string& key,
                   const std::string& text) {
    std::string t = "[" + renderKey(table) + "]" + doc.eol + renderKey({key}) + " = " + text;
    size_t end = doc.body.size();
    if (doc.body.empty()) return {end, end, t + doc.eol};
    if (doc.body.back() == '\n') {
        bool gap = !doc.blankLine(doc.lineStart(end - 1));
        return {end, end, (gap ? doc.eol : "") + t + doc.eol};
    }
    bool gap = !doc.blankLine(doc.starts.back());
    return {end, end, doc.eol + (gap ? doc.eol : "") + t};
}

// A new key/value at the end of an inline table's braces, spaced like the
// members before it; into empty braces as { key = value }.
Splice insertMember(const Doc& doc, const Inline& in, const std::vector<std::string>& keys, const std::string& text) {
    const std::string key = renderKey(keys);
    if (in.last < 0) return {in.open + 1u, in.close, " " + key + " = " + text + " "};
    std::string_view body = doc.body;
    const Member& m = doc.members[static_cast<size_t>(in.last)];
    std::string sep = ", ";
    if (m.prev >= 0) {
        const Member& p = doc.members[static_cast<size_t>(m.prev)];
        sep.assign(body.substr(p.end, m.start - p.end));
    }
    std::string line = sep + key;
    line.append(body.substr(m.keyEnd, m.eq - m.keyEnd));
    line += '=';
    line.append(body.substr(m.eq + 1, m.valStart - m.eq - 1));
    return {m.end, m.end, line + text};
}

// A table inside braces takes new keys there: in the braces it is written
// in, or, for a table made by a dotted key inside braces, in the braces of
// that key, continuing it.
Splice insertInline(const Doc& doc, const TNode* table, const std::vector<std::string>& rest, const std::string& text) {
    std::vector<std::string> keys;
    const TNode* written = table;
    for (; written->kvi < 0; written = written->parent) keys.emplace_back(written->seg);
    std::reverse(keys.begin(), keys.end());
    keys.insert(keys.end(), rest.begin(), rest.end());
    return insertMember(doc, doc.inlines[static_cast<size_t>(written->kvi)], keys, text);
}

errs::Result<Splice> insert(const Doc& doc, const TNode* parent, const std::vector<std::string>& path, size_t depth,
                            const std::string& text) {
    std::vector<std::string> rest(path.begin() + static_cast<long>(depth), path.end());
    std::vector<std::string> upto(path.begin(), path.begin() + static_cast<long>(depth) + 1);
    if (parent->kind == KindSeq)
        return errs::Errorf("%w: %s: nincs ilyen indexű elem; tömbelemet a tomlsplice nem hoz létre", ErrNotScalar,
                            loc(upto, parent->line));
    auto tableAtEnd = [&] {
        std::vector<std::string> table = parent->path();
        table.insert(table.end(), rest.begin(), rest.end() - 1);
        return appendTable(doc, table, rest.back(), text);
    };
    switch (parent->origin) {
    case 'd': {
        std::vector<std::string> keys = doc.rel(parent);
        keys.insert(keys.end(), rest.begin(), rest.end());
        return insertLine(doc, parent->tblk, keys, text);
    }
    case 'i':
        if (parent->aotAnc)
            return errs::Errorf("%w: %s: [[…]] elemén belüli, fejléc nélküli táblába nem szúrható be", ErrUnsupported,
                                loc(upto, parent->line));
        return tableAtEnd();
    case 'n':
        return insertInline(doc, parent, rest, text);
    default:
        break;
    }
    if (rest.size() > 1 && parent->origin != 'e' && !parent->aotAnc) return tableAtEnd();
    return insertLine(doc, parent->tblk, rest, text);
}

// Removes the scalar's key line, or its whole header block when that line is
// the block's only content and nothing there is commented.
Splice remove(const Doc& doc, const TNode* n, const TNode** removedTable) {
    const Block& b = doc.blocks[static_cast<size_t>(n->blk)];
    const KV& kv = doc.kvOf(n);
    std::string_view body = doc.body;
    auto takeBreakBefore = [&](size_t& start) {
        if (noFinalLF(doc) && start > 0) {
            --start;
            if (start > 0 && body[start - 1] == '\r') --start;
        }
    };
    if (b.header && b.table->origin == 'h' && b.kvN == 1 && !doc.commentIn(b.start, kv.lineStart) &&
        !doc.commentIn(kv.lineEnd, b.end)) {
        size_t start = b.start;
        if (b.end == body.size()) {
            while (start > 0) {
                size_t prev = doc.lineStart(start - 1);
                if (!doc.blankLine(prev)) break;
                start = prev;
            }
            takeBreakBefore(start);
        }
        *removedTable = b.table;
        return {start, b.end, ""};
    }
    size_t start = kv.lineStart;
    if (kv.lineEnd == body.size()) takeBreakBefore(start);
    return {start, kv.lineEnd, ""};
}

// Removes an inline-table member with the comma that joins it to a
// neighbour; the last one leaves {}.
Splice removeMember(const Doc& doc, const TNode* n) {
    const Member& m = doc.memberOf(n);
    const Inline& in = doc.inlines[static_cast<size_t>(m.braces)];
    if (m.next >= 0) return {m.start, doc.members[static_cast<size_t>(m.next)].start, ""};
    if (m.prev >= 0) return {doc.members[static_cast<size_t>(m.prev)].end, m.end, ""};
    return {in.open + 1u, in.close, ""};
}

errs::Error newValue(const Value& v) {
    if (std::holds_alternative<std::monostate>(v)) return errs::New("a TOML-ban nincs null érték");
    if (std::holds_alternative<uint64_t>(v))
        return errs::Errorf("%w: a TOML egész 64 bites előjeles, ez a szám nem fér el benne",
                            editkit::ErrNotRepresentable);
    if (std::holds_alternative<editkit::Raw>(v)) return errs::Errorf("%w: JSON-literál TOML-fájlba nem írható", ErrUnsupported);
    if (const std::string* s = std::get_if<std::string>(&v); s && !unicode::validUTF8(*s))
        return errs::New("az érték nem érvényes UTF-8");
    return {};
}

SValue semantic(const Value& v) {
    SValue s;
    if (const bool* b = std::get_if<bool>(&v)) {
        s.type = SValue::Bool;
        s.b = *b;
    } else if (const int64_t* i = std::get_if<int64_t>(&v)) {
        s.type = SValue::Int;
        s.i = *i;
    } else if (const double* d = std::get_if<double>(&v)) {
        s.type = SValue::Float;
        s.f = *d;
    } else if (const std::string* t = std::get_if<std::string>(&v)) {
        s.type = SValue::Str;
        s.s = *t;
    }
    return s;
}

errs::Error unreadable(const std::string& label) {
    return errs::Errorf(
        "belső ellenőrzés (%s): a módosított tartalmat a szerkesztő nem tudná újraolvasni; a fájl nem változik", label);
}

}  // namespace

// An edit's outcome: the new content and the model its proof built, which
// refers into it; both null when nothing changed.
struct Outcome {
    std::unique_ptr<std::string> content;
    std::unique_ptr<Doc> model;
    bool removed = false;
    std::string note;
};

namespace {

// The document with the decoder's value of its content, parsing again only
// when the first parse did not keep it.
errs::Result<const Doc*> withValue(const Doc& doc, std::string_view content, std::unique_ptr<Doc>& again) {
    if (doc.decoded == Decode::keep) return &doc;
    auto parsed = parse(content, Decode::keep);
    if (!parsed.ok()) return parsed.error();
    again = std::move(parsed).value();
    return again.get();
}

// The common start of an edit: the checked path's label, the document with
// the decoder's value of its content, and where the path leads in it.
struct Prepared {
    std::string label;
    std::unique_ptr<Doc> again;  // a second parse, when the first kept no value
    const Doc* doc = nullptr;
    Resolved at;
};

// value is checked right after the path, when the edit writes one.
errs::Result<Prepared> prepare(const Doc& parsed, std::string_view content, const Path& path, const Value* value) {
    if (auto err = checkPath(path)) return err;
    Prepared p;
    p.label = joinPath(path);
    if (value)
        if (auto err = newValue(*value)) return errs::Errorf("%s: %w", p.label, err);
    auto valued = withValue(parsed, content, p.again);
    if (!valued.ok()) return valued.error();
    p.doc = valued.value();
    p.at = resolve(*p.doc, path);
    if (p.at.err) return p.at.err;
    return p;
}

errs::Result<Outcome> setProved(const Doc& parsed, std::string_view content, const Path& path, const Value& value) {
    auto prepared = prepare(parsed, content, path, &value);
    if (!prepared.ok()) return prepared.error();
    const auto& [label, again, docPtr, r] = prepared.value();
    const Doc& doc = *docPtr;
    SValue nv = semantic(value);
    Splice sp;
    bool formChanged = false;
    if (const TNode* n = r.found) {
        if (n->kind != KindScalar)
            return errs::Errorf("%w: %s: %s; csak skalár érték írható", ErrNotScalar, loc(path, n->line),
                                kindName(n->kind));
        if (n->tag == ScalarTag::Timestamp)
            return errs::Errorf("%w: %s: dátum/idő érték nem írható", ErrUnsupported, loc(path, n->line));
        if (holds(doc.old, path, nv)) return Outcome{};
        sp = {n->raw0, n->raw1, render(value, n->style)};
        if (const std::string* s = std::get_if<std::string>(&value); s && n->style == 'M')
            sp.text = renderMultiline(doc.body.substr(n->raw0, n->raw1 - n->raw0), *s, doc.eol, &formChanged);
    } else {
        // A key this deep could not be read back by the model.
        if (path.size() > maxKeyDepth) return unreadable(label);
        auto planned = insert(doc, r.parent, path, r.depth, render(value, 0));
        if (!planned.ok()) return planned.error();
        sp = std::move(planned).value();
    }
    Outcome o;
    o.content = std::make_unique<std::string>(apply(doc, sp));
    if (formChanged) o.note = "forma: '''…''' → \"\"\"…\"\"\"";
    auto proved = prove(
        doc, *o.content,
        [&](std::string_view body, int* line) { return decodeAsSet(body, doc.old, path, nv, line); }, label);
    if (!proved.ok()) return proved.error();
    o.model = std::move(proved).value();
    return o;
}

errs::Result<Outcome> unsetProved(const Doc& parsed, std::string_view content, const Path& path) {
    auto prepared = prepare(parsed, content, path, nullptr);
    if (!prepared.ok()) return prepared.error();
    const auto& [label, again, docPtr, r] = prepared.value();
    const Doc& doc = *docPtr;
    if (!r.found) return Outcome{};
    const TNode* n = r.found;
    if (n->kind != KindScalar)
        return errs::Errorf("%w: %s: %s; csak skalár levél törölhető", ErrNotScalar, loc(path, n->line),
                            kindName(n->kind));
    if (n->where == 'a')
        return errs::Errorf("%w: %s: tömbelem nem törölhető (a tömb a felhasználóé)", ErrUnsupported,
                            loc(path, n->line));

    const TNode* removedTable = nullptr;
    Outcome o;
    o.content = std::make_unique<std::string>(
        apply(doc, n->where == 'n' ? removeMember(doc, n) : remove(doc, n, &removedTable)));
    o.removed = true;
    // Whether a table emptied by the removal still stands in the file.
    auto kept = [&](const std::vector<std::string>& table) {
        Resolved t = resolve(doc, table);
        if (t.err || !t.found || t.found->kind != KindMap || t.found == removedTable) return false;
        // A table made by a dotted key, in a block or inside braces, and an
        // implicit one exist only through what lies under them.
        if (t.found->origin == 'n') return t.found->kvi >= 0;
        return t.found->origin != 'd' && t.found->origin != 'i';
    };
    auto proved = prove(
        doc, *o.content,
        [&](std::string_view body, int* line) { return decodeAsUnset(body, doc.old, path, kept, line); }, label);
    if (!proved.ok()) return proved.error();
    o.model = std::move(proved).value();
    return o;
}

// An edit of a text the decoder has not read (the model read its values)
// that fails or changes nothing asks the decoder about it first: a file the
// decoder refuses is named invalid, as a parse with the decoder names it.
errs::Result<Outcome> settled(const Doc& parsed, errs::Result<Outcome> o) {
    if (o.ok() && o.value().content) return o;
    if (auto err = checkDecodes(parsed)) return err;
    return o;
}

errs::Result<Outcome> setOn(const Doc& parsed, std::string_view content, const Path& path, const Value& value) {
    return settled(parsed, setProved(parsed, content, path, value));
}

errs::Result<Outcome> unsetOn(const Doc& parsed, std::string_view content, const Path& path) {
    return settled(parsed, unsetProved(parsed, content, path));
}

}  // namespace

errs::Result<std::string> Set(std::string_view content, const std::vector<std::string>& path, const Value& value) {
    if (auto err = checkPath(path)) return err;
    auto parsed = parse(content);
    if (!parsed.ok()) return parsed.error();
    auto o = setOn(*parsed.value(), content, path, value);
    if (!o.ok()) return o.error();
    if (!o.value().content) return std::string(content);
    return std::move(*o.value().content);
}

errs::Result<UnsetResult> Unset(std::string_view content, const std::vector<std::string>& path) {
    if (auto err = checkPath(path)) return err;
    auto parsed = parse(content);
    if (!parsed.ok()) return parsed.error();
    auto o = unsetOn(*parsed.value(), content, path);
    if (!o.ok()) return o.error();
    if (!o.value().content) return UnsetResult{std::string(content), false};
    return UnsetResult{std::move(*o.value().content), true};
}

// One content and its model, which refers into it.
struct Document::State {
    std::unique_ptr<std::string> content;
    std::unique_ptr<Doc> doc;
};

errs::Result<Document> Document::Parse(std::string content, const editkit::ParseOptions& opts) {
    const bool forEdit = opts.purpose == editkit::Purpose::edit;
    auto s = std::make_shared<State>();
    s->content = std::make_unique<std::string>(std::move(content));
    auto doc = parse(*s->content, forEdit ? Decode::keep : Decode::check);
    if (!doc.ok()) return doc.error();
    s->doc = std::move(doc).value();
    return Document(std::move(s));
}

std::string_view Document::content() const { return *s_->content; }

errs::Result<std::vector<Leaf>> Document::Leaves() const { return leavesOf(*s_->doc); }

errs::Result<Found> Document::Lookup(const std::vector<std::string>& path) const {
    if (auto err = checkPath(path)) return err;
    return lookupIn(*s_->doc, path);
}

errs::Result<Document::Edit> Document::edited(errs::Result<Outcome> o) const {
    if (!o.ok()) return o.error();
    if (!o.value().content) return Edit{*this, false};
    auto s = std::make_shared<State>();
    s->content = std::move(o.value().content);
    s->doc = std::move(o.value().model);
    return Edit{Document(std::move(s)), o.value().removed, std::move(o.value().note)};
}

errs::Result<Document::Edit> Document::Set(const std::vector<std::string>& path, const Value& value) const {
    return edited(setOn(*s_->doc, *s_->content, path, value));
}

errs::Result<Document::Edit> Document::Unset(const std::vector<std::string>& path) const {
    return edited(unsetOn(*s_->doc, *s_->content, path));
}

}  // namespace tomlsplice
