/*
 * Describes the content an edit should yield and checks reading events against it. The factories
 * note the one change beside references to the scanned document and the value tree. ExpectMatcher
 * walks this in step with the events: open and scalar ask expect for the value due next, and
 * childOf maps its position to an old node or into the value tree. A mismatch stays recorded until
 * same gives the verdict.
 */
#include "jsonsplice/expected.h"

#include <utility>

namespace jsonsplice {

// The document is kept by pointer here, and the other factories keep the value by pointer and the
// key as a view, so these must outlive the result.
Expected Expected::unchanged(const Doc& doc, size_t top) {
    Expected e;
    e.doc = &doc;
    e.top = top == noNode ? doc.root : top;
    return e;
}

Expected Expected::replaced(const Doc& doc, size_t node, const VTree& value) {
    Expected e = unchanged(doc);
    e.change = Change::replace;
    e.at = node;
    e.value = &value;
    e.valueNode = value.root;
    return e;
}

Expected Expected::inserted(const Doc& doc, size_t container, size_t index, std::string_view key,
                            const VTree& value, size_t valueNode) {
    Expected e = unchanged(doc);
    e.change = Change::insert;
    e.at = container;
    e.index = index;
    e.key = key;
    e.value = &value;
    e.valueNode = valueNode;
    return e;
}

Expected Expected::removed(const Doc& doc, size_t container, size_t index) {
    Expected e = unchanged(doc);
    e.change = Change::remove;
    e.at = container;
    e.index = index;
    return e;
}

Expected Expected::whole(const VTree& value) {
    Expected e;
    e.change = Change::whole;
    e.value = &value;
    e.valueNode = value.root;
    return e;
}

// Swaps in the new value for a replaced node. The root and the children taken from the document
// pass through here, so kindOf, textOf and countOf need no case for a replacement.
ExpectMatcher::Ref ExpectMatcher::onDoc(size_t n) const {
    if (n == noNode) return {};
    if (want_.change == Expected::Change::replace && n == want_.at) return {true, want_.valueNode};
    return {false, n};
}

ExpectMatcher::Ref ExpectMatcher::rootRef() const {
    if (want_.change == Expected::Change::whole) return {true, want_.valueNode};
    return onDoc(want_.top);
}

char ExpectMatcher::kindOf(Ref r) const {
    if (r.inValue) return want_.value->nodes[r.node].kind;
    const Node& n = want_.doc->node(r.node);
    if (n.kind == KindMap) return '{';
    if (n.kind == KindSeq) return '[';
    switch (n.tag) {
        case Tag::Str: return 's';
        case Tag::Bool: return 'b';
        case Tag::Null: return 'z';
        default: return 'n';
    }
}

std::string_view ExpectMatcher::textOf(Ref r) const {
    if (r.inValue) return want_.value->str(r.node);
    // A value tree keeps null without text.
    if (want_.doc->node(r.node).tag == Tag::Null) return {};
    return want_.doc->value(r.node);
}

size_t ExpectMatcher::countOf(Ref r) const {
    if (r.inValue) return want_.value->nodes[r.node].count;
    size_t count = want_.doc->children(r.node);
    if (r.node == want_.at) {
        if (want_.change == Expected::Change::insert) ++count;
        if (want_.change == Expected::Change::remove) --count;
    }
    return count;
}

// Here i counts in the new content and must be below countOf. With old elements a, b, c, an insert
// at 1 gives a, the value, b, c for positions 0 to 3; a removal at 1 gives a, c for 0 and 1.
ExpectMatcher::Ref ExpectMatcher::childOf(Ref r, size_t i, std::string_view* name) const {
    if (r.inValue) {
        *name = want_.value->key(r.node, i);
        return {true, want_.value->kid(r.node, i)};
    }
    const Doc& doc = *want_.doc;
    if (r.node == want_.at) {
        if (want_.change == Expected::Change::insert) {
            if (i == want_.index) {
                *name = want_.key;
                return {true, want_.valueNode};
            }
            if (i > want_.index) --i;
        } else if (want_.change == Expected::Change::remove && i >= want_.index) {
            ++i;
        }
    }
    if (doc.node(r.node).kind == KindMap) {
        const Member& m = doc.member(r.node, i);
        *name = doc.key(m);
        return onDoc(m.val);
    }
    *name = {};
    return onDoc(doc.elem(r.node, i));
}

// Gives an empty Ref when more children arrive than expected or the container itself had no
// counterpart; the value then counts as a difference.
ExpectMatcher::Ref ExpectMatcher::nextChild(std::string_view* name) {
    Frame& f = frames_.back();
    if (f.node.node == VTree::none || f.next >= f.count) return {};
    return childOf(f.node, f.next++, name);
}

// Members are compared by position, so a changed order is a difference. A wrong name only empties
// member_; the difference is recorded when the value arrives.
void ExpectMatcher::key(std::string_view name) {
    std::string_view want;
    member_ = nextChild(&want);
    if (want != name) member_ = {};
}

ExpectMatcher::Ref ExpectMatcher::expect() {
    if (frames_.empty()) {
        if (seenRoot_) return {};
        seenRoot_ = true;
        return rootRef();
    }
    // A member's value was looked up by its name.
    if (frames_.back().object) return std::exchange(member_, {});
    std::string_view unused;
    return nextChild(&unused);
}

void ExpectMatcher::scalar(char kind, std::string_view text) {
    const Ref r = expect();
    if (r.node == VTree::none || kindOf(r) != kind || textOf(r) != text) differs_ = true;
}

void ExpectMatcher::open(char kind) {
    Ref r = expect();
    if (r.node == VTree::none || kindOf(r) != kind) {
        differs_ = true;
        // The unmatched container still gets a frame, so that its close finds a partner and the
        // events inside it are taken without a counterpart.
        r = {};
    }
    frames_.push_back(Frame{r, 0, r.node == VTree::none ? 0 : countOf(r), kind == '{'});
}

// Needs an open frame. Children still due now were missing from what was read.
void ExpectMatcher::close() {
    const Frame f = frames_.back();
    frames_.pop_back();
    if (f.node.node != VTree::none && f.next != f.count) differs_ = true;
}

// Keeps its own stack, so deep nesting does not use up the call stack. {"a":[1]} becomes open, key
// a, open, scalar 1, close, close.
void replay(const VTree& t, size_t n, ExpectMatcher& m) {
    if (n == VTree::none) return;
    struct Frame {
        size_t node;
        size_t next;
    };
    std::vector<Frame> stack;
    size_t cur = n;
    for (;;) {
        const VNode& v = t.nodes[cur];
        if (v.kind == '{' || v.kind == '[') {
            m.open(v.kind);
            stack.push_back(Frame{cur, 0});
        } else {
            m.scalar(v.kind, t.str(cur));
        }
        // Closes the finished containers and moves to the next child.
        cur = VTree::none;
        while (!stack.empty()) {
            Frame& f = stack.back();
            if (f.next < t.nodes[f.node].count) {
                if (t.nodes[f.node].kind == '{') m.key(t.key(f.node, f.next));
                cur = t.kid(f.node, f.next++);
                break;
            }
            m.close();
            stack.pop_back();
        }
        if (cur == VTree::none) return;
    }
}

bool sameValue(const Doc& doc, size_t node, const VTree& t, size_t n) {
    // Settled first because unchanged would take noNode for the root: two absent nodes are equal,
    // one alone is not.
    if (node == noNode || n == VTree::none) return node == noNode && n == VTree::none;
    const Expected want = Expected::unchanged(doc, node);
    ExpectMatcher m(want);
    replay(t, n, m);
    return m.same();
}

}  // namespace jsonsplice
