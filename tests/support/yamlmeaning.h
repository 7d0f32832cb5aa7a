// An independent reading of YAML text, for checking the YAML editor's writes
// from outside: a small generic tree built straight from libyaml's events
// (none of the editor's code), with its own implicit typing of plain scalars,
// aliases kept as shared nodes and merge keys resolved when members are read.
//
// checkEdit answers whether a new text means exactly the old text with one
// requested change. Two outcomes count as exactly that change:
//  - only the value at the path differs (an override added beside a merge
//    key, or a copy written in place of an alias, is this);
//  - the node the path reaches in the text itself, without passing an alias
//    or a merge key, was changed where it stands, so that every alias of it
//    changes with it.
// Nothing else may differ: a scalar's kind and value (tags kept), every
// mapping's members (order ignored), every sequence's elements, the number of
// documents.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace yamlmeaning {

using Path = std::vector<std::string>;

struct Node;

// A child of a sequence (key null) or a mapping entry as written.
struct Child {
    const Node* key = nullptr;
    const Node* value = nullptr;
    bool alias = false;  // the value is an alias of a node anchored elsewhere
};

struct Node {
    enum class Kind { Scalar, Seq, Map };
    Kind kind = Kind::Scalar;
    // A scalar's meaning: its kind and canonical value ("int\x1f" "16" for
    // 0x10); a collection's custom tag, if any.
    std::string canon;
    std::string text;  // a scalar's text as decoded
    std::string tag;   // the explicit tag in short form, empty when none
    std::vector<Child> children;
    // How it is written, for tallies by construct: a scalar's style ('|',
    // '>', '\'', '"', or 0 for plain), a flow collection, a flow scalar or
    // collection on more than one line, an anchor.
    char style = 0;
    bool flow = false;
    bool multiline = false;
    bool anchored = false;
};

// A scalar's meaning as canon holds it: tag is the short explicit tag ("!!int",
// "!custom", "!" for the non-specific one) or empty when there is none; plain
// untagged scalars are typed by the core schema as common readers extend it.
std::string scalarMeaning(std::string_view tag, std::string_view text, bool plain);

// One reading of a whole stream. With more than one document the root is a
// sequence of them, addressed by the document's index; with one it is that
// document's root; with none it is null.
class Reading {
public:
    // Fails (error set) where libyaml fails, on an alias of an unknown or
    // unfinished anchor, and on anything that is no YAML stream.
    static Reading Parse(std::string_view text);

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    const Node* root() const { return root_; }
    size_t documents() const { return documents_; }
    // The node the path reaches, aliases and merge keys followed; null when
    // there is none or a key on the way occurs twice.
    const Node* at(const Path& path) const;

    // Nodes the checks build from this reading live as long as it does.
    Node* make(Node n) const;

private:
    std::string error_;
    const Node* root_ = nullptr;
    size_t documents_ = 0;
    mutable std::vector<std::unique_ptr<Node>> pool_;
};

// The members of a mapping: its own entries, then those its merge keys (<<)
// bring in that it does not have itself.
struct Member {
    const Node* key;
    const Node* value;
    bool throughAlias;  // an alias's value or brought in by a merge key
};
std::vector<Member> members(const Node* map);

// A typed value as Change takes it: the tag of its kind and its text as a
// plain scalar would spell it.
struct Typed {
    std::string tag;
    std::string text;
};
Typed typedText(std::string s);
Typed typedInt(int64_t i);
Typed typedFloat(double d);
Typed typedBool(bool b);

struct Change {
    enum class Op { Set, Unset, Insert };
    Op op = Op::Set;
    Path path;
    // Set and Insert: the value written. A Set keeps an explicit tag of the
    // node it replaces.
    Typed value;
    // Insert: before element at, or at the end when append.
    int64_t at = 0;
    bool append = false;
};

struct Verdict {
    enum class Is { Exact, Wrong, Unknown };
    Is is = Is::Unknown;
    std::string detail;  // what differs, or why the check cannot tell
};
// Exact when after means before with exactly the change; Unknown when the
// check cannot tell (the old text does not hold what the change needs, or
// aliases expand beyond a budget); else Wrong.
Verdict checkEdit(const Reading& before, const Reading& after, const Change& change);

// The canonical text of a node's whole meaning, or nullopt beyond the budget
// of visited nodes.
std::optional<std::string> canonical(const Node* n);

}  // namespace yamlmeaning
