// What the proof of an edit expects the new content to hold: the old
// document as the scanner read it, changed by exactly the one edit, and the
// comparison of a stream of reading events with it.
//
// Nothing of the old document is copied: the expectation refers to its nodes
// and to the value tree of what the edit writes. A fault in the scanner's
// reading of the old content stands unchanged in the new content, where the
// independent reader reads it correctly, so the comparison fails.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "jsonsplice/document.h"
#include "jsonsplice/valuetree.h"

namespace jsonsplice {

struct Expected {
    enum class Change {
        none,     // the document itself
        replace,  // node `at` stands replaced by the value
        insert,   // container `at` gains the value (named key) as child `index`
        remove,   // container `at` loses child `index`
        whole,    // the value alone: the document has no part in it
    };

    const Doc* doc = nullptr;
    Change change = Change::none;
    size_t at = noNode;
    size_t index = 0;
    std::string_view key;
    const VTree* value = nullptr;
    size_t valueNode = VTree::none;
    // The node whose subtree is expected; the document's root unless set.
    size_t top = noNode;

    static Expected unchanged(const Doc& doc, size_t top = noNode);
    static Expected replaced(const Doc& doc, size_t node, const VTree& value);
    // The new child is node valueNode of value, named key in an object.
    static Expected inserted(const Doc& doc, size_t container, size_t index, std::string_view key,
                             const VTree& value, size_t valueNode);
    static Expected removed(const Doc& doc, size_t container, size_t index);
    static Expected whole(const VTree& value);
};

// Compares reading events with an expectation as they come, in document
// order, without building a tree of what is read. After a difference it
// takes the remaining events, so that a reader can still tell an invalid
// text apart.
class ExpectMatcher {
public:
    explicit ExpectMatcher(const Expected& want) : want_(want) {}

    // kind: 'b' bool, 'n' number (its exact text), 's' string (decoded),
    // 'z' null (empty text).
    void scalar(char kind, std::string_view text);
    void open(char kind);  // '{' or '['
    // The name of the member whose value comes next.
    void key(std::string_view name);
    void close();

    // The open containers.
    size_t depth() const { return frames_.size(); }
    // The events so far make exactly the expected value.
    bool same() const { return !differs_ && seenRoot_ && frames_.empty(); }

private:
    // A node of the old document, or (inValue) of the edit's value tree;
    // node is none when nothing is expected there.
    struct Ref {
        bool inValue = false;
        size_t node = VTree::none;
    };
    // An open container as read, and what is expected of it.
    struct Frame {
        Ref node;
        size_t next = 0;
        size_t count = 0;
        bool object = false;
    };

    const Expected& want_;
    std::vector<Frame> frames_;
    // The expected value of the member whose name was read last.
    Ref member_;
    bool differs_ = false;
    bool seenRoot_ = false;

    Ref rootRef() const;
    Ref onDoc(size_t n) const;
    char kindOf(Ref r) const;
    std::string_view textOf(Ref r) const;
    size_t countOf(Ref r) const;
    // Child i of container r and its name.
    Ref childOf(Ref r, size_t i, std::string_view* name) const;
    // The next child of the innermost open container and its name.
    Ref nextChild(std::string_view* name);
    // The expected value that starts now.
    Ref expect();
};

// Feeds the subtree of t at node n to the matcher as reading events.
void replay(const VTree& t, size_t n, ExpectMatcher& m);

// The subtree of doc at node equals the subtree of t at node n.
bool sameValue(const Doc& doc, size_t node, const VTree& t, size_t n);

}  // namespace jsonsplice
