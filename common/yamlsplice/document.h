// One YAML text prepared for editing: the byte-order mark, the body, the line
// table (line breaks counted exactly as the parser counts them), the root
// mapping and the file's indentation habits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "errs/errs.h"
#include "yamlsplice/node.h"

namespace yamlsplice {

struct Line {
    size_t start = 0;       // offset of the first byte in the body
    std::string_view text;  // without the line break
    size_t full = 0;        // offset just past the line break
    bool hasNL = false;
};

// The lines of a body. Only where every eighth line begins is stored, in 32
// bits for any body below 4 GiB; a line is found again from the nearest
// stored start when it is asked for, so the table of a large file stays
// small.
class Lines {
public:
    Lines() = default;
    explicit Lines(std::string_view body);
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    Line operator[](size_t i) const;
    Line back() const { return (*this)[size() - 1]; }

private:
    static constexpr size_t stride = 8;
    size_t start(size_t block) const { return wide_ ? wideStarts_[block] : starts_[block]; }

    std::string_view body_;
    std::vector<uint32_t> starts_;
    std::vector<size_t> wideStarts_;  // bodies of 4 GiB and more
    size_t count_ = 0;
    bool wide_ = false;
};

// One planned splice of the body.
struct Edit {
    size_t start = 0;
    size_t end = 0;
    std::string repl;
};

struct Doc {
    std::string_view bom;   // EF BB BF or empty
    std::string_view body;  // the text after the mark; every offset refers to it
    std::string eol;        // the line break of every line the editor writes
    Lines lines;
    Tree tree;
    // The root: a mapping, a list or a scalar; a stream of several documents
    // is the list of their contents (marked stream). Null for an empty text.
    const Node* root = nullptr;
    int unit = 2;     // indentation step of nested block mappings
    int seqUnit = 2;  // indentation of a block list's dash relative to its key

    // bom + body before start + repl + body from end on, in one allocation.
    std::string apply(size_t start, size_t end, std::string_view repl) const;
    // The line of a node (1-based line number), or null when there is none.
    std::optional<Line> lineOf(int line) const;
    // The body offset of a node's first character, or npos.
    size_t offsetOf(const Node* n) const;
};

// A parsed root: the tree that owns it and the root (null for none).
struct Root {
    Tree tree;
    const Node* root = nullptr;
};

// Accepts or refuses a whole text and prepares it. The Doc refers into the
// text, which must outlive it.
errs::Result<Doc> parse(std::string_view data);
// Parses a body (no byte-order mark) and picks its root.
// With viewBody, the tree may refer into the body, which must then outlive it.
errs::Result<Root> parseRoot(std::string_view body, bool viewBody = false);

// The first line break at or after pos: (offset, length); nullopt when none.
std::optional<std::pair<size_t, size_t>> nextBreak(std::string_view s, size_t pos = 0);
Lines splitLines(std::string_view body);
std::string detectEOL(std::string_view body);
int detectIndentUnit(const Node* root);
int detectSeqIndent(const Node* root, int unit);
// The byte offset after n characters of text, or -1 when it has fewer.
long runeColToByte(std::string_view text, long n);
// The greatest line of the node and everything below it.
int maxLine(const Node* n);
// The parser's message shaped for users: content masked, "hibás YAML: " in front.
errs::Error yamlErr(const errs::Error& err);

}  // namespace yamlsplice
