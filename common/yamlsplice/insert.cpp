// List element insertion: a new element written in the style of its
// neighbours (dash prefix, indentation units, quoting per key).
#include "yamlsplice/anchors.h"
#include "yamlsplice/errors.h"
#include "yamlsplice/flow.h"
#include "yamlsplice/insert.h"
#include "yamlsplice/literal.h"
#include "yamlsplice/render.h"
#include "yamlsplice/spans.h"
#include "yamlsplice/stream.h"
#include "yamlsplice/verify.h"
#include "yamlsplice/yamlsplice.h"

namespace yamlsplice {

namespace {

// The refusal for a list with no element to learn from. findSeq gives it both for an empty list it
// cannot take on and for a blank value at the end of the path.
errs::Error emptySeqErr(std::string_view label, int line) {
    return errs::Errorf(
        "%w: %s: a lista üres: listát nem hozok létre, és az új elem stílusát a meglévő elemekből tanulom – az első "
        "elemet írd be kézzel",
        ErrUnsupported, location(label, line));
}

// Walks down the path with descend. The callback judges the node at each step: Descend::on goes a
// level deeper, Descend::stop ends the walk with list set, and an error becomes the refusal. Lists
// passed on the way go through checkSeq just like the final one, so an insertion deep inside an
// outer list depends on that list being acceptable too.
errs::Result<const Node*> findSeq(const Doc& d, const Path& path, std::string_view label) {
    if (!d.root) return errs::Errorf("%w: %s: nincs ilyen lista (a fájl üres)", ErrNotScalar, label);
    if (path.empty()) {
        // The empty path is a root list.
        if (isStream(d.root)) return newDocument(static_cast<int>(d.root->content().size()));
        if (!d.root->isSeq()) return errs::Errorf("%w: %s: %s, nem lista", ErrNotScalar, location(label, d.root->line), kindName(d.root));
        if (errs::Error err = checkSeq(d.root, label)) return err;
        return d.root;
    }
    const Node* list = nullptr;
    errs::Error refused = descend(d.root, path, [&](const Descent& s) -> errs::Result<Descend> {
        const Node* node = s.step.value;
        if (!node) return errs::Errorf("%w: %s: nincs ilyen lista", ErrNotScalar, s.label);
        std::string where = location(s.label, s.step.line);
        if (node->isSeq()) {
            // An empty flow list [] takes its first element in the plain style.
            if (node->content().empty() && !(node->flow && flowEditable(node))) return emptySeqErr(s.label, node->line);
            if (errs::Error err = checkSeq(node, s.label)) return err;
            if (!s.last) return Descend::on;
            list = node;
            return Descend::stop;
        }
        if (node->isMap()) {
            if (s.last) return errs::Errorf("%w: %s: %s, nem lista", ErrNotScalar, where, kindName(node));
            return Descend::on;
        }
        // A blank value at the end of the path gets the empty-list refusal, as it has no element
        // to copy. Further up the path it only means that the wanted list is absent.
        if (node->isEmptyValue()) {
            if (s.last) return emptySeqErr(s.label, s.step.line);
            return errs::Errorf("%w: %s: nincs ilyen lista", ErrNotScalar, where);
        }
        if (node->isScalar()) {
            if (s.last) return errs::Errorf("%w: %s: skalár érték, nem lista", ErrNotScalar, where);
            return errs::Errorf("%w: %s: skalár érték, nem szekció", ErrNotScalar, where);
        }
        return errs::Errorf("%w: %s: váratlan csomópont", ErrUnsupported, where);
    });
    if (refused) return refused;
    // list is set only when the last step is a list, so null here means the walk ended without a
    // refusal and without reaching one.
    if (!list) return errs::Errorf("%w: %s: nincs ilyen lista", ErrNotScalar, label);
    return list;
}

// Turns the caller's value into the tree the writers work on. A Raw literal is parsed and may
// bring nested lists and mappings; any other value is normalized and stored in val alone, with the
// remaining fields at their defaults.
errs::Result<RNode> newElem(const Value& value, std::string_view label) {
    if (auto* raw = std::get_if<Raw>(&value.rep())) {
        auto t = parseRaw(raw->text);
        if (!t.ok()) return errs::Errorf("%s: %w", label, t.error());
        auto r = rawTree(t.value().content());
        if (!r.ok()) return errs::Errorf("%s: %w", label, r.error());
        return r;
    }
    auto v = normalize(value);
    if (!v.ok()) return errs::Errorf("%s: %w", label, v.error());
    RNode r;
    r.val = std::move(v).value();
    return r;
}

// The dash line's text before the element: spaces, one hyphen, spaces.
bool elemPrefix(const Doc& d, const Node* e, std::string* out) {
    const std::optional<Line> l = d.lineOf(e->line);
    if (!l) return false;
    // The column counts characters from 1, while the line is cut in bytes, hence the conversion.
    // An element at the very start of its line has no dash before it and fails here.
    long at = runeColToByte(l->text, e->column() - 1);
    if (at <= 0) return false;
    std::string_view p = l->text.substr(0, static_cast<size_t>(at));
    // For "  - name: x" the element starts at byte 4, so p is "  - " and passes. In "- - a" the
    // inner element has "- - " before it, and the second hyphen fails the last test: copying that
    // prefix would open a new outer element as well. An element placed on the line below its dash
    // has only spaces before it and fails too.
    size_t i = p.find_first_not_of(' ');
    if (i == std::string_view::npos || p[i] != '-') return false;
    if (i + 1 >= p.size() || p.find_first_not_of(' ', i + 1) != std::string_view::npos) return false;
    *out = std::string(p);
    return true;
}

// The node at a relative path inside an element, or null.
const Node* relNode(const Node* n, const Path& rel) {
    for (const auto& seg : rel) {
        if (n->isSeq()) {
            int64_t i = 0;
            // The unsigned comparison turns a negative index into a huge one, so a single test
            // covers both ends of the range.
            if (!canonicalIndex(seg, &i) || static_cast<uint64_t>(i) >= n->content().size()) return nullptr;
            n = n->content()[static_cast<size_t>(i)];
        } else if (n->isMap()) {
            const Node* next = nullptr;
            for (size_t j = 0; j + 1 < n->content().size(); j += 2) {
                if (n->content()[j]->isScalar() && n->content()[j]->value() == seg) {
                    next = n->content()[j + 1];
                    break;
                }
            }
            if (!next) return nullptr;
            n = next;
        } else {
            return nullptr;
        }
    }
    return n;
}

// Writes a block-style element into out, line by line. list and index serve only to look up the
// neighbours' quoting, and each line written ends with d.eol, which planInsert relies on when the
// file has no final line break.
struct Writer {
    const Doc& d;
    const Node* list;
    size_t index;
    std::string out;

    // first is everything that precedes the scalar on its line: the dash prefix, or the
    // indentation with "key: ". rel is the scalar's place inside the new element, so its quoting
    // follows the same place in the neighbours.
    errs::Error scalar(const RNode& r, const std::string& first, const Path& rel) {
        std::string text = "null";
        if (!r.null) {
            auto t = render(r.val, neighborStyle(list, index, rel));
            if (!t.ok()) return t.error();
            text = std::move(t).value();
        }
        out += first + text + d.eol;
        return {};
    }

    // first opens the element's first line and rest its later ones; both must have the same width,
    // or the children would not line up. With "  - " and four spaces, {a: 1, b: 2} becomes "  - a:
    // 1" and "    b: 2". A list inside a list stays on the dash line: with "- " and two spaces,
    // [1, 2] gives "- - 1" and "  - 2".
    errs::Error elem(const RNode& r, const std::string& first, const std::string& rest, Path& rel) {
        if (r.kind == RNode::Kind::Scalar) return scalar(r, first, rel);
        if (r.kids.empty()) {
            out += first + (r.kind == RNode::Kind::List ? "[]" : "{}") + d.eol;
            return {};
        }
        for (size_t i = 0; i < r.kids.size(); ++i) {
            const std::string& lead = i == 0 ? first : rest;
            if (r.kind == RNode::Kind::List) {
                rel.push_back(std::to_string(i));
                errs::Error err = elem(r.kids[i], lead + "- ", rest + "  ", rel);
                // rel is shared by the whole recursion, so the segment is taken off before the
                // error is looked at; siblings would otherwise look up their style under a wrong
                // path.
                rel.pop_back();
                if (err) return err;
                continue;
            }
            auto key = renderKey(r.keys[i]);
            if (!key.ok()) return errs::New("a literál egyik kulcsa nem írható ki YAML-be");
            rel.push_back(r.keys[i]);
            errs::Error err = value(r.kids[i], lead + key.value() + ":", rest, rel);
            rel.pop_back();
            if (err) return err;
        }
        return {};
    }

    // Scalars and empty collections stay on the key's line. Other values start on the next line,
    // indented from rest by the document's own unit, which is kept separately for mappings and
    // lists: with rest of four spaces and d.unit 2, a nested mapping starts after six. The first
    // and later lines of such a value share one indentation, since no dash precedes it.
    errs::Error value(const RNode& r, const std::string& head, const std::string& rest, Path& rel) {
        if (r.kind == RNode::Kind::Scalar || r.kids.empty()) return elem(r, head + " ", rest, rel);
        out += head + d.eol;
        std::string ind = rest + std::string(static_cast<size_t>(r.kind == RNode::Kind::Map ? d.unit : d.seqUnit), ' ');
        return elem(r, ind, ind, rel);
    }
};

// Works out where the text goes and what it is, without touching the document. Flow lists are
// handed to flowElem and flowAdd; for block lists, b is the zero-based column of the list, against
// which comments and the list's end are measured.
errs::Result<Edit> planInsert(const Doc& d, const Node* list, size_t index, const RNode& elem,
                              std::string_view label) {
    if (list->flow) {
        auto text = flowElem(list, index, elem);
        if (!text.ok()) return errs::Errorf("%s: %w", label, text.error());
        return flowAdd(d, list, index, text.value(), label);
    }
    long b = list->column() - 1;
    if (b < 0) return errs::Errorf("%w: %s: a lista helye nem azonosítható", ErrUnsupported, location(label, list->line));
    size_t n = list->content().size();
    std::string prefix;
    if (index < n) {
        const Node* target = list->content()[index];
        if (errs::Error err = checkElem(target, label)) return err;
        if (!elemPrefix(d, target, &prefix))
            return errs::Errorf(
                "%w: %s: a %d. elem nem a saját `-` jelének sorában kezdődik, így nem tudom, melyik sor elé szúrjak be",
                ErrUnsupported, location(label, target->line), index);
    } else {
        bool found = false;
        // Appending needs only a pattern for the prefix, not a particular line, so the search runs
        // from the last element backwards until one starts on its dash's line. Inserting before an
        // element has no such choice: that element itself must qualify.
        for (size_t i = n; i-- > 0 && !found;) found = elemPrefix(d, list->content()[i], &prefix);
        if (!found)
            return errs::Errorf(
                "%w: %s: egyik elem sem a saját `-` jelének sorában kezdődik, nincs mintám a behúzáshoz",
                ErrUnsupported, location(label, list->line));
        if (errs::Error err = checkTail(d, list, label)) return err;
    }
    Writer w{d, list, index, {}};
    Path rel;
    // The prefix is ASCII (spaces and a hyphen), so its width is its length.
    if (errs::Error err = w.elem(elem, prefix, std::string(prefix.size(), ' '), rel))
        return errs::Errorf("%s: %w", label, err);
    std::string text = std::move(w.out);
    if (index < n) {
        long line = list->content()[index]->line - 1;
        while (line > 0) {
            std::string_view above = d.lines[static_cast<size_t>(line) - 1].text;
            if (!isComment(above) || indentOf(above) != b) break;
            --line;
        }
        size_t at = d.lines[static_cast<size_t>(line)].start;
        return Edit{at, at, std::move(text)};
    }
    long e = blockEndAt(d, list, list->line - 1, b, true);
    const Line end = d.lines[static_cast<size_t>(e)];
    // Without a final line break the new text would run on from the last line. The break at its
    // end is therefore moved to its front, and the file still ends without one.
    if (!end.hasNL) {
        text.resize(text.size() - d.eol.size());
        text.insert(0, d.eol);
    }
    return Edit{end.full, end.full, std::move(text)};
}

}  // namespace

// Looks at the same relative place in the other elements, nearest first: those before index going
// back, then those from index on. With three elements and index 2 the order is 1, 0, 2. Elements
// that lack the place, or hold a block scalar or a collection there, are passed over; Plain is the
// answer when none is left, as in an empty list.
Style neighborStyle(const Node* list, size_t index, const Path& rel) {
    auto decide = [&](size_t i, Style* s) {
        const Node* n = relNode(list->content()[i], rel);
        if (!n || !n->isScalar() || n->isBlockScalar()) return false;
        *s = styleOf(n);
        return true;
    };
    Style s = Style::Plain;
    for (size_t i = index; i-- > 0;)
        if (decide(i, &s)) return s;
    for (size_t i = index; i < list->content().size(); ++i)
        if (decide(i, &s)) return s;
    return Style::Plain;
}

// Finds the list, builds the element, plans the splice and applies it to a copy of the text. The
// expected tree is built from the original parse and the element, not from the written text, so
// proven has something independent to hold the result against.
errs::Result<Outcome> insertOn(const Doc& d, const Path& path, int64_t index, bool append, const Value& value) {
    if (!path.empty() || !d.root)
        if (errs::Error err = checkPath(path)) return err;
    std::string label = path.empty() ? std::string(rootLabel) : joinPath(path);
    auto found = findSeq(d, path, label);
    if (!found.ok()) return found.error();
    const Node* list = found.value();
    int64_t n = static_cast<int64_t>(list->content().size());
    // Appending overrides whatever index the caller passed. From here on index is the real
    // position, which the expected tree and the path of the new element both need.
    if (append) index = n;
    if (index < 0 || index > n)
        return errs::Errorf("%w: %s: a lista %d elemű, a beszúrási index 0 és %d között lehet", ErrNoIndex,
                            location(label, list->line), n, n);
    auto elem = newElem(value, label);
    if (!elem.ok()) return elem.error();
    auto edit = planInsert(d, list, static_cast<size_t>(index), elem.value(), label);
    if (!edit.ok()) return edit.error();
    std::string out = d.apply(edit.value().start, edit.value().end, edit.value().repl);
    TTree expected = toTree(d.root);
    expectInsert(expected, path, index, tree(expected, elem.value(), list->flow));
    Path at = path;
    at.push_back(std::to_string(index));
    // The probes have the proof record the list and the new element, so that a Document made from
    // this edit can answer Lookup and Len for those two paths without another parse.
    auto o = proven(d, std::move(out), expected, label, false, {Probe{path}, Probe{at}});
    if (o.ok()) o.value().alsoChanged = aliasPaths(d.root, at);
    return o;
}

errs::Result<std::string> Insert(std::string_view data, const Path& path, int64_t at, bool append,
                                 const Value& value) {
    // A non-empty path is checked before parsing, so a bad path is reported even when the data
    // does not parse. The empty path waits for insertOn, which knows whether there is a root.
    if (!path.empty())
        if (errs::Error err = checkPath(path)) return err;
    auto parsed = parse(data);
    if (!parsed.ok()) return parsed.error();
    auto o = insertOn(parsed.value(), path, at, append, value);
    if (!o.ok()) return o.error();
    return std::move(*o.value().content);
}

}  // namespace yamlsplice
