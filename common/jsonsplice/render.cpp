/*
 * Turns values into new JSON text in two stages. Values first become a flat render tree, in which
 * nodes refer to each other by index and each container owns one contiguous range of kids with
 * keys parallel to it; scalars already carry their final JSON text there, while keys stay raw
 * until they are written. The tree can be copied from a scanned literal and wrapped in outer
 * objects, and is then written out with an explicit stack under a size budget, so neither deep
 * nesting nor runaway indentation exhausts memory.
 */
#include "jsonsplice/render.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace jsonsplice {

// Callers keep the returned index, not a reference: the next add may move the nodes.
size_t RTree::add(Kind kind, std::string lit) {
    RNode n;
    n.kind = kind;
    n.lit = std::move(lit);
    nodes.push_back(std::move(n));
    return nodes.size() - 1;
}

// Needs one key per kid, empty ones for an array, because keys and kids are read with the same
// offset. The kids must already be nodes of this tree.
void RTree::setChildren(size_t n, std::vector<std::string> childKeys, const std::vector<size_t>& kidNodes) {
    nodes[n].first = kids.size();
    nodes[n].count = kidNodes.size();
    kids.insert(kids.end(), kidNodes.begin(), kidNodes.end());
    for (auto& k : childKeys) keys.push_back(std::move(k));
}

std::string encodeString(std::string_view text) {
    static const char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        switch (c) {
            case '"': out += "\\\""; continue;
            case '\\': out += "\\\\"; continue;
            case '\b': out += "\\b"; continue;
            case '\f': out += "\\f"; continue;
            case '\n': out += "\\n"; continue;
            case '\r': out += "\\r"; continue;
            case '\t': out += "\\t"; continue;
            default: break;
        }
        if (c < 0x20) {
            out += "\\u00";
            out += hex[c >> 4];
            // U+2028 and U+2029 are E2 80 A8 and E2 80 A9 in UTF-8. The loop's own increment steps
            // over the third byte.
            out += hex[c & 0xF];
        } else if (c == 0xE2 && i + 2 < text.size() && text[i + 1] == '\x80' &&
                   (text[i + 2] == '\xA8' || text[i + 2] == '\xA9')) {
            out += text[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
            i += 2;
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
    return out;
}

std::string formatNumber(double d) {
    if (d == 0) return std::signbit(d) ? "-0" : "0";
    // The shortest round-trip digits and the decimal exponent, from the
    // scientific form d.ddde±x.
    char buf[64];
    // Without a precision argument to_chars gives the shortest digits that read back as d. 1234.5
    // gives 1.2345e+03, hence digits 12345, exp10 3 and n 4.
    auto res = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
    std::string_view sci(buf, static_cast<size_t>(res.ptr - buf));
    std::string out;
    if (sci.front() == '-') {
        out += '-';
        sci.remove_prefix(1);
    }
    const size_t e = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, e))
        if (c != '.') digits += c;
    const int exp10 = std::atoi(std::string(sci.substr(e + 1)).c_str());
    const int k = static_cast<int>(digits.size());
    const int n = exp10 + 1;  // value = 0.digits × 10^n
    // An integer, padded with zeros: 1e20 has k 1 and n 21, so twenty zeros follow the 1. At 1e21
    // n is 22 and the exponent form takes over.
    if (k <= n && n <= 21) {
        out += digits;
        out.append(static_cast<size_t>(n - k), '0');
    } else if (0 < n && n <= 21) {
        // Here k > n, so at least one digit follows the point: 12345 with n 4 gives 1234.5.
        out += digits.substr(0, static_cast<size_t>(n));
        out += '.';
        out += digits.substr(static_cast<size_t>(n));
    } else if (-6 < n && n <= 0) {
        // 0.00001 has n -4, so four zeros precede the digit. 1e-6 is the last power of ten written
        // this way; 1e-7 has n -6.
        out += "0.";
        out.append(static_cast<size_t>(-n), '0');
        out += digits;
    } else {
        out += digits[0];
        if (k > 1) {
            out += '.';
            out += digits.substr(1);
        }
        out += 'e';
        out += n - 1 < 0 ? '-' : '+';
        out += std::to_string(std::abs(n - 1));
    }
    return out;
}

RTree toRender(const Doc& literal) {
    RTree t;
    // Breadth first over the scanned tree, so that each container's children
    // form one range.
    auto copy = [&](size_t src) {
        const Node& n = literal.node(src);
        if (n.kind != KindScalar) return t.add(n.kind);
        return t.add(KindScalar, n.tag == Tag::Str ? encodeString(literal.value(src)) : std::string(literal.value(src)));
    };
    t.root = copy(literal.root);
    std::vector<std::pair<size_t, size_t>> queue{{literal.root, t.root}};
    for (size_t q = 0; q < queue.size(); ++q) {
        // Copies the pair, since the emplace_back below may reallocate the queue.
        auto [src, dst] = queue[q];
        const Node& n = literal.node(src);
        if (n.kind == KindScalar || n.count == 0) continue;
        std::vector<std::string> keys;
        std::vector<size_t> kids;
        for (size_t i = 0; i < n.count; ++i) {
            size_t child = literal.childValue(src, i);
            // An array's children get empty keys, which keeps keys parallel to kids.
            keys.emplace_back(n.kind == KindMap ? literal.key(literal.member(src, i)) : std::string_view());
            kids.push_back(copy(child));
            queue.emplace_back(child, kids.back());
        }
        t.setChildren(dst, std::move(keys), kids);
    }
    return t;
}

// Wraps from the last segment outwards: segments a, b, c with from 1 give {"b":{"c":tree}}. With
// from at or past the end the tree comes back unchanged.
RTree nest(const std::vector<std::string>& segments, size_t from, RTree tree) {
    for (size_t j = segments.size(); j > from; --j) {
        size_t wrap = tree.add(KindMap);
        tree.setChildren(wrap, {segments[j - 1]}, {tree.root});
        tree.root = wrap;
    }
    return tree;
}

namespace {

size_t renderBudget(const RTree& tree, std::string_view indent, Style style, Layout layout) {
    size_t text = 0;
    for (const RNode& n : tree.nodes) text += n.lit.size();
    for (const std::string& k : tree.keys) text += k.size();
    const size_t perNode = indent.size() + 64 * layout.unit.size() + layout.eol.size() + style.comma.size() +
                           style.colon.size() + 8;
    return (size_t{16} << 20) + 6 * text + perNode * tree.nodes.size();
}

// The bytes of line breaks and indentation a multi-line render writes: one
// line per child and one per closing bracket of a non-empty container.
size_t indentationBytes(const RTree& tree, std::string_view indent, Layout layout) {
    size_t total = 0;
    std::vector<std::pair<size_t, size_t>> stack{{tree.root, 0}};
    while (!stack.empty()) {
        auto [n, depth] = stack.back();
        stack.pop_back();
        const RNode& r = tree.nodes[n];
        if (r.kind == KindScalar || r.count == 0) continue;
        const size_t line = layout.eol.size() + indent.size();
        // Each child line is indented by depth + 1 units, the closing line by depth. A root with
        // two children costs three lines and two units.
        total += (r.count + 1) * line + (r.count * (depth + 1) + depth) * layout.unit.size();
        for (size_t i = 0; i < r.count; ++i) stack.emplace_back(tree.kids[r.first + i], depth + 1);
    }
    return total;
}

}  // namespace

bool render(const RTree& tree, std::string_view indent, bool multiline, Style style, Layout layout,
            std::string& out) {
    const size_t budget = renderBudget(tree, indent, style, layout);
    // Checked before anything is written, so this refusal leaves out untouched.
    if (multiline && indentationBytes(tree, indent, layout) > budget) return false;
    // The budget counts only what this call appends; out may already hold text.
    const size_t limit = out.size() + budget;
    struct Frame {
        size_t node;
        size_t next;
    };
    std::vector<Frame> frames;
    std::string cur(indent);  // the indentation of the innermost open container's children
    auto open = [&](size_t n) {
        const RNode& r = tree.nodes[n];
        if (r.kind == KindScalar) {
            out += r.lit;
            return;
        }
        const bool object = r.kind == KindMap;
        out += object ? '{' : '[';
        if (r.count == 0) {
            out += object ? '}' : ']';
            return;
        }
        frames.push_back({n, 0});
        cur += layout.unit;
    };
    open(tree.root);
    while (!frames.empty()) {
        // By now out holds part of the value, so on false the caller must not use what was
        // appended.
        if (out.size() > limit) return false;
        Frame& f = frames.back();
        const RNode& r = tree.nodes[f.node];
        if (f.next == r.count) {
            frames.pop_back();
            // Shrinks before the bracket is written, so that it lines up with the line its
            // container began on.
            cur.resize(cur.size() - layout.unit.size());
            if (multiline) {
                out += layout.eol;
                out += cur;
            }
            out += r.kind == KindMap ? '}' : ']';
            continue;
        }
        // Advances before open(), which may push a frame and leave f dangling; f is not touched
        // after that call.
        const size_t i = f.next++;
        if (i > 0) {
            out += ',';
            // In multi-line mode a line break follows the comma, so the style's spacing would only
            // trail at the line's end.
            if (!multiline) out += style.comma;
        }
        if (multiline) {
            out += layout.eol;
            out += cur;
        }
        if (r.kind == KindMap) {
            out += encodeString(tree.keys[r.first + i]);
            out += style.colon;
        }
        open(tree.kids[r.first + i]);
    }
    return true;
}

}  // namespace jsonsplice
