/*
 * Gives the words for kinds and tags, and answers layout questions about a scanned JSON document
 * by reading its nodes and scanning body from a given offset, without changing either.
 */
#include "jsonsplice/document.h"

#include "editkit/keypath.h"

namespace jsonsplice {

std::string_view kindName(Kind k) {
    switch (k) {
        case KindScalar: return "skalár";
        case KindMap: return "objektum";
        case KindSeq: return "tömb";
        default: return "hiányzó érték";
    }
}

std::string_view tagText(Tag t) {
    switch (t) {
        case Tag::Str: return "!!str";
        case Tag::Int: return "!!int";
        case Tag::Float: return "!!float";
        case Tag::Bool: return "!!bool";
        case Tag::Null: return "!!null";
        default: return "";
    }
}

// An object's child begins at its key, not its value. The index is not checked: n must be a
// container and i below children(n).
ChildSpan Doc::childSpan(size_t n, size_t i) const {
    if (nodes[n].kind == KindMap) {
        const Member& m = member(n, i);
        return {m.line, m.keyStart};
    }
    const Node& e = nodes[elem(n, i)];
    return {e.line, e.start};
}

size_t Doc::lineStartOf(size_t off) const {
    size_t i = off;
    while (i > 0 && body[i - 1] != '\n' && body[i - 1] != '\r') --i;
    return i;
}

std::string_view Doc::leadingWS(size_t off) const {
    size_t end = off;
    while (end < body.size() && (body[end] == ' ' || body[end] == '\t')) ++end;
    return body.substr(off, end - off);
}

// In [1, 2] the scan from 2 passes one blank, meets the comma and gives false.
bool Doc::startsLine(size_t start) const {
    size_t i = start;
    while (i > 0 && (body[i - 1] == ' ' || body[i - 1] == '\t')) --i;
    return i == 0 || body[i - 1] == '\n' || body[i - 1] == '\r';
}

// Only the first child counts: an array that breaks the line after its first element is not multi.
// noNode is tested first, as it would index past nodes.
bool Doc::multi(size_t n) const {
    return n != noNode && children(n) > 0 && childSpan(n, 0).line > nodes[n].line;
}

std::string joinPath(const std::vector<std::string>& path, size_t count) { return editkit::JoinPath(path, count); }

std::string loc(std::string_view joinedPath, size_t line) {
    return errs::Sprintf("%s (%d. sor)", joinedPath, line);
}

}  // namespace jsonsplice
