/*
 * Parses INI bytes into a compact list of line starts and kinds, and answers questions about
 * lines, sections and paths from it. parse checks the raw bytes, settles the encoding, skips a
 * byte-order mark and then splits the lines; the later steps rely on the earlier checks. Offsets
 * within a line are not stored: frame recovers its bounds from the neighbouring rows, and
 * classifyBytes derives the rest with the same kindFrom that splitLines used, so the stored and
 * derived kinds agree. Names stay undecoded in the model, but are decoded for path lookup.
 */
#include "inisplice/document.h"

#include <cstring>

#include "editkit/keypath.h"
#include "editkit/splice.h"
#include "inisplice/codepage.h"
#include "inisplice/errors.h"
#include "unicode/utf8.h"

namespace inisplice {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Folds A to Z only. Bytes of multi-byte UTF-8 characters are 0x80 or above and pass through
// unchanged.
char foldASCII(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The 1-based line of the byte at pos: the LFs before it, plus one.
int lineOfOffset(std::string_view data, size_t pos) {
    int n = 1;
    for (size_t i = 0; i < pos; ++i)
        if (data[i] == '\n') ++n;
    return n;
}

// The first byte at or after pos that is neither space nor tab, or end.
size_t skipBlanks(std::string_view data, size_t pos, size_t end) {
    while (pos < end && isBlank(data[pos])) ++pos;
    return pos;
}

// The end of [start, end) without trailing spaces and tabs.
size_t trimBlanksRight(std::string_view data, size_t start, size_t end) {
    while (end > start && isBlank(data[end - 1])) --end;
    return end;
}

size_t findIn(std::string_view data, char c, size_t from, size_t end) {
    // An empty range is normal here, as for a '[' that is the last byte of a line. The test also
    // keeps end - from from wrapping around when from is past end.
    if (from >= end) return std::string_view::npos;
    const void* p = std::memchr(data.data() + from, c, end - from);
    return p ? static_cast<size_t>(static_cast<const char*>(p) - data.data()) : std::string_view::npos;
}

errs::Error checkBytes(std::string_view data) {
    // Tested before the NUL search, because UTF-16 text usually holds NUL bytes and would
    // otherwise get the vaguer message.
    if (editkit::StartsWithUTF16BOM(data))
        return errs::Errorf("%w: UTF-16 kódolású INI; csak UTF-8 és ANSI (1250/1252) kezelhető", ErrUnsupported);
    if (size_t nul = data.find('\0'); nul != std::string_view::npos)
        return errs::Errorf("%w: NUL bájt a %d. sorban (UTF-16 vagy bináris fájl?)", ErrUnsupported,
                            lineOfOffset(data, nul));
    for (size_t cr = data.find('\r'); cr != std::string_view::npos; cr = data.find('\r', cr + 1)) {
        // A CR as the last byte counts as lone, and "\r\r\n" fails at its first CR. Once this loop
        // passes, each CR is directly followed by an LF, which contentEnd relies on to strip the
        // whole terminator.
        if (cr + 1 >= data.size() || data[cr + 1] != '\n')
            return errs::Errorf("%w: magányos CR sorvég a %d. sorban (LF nélkül); csak CRLF és LF kezelhető",
                                ErrUnsupported, lineOfOffset(data, cr));
    }
    return {};
}

size_t countLines(std::string_view data, size_t from) {
    size_t n = 0;
    for (size_t lf = data.find('\n', from); lf != std::string_view::npos; lf = data.find('\n', lf + 1)) ++n;
    // An unterminated last line adds one: "a\nb" gives 2 and "a\n" gives 1. Content that ends at
    // from gives 0, so a file with nothing but a byte-order mark has no rows.
    return n + (data.size() > from && data.back() != '\n' ? 1 : 0);
}

// The end of a line's content: before its LF, and before a CR right before it.
size_t contentEnd(std::string_view data, size_t start, size_t next) {
    // Only an unterminated last line lacks the LF; its content runs to the end of the data.
    if (next == start || data[next - 1] != '\n') return next;
    size_t end = next - 1;
    return (end > start && data[end - 1] == '\r') ? end - 1 : end;
}

// The kind of a line whose content ends at end, from ind, its first byte that
// is neither space nor tab; mark is set to the ']' that closes a header or the
// '=' of a key. Reading a file needs no more of each line than this.
lineKind kindFrom(std::string_view data, size_t ind, size_t end, size_t& mark) {
    if (ind == end) return lineBlank;
    // The order of the tests decides the kind: ";a=b" is a comment and "[a]=b" is a section
    // header.
    if (data[ind] == ';') return lineComment;
    if (data[ind] == '[') {
        mark = findIn(data, ']', ind + 1, end);
        // A '[' line without ']' is lineOther even if it holds a '=', so "[a=b" is not a key. The
        // first ']' closes the header, and text after it does not affect the kind.
        return mark == std::string_view::npos ? lineOther : lineSection;
    }
    // The first '=' splits the line: "a=b=c" has the name a and the value b=c.
    mark = findIn(data, '=', ind, end);
    // The name before the '=' is empty only when the '=' comes first: the byte
    // at ind is no blank.
    return mark == std::string_view::npos || mark == ind ? lineOther : lineKey;
}

void splitLines(doc& d) {
    const std::string_view data = d.data;
    bool eolSet = false;
    // Starting after the mark keeps it out of the first line, where it would hide a leading '[' or
    // ';' from kindFrom.
    size_t pos = d.bom;
    // Sized once: large files would otherwise pay for every regrowth.
    d.rows.reserve(countLines(data, pos));
    while (pos < data.size()) {
        const size_t lf = findIn(data, '\n', pos, data.size());
        const size_t next = lf == std::string_view::npos ? data.size() : lf + 1;
        const size_t end = contentEnd(data, pos, next);
        // next > end holds only for a terminated line. The first one sets eol, and later lines
        // with another terminator don't change it; with no terminator in the file, the default
        // from doc stays.
        if (!eolSet && next > end) {
            d.eol = std::string(data.substr(end, next - end));
            eolSet = true;
        }
        size_t mark = 0;
        d.rows.emplace_back(pos, kindFrom(data, skipBlanks(data, pos, end), end, mark));
        pos = next;
    }
}

}  // namespace

bool sameName(std::string_view a, std::string_view b) {
    // Folding never changes the length, so names of different sizes cannot match. Non-ASCII
    // letters compare exactly: "Á" and "á" are different names.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (foldASCII(a[i]) != foldASCII(b[i])) return false;
    return true;
}

std::string label(const Path& path) { return editkit::JoinPath(path); }

errs::Error checkPath(const Path& path) { return editkit::CheckPath(path, editkit::Segments::ValidUTF8); }

errs::Result<doc> parse(std::string_view data, Encoding requested) {
    if (auto err = checkBytes(data)) return err;
    doc d;
    d.data = data;
    d.enc = requested;
    d.text = scanText(data);
    if (requested == Encoding::Auto) {
        // Without a byte-order mark, recognition picks UTF-8 only for valid content, so under Auto
        // the validity error below can arise only in a file that begins with the mark.
        d.enc = detected(data, d.text);
        d.autoDetected = true;
    } else if (requested != Encoding::UTF8 && requested != Encoding::Windows1250 &&
               requested != Encoding::Windows1252) {
        return errs::Errorf("ismeretlen kódolás: %d", static_cast<int>(requested));
    }
    if (editkit::StartsWithUTF8BOM(data)) {
        if (d.enc != Encoding::UTF8)
            return errs::Errorf("%w: a fájl UTF-8 BOM-mal kezdődik, de %s kódolást kértek", ErrUnsupported,
                                String(d.enc));
        // Must be set before splitLines, which takes it as the start of the first line.
        d.bom = 3;
    }
    if (d.enc == Encoding::UTF8) {
        if (!d.text.validUTF8())
            return errs::Errorf(
                "%w: a fájl nem érvényes UTF-8 (%d. sor); ANSI fájlhoz 1250 vagy 1252 kódolást adj meg",
                ErrUnsupported, lineOfOffset(data, d.text.firstInvalid));
    }
    splitLines(d);
    return d;
}

namespace {

// Line i with its start, end and next set.
line frame(const doc& d, size_t i) {
    line l;
    l.start = d.rows[i].start();
    // Rows are contiguous, so the next row's start ends this line, and the last line ends with the
    // data.
    l.next = i + 1 < d.rows.size() ? d.rows[i + 1].start() : d.data.size();
    l.end = contentEnd(d.data, l.start, l.next);
    return l;
}

}  // namespace

std::string_view doc::lineBytes(size_t i) const {
    const size_t start = rows[i].start();
    const size_t next = i + 1 < rows.size() ? rows[i + 1].start() : data.size();
    return data.substr(start, next - start);
}

line doc::bounds(size_t i) const {
    line l = frame(*this, i);
    classifyBytes(l);
    return l;
}

line doc::at(size_t i) const {
    line l = frame(*this, i);
    classify(l);
    return l;
}

void doc::classify(line& l) const {
    // Must run first: the decoding below uses the name range and the quoted flag that it sets.
    classifyBytes(l);
    if (l.kind == lineSection || l.kind == lineKey) l.name = decode(enc, data.substr(l.nameS, l.nameE - l.nameS));
    if (l.kind == lineKey) l.value = decode(enc, data.substr(l.innerS(), l.innerE() - l.innerS()));
}

std::string_view doc::nameOf(const line& l, std::string& buf) const {
    std::string_view bytes = data.substr(l.nameS, l.nameE - l.nameS);
    // Bytes below 0x80 are the same in both code pages and in UTF-8, so no copy is needed. A
    // result held in buf lasts only until buf is next changed; resolve reuses one buffer and
    // compares each name at once.
    if (enc == Encoding::UTF8 || !hasHighByte(bytes)) return bytes;
    buf = decode(enc, bytes);
    return buf;
}

void doc::classifyBytes(line& l) const {
    l.ind = skipBlanks(data, l.start, l.end);
    size_t mark = 0;
    l.kind = kindFrom(data, l.ind, l.end, mark);
    if (l.kind == lineSection) {
        // Blanks inside the brackets are dropped, so "[ a ]" is named a; "[]" gives an empty name.
        l.nameS = skipBlanks(data, l.ind + 1, mark);
        l.nameE = trimBlanksRight(data, l.nameS, mark);
    }
    if (l.kind != lineKey) return;
    const size_t eq = mark;
    l.eq = eq;
    l.nameS = l.ind;
    l.nameE = trimBlanksRight(data, l.ind, eq);
    // For `  Name = "a b" ` the name is 2 to 6, eq is 7 and the value with quotes is 9 to 14, so
    // the inner range is 10 to 13. An empty value has both valS and valE at l.end.
    l.valS = skipBlanks(data, eq + 1, l.end);
    l.valE = trimBlanksRight(data, l.valS, l.end);
    if (l.valS == l.valE) l.valS = l.valE = l.end;
    const size_t vs = l.valS, ve = l.valE;
    // The length test keeps a single quote character from serving as both ends of a pair; `""` is
    // quoted with an empty inner range.
    l.quoted = ve - vs >= 2 && (data[vs] == '"' || data[vs] == '\'') && data[ve - 1] == data[vs];
}

section doc::sectionAt(ptrdiff_t h) const {
    section sec{h, {}};
    // Adding 1 before the cast turns header -1 into index 0, the first line of the file.
    for (size_t i = static_cast<size_t>(h + 1); i < rows.size() && rows[i].kind() != lineSection; ++i)
        if (rows[i].kind() == lineKey) sec.keys.push_back(i);
    return sec;
}

bool doc::itemAt(size_t i, item& out) const {
    const lineKind k = rows[i].kind();
    if (k != lineSection && k != lineKey) return false;
    const line l = bounds(i);
    out.header = k == lineSection;
    out.name = data.substr(l.nameS, l.nameE - l.nameS);
    // Cleared for a header because callers may reuse the item, as model does; a value left from an
    // earlier key would break comparison.
    out.val = out.header ? std::string_view() : data.substr(l.innerS(), l.innerE() - l.innerS());
    return true;
}

inisplice::model doc::model() const {
    inisplice::model m;
    // The area before the first header gets an entry even when it is empty, so the first header is
    // always at index 1. resolve counts sections the same way.
    m.secs.emplace_back();
    item it;
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!itemAt(i, it)) continue;
        if (it.header)
            m.secs.push_back(msec{true, std::string(it.name), {}});
        else
            m.secs.back().keys.push_back(mkv{std::string(it.name), std::string(it.val)});
    }
    return m;
}

// For "x=1\n[a]\nb=2\n", the path a, b gives sec 1, key 2 and pos 0. A path of any other length
// than one or two returns with sec and key still -1.
errs::Result<resolution> doc::resolve(const Path& path) const {
    resolution r;
    std::string buf;

    // Every candidate is compared, so that a duplicate is reported even when
    // the first match would have been enough.
    auto findKey = [&](ptrdiff_t secIndex, ptrdiff_t header, const std::string& name) -> errs::Error {
        section sec = sectionAt(header);
        for (size_t p = 0; p < sec.keys.size(); ++p) {
            size_t k = sec.keys[p];
            if (!sameName(nameOf(bounds(k), buf), name)) continue;
            if (r.key >= 0)
                return errs::Errorf("%w: %s (%d. és %d. sor)", ErrDuplicate, label(path),
                                    lineNo(static_cast<size_t>(r.key)), lineNo(k));
            r.key = static_cast<ptrdiff_t>(k);
            r.pos = p;
        }
        if (r.key >= 0) r.sec = secIndex;
        // Stored even when no key matched, so the result still carries the section's key list.
        r.found = std::move(sec);
        return {};
    };
    auto findSection = [&](const std::string& name) -> errs::Error {
        ptrdiff_t ordinal = 0;
        for (size_t h = 0; h < rows.size(); ++h) {
            if (rows[h].kind() != lineSection) continue;
            ++ordinal;
            if (!sameName(nameOf(bounds(h), buf), name)) continue;
            if (r.sec >= 0)
                return errs::Errorf("%w: [%s] szakasz (%d. és %d. sor)", ErrDuplicate, name,
                                    lineNo(static_cast<size_t>(r.found.header)), lineNo(h));
            r.sec = ordinal;
            r.found.header = static_cast<ptrdiff_t>(h);
        }
        return {};
    };

    // A key before the first header wins over a section of the same name, which is then not looked
    // at.
    if (path.size() == 1) {
        if (auto err = findKey(0, -1, path[0])) return err;
        if (r.key >= 0) return r;
        // Drops the key list that findKey left from the area before the first header.
        r.found = section{};
        if (auto err = findSection(path[0])) return err;
    } else if (path.size() == 2) {
        // Two headers of the same name fail here, before their keys are read.
        if (auto err = findSection(path[0])) return err;
        if (r.sec >= 0)
            if (auto err = findKey(r.sec, r.found.header, path[1])) return err;
    }
    return r;
}

}  // namespace inisplice
