// The positional face of TOML: a small TOML 1.0 lexer that yields the
// top-level headers and key/values one by one, with raw byte ranges, decoded
// key parts and strings, and the offsets of all comments. It checks only what
// it needs to find the extents; full validation is the decoder's job. Texts
// are views into the body, or into the scanner's store where escapes had to
// be decoded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace tomlsplice {

enum class SKind : uint8_t {
    Table,       // [a.b]
    ArrayTable,  // [[a.b]]
    KeyValue,
    Array,
    InlineTable,
    String,
    Bool,
    Float,
    Integer,
    OffsetDateTime,
    LocalDateTime,
    LocalDate,
    LocalTime,
};

// Decoded texts that differ from their raw bytes; stable addresses.
using TextStore = std::deque<std::string>;

struct KeyPart {
    std::string_view text;  // decoded
    size_t start = 0;  // raw range, quotes included
    size_t end = 0;
};

struct SNode {
    SKind kind = SKind::String;
    size_t start = 0;  // raw range [start, end); a string's quotes included;
    size_t end = 0;    // a key/value ends where its value ends
    std::string_view text;  // a string's decoded text
    std::vector<KeyPart> keys;  // the key parts of a header or key/value
    std::vector<SNode> kids;    // key/value: its value; array: its elements;
                                // inline table: its key/values
};

// Decodes the escape sequence at b[*at] (just past its backslash) onto text
// and moves *at past it; false for an unknown or malformed one.
bool readEscape(std::string_view b, size_t* at, std::string& text);

class Scanner {
public:
    // Arrays and inline tables nested deeper than this stop the scan.
    static constexpr int maxNesting = 100;

    // Decoded texts that are not bytes of the body go to store.
    Scanner(std::string_view body, TextStore& store) : b_(body), store_(store) {}

    // The next header or key/value; false after the last one or on an error.
    bool next(SNode& out);

    bool failed() const { return failed_; }
    // The scan stopped because values were nested too deeply.
    bool tooDeep() const { return tooDeep_; }
    // Where the scan stopped.
    size_t position() const { return pos_; }
    // Start offsets of every comment seen so far, ascending.
    const std::vector<size_t>& comments() const { return comments_; }

private:
    bool fail();
    bool at(std::string_view s) const { return b_.substr(pos_, s.size()) == s; }
    bool at(char c) const { return pos_ < b_.size() && b_[pos_] == c; }
    void skipWs();
    void comment();
    bool newline();
    bool endOfLine();
    // Skips white space, comments and line breaks (between expressions, and
    // between array elements); says what stands after them.
    enum class Trivia { token, end, badBreak };
    Trivia skipTrivia();
    bool header(SNode& out);
    bool keyValue(SNode& out, int depth);
    bool key(std::vector<KeyPart>& parts);
    bool value(SNode& out, int depth);
    bool array(SNode& out, int depth);
    bool inlineTable(SNode& out, int depth);
    bool basicString(std::string_view& text);
    bool literalString(std::string_view& text);
    bool multiLineString(std::string_view& text, char quote);
    bool escape(std::string& text);
    std::string_view kept(std::string&& text);
    bool bare(SNode& out);

    std::string_view b_;
    TextStore& store_;
    size_t pos_ = 0;
    bool failed_ = false;
    bool tooDeep_ = false;
    std::vector<size_t> comments_;
};

}  // namespace tomlsplice
