// The proof's reading of a new text: event by event against the expected
// tree, so that an edit of a large file never holds two trees at once.
#include <yaml.h>

#include <algorithm>
#include <new>
#include <string>
#include <unordered_set>

#include "yamlsplice/events.h"
#include "yamlsplice/render.h"
#include "yamlsplice/resolve.h"
#include "yamlsplice/verify.h"

namespace yamlsplice {

namespace {

// The parts of one node event that the comparison looks at.
struct Head {
    NodeKind kind = NodeKind::Scalar;
    TagId tagId = TagId::None;
    std::string_view tag;
    std::string ownTag;  // the text of a tag outside the common ones
    std::string_view value;
    std::string_view anchor;
    bool flow = false;
    bool tagged = false;
    yaml_scalar_style_t style = YAML_ANY_SCALAR_STYLE;
    int line = 0;
};

void setTagId(Head& h, TagId id) {
    h.tagId = id;
    h.tag = tagText(id);
}

// The short tag of an event; fallback when none was written.
void setTag(Head& h, const unsigned char* tag, TagId fallback) {
    if (!tag) {
        setTagId(h, fallback);
        return;
    }
    h.tagged = true;
    std::string_view t = text(tag);
    if (t == "!") {
        setTagId(h, fallback);
        return;
    }
    h.ownTag = shortTag(t);
    h.tagId = tagOf(h.ownTag);
    h.tag = h.tagId == TagId::Own ? std::string_view(h.ownTag) : tagText(h.tagId);
}

// Fills h in place: its tag may refer to its own text.
void headOf(const yaml_event_t& e, Head& h) {
    h.line = static_cast<int>(e.start_mark.line) + 1;
    switch (e.type) {
        case YAML_SCALAR_EVENT: {
            const auto& s = e.data.scalar;
            h.value = std::string_view(reinterpret_cast<const char*>(s.value), s.length);
            h.anchor = text(s.anchor);
            h.style = s.style;
            if (s.tag) setTag(h, s.tag, TagId::Str);
            else setTagId(h, s.style == YAML_PLAIN_SCALAR_STYLE ? plainTag(h.value) : TagId::Str);
            break;
        }
        case YAML_ALIAS_EVENT:
            h.kind = NodeKind::Alias;
            h.value = text(e.data.alias.anchor);
            break;
        case YAML_SEQUENCE_START_EVENT:
            h.kind = NodeKind::Sequence;
            h.anchor = text(e.data.sequence_start.anchor);
            setTag(h, e.data.sequence_start.tag, TagId::Seq);
            h.flow = e.data.sequence_start.style == YAML_FLOW_SEQUENCE_STYLE;
            break;
        default:
            h.kind = NodeKind::Mapping;
            h.anchor = text(e.data.mapping_start.anchor);
            setTag(h, e.data.mapping_start.tag, TagId::Map);
            h.flow = e.data.mapping_start.style == YAML_FLOW_MAPPING_STYLE;
            break;
    }
}

bool sameHead(NodeKind kind, std::string_view tag, std::string_view value, std::string_view anchor, bool flow,
              const Head& a) {
    return kind == a.kind && tag == a.tag && value == a.value && anchor == a.anchor && flow == a.flow;
}

// The same for a node of the text as read, most of whose tags are compared
// by number.
bool sameHead(const Node* b, const Head& a) {
    if (b->kind != a.kind || b->flow != a.flow || b->tagId() != a.tagId) return false;
    if (a.tagId == TagId::Own && b->tag() != a.tag) return false;
    return b->value() == a.value && b->anchor() == a.anchor;
}

// Whether a scalar event decodes to the wanted value, as a parsed node would.
bool sameScalarValue(const Head& h, const Generic& want) {
    Node n;
    NodeExt own;
    const TagId t = h.tagId;
    if (t == TagId::Own || h.value.size() > Node::maxSize) n.extend(&own);
    if (t == TagId::Own) own.tag = h.tag;
    n.setTag(t);
    n.setText(h.value);
    n.tagged = h.tagged;
    n.doubleQuoted = h.style == YAML_DOUBLE_QUOTED_SCALAR_STYLE;
    n.singleQuoted = h.style == YAML_SINGLE_QUOTED_SCALAR_STYLE;
    n.literal = h.style == YAML_LITERAL_SCALAR_STYLE;
    n.folded = h.style == YAML_FOLDED_SCALAR_STYLE;
    return sameValue(&n, want);
}

// An open collection of the new text and what it is compared with: an
// expected node's children, or a parsed node of the text as read standing
// for itself. The probe fields say which probes this collection lies on.
struct Frame {
    const TNode* e = nullptr;
    const Node* before = nullptr;
    size_t next = 0;
    size_t count = 0;
    bool isMap = false;
    std::string anchor;  // usable by aliases once the collection is complete
    unsigned onPath = 0;   // probes whose path passes through here
    unsigned atEnd = 0;    // probes whose path ends here
    unsigned keyHit = 0;   // map: probes whose segment the last key matched
    unsigned keySeen = 0;  // map: probes whose segment a key matched before
    int keyLine = 0;
};

class Matcher {
public:
    Matcher(const TNode* expected, std::vector<Probe>* probes)
        : expected_(expected),
          probes_(probes),
          stream_(expected->kind == NodeKind::Sequence && expected->node && expected->node->stream) {}

    Match run(std::string_view body) {
        Parser parser(body);
        if (!parser.ok) return Match::invalid;
        Event ev;
        bool started = false;
        bool done = false;
        while (!done) {
            if (!ev.next(parser)) return Match::invalid;
            switch (ev.e.type) {
                case YAML_STREAM_END_EVENT:
                    if (stream_ && started) {
                        close();  // the documents' list
                        return differs_ ? Match::differs : Match::same;
                    }
                    if (started) return Match::invalid;
                    return equalTree(expected_, nullptr) ? Match::same : Match::differs;
                case YAML_DOCUMENT_START_EVENT:
                    if (stream_) {
                        // Every document of a stream is an element of one list;
                        // anchors hold within their own document.
                        anchors_.clear();
                        if (!started) openDocuments();
                        started = true;
                        break;
                    }
                    started = true;
                    depth_ = 1;
                    break;
                case YAML_DOCUMENT_END_EVENT:
                    if (!stream_) done = true;
                    break;
                case YAML_SCALAR_EVENT:
                case YAML_ALIAS_EVENT:
                case YAML_SEQUENCE_START_EVENT:
                case YAML_MAPPING_START_EVENT:
                    if (!node(ev.e)) return Match::invalid;
                    break;
                case YAML_SEQUENCE_END_EVENT:
                case YAML_MAPPING_END_EVENT:
                    close();
                    break;
                default:
                    break;
            }
        }
        // A fault on the way to a second document refuses the text; a valid
        // stream of several documents is another text than one document.
        if (!ev.next(parser)) return Match::invalid;
        if (ev.e.type == YAML_DOCUMENT_START_EVENT) return parseRoot(body).ok() ? Match::differs : Match::invalid;
        if (!rootSeen_ && !equalTree(expected_, nullptr)) differs_ = true;
        return differs_ ? Match::differs : Match::same;
    }

private:
    // The list that stands for a stream's documents, as the reader makes it.
    void openDocuments() {
        depth_ = 1;
        Head h;
        h.kind = NodeKind::Sequence;
        setTagId(h, TagId::Seq);
        nodeHead(h);
    }

    // One node event; false when the text is refused.
    bool node(const yaml_event_t& e) {
        Head h;
        headOf(e, h);
        return nodeHead(h);
    }

    bool nodeHead(const Head& h) {
        if (h.kind == NodeKind::Alias && !anchors_.count(std::string(h.value))) return false;
        const bool collection = h.kind == NodeKind::Sequence || h.kind == NodeKind::Mapping;
        if (collection && depth_ > static_cast<size_t>(maxDepth)) return false;
        if (depth_ == 1 && !stream_) {
            // The document's content: the root, or an empty value that
            // stands for no root.
            rootSeen_ = true;
            if (h.kind == NodeKind::Scalar && h.anchor.empty() && h.value.empty() && !h.tagged &&
                h.tagId == TagId::Null && h.style == YAML_PLAIN_SCALAR_STYLE) {
                if (!equalTree(expected_, nullptr)) differs_ = true;
                return true;
            }
        }
        if (h.kind == NodeKind::Scalar && !h.anchor.empty()) anchors_.insert(std::string(h.anchor));
        if (!collection) {
            if (!differs_) compare(h, nullptr);
            probe(h, nullptr);
            return true;
        }
        ++depth_;
        // Set up while its parent is still the innermost frame.
        Frame child;
        if (!differs_) compare(h, &child);
        probe(h, &child);
        child.isMap = h.kind == NodeKind::Mapping;
        child.anchor = std::string(h.anchor);
        frames_.push_back(std::move(child));
        return true;
    }

    // Compares the node with what is expected in its place; for a
    // collection, sets up the frame of its children.
    void compare(const Head& h, Frame* child) {
        const TNode* e = nullptr;
        const Node* b = nullptr;
        if (frames_.empty()) {
            e = expected_;
        } else {
            Frame& f = frames_.back();
            if (f.next >= f.count) {
                differs_ = true;
                return;
            }
            if (f.e) {
                const TSlot& c = f.e->content[f.next];
                e = c.t;
                b = c.t ? nullptr : c.n;
            } else {
                b = f.before->content()[f.next];
            }
        }
        if (b) {
            if (!sameHead(b, h)) differs_ = true;
            else if (child) setUp(child, nullptr, b);
            return;
        }
        if (e->target) {
            if (h.kind != NodeKind::Scalar || h.anchor != e->anchor || !sameScalarValue(h, e->want) ||
                (!e->tag.empty() && h.tag != e->tag))
                differs_ = true;
            return;
        }
        if (!sameHead(e->kind, e->tag, e->value, e->anchor, e->flow, h)) {
            differs_ = true;
            return;
        }
        if (!child) return;
        if (e->expanded) setUp(child, e, nullptr);
        else setUp(child, nullptr, e->node);
    }

    static void setUp(Frame* child, const TNode* e, const Node* b) {
        child->e = e;
        child->before = b;
        child->count = e ? e->content.size() : b->content().size();
    }

    void close() {
        if (frames_.empty()) return;
        Frame& f = frames_.back();
        if (f.next != f.count) differs_ = true;
        for (size_t i = 0; i < probes_->size(); ++i)
            if (f.atEnd & (1u << i)) (*probes_)[i].seen.size = f.next;
        if (!f.anchor.empty()) anchors_.insert(f.anchor);
        frames_.pop_back();
        --depth_;
        advance();
    }

    // One child of the innermost collection is complete.
    void advance() {
        if (!frames_.empty()) ++frames_.back().next;
    }

    // Follows the probes' paths down to this node; a scalar or alias also
    // completes its place in the parent.
    void probe(const Head& h, Frame* child) {
        if (child) {
            child->onPath = 0;
            child->atEnd = 0;
        }
        if (frames_.empty()) {
            // The root lies on every path and is the end of the empty one.
            if (child) child->onPath = (1u << probes_->size()) - 1;
            for (Probe& p : *probes_) {
                if (!p.path.empty()) continue;
                p.seen.found = true;
                p.seen.kind = h.kind;
                p.seen.line = h.line;
                p.seen.tag = std::string(h.tag);
                if (h.kind == NodeKind::Scalar) p.seen.value = std::string(h.value);
            }
            if (child)
                for (size_t i = 0; i < probes_->size(); ++i)
                    if ((*probes_)[i].path.empty()) child->atEnd |= 1u << i;
            return;
        }
        Frame& f = frames_.back();
        const size_t d = frames_.size() - 1;
        // Most collections lie on no probe's path.
        for (size_t i = 0; f.onPath != 0 && i < probes_->size(); ++i) {
            const unsigned bit = 1u << i;
            Probe& p = (*probes_)[i];
            if (!(f.onPath & bit) || d >= p.path.size()) continue;
            bool hit = false;
            int line = h.line;
            if (f.isMap && f.next % 2 == 0) {
                // A key: the value after it is on the path when it matches.
                f.keyHit &= ~bit;
                if (h.kind == NodeKind::Scalar && h.value == p.path[d]) {
                    if (f.keySeen & bit) p.usable = false;
                    f.keySeen |= bit;
                    f.keyHit |= bit;
                }
                if (h.kind == NodeKind::Alias) p.usable = false;  // an alias key may hide a match
            } else if (f.isMap) {
                hit = f.keyHit & bit;
                line = f.keyLine;
            } else {
                int64_t idx = 0;
                hit = canonicalIndex(p.path[d], &idx) && static_cast<uint64_t>(idx) == f.next;
            }
            if (!hit) continue;
            if (h.kind == NodeKind::Alias) {
                p.usable = false;
                continue;
            }
            if (d + 1 < p.path.size()) {
                if (child) child->onPath |= bit;
                continue;
            }
            p.seen.found = true;
            p.seen.kind = h.kind;
            p.seen.line = line;
            p.seen.tag = std::string(h.tag);
            if (h.kind == NodeKind::Scalar) p.seen.value = std::string(h.value);
            else if (child) child->atEnd |= bit;
        }
        if (f.isMap && f.next % 2 == 0) f.keyLine = h.line;
        if (!child) advance();
    }

    const TNode* expected_;
    std::vector<Probe>* probes_;
    std::vector<Frame> frames_;
    std::unordered_set<std::string> anchors_;
    size_t depth_ = 0;  // the document and the open collections
    bool differs_ = false;
    bool rootSeen_ = false;
    bool stream_ = false;  // the expected tree is a stream of several documents
};

}  // namespace

Match matchText(std::string_view body, const TNode* expected, std::vector<Probe>* probes) {
    std::vector<Probe> none;
    if (!probes) probes = &none;
    try {
        Matcher m(expected, probes);
        return m.run(body);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (...) {
        return Match::invalid;
    }
}

}  // namespace yamlsplice
