/*
 * Reads a TOML text by recursive descent and hands out one top-level header or key/value for each
 * call of next. A single cursor, pos_, is shared by the methods: each starts where the previous
 * one stopped and returns false on a mismatch, which next turns into a lasting failure. value
 * picks the reader from the first byte and recurses through array and inlineTable with a growing
 * depth. String texts are views into the body or into store_, so both must outlive the nodes.
 */
#include "tomlsplice/scanner.h"

#include "unicode/utf8.h"

namespace tomlsplice {
namespace {

// Character classes by table: the scanner asks about every byte.
struct Classes {
    bool bareKey[256] = {};
    bool bareValue[256] = {};
    constexpr Classes() {
        for (int c = 0; c < 256; ++c) {
            bareKey[c] = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                         c == '-';
            // The colon and the dot let a time such as 07:32:00.5 come through as one token; the
            // minus is already in the key class. A space is absent, so bare has to join a date and
            // a time separated by one itself.
            bareValue[c] = bareKey[c] || c == '+' || c == '.' || c == ':';
        }
    }
};
constexpr Classes classes;

bool isBareKeyChar(char c) { return classes.bareKey[static_cast<unsigned char>(c)]; }

bool isBareValueChar(char c) { return classes.bareValue[static_cast<unsigned char>(c)]; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// YYYY-MM-DD
bool isFullDate(std::string_view t) {
    return t.size() == 10 && isDigit(t[0]) && isDigit(t[1]) && isDigit(t[2]) && isDigit(t[3]) && t[4] == '-' &&
           isDigit(t[5]) && isDigit(t[6]) && t[7] == '-' && isDigit(t[8]) && isDigit(t[9]);
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Tells the kind from the shape alone, so a malformed token still gets one: abc comes out as
// Integer. The order of the tests matters, since a later one relies on the earlier ones having
// taken their cases out.
SKind classify(std::string_view t) {
    if (t == "true" || t == "false") return SKind::Bool;
    if (t.find(':') != std::string_view::npos) {
        // With a colon present, 07:32:00 has 8 characters, too few for a date, and so is a plain
        // time.
        if (t.size() < 10 || !isFullDate(t.substr(0, 10))) return SKind::LocalTime;
        std::string_view rest = t.substr(10);
        // The date is cut off first so that its own hyphens are not taken for an offset:
        // 1979-05-27T07:32:00-08:00 leaves T07:32:00-08:00, where the minus can only belong to the
        // offset.
        bool offset = !rest.empty() && (rest.back() == 'Z' || rest.back() == 'z' ||
                                        rest.find_first_of("+-") != std::string_view::npos);
        return offset ? SKind::OffsetDateTime : SKind::LocalDateTime;
    }
    if (isFullDate(t)) return SKind::LocalDate;
    std::string_view u = t;
    if (!u.empty() && (u[0] == '+' || u[0] == '-')) u.remove_prefix(1);
    if (u == "inf" || u == "nan") return SKind::Float;
    // Must come before the search for an exponent: 0xE5 holds an E and would otherwise be called a
    // Float.
    if (t.size() > 1 && t[0] == '0' && (t[1] == 'x' || t[1] == 'o' || t[1] == 'b')) return SKind::Integer;
    if (t.find_first_of(".eE") != std::string_view::npos) return SKind::Float;
    return SKind::Integer;
}

}  // namespace

// Marks the scan as failed for good and returns false, so that a caller can return the call
// itself.
bool Scanner::fail() {
    failed_ = true;
    return false;
}

void Scanner::skipWs() {
    while (pos_ < b_.size() && (b_[pos_] == ' ' || b_[pos_] == '\t')) ++pos_;
}

void Scanner::comment() {
    comments_.push_back(pos_);
    const size_t lf = b_.find('\n', pos_);
    // The cursor stays in front of the line break, which endOfLine or skipTrivia then consumes as
    // after any other line.
    pos_ = lf == std::string_view::npos ? b_.size() : lf;
    // A CR right before the LF belongs to the line break, not to the comment.
    if (pos_ > 0 && pos_ < b_.size() && b_[pos_ - 1] == '\r') --pos_;
}

// Consumes LF or CR LF.
bool Scanner::newline() {
    if (at('\n')) {
        ++pos_;
        return true;
    }
    if (at("\r\n")) {
        pos_ += 2;
        return true;
    }
    return false;
}

// After an expression: white space, an optional comment, then a line break or
// the end of the body.
bool Scanner::endOfLine() {
    skipWs();
    if (pos_ < b_.size() && b_[pos_] == '#') comment();
    if (pos_ >= b_.size()) return true;
    // Anything still standing here, such as a second value or a CR without LF, fails the scan.
    return newline() || fail();
}

namespace {

// Empties a node for reuse, keeping what its vectors hold in reserve.
void reset(SNode& n) {
    n.kind = SKind::String;
    n.start = n.end = 0;
    n.text = {};
    n.keys.clear();
    n.kids.clear();
}

}  // namespace

// A false result has two meanings: at the end of the body failed() stays false, after an error it
// is true. Once failed, each later call returns at once and leaves out untouched.
bool Scanner::next(SNode& out) {
    if (failed_) return false;
    switch (skipTrivia()) {
        case Trivia::end: return false;
        case Trivia::badBreak: return fail();
        case Trivia::token: break;
    }
    const char c = b_[pos_];
    reset(out);
    bool ok = c == '[' ? header(out) : keyValue(out, 0);
    if (!ok) return fail();
    // By now out is filled in, yet the result is still false when something other than a comment
    // follows on the line; out counts only when next returns true.
    return endOfLine();
}

bool Scanner::header(SNode& out) {
    out.start = pos_;
    ++pos_;
    // Only a bracket directly after the first makes an array table. In [ [a]] the second one is
    // left for key, which refuses it.
    bool arrayTable = at('[');
    if (arrayTable) ++pos_;
    out.kind = arrayTable ? SKind::ArrayTable : SKind::Table;
    skipWs();
    if (!key(out.keys)) return false;
    if (!at(']')) return false;
    ++pos_;
    if (arrayTable) {
        if (!at(']')) return false;
        ++pos_;
    }
    out.end = pos_;
    return true;
}

// Serves both top-level lines, with depth 0, and the entries of inline tables, with the depth of
// their table plus one.
bool Scanner::keyValue(SNode& out, int depth) {
    out.kind = SKind::KeyValue;
    out.start = pos_;
    if (!key(out.keys)) return false;
    if (!at('=')) return false;
    ++pos_;
    // Only spaces and tabs are skipped, so a value on the next line is refused: value finds a line
    // break there and bare gets an empty token.
    skipWs();
    out.kids.emplace_back();
    if (!value(out.kids.back(), depth)) return false;
    out.end = pos_;
    return true;
}

// One or more simple keys joined by dots, white space allowed around the dots;
// stops after the white space that follows the last part.
bool Scanner::key(std::vector<KeyPart>& parts) {
    for (;;) {
        skipWs();
        if (pos_ >= b_.size()) return false;
        KeyPart& part = parts.emplace_back();
        part.start = pos_;
        char c = b_[pos_];
        if (c == '"') {
            // Three quotes would open a multi-line string, which cannot be a key; the empty key ""
            // followed by anything but a quote passes.
            if (at("\"\"\"") || !basicString(part.text)) return false;
        } else if (c == '\'') {
            if (at("'''") || !literalString(part.text)) return false;
        } else if (isBareKeyChar(c)) {
            while (pos_ < b_.size() && isBareKeyChar(b_[pos_])) ++pos_;
            part.text = b_.substr(part.start, pos_ - part.start);
        } else {
            return false;
        }
        // Taken before the white space is skipped, so the range covers the key part alone.
        part.end = pos_;
        skipWs();
        if (!at('.')) return true;
        ++pos_;
    }
}

bool Scanner::value(SNode& out, int depth) {
    // Bounds the recursion. A top-level value has depth 0, each array or inline table around a
    // value adds one, so depth 100 is still read and anything at 101 stops the scan, even a plain
    // number. tooDeep_ lets the caller tell this from a syntax error.
    if (depth > maxNesting) {
        tooDeep_ = true;
        return false;
    }
    if (pos_ >= b_.size()) return false;
    out.start = pos_;
    char c = b_[pos_];
    bool ok;
    if (c == '"' || c == '\'') {
        out.kind = SKind::String;
        if (at("\"\"\"") || at("'''"))
            ok = multiLineString(out.text, c);
        else
            ok = c == '"' ? basicString(out.text) : literalString(out.text);
    } else if (c == '[') {
        ok = array(out, depth);
    } else if (c == '{') {
        ok = inlineTable(out, depth);
    } else {
        ok = bare(out);
    }
    out.end = pos_;
    return ok;
}

// Loops because comments and line breaks may alternate: comment stops before its line break, and
// the next turn takes that. badBreak means a CR that no LF follows.
Scanner::Trivia Scanner::skipTrivia() {
    for (;;) {
        skipWs();
        if (pos_ >= b_.size()) return Trivia::end;
        const char c = b_[pos_];
        if (c == '#') {
            comment();
            continue;
        }
        if (c == '\n' || c == '\r') {
            if (!newline()) return Trivia::badBreak;
            continue;
        }
        return Trivia::token;
    }
}
bool Scanner::array(SNode& out, int depth) {
    out.kind = SKind::Array;
    ++pos_;
    for (;;) {
        if (skipTrivia() != Trivia::token) return false;
        // Tested before each element, which admits both the empty array and a comma after the last
        // element: [1, 2,] gives two kids. In [,] the comma reaches value, where bare finds no
        // token and fails.
        if (at(']')) break;
        out.kids.emplace_back();
        if (!value(out.kids.back(), depth + 1)) return false;
        if (skipTrivia() != Trivia::token) return false;
        if (at(',')) {
            ++pos_;
            continue;
        }
        if (at(']')) break;
        return false;
    }
    ++pos_;
    return true;
}

bool Scanner::inlineTable(SNode& out, int depth) {
    out.kind = SKind::InlineTable;
    ++pos_;
    skipWs();
    if (at('}')) {
        ++pos_;
        return true;
    }
    for (;;) {
        skipWs();
        out.kids.emplace_back();
        // After a comma a key must follow, so {a = 1,} fails here on the closing brace. As only
        // skipWs is used between entries, a line break there fails too, while one inside a nested
        // array is accepted by array.
        if (!keyValue(out.kids.back(), depth + 1)) return false;
        skipWs();
        if (at(',')) {
            ++pos_;
            continue;
        }
        if (at('}')) {
            ++pos_;
            return true;
        }
        return false;
    }
}

// Both the cursor and text change only on success: every check, including that of the code point,
// comes before the append.
bool readEscape(std::string_view b, size_t* at, std::string& text) {
    size_t pos = *at;
    if (pos >= b.size()) return false;
    char c = b[pos++];
    switch (c) {
    case 'b': text += '\b'; break;
    case 't': text += '\t'; break;
    case 'n': text += '\n'; break;
    case 'f': text += '\f'; break;
    case 'r': text += '\r'; break;
    case '"': text += '"'; break;
    case '\\': text += '\\'; break;
    case 'u':
    case 'U': {
        size_t digits = c == 'u' ? 4 : 8;
        // pos is at most b.size() here, so the subtraction cannot wrap.
        if (b.size() - pos < digits) return false;
        uint32_t cp = 0;
        for (size_t i = 0; i < digits; ++i) {
            int h = hexValue(b[pos + i]);
            if (h < 0) return false;
            cp = cp * 16 + static_cast<uint32_t>(h);
        }
        // Eight hex digits just fit into 32 bits, so cp has not overflowed before this test.
        // Surrogates are refused because they are not characters of their own and have no valid
        // UTF-8 form.
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        pos += digits;
        unicode::appendRune(text, static_cast<char32_t>(cp));
        break;
    }
    default:
        return false;
    }
    *at = pos;
    return true;
}

bool Scanner::escape(std::string& text) {
    // pos_ is just past the backslash.
    return readEscape(b_, &pos_, text);
}

// Returns a view of the stored string. Appending to a deque does not move its elements, so earlier
// views stay valid, even those of short strings kept inside the string object.
std::string_view Scanner::kept(std::string&& text) { return store_.emplace_back(std::move(text)); }

// Tries the cheap way first and copies only when an escape is present.
bool Scanner::basicString(std::string_view& text) {
    const size_t start = ++pos_;
    // Without escapes the text is the raw bytes between the quotes.
    const size_t quote = b_.find('"', pos_);
    if (quote == std::string_view::npos) return false;
    std::string_view raw = b_.substr(start, quote - start);
    constexpr auto none = std::string_view::npos;
    if (raw.find('\\') == none && raw.find('\n') == none && raw.find('\r') == none) {
        text = raw;
        pos_ = quote + 1;
        return true;
    }
    // Moves to the first backslash. It cannot run past the closing quote, because the test above
    // showed that a backslash or a line break comes before the first quote.
    while (pos_ < b_.size()) {
        char c = b_[pos_];
        if (c == '\n' || c == '\r') return false;
        if (c == '\\') break;
        ++pos_;
    }
    std::string decoded(b_.substr(start, pos_ - start));
    while (pos_ < b_.size()) {
        char c = b_[pos_];
        if (c == '"') {
            ++pos_;
            text = kept(std::move(decoded));
            return true;
        }
        if (c == '\n' || c == '\r') return false;
        // Steps past the byte before looking at it, as escape expects the cursor behind the
        // backslash.
        ++pos_;
        if (c == '\\') {
            if (!escape(decoded)) return false;
        } else {
            decoded += c;
        }
    }
    return false;
}

bool Scanner::literalString(std::string_view& text) {
    size_t start = ++pos_;
    while (pos_ < b_.size()) {
        char c = b_[pos_];
        if (c == '\'') {
            text = b_.substr(start, pos_ - start);
            ++pos_;
            return true;
        }
        if (c == '\n' || c == '\r') return false;
        ++pos_;
    }
    return false;
}

// Builds the text byte by byte and puts it into the store even when nothing was decoded. Line
// breaks inside are kept as written, CR LF included.
bool Scanner::multiLineString(std::string_view& out, char quote) {
    std::string text;
    pos_ += 3;
    newline();  // a line break right after the opening quotes is not content
    while (pos_ < b_.size()) {
        char c = b_[pos_];
        if (c == quote) {
            size_t run = 0;
            while (pos_ + run < b_.size() && b_[pos_ + run] == quote) ++run;
            // Up to two quotes may stand directly before the closing three, so a run of 5 adds 2
            // quotes to the text and ends the string; 6 or more are refused. Runs of 1 or 2 are
            // plain content.
            if (run >= 3) {
                if (run > 5) return false;
                text.append(run - 3, quote);
                pos_ += run;
                out = kept(std::move(text));
                return true;
            }
            text.append(run, quote);
            pos_ += run;
            continue;
        }
        if (c == '\\' && quote == '"') {
            ++pos_;
            // Looks ahead with p only: if no line break follows the blanks, pos_ still stands just
            // behind the backslash for escape, which then refuses a blank.
            size_t p = pos_;
            while (p < b_.size() && (b_[p] == ' ' || b_[p] == '\t')) ++p;
            if (p < b_.size() && (b_[p] == '\n' || b_[p] == '\r')) {
                // A backslash at the end of a line joins the lines, white space trimmed.
                pos_ = p;
                while (pos_ < b_.size() && (b_[pos_] == ' ' || b_[pos_] == '\t' || b_[pos_] == '\n' || b_[pos_] == '\r'))
                    ++pos_;
                continue;
            }
            if (!escape(text)) return false;
            continue;
        }
        text += c;
        ++pos_;
    }
    return false;
}

bool Scanner::bare(SNode& out) {
    size_t start = pos_;
    while (pos_ < b_.size() && isBareValueChar(b_[pos_])) ++pos_;
    std::string_view tok = b_.substr(start, pos_ - start);
    // A date and a time may be separated by a space instead of T.
    if (isFullDate(tok) && b_.size() - pos_ > 3 && b_[pos_] == ' ' && isDigit(b_[pos_ + 1]) &&
        isDigit(b_[pos_ + 2]) && b_[pos_ + 3] == ':') {
        // Two digits and a colon had to follow the space, so in 1979-05-27 # note the comment is
        // not drawn into the value.
        ++pos_;
        while (pos_ < b_.size() && isBareValueChar(b_[pos_])) ++pos_;
        tok = b_.substr(start, pos_ - start);
    }
    // Reached for a byte that starts no value, such as a comma, a closing bracket or a line break.
    if (tok.empty()) return false;
    out.kind = classify(tok);
    return true;
}

}  // namespace tomlsplice
