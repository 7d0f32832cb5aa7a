// The read side: leaves, lookup, path checks and resolution on the model.
#include <algorithm>

#include "editkit/keypath.h"
#include "tomlsplice/model.h"
#include "unicode/utf8.h"

namespace tomlsplice {

errs::Error checkPath(const std::vector<std::string>& path) {
    return editkit::CheckPath(path, editkit::Segments::ValidUTF8);
}

// Ends in one of three ways: found is set, or parent and depth name the last node reached and the
// first segment missing below it, or err tells that the path cannot exist. With a table a that
// lacks b, the path a, b, c gives parent a and depth 1. An empty path finds the root.
Resolved resolve(const Doc& doc, const std::vector<std::string>& path) {
    Resolved r;
    TNode* cur = doc.root;
    for (size_t i = 0; i < path.size(); ++i) {
        TNode* next = nullptr;
        if (cur->kind == KindMap) {
            next = doc.kid(cur, path[i]);
        } else if (cur->kind == KindScalar) {
            // Stops before segment i, so the message names the scalar itself and not the member
            // asked of it.
            std::vector<std::string> upto(path.begin(), path.begin() + static_cast<long>(i));
            r.err = errs::Errorf("%w: %s: skalár érték, nem tábla vagy tömb", ErrNotScalar, loc(upto, cur->line));
            return r;
        } else {
            int64_t idx = 0;
            if (!index(path[i], &idx)) {
                std::vector<std::string> upto(path.begin(), path.begin() + static_cast<long>(i) + 1);
                r.err = errs::Errorf("%w: %s: a szülő tömb, az elemét indexszel kell címezni (0, 1, 2…)",
                                     ErrNotScalar, loc(upto, cur->line));
                return r;
            }
            // An index past the end gives null, so it counts as a missing member of the array and
            // not as an error.
            next = const_cast<TNode*>(cur->element(static_cast<size_t>(idx)));
        }
        if (!next) {
            r.parent = cur;
            r.depth = i;
            return r;
        }
        cur = next;
    }
    r.found = cur;
    return r;
}

namespace {

// A value starts on its key's line; only a multi-line string goes on.
int endLine(const Doc& doc, const TNode* scalar) {
    if (scalar->style != 'M') return scalar->line;
    std::string_view raw = doc.body.substr(scalar->raw0, scalar->raw1 - scalar->raw0);
    return scalar->line + static_cast<int>(std::count(raw.begin(), raw.end(), '\n'));
}

// Walks depth first with one shared path, so each push needs its pop. Empty tables and arrays
// leave no leaf.
void collect(const Doc& doc, const TNode* n, std::vector<std::string>& path, std::vector<Leaf>& out) {
    if (n->kind == KindScalar) {
        out.push_back(Leaf{path, std::string(n->value), n->line, std::string(tagText(n->tag)), endLine(doc, n)});
        return;
    }
    for (const TNode* k = n->first; k; k = k->next) {
        path.push_back(k->segment());
        collect(doc, k, path, out);
        path.pop_back();
    }
}

}  // namespace

std::vector<Leaf> leavesOf(const Doc& doc) {
    std::vector<Leaf> out;
    std::vector<std::string> path;
    collect(doc, doc.root, path, out);
    // Tree order is not text order: [a.b], [c], [a.d] puts both tables of a together. The stable
    // sort keeps the tree order of leaves that share a line.
    std::stable_sort(out.begin(), out.end(), [](const Leaf& a, const Leaf& b) { return a.Line < b.Line; });
    return out;
}

errs::Result<std::vector<Leaf>> Leaves(std::string_view content) {
    auto doc = parse(content, Decode::check);
    if (!doc.ok()) return doc.error();
    return leavesOf(*doc.value());
}

// The path is checked before the parse, so a bad path is reported even when the text is malformed
// too.
errs::Result<Found> Lookup(std::string_view content, const std::vector<std::string>& path) {
    if (auto err = checkPath(path)) return err;
    auto doc = parse(content, Decode::check);
    if (!doc.ok()) return doc.error();
    return lookupIn(*doc.value(), path);
}

// A path that runs through a scalar gives the same empty Found as a missing one; the error of
// resolve is not passed on.
Found lookupIn(const Doc& doc, const std::vector<std::string>& path) {
    Resolved r = resolve(doc, path);
    Found f;
    if (r.err || !r.found) return f;
    f.Kind = r.found->kind;
    f.Line = r.found->line;
    if (f.Kind == KindScalar) {
        f.Value = std::string(r.found->value);
        f.Tag = std::string(tagText(r.found->tag));
    }
    return f;
}

}  // namespace tomlsplice
