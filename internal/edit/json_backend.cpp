// The JSON backend: the edit core's interface onto jsonsplice.
#include "edit/backend.h"
#include "edit/errors.h"
#include "jsonsplice/jsonsplice.h"

namespace edit {

namespace {

// An error outside these rows passes through mapErr unchanged, still carrying only the editor's
// sentinel.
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
        // The digits go in as text, so a number above the signed range stays exact:
        // 18446744073709551615 would not fit an int64_t.
        jsonsplice::Value operator()(uint64_t u) const { return jsonsplice::Raw{std::to_string(u)}; }
        jsonsplice::Value operator()(double d) const { return d; }
        jsonsplice::Value operator()(bool b) const { return b; }
        jsonsplice::Value operator()(const RawJSON& r) const { return jsonsplice::Raw{r.text}; }
    };
    return std::visit(V{}, v);
}

// The switch has no default, so a compiler that checks enum switches can point out a new kind; a
// value outside the cases reads as KindNone.
Kind kindOf(jsonsplice::Kind k) {
    switch (k) {
        case jsonsplice::KindScalar: return KindScalar;
        case jsonsplice::KindMap: return KindMap;
        case jsonsplice::KindSeq: return KindSeq;
        case jsonsplice::KindNone: break;
    }
    return KindNone;
}

Node toNode(const jsonsplice::Found& f) {
    Node n;
    n.kind = kindOf(f.Kind);
    // A path that is not there gives the default node, with no value, tag or line copied.
    if (n.kind == KindNone) return n;
    n.Value = f.Value;
    n.Tag = f.Tag;
    n.Line = static_cast<int>(f.Line);
    return n;
}

// The empty path is the root, so that elements of a top-level array count as
// lying in a sequence.
class jsonModel : public Model {
public:
    explicit jsonModel(jsonsplice::Document doc) : doc_(std::move(doc)) {}

    // A view into doc_, valid only as long as this model lives.
    std::string_view content() const override { return doc_.content(); }

    // An error means the document could not answer; a missing path is a node of KindNone.
    errs::Result<Node> Lookup(const KeyPath& path) const override {
        auto f = doc_.Lookup(path);
        if (!f.ok()) return mapErr(f.error(), jsonErrors);
        return toNode(f.value());
    }

    // The document returns an edited copy and this model stays as it was, so the old and the new
    // content can be compared afterwards.
    errs::Result<Edited> Set(const KeyPath& path, const Value& v) const override {
        return edited(doc_.Set(path, jsonValue(v)));
    }

    errs::Result<Edited> Unset(const KeyPath& path) const override { return edited(doc_.Unset(path)); }

    // Append and Insert share one call of the document; the true asks for the end of the array,
    // and the 0 is only a filler for the index.
    errs::Result<Edited> Append(const KeyPath& path, const Value& v) const override {
        return edited(doc_.Insert(path, 0, true, jsonValue(v)));
    }

    // The index goes on as given, with no bounds checked here; when the document refuses with its
    // ErrNoIndex, the table turns that into the core's.
    errs::Result<Edited> Insert(const KeyPath& path, int64_t index, const Value& v) const override {
        return edited(doc_.Insert(path, index, false, jsonValue(v)));
    }

    int64_t seqLen(const KeyPath& path) const override { return doc_.Len(path); }

protected:
    // Unlike in INI, listing can fail, so the error is mapped before the entries are touched.
    // EndLine goes along because the masking in diffs covers a leaf from its first line to its
    // last.
    errs::Result<std::vector<Entry>> leaves() const override {
        auto leaves = doc_.Leaves();
        if (!leaves.ok()) return mapErr(leaves.error(), jsonErrors);
        std::vector<Entry> out;
        out.reserve(leaves.value().size());
        for (auto& l : leaves.value())
            out.push_back(Entry{std::move(l.Path), std::move(l.Value), static_cast<int>(l.Line), std::move(l.Tag),
                                static_cast<int>(l.EndLine)});
        return out;
    }

private:
    // Every edit ends here: an error gets the core's sentinel, a success moves the resulting
    // document into a new model and passes on what was removed.
    static errs::Result<Edited> edited(errs::Result<jsonsplice::Document::Edit> e) {
        if (!e.ok()) return mapErr(e.error(), jsonErrors);
        return Edited{std::make_shared<jsonModel>(std::move(e.value().result)), e.value().removed};
    }

    jsonsplice::Document doc_;
};

// Holds no state, so one backend could serve any number of documents. The purpose given to Parse
// makes no difference.
class jsonBackend : public Backend {
public:
    errs::Result<ModelPtr> Parse(std::string data, Purpose) const override {
        auto doc = jsonsplice::Document::Parse(std::move(data));
        if (!doc.ok()) return mapErr(doc.error(), jsonErrors);
        return ModelPtr(std::make_shared<jsonModel>(std::move(doc).value()));
    }

    std::string Name() const override { return "json"; }
    bool NewTopAllowed() const override { return true; }
    // Goes together with the Append and Insert overrides of jsonModel; the two must change
    // together.
    bool listElements() const override { return true; }
    // Keeps a change from 1 to 1.5 within one number type instead of two.
    bool oneNumberType() const override { return true; }
    std::string_view notScalarHint() const override {
        return "összetett értéket – objektumot, tömböt – csak JSON-literálként lehet írni: --json, MCP-ben "
                   "json=true; tömbhöz elemet az append fűz, adott indexre az insert szúr be; a leveleket a get listázza";
    }
};

}  // namespace

BackendPtr newJSONBackend() { return std::make_shared<jsonBackend>(); }

}  // namespace edit
