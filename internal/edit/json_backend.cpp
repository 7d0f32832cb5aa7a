// The JSON backend: the edit core's interface onto jsonsplice.
#include <nlohmann/json.hpp>

#include <unordered_map>

#include "edit/backend.h"
#include "edit/errors.h"
#include "jsonsplice/jsonsplice.h"
#include "jsonsplice/lookup.h"

namespace edit {

namespace {

const ErrTable jsonErrors = {
    {jsonsplice::ErrNotScalar, ErrNotScalar},
    {jsonsplice::ErrDuplicate, ErrDuplicate},
    {jsonsplice::ErrUnsupported, ErrUnsupported},
    {jsonsplice::ErrNoIndex, ErrNoIndex},
};

// Unsigned integers and literals become raw JSON; everything else as it is.
jsonsplice::Value jsonValue(const Value& v) {
    struct V {
        jsonsplice::Value operator()(const std::string& s) const { return s; }
        jsonsplice::Value operator()(int64_t i) const { return i; }
        jsonsplice::Value operator()(uint64_t u) const { return jsonsplice::Raw{std::to_string(u)}; }
        jsonsplice::Value operator()(double d) const { return d; }
        jsonsplice::Value operator()(bool b) const { return b; }
        jsonsplice::Value operator()(const RawJSON& r) const { return jsonsplice::Raw{r.text}; }
    };
    return std::visit(V{}, v);
}

Node toNode(const jsonsplice::Found& f) {
    Node n;
    int k = static_cast<int>(f.Kind);
    if (k < KindScalar || k > KindSeq) return n;
    n.kind = static_cast<Kind>(k);
    n.Value = f.Value;
    n.Tag = f.Tag;
    n.Line = static_cast<int>(f.Line);
    return n;
}

class failedReader : public Reader {
public:
    explicit failedReader(errs::Error err) : err_(std::move(err)) {}
    errs::Result<Node> Lookup(const KeyPath&) const override { return err_; }

private:
    errs::Error err_;
};

// Lookups on one scanned content. Short-key resolution probes many prefixes:
// the members of each object on the way are indexed once, so that a probe
// costs the length of its path, not a scan of every object on it (an object
// with many members would make the probes quadratic). The empty path is the
// root, so that elements of a top-level array count as lying in a sequence.
class jsonReader : public Reader {
public:
    static std::unique_ptr<Reader> open(std::string_view data) {
        std::unique_ptr<jsonReader> r(new jsonReader(std::string(data)));
        auto doc = jsonsplice::parse(r->content_);
        if (!doc.ok()) return std::make_unique<failedReader>(mapErr(doc.error(), jsonErrors));
        r->doc_ = std::move(doc).value();
        return r;
    }

    // As jsonsplice::Lookup, and the root for the empty path.
    errs::Result<Node> Lookup(const KeyPath& path) const override {
        if (!path.empty())
            if (auto err = jsonsplice::checkPath(path)) return mapErr(err, jsonErrors);
        Node none;
        if (!doc_.hasRoot()) return none;
        size_t cur = doc_.root;
        int64_t line = 0;
        for (size_t i = 0; i < path.size(); ++i) {
            const jsonsplice::Node& n = doc_.node(cur);
            if (n.kind == jsonsplice::KindMap) {
                const auto& keys = membersOf(cur);
                auto it = keys.find(path[i]);
                if (it == keys.end()) return none;
                const jsonsplice::Member& m = doc_.member(cur, it->second.first);
                if (it->second.second != jsonsplice::noNode) {
                    const jsonsplice::Member& again = doc_.member(cur, it->second.second);
                    KeyPath upto(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(i) + 1);
                    return mapErr(errs::Errorf("%w: %s kétszer szerepel (%d. és %d. sor)", jsonsplice::ErrDuplicate,
                                               JoinKey(upto), m.line, again.line),
                                  jsonErrors);
                }
                cur = m.val;
                line = static_cast<int64_t>(m.line);
            } else if (n.kind == jsonsplice::KindSeq) {
                auto k = jsonsplice::index(path[i]);
                if (!k || *k >= n.count) return none;
                cur = doc_.elem(cur, *k);
                line = static_cast<int64_t>(doc_.node(cur).line);
            } else {
                return none;
            }
        }
        const jsonsplice::Node& n = doc_.node(cur);
        jsonsplice::Found f;
        f.Kind = n.kind;
        f.Line = line;
        if (n.kind == jsonsplice::KindScalar) {
            f.Value = std::string(n.value);
            f.Tag = std::string(jsonsplice::tagText(n.tag));
        }
        return toNode(f);
    }

private:
    explicit jsonReader(std::string content) : content_(std::move(content)) {}

    // The first and the second member of each key (noNode when it is unique).
    using keyIndex = std::unordered_map<std::string_view, std::pair<size_t, size_t>>;

    const keyIndex& membersOf(size_t obj) const {
        auto [it, fresh] = index_.try_emplace(obj);
        if (fresh) {
            const size_t count = doc_.node(obj).count;
            it->second.reserve(count);
            for (size_t k = 0; k < count; ++k) {
                auto [e, added] = it->second.try_emplace(doc_.member(obj, k).key, k, jsonsplice::noNode);
                if (!added && e->second.second == jsonsplice::noNode) e->second.second = k;
            }
        }
        return it->second;
    }

    std::string content_;  // the document refers into it
    jsonsplice::Doc doc_;
    mutable std::unordered_map<size_t, keyIndex> index_;
};

class jsonBackend : public Backend, public Appender {
public:
    errs::Result<std::vector<Entry>> Leaves(std::string_view data) const override {
        auto leaves = jsonsplice::Leaves(data);
        if (!leaves.ok()) return mapErr(leaves.error(), jsonErrors);
        std::vector<Entry> out;
        out.reserve(leaves.value().size());
        for (auto& l : leaves.value())
            out.push_back(Entry{std::move(l.Path), std::move(l.Value), static_cast<int>(l.Line), std::move(l.Tag)});
        return out;
    }

    errs::Result<Node> Lookup(std::string_view data, const KeyPath& path) const override {
        auto f = jsonsplice::Lookup(data, path);
        if (!f.ok()) return mapErr(f.error(), jsonErrors);
        return toNode(f.value());
    }

    std::unique_ptr<Reader> open(std::string_view data) const override {
        return jsonReader::open(data);
    }

    std::string Name() const override { return "json"; }
    bool NewTopAllowed() const override { return true; }

    errs::Result<std::string> Set(std::string_view data, const KeyPath& path, const Value& v) const override {
        auto out = jsonsplice::Set(data, path, jsonValue(v));
        if (!out.ok()) return mapErr(out.error(), jsonErrors);
        return out;
    }

    errs::Result<UnsetOutcome> Unset(std::string_view data, const KeyPath& path) const override {
        auto out = jsonsplice::Unset(data, path);
        if (!out.ok()) return mapErr(out.error(), jsonErrors);
        return UnsetOutcome{std::move(out.value().content), out.value().removed};
    }

    const Appender* appender() const override { return this; }

    errs::Result<std::string> Append(std::string_view data, const KeyPath& path, const Value& v) const override {
        auto out = jsonsplice::insertValue(data, path, 0, true, jsonValue(v));
        if (!out.ok()) return mapErr(out.error(), jsonErrors);
        return out;
    }

    errs::Result<std::string> Insert(std::string_view data, const KeyPath& path, int64_t index,
                                     const Value& v) const override {
        auto out = jsonsplice::insertValue(data, path, index, false, jsonValue(v));
        if (!out.ok()) return mapErr(out.error(), jsonErrors);
        return out;
    }

    int64_t seqLen(std::string_view data, const KeyPath& path) const override {
        if (data.substr(0, 3) == "\xEF\xBB\xBF") data.remove_prefix(3);
        nlohmann::json doc = nlohmann::json::parse(data.begin(), data.end(), nullptr, false);
        if (doc.is_discarded()) return -1;
        const nlohmann::json* at = &doc;
        for (const auto& seg : path) {
            if (at->is_object()) {
                auto it = at->find(seg);
                if (it == at->end()) return -1;
                at = &*it;
            } else if (at->is_array()) {
                int64_t i;
                if (!index(seg, &i) || static_cast<uint64_t>(i) >= at->size()) return -1;
                at = &(*at)[static_cast<size_t>(i)];
            } else {
                return -1;
            }
        }
        return at->is_array() ? static_cast<int64_t>(at->size()) : -1;
    }
};

}  // namespace

BackendPtr newJSONBackend() { return std::make_shared<jsonBackend>(); }

}  // namespace edit
