// Proof of every edit: the new text is parsed again and its tree compared
// with the tree of the text as read with exactly the requested change applied.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "errs/errs.h"
#include "yamlsplice/arena.h"
#include "yamlsplice/document.h"
#include "yamlsplice/navigate.h"
#include "yamlsplice/value.h"
#include "yamlsplice/yamlsplice.h"

namespace yamlsplice {

struct TNode;

// A child in a comparison tree: a node made by the expectation, or a parsed
// node standing, unchanged, for its whole subtree. Expanding a large mapping
// costs one slot per child, not one comparison node.
struct TSlot {
    TSlot(TNode* made) : t(made) {}
    TSlot(const Node* parsed) : n(parsed) {}
    TNode* t = nullptr;
    const Node* n = nullptr;
};

// One node of a comparison tree. A node made from a parsed node stands for
// that node's whole subtree until an expectation needs its children
// (expand), so the expected tree costs only the path it changes.
struct TNode {
    NodeKind kind = NodeKind::Scalar;
    std::string_view tag;
    std::string_view value;
    std::string_view anchor;
    bool flow = false;
    std::vector<TSlot> content;  // valid once expanded
    const Node* node = nullptr;  // the parsed node it was made from
    bool expanded = false;
    // Stands for any scalar that decodes to want, with the anchor, and the
    // tag unless empty.
    bool target = false;
    Generic want;
};

// The nodes of a comparison tree and the texts of the nodes made by an
// expectation; addresses stay valid when the tree is moved.
struct TTree {
    Arena<TNode, 256> nodes;
    std::deque<std::string> texts;
    TNode* root = nullptr;

    TNode* add(NodeKind kind, std::string_view tag);
    TNode* wrap(const Node* n);
    // The slot's node, made from its parsed node on first use.
    TNode* at(TSlot& s);
    // Makes the children of a node made from a parsed node available.
    void expand(TNode* n);
    TNode* scalar(std::string_view tag, std::string value);
    TNode* targetFor(Generic want);
    TNode* emptyMap() { return add(NodeKind::Mapping, "!!map"); }
};

// The tree of a root; none is an empty block mapping.
TTree toTree(const Node* root);
// Whether the parsed tree (null: no root) is what the expected tree says.
bool equalTree(const TNode* expected, const Node* actual);

void expectSet(TTree& t, const Path& path, const Generic& want);
// Removes the entry at segment depth; in a flow list the element goes, and a
// flow mapping left empty stays as {}.
void expectUnset(TTree& t, const Path& path, size_t depth);
void expectInsert(TTree& t, const Path& path, int64_t index, TNode* elem);
// The segment as an index into the list, or -1.
long elemAt(const TNode* list, std::string_view segment);

// What one path of a text leads to, as a reader reports it.
struct Seen {
    bool found = false;  // the path leads to a node
    NodeKind kind = NodeKind::Scalar;
    std::string value;  // a scalar's text
    std::string tag;
    int line = 0;     // the line of the path's last key or element
    size_t size = 0;  // a collection's number of children
};

// What the proof saw at one path of the new text, so that the written value
// can be read back without parsing the text again. usable is false when an
// alias or a repeated key lies on the way: a reader then parses the text.
struct Probe {
    Probe() = default;
    explicit Probe(Path at) : path(std::move(at)) {}

    Path path;
    bool usable = true;
    Seen seen;
};

enum class Match { same, differs, invalid };
// Reads a body event by event and compares it with the expected tree as it
// goes, never building a tree of it: invalid when parseRoot would refuse the
// body, differs when its tree would not equal the expected one. Fills the
// probes on the way.
Match matchText(std::string_view body, const TNode* expected, std::vector<Probe>* probes = nullptr);

// Parses the new text (with the document's byte-order mark) and compares.
errs::Error verify(const Doc& d, std::string_view newText, const TTree& expected, std::string_view label,
                   std::vector<Probe>* probes = nullptr);

// An edit's outcome: the new text and what the proof saw at the probed
// paths; no text when nothing changed.
struct Outcome {
    std::unique_ptr<std::string> content;
    std::vector<Probe> probes;
    bool removed = false;
    // Other paths whose value changes with the edit (aliases, merge keys).
    std::vector<Path> alsoChanged;
};

// Set, Unset and Insert on a document already parsed. Set probes the
// path, insertion the list and the new element.
errs::Result<Outcome> setOn(const Doc& d, const Path& path, const Value& value);
errs::Result<Outcome> unsetOn(const Doc& d, const Path& path);
errs::Result<Outcome> insertOn(const Doc& d, const Path& path, int64_t index, bool append, const Value& value);

// The proven outcome of an edit to newText, or why it is refused.
errs::Result<Outcome> proven(const Doc& d, std::string newText, const TTree& expected, std::string_view label,
                             bool removed, std::vector<Probe> probes = {});

}  // namespace yamlsplice
