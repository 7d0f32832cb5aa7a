// The scanner: one pass over the body that records every value's range and
// line, refuses what is not plain JSON, and learns the layout. It keeps an
// explicit stack of open containers instead of recursing, so deep nesting
// costs heap, not stack.
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

#include "editkit/splice.h"
#include "jsonsplice/document.h"
#include "jsonsplice/errors.h"
#include "jsonsplice/reader.h"
#include "unicode/utf8.h"

namespace jsonsplice {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

constexpr uint64_t everyByte = 0x0101010101010101u;
constexpr uint64_t highBits = 0x8080808080808080u;

// The bytes of w that end a plain stretch of a string (a quote, a backslash,
// a control character), each shown in its high bit. A byte below n shows in
// (w - n per byte) & ~w, and a byte equal to c is a zero of w ^ c. Only the
// lowest bit shown is exact: a borrow can mark the bytes above it too.
uint64_t stopBytes(uint64_t w) {
    auto below = [](uint64_t x, uint64_t n) { return (x - everyByte * n) & ~x & highBits; };
    return below(w, 0x20) | below(w ^ (everyByte * uint64_t{'"'}), 1) | below(w ^ (everyByte * uint64_t{'\\'}), 1);
}

bool isHex(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

std::string_view detectEOL(std::string_view body) {
    size_t i = body.find_first_of("\r\n");
    if (i == std::string_view::npos || body[i] == '\n') return "\n";
    return (i + 1 < body.size() && body[i + 1] == '\n') ? "\r\n" : "\r";
}

class Scanner {
public:
    explicit Scanner(Doc& doc) : d_(doc), buf_(doc.body) {}

    errs::Error run() {
        skipWS();
        if (atEnd()) return {};
        if (auto err = scanRoot()) return err;
        skipWS();
        if (!atEnd()) {
            if (buf_[pos_] == '/') return jsonc("komment");
            return errf("a gyökérérték után további tartalom áll");
        }
        return {};
    }

private:
    struct Frame {
        size_t node;
        size_t mark;  // where its children start on the pending stack
        bool object;
        // Where the container's line and its first child's line start.
        size_t lineStart;
        size_t childLineStart;
    };

    Doc& d_;
    std::string_view buf_;
    size_t pos_ = 0;
    size_t line_ = 1;
    size_t lineStart_ = 0;
    bool hasUnit_ = false;
    std::vector<Frame> frames_;
    std::vector<Member> pendMembers_;
    std::vector<size_t> pendElems_;

    bool atEnd() const { return pos_ >= buf_.size(); }
    bool at(char c) const { return pos_ < buf_.size() && buf_[pos_] == c; }

    errs::Error errf(std::string_view reason) const {
        return errs::Errorf("hibás JSON: %s (%d. sor)", reason, line_);
    }
    errs::Error jsonc(std::string_view what) const {
        return errs::Errorf("%w: JSONC nem támogatott: %s (%d. sor)", ErrUnsupported, what, line_);
    }

    void skipWS() {
        while (pos_ < buf_.size()) {
            char c = buf_[pos_];
            if (c == ' ' || c == '\t') {
                ++pos_;
            } else if (c == '\n' || c == '\r') {
                ++pos_;
                if (c == '\r' && at('\n')) ++pos_;
                ++line_;
                lineStart_ = pos_;
            } else {
                break;
            }
        }
    }

    // Scans one value and everything inside it; the loop alternates between
    // starting a value and closing the containers that end after it.
    errs::Error scanRoot() {
        for (;;) {
            if (atEnd()) return errf("váratlan fájlvég, értéket vártam");
            size_t n = newNode();
            bool complete = true;
            if (auto err = startValue(n, &complete)) return err;
            if (!complete) continue;  // a container opened; its first child follows
            d_.nodes[n].end = static_cast<Index>(pos_);
            size_t done = n;
            for (;;) {
                if (frames_.empty()) {
                    d_.root = done;
                    return {};
                }
                attach(done);
                const Frame f = frames_.back();
                skipWS();
                if (at(',')) {
                    size_t comma = pos_++;
                    noteComma(comma);
                    skipWS();
                    if (auto err = beforeChild(f)) return err;
                    break;
                }
                if (at(f.object ? '}' : ']')) {
                    ++pos_;
                    closeContainer(f);
                    done = f.node;
                    continue;
                }
                if (at('/')) return jsonc("komment");
                if (!atEnd()) return errf(f.object ? "vesszőt vagy }-t vártam" : "vesszőt vagy ]-t vártam");
                return errf(errs::Sprintf("váratlan fájlvég, lezáratlan %s", kindName(f.object ? KindMap : KindSeq)));
            }
        }
    }

    size_t newNode() {
        Node n;
        n.start = static_cast<Index>(pos_);
        n.line = static_cast<Index>(line_);
        n.parent = frames_.empty() ? noIndex : static_cast<Index>(frames_.back().node);
        d_.nodes.push_back(std::move(n));
        return d_.nodes.size() - 1;
    }

    // Begins the value at pos_. A scalar or an empty container is complete
    // when this returns; a container with content is left open.
    errs::Error startValue(size_t n, bool* complete) {
        char c = buf_[pos_];
        Node& node = d_.nodes[n];
        switch (c) {
            case '"':
                node.kind = KindScalar;
                node.tag = Tag::Str;
                return str(&d_.nodes[n].first, &d_.nodes[n].decoded);
            case '[':
            case '{':
                return openContainer(n, complete);
            case 't':
            case 'f':
            case 'n':
                return literal(n);
            case '/':
                return jsonc("komment");
            default:
                if (c == '-' || isDigit(c)) return number(n);
                return errf("váratlan karakter, értéket vártam");
        }
    }

    errs::Error openContainer(size_t n, bool* complete) {
        if (frames_.size() + 1 > maxDepth) return errf("túl mély egymásba ágyazás");
        const bool object = buf_[pos_] == '{';
        d_.nodes[n].kind = object ? KindMap : KindSeq;
        const size_t lineStart = lineStart_;
        ++pos_;
        skipWS();
        if (at(object ? '}' : ']')) {
            ++pos_;  // an empty container learns nothing
            return {};
        }
        Frame f{n, object ? pendMembers_.size() : pendElems_.size(), object, lineStart, lineStart_};
        frames_.push_back(f);
        *complete = false;
        return beforeChild(f);
    }

    // Checks the position where a child must begin; an object's key and colon
    // are read here.
    errs::Error beforeChild(const Frame& f) {
        if (at('/')) return jsonc("komment");
        if (at(f.object ? '}' : ']')) return jsonc("záró vessző");
        if (f.object) return memberKey();
        return {};
    }

    errs::Error memberKey() {
        if (!at('"')) return errf("idézőjeles kulcsot vártam");
        Member m;
        m.keyStart = static_cast<Index>(pos_);
        m.line = static_cast<Index>(line_);
        bool decoded = false;
        if (auto err = str(&m.decodedKey, &decoded)) return err;
        m.keyEnd = static_cast<Index>(pos_);
        skipWS();
        if (at('/')) return jsonc("komment");
        if (!at(':')) return errf("kettőspontot vártam a kulcs után");
        ++pos_;
        skipWS();
        if (!d_.hasColon) {
            std::string_view text = buf_.substr(m.keyEnd, pos_ - m.keyEnd);
            if (text.find_first_of("\r\n") == std::string_view::npos) {
                d_.colon = text;
                d_.hasColon = true;
            }
        }
        pendMembers_.push_back(std::move(m));
        return {};
    }

    void attach(size_t child) {
        if (frames_.back().object)
            pendMembers_.back().val = static_cast<Index>(child);
        else
            pendElems_.push_back(child);
    }

    void closeContainer(const Frame& f) {
        Node& node = d_.nodes[f.node];
        node.end = static_cast<Index>(pos_);
        if (f.object) {
            node.first = static_cast<Index>(d_.members.size());
            node.count = static_cast<Index>(pendMembers_.size() - f.mark);
            for (size_t i = f.mark; i < pendMembers_.size(); ++i) d_.members.push_back(std::move(pendMembers_[i]));
            pendMembers_.resize(f.mark);
        } else {
            node.first = static_cast<Index>(d_.elems.size());
            node.count = static_cast<Index>(pendElems_.size() - f.mark);
            d_.elems.insert(d_.elems.end(), pendElems_.begin() + static_cast<std::ptrdiff_t>(f.mark),
                            pendElems_.end());
            pendElems_.resize(f.mark);
        }
        frames_.pop_back();
        noteIndent(f);
    }

    void noteComma(size_t comma) {
        if (d_.hasComma) return;
        size_t j = comma + 1;
        while (j < buf_.size() && (buf_[j] == ' ' || buf_[j] == '\t')) ++j;
        if (j >= buf_.size() || buf_[j] == '\r' || buf_[j] == '\n') return;
        d_.comma = buf_.substr(comma + 1, j - comma - 1);
        d_.hasComma = true;
    }

    // Learns the indentation step from a container whose first child begins
    // a later line; the shortest step in the file wins.
    void noteIndent(const Frame& f) {
        ChildSpan span = d_.childSpan(f.node, 0);
        if (span.line == d_.nodes[f.node].line) return;
        if (!d_.startsLine(span.begin)) return;
        std::string_view outer = d_.leadingWS(f.lineStart);
        std::string_view inner = d_.leadingWS(f.childLineStart);
        if (inner.size() <= outer.size() || inner.substr(0, outer.size()) != outer) return;
        std::string_view step = inner.substr(outer.size());
        if (!hasUnit_ || step.size() < d_.unit.size()) {
            d_.unit = step;
            hasUnit_ = true;
        }
    }

    // Steps over plain string text eight bytes at a time, up to the first byte
    // that ends it or the last few bytes of the body; a byte above ASCII shows
    // in *high.
    void skipPlain(unsigned char* high) {
        if constexpr (std::endian::native == std::endian::little) {
            while (buf_.size() - pos_ >= sizeof(uint64_t)) {
                uint64_t w = 0;
                std::memcpy(&w, buf_.data() + pos_, sizeof w);
                const uint64_t stops = stopBytes(w);
                // The bits of the bytes before the first stop.
                const uint64_t before = stops ? (stops & (0 - stops)) - 1 : ~uint64_t{0};
                if (w & before & highBits) *high = 0x80;
                if (stops) {
                    pos_ += static_cast<size_t>(std::countr_zero(stops)) / 8;
                    return;
                }
                pos_ += sizeof w;
            }
        }
    }

    // Steps over a string. One that must be decoded is kept in doc.decoded:
    // *decoded is set and *at gets its place; otherwise both stay as they are.
    errs::Error str(Index* at, bool* decoded) {
        const size_t start = pos_++;
        bool escaped = false;
        unsigned char high = 0;  // any byte above ASCII shows in its top bit
        for (;;) {
            skipPlain(&high);
            if (atEnd()) return errf("lezáratlan string");
            const unsigned char c = static_cast<unsigned char>(buf_[pos_]);
            if (c == '"') {
                ++pos_;
                break;
            }
            if (c == '\\') {
                escaped = true;
                if (pos_ + 1 >= buf_.size()) return errf("lezáratlan string");
                const char e = buf_[pos_ + 1];
                if (e == '"' || e == '/' || e == '\\' || e == 'b' || e == 'f' || e == 'n' || e == 'r' || e == 't') {
                    pos_ += 2;
                } else if (e == 'u') {
                    for (size_t k = pos_ + 2; k < pos_ + 6; ++k)
                        if (k >= buf_.size() || !isHex(buf_[k])) return errf("érvénytelen \\u escape a stringben");
                    pos_ += 6;
                } else {
                    return errf("érvénytelen escape a stringben");
                }
                continue;
            }
            if (c < 0x20) return errf("vezérlőkarakter (pl. sortörés, tab) escape nélkül a stringben");
            high |= c;
            ++pos_;
        }
        std::string_view inner = buf_.substr(start + 1, pos_ - start - 2);
        if (!escaped && (high < 0x80 || unicode::validUTF8(inner))) return {};
        auto text = decodeString(buf_.substr(start, pos_ - start));
        if (!text) return errf("érvénytelen string");
        *at = static_cast<Index>(d_.decoded.size());
        *decoded = true;
        d_.decoded.push_back(std::move(*text));
        return {};
    }

    void digits() {
        while (pos_ < buf_.size() && isDigit(buf_[pos_])) ++pos_;
    }

    errs::Error number(size_t n) {
        const size_t start = pos_;
        Tag tag = Tag::Int;
        if (at('-')) ++pos_;
        if (at('0')) {
            ++pos_;
        } else if (!atEnd() && buf_[pos_] >= '1' && buf_[pos_] <= '9') {
            digits();
        } else {
            return errf("érvénytelen szám");
        }
        if (at('.')) {
            ++pos_;
            if (atEnd() || !isDigit(buf_[pos_])) return errf("érvénytelen szám");
            digits();
            tag = Tag::Float;
        }
        if (at('e') || at('E')) {
            ++pos_;
            if (at('+') || at('-')) ++pos_;
            if (atEnd() || !isDigit(buf_[pos_])) return errf("érvénytelen szám");
            digits();
            tag = Tag::Float;
            d_.farNumber = true;
        }
        if (pos_ - start > 300) d_.farNumber = true;
        Node& node = d_.nodes[n];
        node.kind = KindScalar;
        node.tag = tag;
        return {};
    }

    errs::Error literal(size_t n) {
        static constexpr std::pair<std::string_view, Tag> words[] = {
            {"true", Tag::Bool}, {"false", Tag::Bool}, {"null", Tag::Null}};
        for (const auto& [word, tag] : words) {
            if (buf_.substr(pos_, word.size()) == word) {
                pos_ += word.size();
                Node& node = d_.nodes[n];
                node.kind = KindScalar;
                node.tag = tag;
                return {};
            }
        }
        return errf("váratlan karakter, értéket vártam");
    }
};

}  // namespace

errs::Result<Doc> parse(std::string_view content) {
    if (editkit::StartsWithUTF16BOM(content))
        return errs::Errorf("%w: a fájl UTF-16 kódolású; mentsd UTF-8-ként", ErrUnsupported);
    if (content.size() > maxContent) return errs::Errorf("%w: 4 GiB-nál nagyobb JSON-fájl", ErrUnsupported);
    Doc doc;
    if (editkit::StartsWithUTF8BOM(content)) doc.bom = content.substr(0, 3);
    doc.body = content.substr(doc.bom.size());
    doc.eol = detectEOL(doc.body);
    // A rough guess of the value count spares most of the regrowth copies on
    // large files, each of which briefly holds the old and the new array;
    // pages that stay unused are never touched. A member takes at least four
    // bytes ("":0 and a separator), so the member guess is a bound.
    doc.nodes.reserve(doc.body.size() / 16 + 8);
    doc.members.reserve(doc.body.size() / 4 + 8);
    Scanner scanner(doc);
    if (auto err = scanner.run()) return err;
    if (doc.unit.empty()) doc.unit = "  ";
    return doc;
}

errs::Result<Doc> parseRaw(std::string_view literal) {
    auto doc = parse(literal);
    if (!doc.ok()) return doc.error();
    if (!doc.value().bom.empty()) return errs::New("a JSON-literál BOM-mal kezdődik");
    if (!doc.value().hasRoot()) return errs::New("üres JSON-literál");
    return doc;
}

}  // namespace jsonsplice
