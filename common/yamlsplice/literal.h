// Literal values: a JSON or YAML text describing a whole structure, checked
// to be plain data and turned into an rnode tree.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "errs/errs.h"
#include "yamlsplice/node.h"
#include "yamlsplice/value.h"
#include "yamlsplice/verify.h"

namespace yamlsplice {

struct RNode {
    enum class Kind { List, Map, Scalar };
    Kind kind = Kind::Scalar;
    Generic val;        // a scalar's canonical value
    bool null = false;  // the scalar is null
    std::vector<std::string> keys;  // a mapping's keys in source order
    std::vector<RNode> kids;        // list elements, or the values of keys
};

// Literals nested deeper than this are refused.
inline constexpr int maxLiteralDepth = 100;

// The literal's root node; the tree owns it.
errs::Result<Tree> parseRaw(std::string_view text);
// The message of a parser error without its "hibás YAML: " prefix.
std::string rawErrMsg(const errs::Error& err);
errs::Result<RNode> rawTree(const Node* n);
// What parsing the written literal must give; inside a flow collection
// (flow) every collection of it is written in flow style.
TNode* tree(TTree& t, const RNode& r, bool flow = false);

}  // namespace yamlsplice
