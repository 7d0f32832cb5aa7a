#include "jsonsplice/reader.h"

#include <cstdint>
#include <cstring>
#include <exception>
#include <new>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "jsonsplice/document.h"
#include "jsonsplice/expected.h"
#include "jsonsplice/jsonsplice.h"
#include "unicode/utf8.h"

namespace jsonsplice {

namespace {

using json = nlohmann::json;

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The code unit of the \uXXXX escape at in[i] (the backslash), or -1.
long escapeUnit(std::string_view in, size_t i) {
    if (i + 6 > in.size() || in[i] != '\\' || in[i + 1] != 'u') return -1;
    long v = 0;
    for (size_t k = i + 2; k < i + 6; ++k) {
        int h = hexValue(in[k]);
        if (h < 0) return -1;
        v = v * 16 + h;
    }
    return v;
}

bool isASCII(char c) { return static_cast<unsigned char>(c) < 0x80; }

// Whether the text is valid UTF-8. A multi-byte sequence holds no ASCII
// byte, so the text is valid exactly when each run of non-ASCII bytes is;
// the ASCII stretches between them are passed over eight bytes at a time.
bool validText(std::string_view in) {
    constexpr uint64_t highBits = 0x8080808080808080u;
    size_t i = 0;
    while (i < in.size()) {
        uint64_t word = 0;
        if (in.size() - i >= sizeof word) {
            std::memcpy(&word, in.data() + i, sizeof word);
            if ((word & highBits) == 0) {
                i += sizeof word;
                continue;
            }
        }
        if (isASCII(in[i])) {
            ++i;
            continue;
        }
        size_t end = i + 1;
        while (end < in.size() && !isASCII(in[end])) ++end;
        if (!unicode::validUTF8(in.substr(i, end - i))) return false;
        i = end;
    }
    return true;
}

bool mayNeedRepair(std::string_view in) {
    for (size_t i = in.find('\\'); i != std::string_view::npos; i = in.find('\\', i + 1)) {
        long u = escapeUnit(in, i);
        if (u >= 0xD800 && u <= 0xDFFF) return true;
    }
    return !validText(in);
}

// The parser refuses invalid UTF-8 and unpaired surrogate escapes, which JSON
// files in the wild do hold; both are read as U+FFFD. Nothing structural is
// ever changed: only bytes that make the text invalid are replaced, and an
// escape is replaced only by another escape of the same length.
std::string repair(std::string_view in) {
    std::string out;
    out.reserve(in.size() + in.size() / 8);
    bool inString = false;
    size_t i = 0;
    while (i < in.size()) {
        unsigned char c = static_cast<unsigned char>(in[i]);
        if (c >= 0x80) {
            size_t len = 1;
            char32_t r = unicode::decodeRune(in, i, &len);
            if (r == 0xFFFD && len == 1)
                out += "\xEF\xBF\xBD";
            else
                out.append(in.substr(i, len));
            i += len;
            continue;
        }
        if (!inString) {
            if (c == '"') inString = true;
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        if (c == '"') {
            inString = false;
            out += '"';
            ++i;
            continue;
        }
        if (c != '\\') {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        long u = escapeUnit(in, i);
        if (u >= 0xD800 && u <= 0xDBFF) {
            long low = escapeUnit(in, i + 6);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                out.append(in.substr(i, 12));
                i += 12;
            } else {
                out += "\\uFFFD";
                i += 6;
            }
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            out += "\\uFFFD";
            i += 6;
        } else if (i + 1 < in.size() && static_cast<unsigned char>(in[i + 1]) < 0x80) {
            // Any other escape: the backslash and the byte it escapes travel
            // together, so an escaped quote does not end the string.
            out.append(in.substr(i, 2));
            i += 2;
        } else {
            out += '\\';
            ++i;
        }
    }
    return out;
}

// The parser writes the locale's decimal point into a number's text; a number
// can only hold a '.' there.
std::string plainNumber(const std::string& text) {
    std::string s = text;
    for (char& ch : s)
        if (!((ch >= '0' && ch <= '9') || ch == '-' || ch == '+' || ch == 'e' || ch == 'E')) ch = '.';
    return s;
}

// The parser reports only numbers written with a minus sign as signed
// integers, so a signed zero was written -0.
std::string integerText(json::number_integer_t v) { return v == 0 ? "-0" : std::to_string(v); }

// The value types the parser's event handlers name.
struct SaxTypes {
    using number_integer_t = json::number_integer_t;
    using number_unsigned_t = json::number_unsigned_t;
    using number_float_t = json::number_float_t;
    using string_t = json::string_t;
    using binary_t = json::binary_t;
};

// The events both readers of a text take alike: a scalar becomes
// scalar(kind, text) of the reader, a container open(kind) and close().
template <class Reader>
class SaxEvents : public SaxTypes {
public:
    bool null() { return self().scalar('z', {}); }
    bool boolean(bool b) { return self().scalar('b', b ? "true" : "false"); }
    bool number_integer(number_integer_t v) { return self().scalar('n', integerText(v)); }
    bool number_unsigned(number_unsigned_t v) { return self().scalar('n', std::to_string(v)); }
    bool number_float(number_float_t, const string_t& text) { return self().scalar('n', plainNumber(text)); }
    bool string(string_t& s) { return self().scalar('s', s); }
    bool start_object(std::size_t) { return self().open('{'); }
    bool end_object() { return self().close(); }
    bool start_array(std::size_t) { return self().open('['); }
    bool end_array() { return self().close(); }

private:
    Reader& self() { return static_cast<Reader&>(*this); }
};

// Builds a value tree from the parser's events. Containers collect their
// children on a shared stack and move them into one contiguous range when
// they close.
class TreeBuilder : public SaxEvents<TreeBuilder> {
    friend SaxEvents<TreeBuilder>;

public:
    VTree tree;
    std::string error;

    bool binary(binary_t&) { return fail("bináris érték"); }
    bool key(string_t& k) {
        if (!fits(k)) return fail("túl nagy");
        key_ = tree.keep(k);
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        return fail(e.what());
    }

private:
    struct Frame {
        size_t node;
        size_t mark;  // where its children start on the pending stack
        bool object;
        VKey keyInParent;
    };
    std::vector<Frame> frames_;
    std::vector<VIndex> pendKids_;
    std::vector<VKey> pendKeys_;
    VKey key_;

    bool fail(std::string msg) {
        if (error.empty()) error = std::move(msg);
        return false;
    }

    bool tooDeep() const { return frames_.size() > maxDepth; }

    // Whether one more node with this text stays within the tree's 32-bit
    // offsets; only decoding that replaces invalid bytes can make the text
    // of a content that size grow beyond them.
    bool fits(std::string_view text) const {
        return tree.nodes.size() < maxTreeText && text.size() <= maxTreeText - tree.text.size();
    }

    VKey takeKey() {
        if (!frames_.empty() && frames_.back().object) return key_;
        return {};
    }

    void attach(size_t n, VKey key) {
        if (frames_.empty()) {
            tree.root = n;
            return;
        }
        pendKids_.push_back(vindex(n));
        pendKeys_.push_back(key);
    }

    bool scalar(char kind, std::string_view text) {
        if (tooDeep()) return fail("túl mély");
        if (!fits(text)) return fail("túl nagy");
        attach(tree.add(kind, text), takeKey());
        return true;
    }

    bool open(char kind) {
        if (tooDeep()) return fail("túl mély");
        if (!fits({})) return fail("túl nagy");
        VKey k = takeKey();
        frames_.push_back(Frame{tree.add(kind), pendKids_.size(), kind == '{', k});
        return true;
    }

    bool close() {
        Frame f = frames_.back();
        frames_.pop_back();
        VNode& n = tree.nodes[f.node];
        n.first = vindex(tree.kids.size());
        n.count = vindex(pendKids_.size() - f.mark);
        const auto mark = static_cast<std::ptrdiff_t>(f.mark);
        tree.kids.insert(tree.kids.end(), pendKids_.begin() + mark, pendKids_.end());
        tree.keys.insert(tree.keys.end(), pendKeys_.begin() + mark, pendKeys_.end());
        pendKids_.resize(f.mark);
        pendKeys_.resize(f.mark);
        attach(f.node, f.keyInParent);
        return true;
    }
};

// Hands the parser's events to a matcher, refusing nesting deeper than the
// reader accepts.
class MatchEvents : public SaxEvents<MatchEvents> {
    friend SaxEvents<MatchEvents>;

public:
    explicit MatchEvents(ExpectMatcher& m) : m_(m) {}

    bool binary(binary_t&) { return false; }
    bool key(string_t& k) {
        m_.key(k);
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

private:
    ExpectMatcher& m_;

    bool scalar(char kind, std::string_view text) {
        if (m_.depth() > maxDepth) return false;
        m_.scalar(kind, text);
        return true;
    }
    bool open(char kind) {
        if (m_.depth() > maxDepth) return false;
        m_.open(kind);
        return true;
    }
    bool close() {
        m_.close();
        return true;
    }
};

// Takes the events and keeps only the nesting depth, so that checking a text
// builds nothing.
class Acceptor : public SaxEvents<Acceptor> {
    friend SaxEvents<Acceptor>;

public:
    bool binary(binary_t&) { return false; }
    bool key(string_t&) { return true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

private:
    size_t depth_ = 0;

    bool scalar(char, std::string_view) { return depth_ <= maxDepth; }
    bool open(char) {
        if (depth_ > maxDepth) return false;
        ++depth_;
        return true;
    }
    bool close() {
        --depth_;
        return true;
    }
};

// Takes the one string of a quoted token and refuses any other event, so
// that decoding a string builds no tree.
class StringTaker : public SaxTypes {
public:
    std::optional<std::string> text;

    bool null() { return false; }
    bool boolean(bool) { return false; }
    bool number_integer(number_integer_t) { return false; }
    bool number_unsigned(number_unsigned_t) { return false; }
    bool number_float(number_float_t, const string_t&) { return false; }
    bool string(string_t& s) {
        text = std::move(s);
        return true;
    }
    bool binary(binary_t&) { return false; }
    bool key(string_t&) { return false; }
    bool start_object(std::size_t) { return false; }
    bool end_object() { return false; }
    bool start_array(std::size_t) { return false; }
    bool end_array() { return false; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }
};

// The bytes of one text as the parser's input: a plain pointer range. Being
// this reader's own input type, the parser's lexer is compiled here alone,
// with this file's options.
class RangeInput {
public:
    using char_type = char;
    explicit RangeInput(std::string_view text) : cur_(text.data()), end_(text.data() + text.size()) {}
    std::char_traits<char>::int_type get_character() {
        if (cur_ == end_) return std::char_traits<char>::eof();
        return std::char_traits<char>::to_int_type(*cur_++);
    }

private:
    const char* cur_;
    const char* end_;
};

}  // namespace

std::string_view repaired(std::string_view bytes, std::string* storage) {
    if (!mayNeedRepair(bytes)) return bytes;
    *storage = repair(bytes);
    return *storage;
}

namespace {

// Feeds the events of exactly one JSON value to the handler, after the
// repairs the reader makes. False when the parser refuses the text; *thrown
// holds the message of a parser failure that is no refusal.
template <class Handler>
bool readEvents(std::string_view bytes, Handler& handler, std::string* thrown) {
    std::string storage;
    const std::string_view input = repaired(bytes, &storage);
    try {
        return nlohmann::detail::parser<json, RangeInput>(RangeInput(input), nullptr, true, false)
            .sax_parse(&handler, true);
    } catch (const std::bad_alloc&) {
        // Running out of memory says nothing about the text: not a parse error.
        throw;
    } catch (const std::exception& e) {
        *thrown = e.what();
        return false;
    }
}

// Decodes a quoted token as the parser does when all its escapes are of two
// characters and its text is valid UTF-8, without starting the parser, which
// costs more than most strings; nullopt leaves every other token to it.
std::optional<std::string> shortEscapes(std::string_view token) {
    if (token.size() < 2 || token.front() != '"' || token.back() != '"') return std::nullopt;
    const std::string_view in = token.substr(1, token.size() - 2);
    std::string out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        const char c = in[i];
        if (c == '"' || static_cast<unsigned char>(c) < 0x20) return std::nullopt;
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i == in.size()) return std::nullopt;
        switch (in[i]) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            default: return std::nullopt;
        }
    }
    if (!validText(out)) return std::nullopt;
    return out;
}

// The parser skips a leading byte-order mark silently; it is not part of a
// JSON value, and callers strip the document's own.
bool startsWithBOM(std::string_view bytes) { return bytes.substr(0, 3) == "\xEF\xBB\xBF"; }

}  // namespace

errs::Result<VTree> tokenTree(std::string_view bytes) {
    if (startsWithBOM(bytes)) return errs::New("váratlan token");
    TreeBuilder builder;
    // Sized once from the text, as the scanner sizes its arrays; pages that
    // stay unused are never touched.
    builder.tree.nodes.reserve(bytes.size() / 16 + 8);
    builder.tree.kids.reserve(bytes.size() / 16 + 8);
    builder.tree.keys.reserve(bytes.size() / 16 + 8);
    builder.tree.text.reserve(bytes.size());
    std::string thrown;
    if (readEvents(bytes, builder, &thrown)) return std::move(builder.tree);
    if (!thrown.empty()) return errs::New(thrown);
    // A complete value followed by a refusal: something stands after it.
    if (!builder.tree.empty()) return errs::New("további tartalom");
    return errs::New(builder.error.empty() ? std::string("váratlan token") : builder.error);
}

Match matchTree(std::string_view bytes, const Expected& expected) {
    if (startsWithBOM(bytes)) return Match::invalid;
    ExpectMatcher matcher(expected);
    MatchEvents events(matcher);
    std::string thrown;
    if (!readEvents(bytes, events, &thrown)) return Match::invalid;
    return matcher.same() ? Match::same : Match::differs;
}

bool accepts(std::string_view bytes) {
    if (startsWithBOM(bytes)) return false;
    Acceptor acceptor;
    std::string thrown;
    return readEvents(bytes, acceptor, &thrown);
}

bool OneValue(std::string_view text) { return json::accept(text.begin(), text.end()); }

std::optional<std::string> decodeString(std::string_view token) {
    if (auto plain = shortEscapes(token)) return plain;
    if (startsWithBOM(token)) return std::nullopt;
    StringTaker taker;
    std::string thrown;
    if (!readEvents(token, taker, &thrown)) return std::nullopt;
    return std::move(taker.text);
}

}  // namespace jsonsplice
