/*
 * Decides whether an edit of a YAML text changed just what was asked, by comparing what the texts
 * mean and not how they are written. Builder turns libyaml's events into a graph of nodes in which
 * an alias shares its anchor's node, and the Reading owns those nodes. Expect derives from the old
 * graph the trees that the change may lead to, copying nodes and leaving the old ones as they are.
 * Canon writes a graph as one string, and checkEdit looks for an expected string equal to that of
 * the new text. Path steps go through step and merge keys through members, so both sides follow
 * the same rules.
 */
#include "support/yamlmeaning.h"

#include <yaml.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <unordered_map>

namespace yamlmeaning {

namespace {

// Stands between kind and value in a scalar's canon, so the text 12 and the number 12 stay
// different: str, sep, 12 against int, sep, 12.
constexpr char sep = '\x1f';
// Nested aliases can make a small text expand exponentially, so Canon gives up after this many
// visits.
constexpr int visitBudget = 200000;
// Bounds the recursion of Canon, which then has no answer, and of substitute, which then leaves
// the deeper nodes as they are.
constexpr int depthLimit = 1000;

std::string meaning(std::string_view kind, std::string_view value) {
    std::string m(kind);
    m += sep;
    m += value;
    return m;
}

// Below base 16 the digits are a run from 0: base 8 accepts 0 to 7, base 2 only 0 and 1.
bool isDigitIn(char c, int base) {
    if (base == 16) return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    return c >= '0' && c < static_cast<char>('0' + base);
}

// Expects a character that isDigitIn has accepted. Lower case is tested first because it lies
// above upper case in ASCII: f gives 15, F too.
int digitOf(char c) {
    if (c >= 'a') return c - 'a' + 10;
    if (c >= 'A') return c - 'A' + 10;
    return c - '0';
}

// An integer: optional sign, then decimal digits or a 0x, 0o or 0b prefix and
// its digits, with _ between digits.
std::optional<std::string> intMeaning(std::string_view s) {
    bool neg = false;
    if (!s.empty() && (s[0] == '-' || s[0] == '+')) {
        neg = s[0] == '-';
        s.remove_prefix(1);
    }
    int base = 10;
    // A bare 0x is too short for a prefix, stays in base 10 and fails at its x. A leading zero
    // alone is no prefix: 0755 is the decimal 755.
    if (s.size() > 2 && s[0] == '0') {
        char p = s[1];
        base = (p == 'x' || p == 'X') ? 16 : (p == 'o' || p == 'O') ? 8 : (p == 'b' || p == 'B') ? 2 : 10;
        if (base != 10) s.remove_prefix(2);
    }
    // Refuses a trailing underscore and a leading one in decimal, so _1 stays text. After a prefix
    // a leading one passes: 0x_1f is 31.
    if (s.empty() || s.back() == '_' || (base == 10 && s[0] == '_')) return std::nullopt;
    unsigned __int128 v = 0;
    bool big = false;
    std::string digits;
    for (char c : s) {
        if (c == '_') continue;
        if (!isDigitIn(c, base)) return std::nullopt;
        digits += c;
        // Tested before the multiplication: up to a 64th of the range, v * 16 + 15 still fits.
        // Once big is set, v may wrap around, since the digits are then used instead.
        if (v > (~static_cast<unsigned __int128>(0)) / 64) big = true;
        v = v * static_cast<unsigned>(base) + static_cast<unsigned>(digitOf(c));
    }
    if (digits.empty()) return std::nullopt;
    // Too large to convert, so the digits stand for the number. The base is part of the text,
    // hence a hexadecimal and a decimal spelling of one such number count as different.
    if (big) return std::string(neg ? "-" : "") + "big" + std::to_string(base) + ":" + digits;
    std::string out;
    if (v == 0) out = "0";
    // std::to_string does not take 128-bit integers. For 0x1F the loop puts 1 and then 3 in front,
    // giving 31.
    while (v > 0) {
        out.insert(out.begin(), static_cast<char>('0' + static_cast<int>(v % 10)));
        v /= 10;
    }
    // A negative zero means the same as zero.
    if (neg && out != "0") out.insert(out.begin(), '-');
    return out;
}

// Seventeen significant digits tell any two different doubles apart, so equal text means equal
// value: 1.0 and 1e0 both give 1. Negative zero becomes 0, and the special values get fixed names
// because printf may spell them otherwise.
std::string floatText(double d) {
    if (std::isnan(d)) return "nan";
    if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
    if (d == 0) return "0";
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", d);
    return buf;
}

// A float of the core schema: [-+]? (.digits | digits(.digits?)?) exponent?,
// or the infinities and not-a-number in their three spellings.
std::optional<std::string> floatMeaning(std::string_view s) {
    std::string_view body = s;
    bool neg = false;
    if (!body.empty() && (body[0] == '-' || body[0] == '+')) {
        neg = body[0] == '-';
        body.remove_prefix(1);
    }
    if (body == ".inf" || body == ".Inf" || body == ".INF") return neg ? "-inf" : "inf";
    // Unlike the infinities, not-a-number takes no sign; the equal sizes show that none was
    // removed.
    if ((body == ".nan" || body == ".NaN" || body == ".NAN") && body.size() == s.size()) return "nan";
    size_t i = 0;
    auto digits = [&] {
        size_t from = i;
        while (i < body.size() && body[i] >= '0' && body[i] <= '9') ++i;
        return i - from;
    };
    size_t whole = digits();
    size_t frac = 0;
    if (i < body.size() && body[i] == '.') {
        ++i;
        frac = digits();
    } else if (whole == 0) {
        return std::nullopt;
    }
    // At least one digit must stand beside the dot: 1. and .5 are floats, a lone dot is text.
    if (whole == 0 && frac == 0) return std::nullopt;
    if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
        ++i;
        if (i < body.size() && (body[i] == '-' || body[i] == '+')) ++i;
        if (digits() == 0) return std::nullopt;
    }
    if (i != body.size()) return std::nullopt;
    // The shape is checked by now, so strtod gets the whole text with its sign. A value beyond the
    // range of double, such as 1e999, becomes inf and equals .inf.
    return floatText(std::strtod(std::string(s).c_str(), nullptr));
}

// yyyy-mm-dd, optionally followed by a time: [Tt] or blanks, hh:mm:ss,
// fraction and zone optional.
bool isTimestamp(std::string_view s) {
    // Checks the shape only, so a month 13 passes. The index i is shared by the two helpers, each
    // of which moves it past what it accepts.
    size_t i = 0;
    auto digits = [&](size_t least, size_t most) {
        size_t from = i;
        while (i < s.size() && i - from < most && s[i] >= '0' && s[i] <= '9') ++i;
        return i - from >= least;
    };
    auto take = [&](char c) {
        if (i < s.size() && s[i] == c) return ++i, true;
        return false;
    };
    if (!digits(4, 4) || !take('-') || !digits(1, 2) || !take('-') || !digits(1, 2)) return false;
    // A date alone needs two-digit month and day, ten characters in all: 2024-1-2 is text, but
    // 2024-1-2 3:04:05 is a timestamp.
    if (i == s.size()) return i == 10;
    if (s[i] == 'T' || s[i] == 't') {
        ++i;
    } else {
        size_t from = i;
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        if (i == from) return false;
    }
    if (!digits(1, 2) || !take(':') || !digits(2, 2) || !take(':') || !digits(2, 2)) return false;
    // The digits after the dot may be missing, so the result is not looked at.
    if (take('.')) digits(0, 64);
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    if (i == s.size()) return true;
    if (take('Z')) return i == s.size();
    if (!take('+') && !take('-')) return false;
    if (!digits(1, 2)) return false;
    // The zone is one or two digits, then optionally a colon and two more: +1 and +01:30 pass,
    // while +0130 leaves 30 over and fails below.
    if (take(':') && !digits(2, 2)) return false;
    return i == s.size();
}

// Resolves an untagged plain scalar. The order counts: floatMeaning would accept 12 as well, so
// integers are tried first. Words such as yes and no match nothing here and stay text. A timestamp
// keeps its spelling, so two spellings of one moment differ.
std::string plainMeaning(std::string_view s) {
    if (s.empty() || s == "~" || s == "null" || s == "Null" || s == "NULL") return meaning("null", "");
    if (s == "true" || s == "True" || s == "TRUE") return meaning("bool", "true");
    if (s == "false" || s == "False" || s == "FALSE") return meaning("bool", "false");
    if (auto i = intMeaning(s)) return meaning("int", *i);
    if (auto f = floatMeaning(s)) return meaning("float", *f);
    if (isTimestamp(s)) return meaning("timestamp", s);
    if (s == "<<") return meaning("merge", "");
    return meaning("str", s);
}

// Brings the long form of a core tag to the short one, so tag:yaml.org,2002:int becomes !!int.
// Other tags stay whole, and a missing tag becomes empty.
std::string shortTag(const yaml_char_t* tag) {
    if (!tag) return {};
    std::string t(reinterpret_cast<const char*>(tag));
    static const std::string core = "tag:yaml.org,2002:";
    if (t.compare(0, core.size(), core) == 0) return "!!" + t.substr(core.size());
    return t;
}

// Builds the tree from the parser's events; anchors are registered when
// their node is complete, so an alias inside its own anchor's node fails.
class Builder {
public:
    // The nodes are made in the pool of r, so they outlive the Builder.
    explicit Builder(const Reading& r) : r_(r) {}

    // False with error set when the event cannot be placed.
    bool event(const yaml_event_t& e, std::string* error) {
        switch (e.type) {
            case YAML_DOCUMENT_START_EVENT:
                // Anchors hold for one document; an alias cannot reach back into the previous one.
                anchors_.clear();
                return true;
            case YAML_SCALAR_EVENT: {
                Node n;
                n.text.assign(reinterpret_cast<const char*>(e.data.scalar.value), e.data.scalar.length);
                n.tag = shortTag(e.data.scalar.tag);
                // Whether the scalar is plain matters only without a tag: then 12 is a number and
                // a quoted 12 is text.
                n.canon = scalarMeaning(n.tag, n.text, e.data.scalar.style == YAML_PLAIN_SCALAR_STYLE);
                n.style = styleOf(e.data.scalar.style);
                // Block scalars span lines by nature, so only plain and quoted ones are marked.
                n.multiline = e.start_mark.line != e.end_mark.line && n.style != '|' && n.style != '>';
                n.anchored = e.data.scalar.anchor != nullptr;
                return place(r_.make(std::move(n)), false, text(e.data.scalar.anchor));
            }
            case YAML_SEQUENCE_START_EVENT:
                open(Node::Kind::Seq, e.data.sequence_start.tag, e.data.sequence_start.anchor,
                     e.data.sequence_start.style == YAML_FLOW_SEQUENCE_STYLE, e.start_mark.line);
                return true;
            case YAML_MAPPING_START_EVENT:
                open(Node::Kind::Map, e.data.mapping_start.tag, e.data.mapping_start.anchor,
                     e.data.mapping_start.style == YAML_FLOW_MAPPING_STYLE, e.start_mark.line);
                return true;
            case YAML_SEQUENCE_END_EVENT:
            case YAML_MAPPING_END_EVENT: {
                // The frame comes off first, so that place sees the enclosing collection on top.
                // libyaml sends balanced events, so an end has a frame to close.
                Frame f = std::move(stack_.back());
                stack_.pop_back();
                f.node->multiline = f.node->flow && e.end_mark.line != f.line;
                if (f.haveKey) return *error = "a mapping ends after a key", false;
                return place(f.node, false, f.anchor.empty() ? nullptr : f.anchor.c_str());
            }
            case YAML_ALIAS_EVENT: {
                // The alias gets the anchor's own node, not a copy. This sharing lets checkEdit
                // work out what a change at the anchor does to its aliases.
                auto a = anchors_.find(text(e.data.alias.anchor));
                if (a == anchors_.end()) return *error = "an alias of an unknown anchor", false;
                return place(a->second, true, nullptr);
            }
            default:
                return true;
        }
    }

    const std::vector<const Node*>& documents() const { return docs_; }

private:
    // A collection that is still open. For a mapping, key and haveKey hold a key until its value
    // arrives; line is where the collection began, to tell whether it spans lines.
    struct Frame {
        Node* node;
        std::string anchor;
        size_t line = 0;
        const Node* key = nullptr;
        bool haveKey = false;
    };

    // Yields the character that introduces the style, and 0 for a plain scalar.
    static char styleOf(yaml_scalar_style_t s) {
        switch (s) {
            case YAML_LITERAL_SCALAR_STYLE:
                return '|';
            case YAML_FOLDED_SCALAR_STYLE:
                return '>';
            case YAML_SINGLE_QUOTED_SCALAR_STYLE:
                return '\'';
            case YAML_DOUBLE_QUOTED_SCALAR_STYLE:
                return '"';
            default:
                return 0;
        }
    }

    void open(Node::Kind kind, const yaml_char_t* tag, const yaml_char_t* anchor, bool flow, size_t line) {
        Node n;
        n.kind = kind;
        n.flow = flow;
        n.anchored = anchor != nullptr;
        n.tag = shortTag(tag);
        // An explicit !!map or !!seq says no more than the brackets or dashes do, so it leaves
        // canon empty as if untagged. Another tag is part of the meaning.
        if (n.tag != "!!map" && n.tag != "!!seq") n.canon = n.tag;
        const char* a = text(anchor);
        stack_.push_back(Frame{r_.make(std::move(n)), a ? a : "", line});
    }

    static const char* text(const yaml_char_t* s) { return reinterpret_cast<const char*>(s); }

    // Puts a complete node where it belongs: as a document's root, a sequence element, or in turn
    // a mapping's key and value. For a: 1 the first call keeps a in the frame and the second adds
    // the pair. The alias flag kept is that of the value. An anchor name used again replaces the
    // earlier one.
    bool place(const Node* n, bool alias, const char* anchor) {
        if (anchor) anchors_[anchor] = n;
        if (stack_.empty()) {
            docs_.push_back(n);
            return true;
        }
        Frame& f = stack_.back();
        if (f.node->kind == Node::Kind::Seq) {
            f.node->children.push_back(Child{nullptr, n, alias});
        } else if (!f.haveKey) {
            f.key = n;
            f.haveKey = true;
        } else {
            f.node->children.push_back(Child{f.key, n, alias});
            f.haveKey = false;
        }
        return true;
    }

    const Reading& r_;
    std::vector<Frame> stack_;
    std::map<std::string, const Node*> anchors_;
    std::vector<const Node*> docs_;
};

// Compares the meaning, so a quoted << is an ordinary key.
bool isMergeKey(const Node* k) { return k && k->kind == Node::Kind::Scalar && k->canon == meaning("merge", ""); }

// Accepts one spelling per index: 0 and 12, but not 01, +1 or an empty segment. Nine digits at
// most keep v from overflowing.
bool canonicalIndex(std::string_view seg, size_t* out) {
    if (seg.empty() || seg.size() > 9 || (seg.size() > 1 && seg[0] == '0')) return false;
    size_t v = 0;
    for (char c : seg) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<size_t>(c - '0');
    }
    *out = v;
    return true;
}

// One step down: the child of n that seg names. found false when there is
// none; ambiguous when a key occurs twice.
struct Step {
    bool found = false;
    bool ambiguous = false;
    size_t index = 0;  // a sequence element's index or an own entry's
    Member member{};
    // True when the entry stands in the node itself, which makes index valid; false when a merge
    // key brings it.
    bool own = false;
};

// Keys are matched by their text, not their meaning, so segment 1 finds both the number 1 and a
// quoted 1. A mapping that has both is ambiguous, since a path cannot say which is meant.
Step step(const Node* n, const std::string& seg) {
    Step s;
    if (!n) return s;
    if (n->kind == Node::Kind::Seq) {
        size_t i = 0;
        if (!canonicalIndex(seg, &i) || i >= n->children.size()) return s;
        const Child& c = n->children[i];
        s.found = s.own = true;
        s.index = i;
        s.member = Member{nullptr, c.value, c.alias};
        return s;
    }
    if (n->kind != Node::Kind::Map) return s;
    for (size_t i = 0; i < n->children.size(); ++i) {
        const Child& c = n->children[i];
        if (c.key->kind != Node::Kind::Scalar || c.key->text != seg) continue;
        if (s.found) return s.ambiguous = true, s;
        s.found = s.own = true;
        s.index = i;
        s.member = Member{c.key, c.value, c.alias};
    }
    // An own entry hides a merged one of the same name, so the merged members are looked at only
    // without one.
    if (s.found) return s;
    // The members include the own entries again, but none of those matched above, so a hit here
    // comes from a merge.
    for (const Member& m : members(n)) {
        if (m.key->kind != Node::Kind::Scalar || m.key->text != seg) continue;
        if (s.found) return s.ambiguous = true, s;
        s.found = true;
        s.member = m;
    }
    return s;
}

// Writes a graph as a string that does not depend on style, on the order of keys or on whether a
// node was reached through an alias. Canon texts carry their length, so they cannot run into their
// neighbours: the number 1 is S5: and then int, sep, 1. visits_ adds up over the whole walk, so a
// new tree needs a new object.
class Canon {
public:
    std::optional<std::string> of(const Node* n, int depth = 0) {
        if (++visits_ > visitBudget || depth > depthLimit) return std::nullopt;
        if (n->kind == Node::Kind::Scalar) return "S" + std::to_string(n->canon.size()) + ":" + n->canon;
        std::string tag = "T" + std::to_string(n->canon.size()) + ":" + n->canon;
        if (n->kind == Node::Kind::Seq) {
            std::string out = "[" + tag;
            for (const Child& c : n->children) {
                auto v = of(c.value, depth + 1);
                if (!v) return std::nullopt;
                out += *v;
            }
            return out + "]";
        }
        std::vector<std::string> entries;
        // The members hold the merge key itself beside what it brings, so a mapping with a merge
        // key does not equal one with the same entries written out.
        for (const Member& m : members(n)) {
            auto k = of(m.key, depth + 1);
            auto v = k ? of(m.value, depth + 1) : std::nullopt;
            if (!v) return std::nullopt;
            entries.push_back(*k + "=" + *v);
        }
        // The order of keys carries no meaning in YAML, so the sorted entries make reordered
        // mappings equal.
        std::sort(entries.begin(), entries.end());
        std::string out = "{" + tag;
        for (const auto& e : entries) out += e;
        return out + "}";
    }

private:
    int visits_ = 0;
};

// The expected trees of one change.
class Expect {
public:
    // Keeps references only: the Reading and the Change must outlive this object. New nodes go
    // into the pool of the Reading.
    Expect(const Reading& r, const Change& c) : r_(r), c_(c) {}

    // The value node a Set writes in place of old (null when there is none).
    const Node* newScalar(const Node* old) const {
        Node n;
        n.text = c_.value.text;
        // An explicit tag on the old scalar stays in the text and decides the new meaning: setting
        // 7 over a value tagged !!str gives the text 7, whatever kind was asked for.
        n.tag = old && old->kind == Node::Kind::Scalar && !old->tag.empty() ? old->tag : "";
        n.canon = scalarMeaning(n.tag.empty() ? c_.value.tag : n.tag, n.text, false);
        return r_.make(std::move(n));
    }

    // The container changed by the operation at its end: n is the node at
    // the path (Insert) or at the path's parent (Unset). Null when the
    // change does not fit; *wrong then says the change can never be right.
    const Node* changeAtEnd(const Node* n, bool* wrong) const {
        Node copy = *n;
        if (c_.op == Change::Op::Insert) {
            if (n->kind != Node::Kind::Seq) return nullptr;
            // An index equal to the number of elements is allowed and inserts after the last one.
            if (!c_.append && (c_.at < 0 || static_cast<uint64_t>(c_.at) > n->children.size())) return nullptr;
            size_t at = c_.append ? n->children.size() : static_cast<size_t>(c_.at);
            copy.children.insert(copy.children.begin() + static_cast<std::ptrdiff_t>(at),
                                 Child{nullptr, newScalar(nullptr), false});
            return r_.make(std::move(copy));
        }
        Step s = step(n, c_.path.back());
        if (!s.found || s.ambiguous) return nullptr;
        if (!s.own) {
            *wrong = true;  // a merge key brings it: no edit of this mapping removes it
            return nullptr;
        }
        copy.children.erase(copy.children.begin() + static_cast<std::ptrdiff_t>(s.index));
        return r_.make(std::move(copy));
    }

    // The node below the path's last step for Set, the container the change
    // works in for Unset and Insert.
    size_t targetDepth() const { return c_.op == Change::Op::Unset ? c_.path.size() - 1 : c_.path.size(); }

    // n (at depth) with only the change, copying the nodes along the path.
    const Node* along(const Node* n, size_t depth, bool* wrong) const {
        // The recursion ends here. A Set needs no old node, but takes over the tag of one that is
        // there.
        if (depth == targetDepth()) return c_.op == Change::Op::Set ? newScalar(n) : changeAtEnd(n, wrong);
        const std::string& seg = c_.path[depth];
        Step s = step(n, seg);
        if (s.ambiguous) return nullptr;
        if (!s.found && c_.op == Change::Op::Set && n && n->kind == Node::Kind::Map) return added(n, depth);
        // A Set of a.b where a has no value expects a to become a mapping with b in it.
        if (!s.found && c_.op == Change::Op::Set && n && n->canon == scalarMeaning("!!null", "", false)) {
            Node empty;  // an empty value takes the new mapping
            empty.kind = Node::Kind::Map;
            return added(r_.make(std::move(empty)), depth);
        }
        if (!s.found) return nullptr;
        // An override beside a merge key is a new key: it takes the value as
        // asked, not the merged value's tag.
        const bool override = !s.own && depth + 1 == targetDepth() && c_.op == Change::Op::Set;
        // A merged mapping further up the path is copied with the change in it and becomes an own
        // entry; the mapping it was merged from stays as it was.
        const Node* below = override ? newScalar(nullptr) : along(s.member.value, depth + 1, wrong);
        if (!below) return nullptr;
        // The copy shares its children with the original, so only the nodes along the path are new
        // and an alias elsewhere still sees the old value.
        Node copy = *n;
        if (s.own)
            copy.children[s.index].value = below;
        else
            copy.children.push_back(Child{s.member.key, below, false});  // an override beside the merge key
        return r_.make(std::move(copy));
    }

    // Set on a missing key: the mappings that lead to the value are created.
    const Node* added(const Node* map, size_t depth) const {
        const Node* value = newScalar(nullptr);
        // Works from the inside out. For the path a.b.c with a missing at depth 0 it wraps the
        // value in a mapping with c, then in one with b, and below adds that under a.
        for (size_t d = c_.path.size(); d-- > depth + 1;) {
            Node m;
            m.kind = Node::Kind::Map;
            m.children.push_back(Child{keyNode(c_.path[d]), value, false});
            value = r_.make(std::move(m));
        }
        Node copy = *map;
        copy.children.push_back(Child{keyNode(c_.path[depth]), value, false});
        return r_.make(std::move(copy));
    }

    // A key made by a change is text: a new key 1 must read back as a string, so an unquoted 1
    // does not match.
    const Node* keyNode(const std::string& text) const {
        Node k;
        k.text = text;
        k.canon = meaning("str", text);
        return r_.make(std::move(k));
    }

    // n with the node at p[depth..] replaced by to, or its entry removed when
    // to is null, copying along the path; null when the path is not there.
    const Node* replaced(const Node* n, const Path& p, size_t depth, const Node* to) const {
        if (depth == p.size()) return to;
        Step s = step(n, p[depth]);
        // Merged entries are refused: they have no place in this mapping where they could be
        // replaced or removed.
        if (!s.found || s.ambiguous || !s.own) return nullptr;
        Node copy = *n;
        auto at = copy.children.begin() + static_cast<std::ptrdiff_t>(s.index);
        if (!to && depth + 1 == p.size()) {
            copy.children.erase(at);
        } else {
            at->value = replaced(s.member.value, p, depth + 1, to);
            if (!at->value) return nullptr;
        }
        return r_.make(std::move(copy));
    }

    // An unset that empties its mapping may also leave it as an empty value,
    // or take its key along, and so on upwards: the trees that allows, from
    // the plain removal's.
    std::vector<const Node*> emptiedParents(const Node* root) const {
        // Example: unset of a.b in a: {b: 1} arrives as a: {}. The results are a with a null
        // value, an empty root mapping, a null root and no document at all.
        std::vector<const Node*> out;
        Node null;
        null.canon = scalarMeaning("!!null", "", false);
        const Node* empty = r_.make(std::move(null));
        Path p = c_.path;
        while (!p.empty()) {
            p.pop_back();
            const Node* parent = at(root, p);
            // A parent that still holds entries ends the climb, since only emptied mappings may
            // vanish.
            if (!parent || parent->kind != Node::Kind::Map || !parent->children.empty()) break;
            if (const Node* t = replaced(root, p, 0, empty)) out.push_back(t);
            if (p.empty()) {
                out.push_back(nullptr);  // no document left
                break;
            }
            // Takes the emptied mapping's key away, which may in turn empty the mapping above it
            // for the next round.
            root = replaced(root, p, 0, nullptr);
            if (!root) break;
            out.push_back(root);
        }
        return out;
    }

    static const Node* at(const Node* n, const Path& p) {
        for (const auto& seg : p) {
            Step s = step(n, seg);
            if (!s.found || s.ambiguous) return nullptr;
            n = s.member.value;
        }
        return n;
    }

    // The nodes the path passes, from the root, as long as every step to
    // them is written where it stands (no alias, no merge key) and down to
    // targetDepth at most; a missing key ends them (a new key goes into the
    // last one).
    std::vector<const Node*> ownNodes() const {
        // The root comes first, so the node at index d is the one reached after d steps; checkEdit
        // uses the index as the depth.
        std::vector<const Node*> out{r_.root()};
        const Node* n = r_.root();
        for (size_t d = 0; d < targetDepth(); ++d) {
            Step s = step(n, c_.path[d]);
            if (!s.found || s.ambiguous || !s.own || s.member.throughAlias) break;
            n = s.member.value;
            out.push_back(n);
        }
        return out;
    }

    // The whole graph with every reference to from replaced by to.
    const Node* substitute(const Node* n, const Node* from, const Node* to, int depth,
                           std::unordered_map<const Node*, const Node*>* memo) const {
        // Stands before the null test and the memo, so each reference to the node is caught,
        // however it is reached.
        if (n == from) return to;
        if (!n || n->kind == Node::Kind::Scalar || depth > depthLimit) return n;
        // A shared node is rebuilt once and stays shared, which also keeps aliases from
        // multiplying the work.
        auto hit = memo->find(n);
        if (hit != memo->end()) return hit->second;
        Node copy = *n;
        bool changed = false;
        for (Child& c : copy.children) {
            const Node* k = substitute(c.key, from, to, depth + 1, memo);
            const Node* v = substitute(c.value, from, to, depth + 1, memo);
            changed = changed || k != c.key || v != c.value;
            c.key = k;
            c.value = v;
        }
        // A part without a reference to from is handed back as it is, without a copy.
        const Node* out = changed ? r_.make(std::move(copy)) : n;
        (*memo)[n] = out;
        return out;
    }

private:
    const Reading& r_;
    const Change& c_;
};

}  // namespace

// Gives the text its meaning under the tag, or by the plain rules without one. A text that does
// not fit its tag falls through to the end and keeps the tag as its kind: !!int with abc equals
// neither the text abc nor a number.
std::string scalarMeaning(std::string_view tag, std::string_view text, bool plain) {
    if (tag.empty()) return plain ? plainMeaning(text) : meaning("str", text);
    if (tag == "!" || tag == "!!str") return meaning("str", text);
    if (tag == "!!null") return meaning("null", "");
    if (tag == "!!bool") {
        std::string lower(text);
        // With the explicit tag, letters in any case are accepted: tRUE counts as true here, but
        // is text when plain and untagged.
        for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        if (lower == "true" || lower == "false") return meaning("bool", lower);
    }
    if (tag == "!!int")
        if (auto i = intMeaning(text)) return meaning("int", *i);
    if (tag == "!!float") {
        // Lets a tagged integer equal its float form, so 1 and 1.0 under !!float agree. It also
        // covers 0x10, which floatMeaning would refuse.
        if (auto i = intMeaning(text)) return meaning("float", floatText(std::strtod(i->c_str(), nullptr)));
        if (auto f = floatMeaning(text)) return meaning("float", *f);
    }
    if (tag == "!!timestamp" && isTimestamp(text)) return meaning("timestamp", text);
    return meaning(tag, text);
}

Typed typedText(std::string s) { return {"!!str", std::move(s)}; }
Typed typedInt(int64_t i) { return {"!!int", std::to_string(i)}; }
Typed typedBool(bool b) { return {"!!bool", b ? "true" : "false"}; }
// The special values get their YAML spelling with the dot, which floatMeaning recognises; a bare
// inf would not be read as a float.
Typed typedFloat(double d) {
    std::string t = floatText(d);
    return {"!!float", t == "inf" ? ".inf" : t == "-inf" ? "-.inf" : t == "nan" ? ".nan" : t};
}

// Reads the text up to the end of the stream or the first error. After an error the root stays
// null. A text without a document is no error: its root is null too, and documents_ is 0.
Reading Reading::Parse(std::string_view text) {
    Reading r;
    yaml_parser_t parser;
    if (!yaml_parser_initialize(&parser)) {
        r.error_ = "libyaml could not start";
        return r;
    }
    yaml_parser_set_input_string(&parser, reinterpret_cast<const unsigned char*>(text.data()), text.size());
    Builder b(r);
    for (bool done = false; !done;) {
        yaml_event_t e;
        if (!yaml_parser_parse(&parser, &e)) {
            r.error_ = parser.problem ? parser.problem : "libyaml failed";
            break;
        }
        done = e.type == YAML_STREAM_END_EVENT;
        bool placed = b.event(e, &r.error_);
        // The event can go before the result is looked at, because Builder has copied the strings
        // it needs.
        yaml_event_delete(&e);
        if (!placed) break;
    }
    yaml_parser_delete(&parser);
    if (!r.ok()) return r;
    const auto& docs = b.documents();
    r.documents_ = docs.size();
    if (docs.size() == 1) {
        r.root_ = docs[0];
    } else if (docs.size() > 1) {
        // Several documents become the elements of an untagged sequence, so the first step of a
        // path then picks the document: 0 is the first one.
        Node stream;
        stream.kind = Node::Kind::Seq;
        for (const Node* d : docs) stream.children.push_back(Child{nullptr, d, false});
        r.root_ = r.make(std::move(stream));
    }
    return r;
}

// Each node has its own allocation, so pointers to it hold while the pool grows and when the
// Reading is moved. It can be called on a const Reading, which is how Expect adds its nodes to the
// old one.
Node* Reading::make(Node n) const {
    pool_.push_back(std::make_unique<Node>(std::move(n)));
    return pool_.back().get();
}

// An empty path gives the root. Merged entries and aliases are followed, and a missing or
// ambiguous step gives null.
const Node* Reading::at(const Path& path) const {
    const Node* n = root_;
    for (const auto& seg : path) {
        Step s = step(n, seg);
        if (!s.found || s.ambiguous) return nullptr;
        n = s.member.value;
    }
    return n;
}

// Lists the own entries in written order, then what merge keys add, marked as reached through an
// alias. As own entries come first and sources follow in order, the first holder of a key wins:
// merging a list of {a: 1} and {a: 2, b: 3} adds a as 1 and b as 3.
std::vector<Member> members(const Node* map) {
    std::vector<Member> out;
    for (const Child& c : map->children) out.push_back(Member{c.key, c.value, c.alias});
    // Sources: one mapping, or a list of them whose earlier ones win.
    std::vector<const Node*> sources;
    for (const Child& c : map->children) {
        if (!isMergeKey(c.key)) continue;
        if (c.value->kind == Node::Kind::Map) sources.push_back(c.value);
        if (c.value->kind == Node::Kind::Seq)
            for (const Child& e : c.value->children)
                if (e.value->kind == Node::Kind::Map) sources.push_back(e.value);
    }
    if (sources.empty()) return out;
    // Compares meanings, so the number 1 does not hide a quoted 1. Keys that are not scalars are
    // never taken as present.
    auto present = [&](const Node* key) {
        return std::any_of(out.begin(), out.end(), [&](const Member& m) {
            return m.key->kind == Node::Kind::Scalar && key->kind == Node::Kind::Scalar && m.key->canon == key->canon;
        });
    };
    for (const Node* src : sources) {
        if (src == map) continue;
        for (const Member& m : members(src)) {
            // The source's own merge key is left out because the recursive call has already added
            // what it brings.
            if (isMergeKey(m.key) || present(m.key)) continue;
            out.push_back(Member{m.key, m.value, true});
        }
    }
    return out;
}

std::optional<std::string> canonical(const Node* n) {
    // The mark for no document; the strings of nodes begin with S, [ or {, so none equals it.
    if (!n) return std::string("-");
    return Canon().of(n);
}

// Exact needs one expected tree to equal the new one. Unknown means that no judgement was
// possible, as when the old text does not read or lacks the path; Wrong means that the new text is
// broken or means something else.
Verdict checkEdit(const Reading& before, const Reading& after, const Change& change) {
    using Is = Verdict::Is;
    if (!before.ok()) return {Is::Unknown, "the old text does not read: " + before.error()};
    if (!after.ok()) return {Is::Wrong, "the new text does not read: " + after.error()};
    if (change.op == Change::Op::Unset && change.path.empty()) return {Is::Unknown, "unset of the root"};
    Expect expect(before, change);
    bool wrong = false;
    // The tree in which the change shows at this one path, while aliases of the nodes it passes
    // keep their old content.
    const Node* only = expect.along(before.root(), 0, &wrong);
    if (wrong) return {Is::Wrong, "the change was accepted but no edit can make it alone"};
    if (!only) return {Is::Unknown, "the old text does not hold the path the change needs"};
    std::vector<const Node*> expected{only};
    if (change.op == Change::Op::Unset) {
        auto more = expect.emptiedParents(only);
        expected.insert(expected.end(), more.begin(), more.end());
    }
    // Changed where it stands: every alias of a node on the path sees the
    // change below it (one aliased node on the path; with several the check
    // errs towards calling a right write wrong, never the other way).
    const std::vector<const Node*> own = expect.ownNodes();
    // Example: base is anchored with x: 1 and use is an alias of it. Setting base.x to 2 may leave
    // use at 1, as in the first tree, or change both, as here. Depth 0 is left out because
    // changing the root in place gives the first tree again.
    for (size_t depth = 1; depth < own.size(); ++depth) {
        bool never = false;
        const Node* changed = expect.along(own[depth], depth, &never);
        std::unordered_map<const Node*, const Node*> memo;
        if (changed) expected.push_back(expect.substitute(before.root(), own[depth], changed, 0, &memo));
    }
    auto got = canonical(after.root());
    if (!got) return {Is::Unknown, "aliases expand beyond the budget"};
    for (const Node* e : expected) {
        auto want = canonical(e);  // the null root, no document, reads "-"
        if (!want) return {Is::Unknown, "aliases expand beyond the budget"};
        if (*want == *got) return {Is::Exact, ""};
    }
    // The message compares with the plain change only, even when other trees were allowed.
    auto want = canonical(only);
    std::string w = want ? *want : "";
    size_t at = 0;
    while (at < w.size() && at < got->size() && w[at] == (*got)[at]) ++at;
    // Shows up to 40 characters before the first difference and 120 in all, with the separator
    // made readable.
    auto around = [&](const std::string& s) {
        size_t from = at > 40 ? at - 40 : 0;
        std::string t = s.substr(from, 120);
        std::replace(t.begin(), t.end(), sep, '|');
        return t;
    };
    return {Is::Wrong, "the meaning differs; expected …" + around(w) + "… but read …" + around(*got) + "…"};
}

}  // namespace yamlmeaning
