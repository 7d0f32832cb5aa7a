// The differential check of the TOML editor over real files (run by
// scripts/toml-differential.sh, not by ctest): for every file given, every
// leaf is set to a new value of its type, every member of an inline table is
// unset and every inline table gets a new key. Each accepted write is read
// back by toml++ on its own, without the editor's proof, and must hold
// exactly the intended change. One line per run:
//   op <TAB> construct <TAB> accepted|refused|WRONG <TAB> file <TAB> key <TAB> message
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <toml++/toml.h>

#include "platform/file.h"
#include "platform/stdio.h"
#include "tomlsplice/tomlsplice.h"

namespace {

using Path = std::vector<std::string>;

// Report lines collect here through emit; main writes them out and clears the buffer between
// files.
std::string out;

// Tabs and line breaks inside a field would break the line.
std::string field(std::string_view s) {
    std::string f(s);
    for (char& c : f)
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    return f;
}

void emit(std::string_view op, std::string_view construct, std::string_view result, const std::string& file,
          const Path& path, std::string_view msg) {
    // The key is for display only: segments are joined with dots and not quoted, array indexes
    // included, so the path a, 0, b prints as a.0.b.
    std::string key;
    for (const auto& s : path) key += (key.empty() ? "" : ".") + s;
    out += std::string(op) + "\t" + std::string(construct) + "\t" + std::string(result) + "\t" + field(file) + "\t" +
           field(key) + "\t" + field(msg) + "\n";
}

// Semantic equality as toml++ reads both sides: NaN equals NaN, types must
// agree, tables ignore order.
bool same(const toml::node& a, const toml::node& b) {
    // This check comes first because every branch below casts b to the type found in a and
    // dereferences the result without a null test.
    if (a.type() != b.type()) return false;
    if (auto* t = a.as_table()) {
        auto* u = b.as_table();
        if (t->size() != u->size()) return false;
        for (auto&& [k, v] : *t) {
            auto* w = u->get(k.str());
            // With equal sizes, finding each key of a in b is enough to prove that both tables
            // hold the same keys. Whether a table is written inline or under a header is not
            // compared.
            if (!w || !same(v, *w)) return false;
        }
        return true;
    }
    if (auto* x = a.as_array()) {
        auto* y = b.as_array();
        if (x->size() != y->size()) return false;
        for (size_t i = 0; i < x->size(); ++i)
            if (!same(*x->get(i), *y->get(i))) return false;
        return true;
    }
    if (auto* f = a.as_floating_point()) {
        double p = f->get(), q = b.as_floating_point()->get();
        if (std::isnan(p) || std::isnan(q)) return std::isnan(p) && std::isnan(q);
        // 0.0 == -0.0 holds for doubles, so the sign bit is compared as well and a lost minus sign
        // counts as a difference.
        return p == q && std::signbit(p) == std::signbit(q);
    }
    if (auto* s = a.as_string()) return s->get() == b.as_string()->get();
    if (auto* i = a.as_integer()) return i->get() == b.as_integer()->get();
    if (auto* o = a.as_boolean()) return o->get() == b.as_boolean()->get();
    if (auto* d = a.as_date()) return d->get() == b.as_date()->get();
    if (auto* t = a.as_time()) return t->get() == b.as_time()->get();
    if (auto* dt = a.as_date_time()) return dt->get() == b.as_date_time()->get();
    return false;
}

// Follows one path segment: a key in a table, a decimal index in an array. A missing key, a
// non-digit, an index past the end or a scalar gives null, and null passes through, so calls can
// be chained.
toml::node* step(toml::node* n, const std::string& seg) {
    if (!n) return nullptr;
    if (auto* t = n->as_table()) return t->get(seg);
    if (auto* a = n->as_array()) {
        size_t i = 0;
        for (char c : seg) {
            if (c < '0' || c > '9') return nullptr;
            i = i * 10 + static_cast<size_t>(c - '0');
        }
        return a->get(i);
    }
    return nullptr;
}

// Follows only the first n segments: n = 0 gives the root, path.size() - 1 the parent of the last
// segment, path.size() the node itself. Null as soon as a step fails.
toml::node* at(toml::table& root, const Path& path, size_t n) {
    toml::node* cur = &root;
    for (size_t i = 0; i < n && cur; ++i) cur = step(cur, path[i]);
    return cur;
}

// Makes the intended change in a toml++ tree, without the editor. The lambda is generic because
// each alternative of the value becomes a different toml++ node type.
void put(toml::node* parent, const std::string& seg, const tomlsplice::Value& v) {
    auto assign = [&](auto&& val) {
        if (auto* t = parent->as_table()) {
            t->insert_or_assign(seg, val);
        } else if (auto* a = parent->as_array()) {
            // The element is replaced, not inserted, so the index must already exist in the array.
            size_t i = std::stoul(seg);
            a->replace(a->cbegin() + static_cast<long>(i), val);
        }
    };
    if (auto* s = std::get_if<std::string>(&v)) assign(*s);
    if (auto* i = std::get_if<int64_t>(&v)) assign(*i);
    if (auto* d = std::get_if<double>(&v)) assign(*d);
    if (auto* b = std::get_if<bool>(&v)) assign(*b);
}

// Turns a parse exception into nullopt, so callers can treat text that toml++ rejects as an
// ordinary outcome.
std::optional<toml::table> read(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    try {
        return toml::parse(text);
    } catch (...) {
        return std::nullopt;
    }
}

// The first bytes of a value as written, from toml++'s position of it.
std::string_view rawAt(std::string_view text, const toml::source_region& src) {
    size_t line = 1, p = 0;
    while (line < src.begin.line && p < text.size()) {
        size_t lf = text.find('\n', p);
        if (lf == std::string_view::npos) return {};
        p = lf + 1;
        ++line;
    }
    // Columns count code points.
    for (size_t col = 1; col < src.begin.column && p < text.size(); ++col) {
        ++p;
        while (p < text.size() && (static_cast<unsigned char>(text[p]) & 0xC0) == 0x80) ++p;
    }
    // Three bytes are enough to tell a triple quote from a single one; at the end of the text the
    // view is shorter or empty.
    return text.substr(p, 3);
}

// Whether the node at path lies inside braces (an inline table on the way
// from its nearest array or the root).
bool inBraces(toml::table& root, const Path& path) {
    toml::node* cur = &root;
    bool inside = false;
    for (size_t i = 0; i + 1 < path.size() && cur; ++i) {
        cur = step(cur, path[i]);
        if (!cur) break;
        // Once inside braces, deeper tables stay inside, even those that are not inline
        // themselves. An array starts over: in a = {b = [{c = 1}]} the path to c goes true at a,
        // false at b and true again at the element.
        if (auto* t = cur->as_table()) inside = inside || t->is_inline();
        if (cur->is_array()) inside = false;
    }
    return inside;
}

// Builds the label for the report, but checkFile also decides by it: the "multi-line" prefix picks
// the new value and the "in inline table" suffix triggers the unset run. Changing the wording
// changes what is tested. The path must not be empty.
std::string construct(std::string_view text, toml::table& root, const Path& path, const toml::node& n) {
    std::string where;
    // The array case is tested first, so an element of an array that itself sits in an inline
    // table is labelled as in an array and is not unset.
    toml::node* parent = at(root, path, path.size() - 1);
    if (parent && parent->is_array())
        where = " in array";
    else if (inBraces(root, path))
        where = " in inline table";
    if (n.is_string()) {
        std::string_view raw = rawAt(text, n.source());
        if (raw == "\"\"\"") return "multi-line basic string" + where;
        if (raw == "'''") return "multi-line literal string" + where;
        if (!raw.empty() && raw[0] == '\'') return "literal string" + where;
        return "basic string" + where;
    }
    if (n.is_integer()) return "integer" + where;
    if (n.is_floating_point()) return "float" + where;
    if (n.is_boolean()) return "bool" + where;
    return "date/time" + where;
}

// Picks a value of the leaf's type: 41 becomes 42, true becomes false. The largest integer goes to
// 0 because adding one would overflow, and infinities and NaN go to 1.5 because adding 0.5 would
// leave them as they are. Dates and times are replaced by a string, so there the type changes too.
tomlsplice::Value newValue(const toml::node& n, bool multiLine) {
    if (auto* s = n.as_string()) return s->get() + (multiLine ? "\nand one line more \"quoted\"" : "-edited");
    if (auto* i = n.as_integer()) return i->get() == INT64_MAX ? int64_t{0} : i->get() + 1;
    if (auto* f = n.as_floating_point()) return std::isfinite(f->get()) ? f->get() + 0.5 : 1.5;
    if (auto* b = n.as_boolean()) return !b->get();
    return std::string("1999-01-01");
}

// The accepted result against the intended change by toml++'s reading.
void judge(std::string_view op, const std::string& kind, const std::string& file, const Path& path,
           const std::string& result, const toml::table& expected) {
    auto got = read(result);
    if (!got) return emit(op, kind, "WRONG", file, path, "not valid TOML for toml++");
    if (!same(expected, *got)) return emit(op, kind, "WRONG", file, path, "toml++ reads another change");
    emit(op, kind, "accepted", file, path, "");
}

// Runs the editor on the text and put on a copy of the toml++ tree, then lets judge compare the
// two. A refusal is reported as such and nothing is compared.
void setRun(std::string_view op, const std::string& kind, const std::string& file, std::string_view text,
            const toml::table& before, const Path& path, const tomlsplice::Value& v) {
    auto got = tomlsplice::Set(text, path, v);
    if (!got.ok()) return emit(op, kind, "refused", file, path, got.error().text());
    // A copy, since before is shared by all runs on the file and each must start from the unedited
    // tree.
    toml::table expected = before;
    toml::node* cur = &expected;
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        toml::node* next = step(cur, path[i]);
        if (!next) {
            cur->as_table()->insert_or_assign(path[i], toml::table{});
            // Looked up again because the node to go on with is the one stored in the tree, not
            // the temporary that was passed in.
            next = step(cur, path[i]);
        }
        cur = next;
    }
    put(cur, path.back(), v);
    judge(op, kind, file, path, got.value(), expected);
}

void unsetRun(const std::string& kind, const std::string& file, std::string_view text, const toml::table& before,
              const Path& path) {
    auto got = tomlsplice::Unset(text, path);
    if (!got.ok()) return emit("unset", kind, "refused", file, path, got.error().text());
    if (!got.value().removed) return emit("unset", kind, "WRONG", file, path, "nothing removed");
    auto after = read(got.value().content);
    if (!after) return emit("unset", kind, "WRONG", file, path, "not valid TOML for toml++");
    // The key goes; a table it leaves empty may go with it (one made by a
    // dotted key), from the bottom up.
    toml::table expected = before;
    // The parent must be a table. checkFile ensures this by calling only for leaves labelled as in
    // an inline table.
    at(expected, path, path.size() - 1)->as_table()->erase(path.back());
    // Each round accepts the current expected tree or removes one more empty parent. For t = {a.b
    // = 1} with t.a.b unset, the results t = {a = {}}, t = {} and an empty document are all
    // accepted. A parent that still has members, or that is an array element, ends the search.
    for (size_t n = path.size() - 1;; --n) {
        if (same(expected, *after)) return emit("unset", kind, "accepted", file, path, "");
        // Stops before n - 1 would wrap around at the root.
        if (n == 0) break;
        toml::node* t = at(expected, path, n);
        if (!t || !t->is_table() || !t->as_table()->empty() || !at(expected, path, n - 1)->is_table()) break;
        at(expected, path, n - 1)->as_table()->erase(path[n - 1]);
    }
    emit("unset", kind, "WRONG", file, path, "toml++ reads another change");
}

// Collects the path of every inline table, nested ones and those in arrays included. The one path
// is shared by the whole recursion, so each push needs its pop; found keeps copies.
void inlineTables(toml::node& n, Path& path, std::vector<Path>& found) {
    if (auto* t = n.as_table()) {
        if (t->is_inline()) found.push_back(path);
        for (auto&& [k, v] : *t) {
            path.emplace_back(k.str());
            inlineTables(v, path, found);
            path.pop_back();
        }
    } else if (auto* a = n.as_array()) {
        for (size_t i = 0; i < a->size(); ++i) {
            path.push_back(std::to_string(i));
            inlineTables(*a->get(i), path, found);
            path.pop_back();
        }
    }
}

void checkFile(const std::string& file) {
    auto f = platform::OpenFile(file, platform::Access::Read);
    // A file that cannot be opened or read is skipped without a report line.
    if (!f.ok()) return;
    auto content = f.value().ReadAll();
    if (!content.ok()) return;
    const std::string& text = content.value();
    auto before = read(text);
    if (!before) return;  // invalid for toml++: not part of the run
    auto leaves = tomlsplice::Leaves(text);
    if (!leaves.ok()) {
        emit("file", "whole file", "refused", file, {}, leaves.error().text());
        return;
    }
    for (const auto& leaf : leaves.value()) {
        toml::node* n = at(*before, leaf.Path, leaf.Path.size());
        if (!n) {
            // The editor lists a leaf that toml++ cannot find at that path, so the two readings
            // disagree before any edit is made.
            emit("set", "leaf unknown to toml++", "WRONG", file, leaf.Path, "");
            continue;
        }
        const std::string kind = construct(text, *before, leaf.Path, *n);
        setRun("set", kind, file, text, *before, leaf.Path, newValue(*n, kind.starts_with("multi-line")));
        if (kind.ends_with("in inline table")) unsetRun(kind, file, text, *before, leaf.Path);
    }
    std::vector<Path> tables;
    Path p;
    inlineTables(*before, p, tables);
    // Taken by value, so the added key does not change the stored path.
    for (Path t : tables) {
        t.push_back("brix_new");
        setRun("new key", "inline table", file, text, *before, t, int64_t{7});
    }
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        checkFile(argv[i]);
        // Checked between files only, so the buffer may grow past 65536 bytes while one file is
        // being worked on.
        if (out.size() > 1 << 16) {
            (void)platform::WriteStandardOutput(out);
            out.clear();
        }
    }
    (void)platform::WriteStandardOutput(out);
    // The exit code is 0 even when lines say WRONG; the result is in the output alone.
    return 0;
}
