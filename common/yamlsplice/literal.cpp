/*
 * Turns the text of a literal into a checked tree of plain data, and that into the tree a parse of
 * the written result is compared with. parseRaw accepts exactly one non-empty document, rawTree
 * walks its nodes through convert and stops at the first thing it refuses, and tree builds the
 * expected nodes from the outcome. The nodes given to rawTree belong to the Tree from parseRaw, so
 * that must stay alive during the conversion.
 */
#include "yamlsplice/literal.h"

#include <unordered_set>

#include "yamlsplice/document.h"
#include "yamlsplice/errors.h"
#include "yamlsplice/render.h"
#include "yamlsplice/resolve.h"

namespace yamlsplice {

// The prefix is cut only at the very start of the text; a message without it comes back whole.
// parseRaw puts its own wording in front.
std::string rawErrMsg(const errs::Error& err) {
    std::string text = yamlErr(err).text();
    constexpr std::string_view prefix = "hibás YAML: ";
    if (text.rfind(prefix, 0) == 0) text.erase(0, prefix.size());
    return text;
}

errs::Result<Tree> parseRaw(std::string_view text) {
    bool second = false;
    auto t = readDocument(text, &second);
    if (!t.ok()) {
        if (errs::Is(t.error(), ErrParserFault)) return errs::New("a literál hibás: a feldolgozó elakadt");
        return errs::Errorf("a literál hibás: %s", rawErrMsg(t.error()));
    }
    if (!t.value().document) return errs::New("a literál üres");
    if (second) return errs::Errorf("%w: a literál több dokumentumot tartalmaz (---)", ErrUnsupported);
    // An anchored empty value passes here, and convert then refuses it for its anchor.
    const Node* c = t.value().content();
    // A document of nothing but a marker holds an empty plain scalar.
    if (!c || (c->isEmptyValue() && c->anchor().empty())) return errs::New("a literál üres");
    return t;
}

namespace {

// The compile-time branch keeps Value(x) from being instantiated for monostate, which becomes a
// default Value.
Value toValue(const Generic& g) {
    return std::visit([](const auto& x) -> Value {
        if constexpr (std::is_same_v<std::decay_t<decltype(x)>, std::monostate>) return Value();
        else return Value(x);
    }, g);
}

}  // namespace

namespace {

errs::Result<RNode> convert(const Node* n, int depth);

}  // namespace

errs::Result<RNode> rawTree(const Node* n) { return convert(n, 0); }

namespace {

// The root has depth 0, so 100 nested collections (depths 0 to 99) pass and one at depth 100 is
// refused; a scalar at depth 100 still passes.
errs::Result<RNode> convert(const Node* n, int depth) {
    // Block style indents every level further, so a deeply nested literal
    // would be written in quadratic size; no configuration value nests so deep.
    if ((n->isSeq() || n->isMap()) && depth >= maxLiteralDepth)
        return errs::Errorf("%w: a literál túl mélyen ágyazott (legfeljebb %d szint)", ErrUnsupported,
                            maxLiteralDepth);
    // Tested before the split by kind, so it covers collections and scalars alike, and the
    // recursion never follows an alias.
    if (n->kind == NodeKind::Alias || !n->anchor().empty())
        return errs::Errorf("%w: a literál horgonyt (&) vagy aliast (*) tartalmaz", ErrUnsupported);
    if (n->tagged) return errs::Errorf("%w: a literál explicit taget (!) tartalmaz", ErrUnsupported);
    RNode r;
    if (n->isSeq()) {
        r.kind = RNode::Kind::List;
        for (const Node* c : n->content()) {
            auto kid = convert(c, depth + 1);
            if (!kid.ok()) return kid.error();
            r.kids.push_back(std::move(kid).value());
        }
        return r;
    }
    if (n->isMap()) {
        r.kind = RNode::Kind::Map;
        std::unordered_set<std::string_view> seen;
        for (size_t i = 0; i + 1 < n->content().size(); i += 2) {
            const Node* k = n->content()[i];
            // The resolved tag decides: a plain 1 as key is an integer and is refused, while a
            // quoted "1" is a string and passes.
            if (!k->isScalar() || k->tag() != "!!str" || !k->anchor().empty() || k->tagged)
                return errs::Errorf("%w: a literál nem szöveg (vagy horgonyos, összefésülő) kulcsot tartalmaz",
                                    ErrUnsupported);
            // Compares key text without regard to quoting, so {a: 1, "a": 2} is a duplicate. The
            // set holds views into the parsed nodes.
            if (!seen.insert(k->value()).second)
                return errs::Errorf("%w: a literál duplikált kulcsot tartalmaz", ErrDuplicate);
            auto kid = convert(n->content()[i + 1], depth + 1);
            if (!kid.ok()) return kid.error();
            // Key and value are added together, once the value has converted, so keys[i] always
            // belongs to kids[i]; tree relies on that.
            r.keys.emplace_back(k->value());
            r.kids.push_back(std::move(kid).value());
        }
        return r;
    }
    if (!n->isScalar()) return errs::Errorf("%w: a literál váratlan csomópontot tartalmaz", ErrUnsupported);
    if (n->isBlockScalar())
        return errs::Errorf("%w: a literál többsoros blokk-skalárt (| vagy >) tartalmaz", ErrUnsupported);
    Generic g;
    if (!decodeScalar(*n, &g))
        return errs::Errorf("%w: a literál olyan skalárt tartalmaz, amit nem tudok értelmezni", ErrUnsupported);
    // Null skips normalize and leaves val unset, so a reader must test null before val, as tree
    // does.
    if (std::holds_alternative<std::monostate>(g)) {
        r.null = true;
        return r;
    }
    auto v = normalize(toValue(g));
    if (!v.ok())
        return errs::Errorf(
            "%w: a literál olyan skalárt tartalmaz, amit nem tudok kiírni (pl. dátum/idő); idézőjelbe tett "
            "szövegként megadható",
            ErrUnsupported);
    r.val = std::move(v).value();
    return r;
}

}  // namespace

TNode* tree(TTree& t, const RNode& r, bool flow) {
    switch (r.kind) {
        case RNode::Kind::List: {
            TNode* n = t.add(NodeKind::Sequence, "!!seq");
            // Block style cannot write an empty collection, so it is expected as [] or {} even
            // when flow is false. With {a: [], b: [1]} only the list of a is then flow.
            n->flow = flow || r.kids.empty();
            for (const auto& k : r.kids) n->content.push_back(tree(t, k, flow));
            return n;
        }
        case RNode::Kind::Map: {
            TNode* n = t.add(NodeKind::Mapping, "!!map");
            n->flow = flow || r.kids.empty();
            // Keys and values alternate in content, as in a parsed mapping: two pairs give four
            // entries.
            for (size_t i = 0; i < r.kids.size(); ++i) {
                n->content.push_back(t.scalar("!!str", r.keys[i]));
                n->content.push_back(tree(t, r.kids[i], flow));
            }
            return n;
        }
        case RNode::Kind::Scalar:
            break;
    }
    // Every null is expected as the word null, however the literal spelled it, such as ~.
    if (r.null) return t.scalar("!!null", "null");
    return t.targetFor(r.val);
}

}  // namespace yamlsplice
