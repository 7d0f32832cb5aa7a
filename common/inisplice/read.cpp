/*
 * Lists and looks up the values of a parsed INI content, and implements Document on top of the
 * same code. The free functions parse on each call, then hand the doc to leavesOf or lookupIn; a
 * Document parses once and passes its stored doc to those two. Edits run through setOn and
 * unsetOn, whose Outcome becomes a new Document. Copies share one const State, so an edit never
 * alters the document it starts from.
 */
#include "inisplice/read.h"

#include <memory>

#include "inisplice/codepage.h"
#include "inisplice/write.h"

#include <unordered_map>

namespace inisplice {
namespace {

// Hashes names the way sameName compares them.
struct FoldedHash {
    // Folds before mixing because names that sameName calls equal must hash equal; otherwise Key
    // and KEY could be counted apart and both pass as unique.
    size_t operator()(std::string_view s) const {
        size_t h = 14695981039346656037ull;
        for (char c : s) {
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        }
        return h;
    }
};
struct FoldedEqual {
    bool operator()(std::string_view a, std::string_view b) const { return sameName(a, b); }
};

// Occurrences of names under ASCII-only case folding. Holds views into the
// document's decoded names.
class NameCount {
public:
    explicit NameCount(size_t expected) { counts_.reserve(expected); }
    void add(std::string_view name) { ++counts_[name]; }
    bool unique(std::string_view name) const {
        auto it = counts_.find(name);
        return it != counts_.end() && it->second == 1;
    }

private:
    std::unordered_map<std::string_view, size_t, FoldedHash, FoldedEqual> counts_;
};

}  // namespace

errs::Result<std::vector<Leaf>> Leaves(std::string_view data, Encoding requested) {
    auto parsed = parse(data, requested);
    if (!parsed.ok()) return parsed.error();
    return leavesOf(parsed.value());
}

std::vector<Leaf> leavesOf(const doc& d) {
    std::vector<line> headers;
    for (size_t i = 0; i < d.lineCount(); ++i)
        if (d.kindOf(i) == lineSection) headers.push_back(d.at(i));
    NameCount sectionNames(headers.size());
    for (const line& h : headers) sectionNames.add(h.name);

    std::vector<Leaf> out;
    std::vector<std::pair<size_t, line>> keys;
    size_t i = 0;
    // Round 0 takes the keys before the first header, round s those under headers[s - 1]: for the
    // lines a=1, [S], b=2, round 0 collects a and round 1 steps over [S] and collects b.
    for (size_t s = 0; s <= headers.size(); ++s) {
        const line* header = s > 0 ? &headers[s - 1] : nullptr;
        if (header) ++i;  // i stands on its header line
        keys.clear();
        for (; i < d.lineCount() && d.kindOf(i) != lineSection; ++i)
            if (d.kindOf(i) == lineKey) keys.emplace_back(i, d.at(i));
        // Skipped only after the scan above, so that i already stands on the next header when the
        // next round steps over it.
        if (header && (header->name.empty() || !sectionNames.unique(header->name))) continue;
        NameCount keyNames(keys.size());
        for (const auto& k : keys) keyNames.add(k.second.name);
        for (auto& [k, l] : keys) {
            // Drops every occurrence, not just the later ones: Port and PORT in one section both
            // go.
            if (!keyNames.unique(l.name)) continue;
            Leaf leaf;
            if (header) leaf.Path.push_back(header->name);
            leaf.Path.push_back(l.name);
            // Only the value is moved out; keyNames still views the names while later keys are
            // checked.
            leaf.Value = std::move(l.value);
            leaf.Line = d.lineNo(k);
            leaf.Tag = "!!str";
            out.push_back(std::move(leaf));
        }
    }
    return out;
}

errs::Result<Found> Lookup(std::string_view data, const Path& path, Encoding requested) {
    // A refused path is reported before any parse error; lookupIn checks again because
    // Document::Lookup reaches it directly.
    if (auto err = checkPath(path)) return err;
    auto parsed = parse(data, requested);
    if (!parsed.ok()) return parsed.error();
    return lookupIn(parsed.value(), path);
}

errs::Result<Found> lookupIn(const doc& d, const Path& path) {
    if (auto err = checkPath(path)) return err;
    if (path.size() > 2) return Found{};
    auto r = d.resolve(path);
    if (!r.ok()) return r.error();
    const resolution& res = r.value();
    if (res.key >= 0) {
        size_t k = static_cast<size_t>(res.key);
        return Found{editkit::KindScalar, d.at(k).value, "!!str", d.lineNo(k)};
    }
    // A two-segment path whose section exists but whose key does not falls through to the empty
    // Found.
    if (path.size() == 1 && res.sec > 0)
        return Found{editkit::KindMap, "", "", d.lineNo(static_cast<size_t>(res.found.header))};
    return Found{};
}

}  // namespace inisplice

namespace inisplice {

// The content and its reading, which refers into it.
struct Document::State {
    // On the heap because d refers into these bytes: a short string keeps its characters inside
    // the object, so moving the string itself would leave d dangling.
    std::unique_ptr<std::string> content;
    doc d;
};

errs::Result<Document> Document::Parse(std::string content, const editkit::ParseOptions& opts) {
    auto s = std::make_shared<State>();
    s->content = std::make_unique<std::string>(std::move(content));
    auto d = parse(*s->content, opts.encoding);
    if (!d.ok()) return d.error();
    s->d = std::move(d).value();
    return Document(std::move(s));
}

std::string_view Document::content() const { return *s_->content; }

Encoding Document::encoding() const { return s_->d.enc; }

std::string Document::text(std::string_view bytes) const { return decode(s_->d.enc, bytes); }

errs::Result<std::vector<Leaf>> Document::Leaves() const { return leavesOf(s_->d); }

errs::Result<Found> Document::Lookup(const Path& path) const { return lookupIn(s_->d, path); }

errs::Result<Document::Edit> Document::edited(errs::Result<Outcome> o) const {
    if (!o.ok()) return o.error();
    // No content means nothing changed, so the result shares this State.
    if (!o.value().content) return Edit{*this, false};
    auto s = std::make_shared<State>();
    s->content = std::move(o.value().content);
    // Stays valid because the line above moved the pointer, not the string it was read from.
    s->d = std::move(o.value().reread);
    return Edit{Document(std::move(s)), o.value().removed};
}

errs::Result<Document::Edit> Document::Set(const Path& path, const Value& value) const {
    const std::string* text = std::get_if<std::string>(&value);
    if (!text) return errs::Errorf("%w: %s: az INI-be csak szöveg írható", ErrUnsupported, label(path));
    return edited(setOn(s_->d, path, *text));
}

errs::Result<Document::Edit> Document::Unset(const Path& path) const { return edited(unsetOn(s_->d, path)); }

}  // namespace inisplice
