// The INI backend: the edit core's interface onto inisplice. It is the only
// backend with state, the encoding the caller asked for (Auto: the content
// decides).
#include "edit/backend.h"
#include "edit/errors.h"
#include "edit/resolve.h"
#include "inisplice/inisplice.h"

namespace edit {

namespace {

// ErrNoSection has no row: iniErr catches it before the table is asked, because its message needs
// the path.
const ErrTable iniErrors = {
    {inisplice::ErrNotKey, ErrNotScalar},
    {inisplice::ErrDuplicate, ErrDuplicate},
    {inisplice::ErrUnsupported, ErrUnsupported},
    {inisplice::ErrNotRepresentable, ErrNotRepresentable},
};

// A key without a section reads as a missing key that needs section.key.
errs::Error iniErr(const errs::Error& err, const KeyPath& path) {
    if (errs::Is(err, inisplice::ErrNoSection)) return newNoTopKeyError(JoinKey(path), err);
    return mapErr(err, iniErrors);
}

// INI has no types, so every key gets the string tag. A section carries only its kind and line,
// and a path that is not there gives the default node, not an error.
Node toNode(const inisplice::Found& f) {
    Node n;
    switch (f.kind) {
        case inisplice::KindKey:
            n.kind = KindScalar;
            n.Value = f.Value;
            n.Tag = "!!str";
            n.Line = f.Line;
            break;
        case inisplice::KindSection:
            n.kind = KindMap;
            n.Line = f.Line;
            break;
        case inisplice::KindNone:
            break;
    }
    return n;
}

// Wraps one parsed document and never changes it: Set and Unset build a new model around the
// edited document, so a Doc that shares this one keeps its content.
class iniModel : public Model {
public:
    explicit iniModel(inisplice::Document doc) : doc_(std::move(doc)) {}

    // A view into doc_, valid only as long as this model lives.
    std::string_view content() const override { return doc_.content(); }

    errs::Result<Node> Lookup(const KeyPath& path) const override {
        auto f = doc_.Lookup(path);
        if (!f.ok()) return mapErr(f.error(), iniErrors);
        return toNode(f.value());
    }

    errs::Result<Edited> Set(const KeyPath& path, const Value& v) const override {
        // Null for every other type the variant can hold, so a number or a literal is turned away
        // before the document is asked.
        const std::string* text = std::get_if<std::string>(&v);
        if (!text) return errs::Errorf("%w: %s: az INI-be csak szöveg írható", ErrUnsupported, JoinKey(path));
        return edited(doc_.Set(path, *text), path);
    }

    errs::Result<Edited> Unset(const KeyPath& path) const override { return edited(doc_.Unset(path), path); }

protected:
    // Listing can't fail here, so the Result is always a value. Moving out of the entries is fine
    // because the vector is a local one. EndLine is not filled in.
    errs::Result<std::vector<Entry>> leaves() const override {
        auto leaves = doc_.Leaves();
        std::vector<Entry> out;
        out.reserve(leaves.size());
        for (auto& l : leaves) out.push_back(Entry{std::move(l.Path), std::move(l.Value), l.Line, "!!str"});
        return out;
    }

private:
    // The common end of both edits: a failure is mapped with the path, which is used for nothing
    // else, and a success moves the new document into a model of its own.
    static errs::Result<Edited> edited(errs::Result<inisplice::Document::Edit> e, const KeyPath& path) {
        if (!e.ok()) return iniErr(e.error(), path);
        return Edited{std::make_shared<iniModel>(std::move(e.value().result)), e.value().removed};
    }

    inisplice::Document doc_;
};

// Also serves as its own Encoded and KeyMatcher, the two optional interfaces the core asks a
// backend for.
class iniBackend : public Backend, public Encoded, public KeyMatcher {
public:
    explicit iniBackend(Encoding enc) : enc_(enc) {}

    // The purpose is ignored: reading and writing parse the same way.
    errs::Result<ModelPtr> Parse(std::string data, Purpose) const override {
        // A file the editor cannot read fails to load.
        auto doc = inisplice::Document::Parse(std::move(data), enc_);
        if (!doc.ok()) return mapErr(doc.error(), iniErrors);
        return ModelPtr(std::make_shared<iniModel>(std::move(doc).value()));
    }

    std::string Name() const override { return "ini"; }
    // A key must lie in a section, so a single unmatched segment can't become a new top-level key.
    bool NewTopAllowed() const override { return false; }

    bool untyped() const override { return true; }
    std::string_view notScalarHint() const override {
        return "az INI-ben csak egy szakasz.kulcs írható vagy törölhető, szakasz nem; egy szakasz kulcsait a get "
                   "listázza";
    }
    std::string_view noListHint() const override {
        return "az INI-ben nincs lista (minden érték egyetlen szöveg); a Windows ini-k számozott kulcsokkal (Item1, "
                   "Item2…) utánozzák, azt a set írja";
    }
    bool hasSequences() const override { return false; }

    // Both pointers lead to this object and own nothing; they are valid while the backend lives.
    const Encoded* encoded() const override { return this; }
    const KeyMatcher* keyMatcher() const override { return this; }

    // A requested encoding wins without a look at the data; only Auto has the content examined.
    Encoding effective(std::string_view data) const override {
        return enc_ == Encoding::Auto ? inisplice::Detect(data) : enc_;
    }

    std::string encodingName(std::string_view data) const override {
        switch (effective(data)) {
            case Encoding::Windows1250: return "windows-1250";
            case Encoding::Windows1252: return "windows-1252";
            default: break;
        }
        // Only content taken as UTF-8 gets here. substr clamps, so data shorter than the three
        // bytes of the byte order mark simply compares unequal.
        return data.substr(0, 3) == "\xEF\xBB\xBF" ? "utf-8 (BOM-mal)" : "utf-8";
    }

    // Auto is not resolved here and is copied like UTF-8; effective is what turns it into a
    // definite encoding.
    std::string text(std::string_view data, Encoding enc) const override {
        if (enc == Encoding::Windows1250 || enc == Encoding::Windows1252) return inisplice::decode(enc, data);
        return std::string(data);
    }

    // Folds ASCII letters only: "Port" equals "PORT", but accented letters must match byte for
    // byte. The length check lets one index serve both strings.
    bool sameKey(std::string_view a, std::string_view b) const override {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i) {
            char x = a[i], y = b[i];
            // Adding 32 turns an ASCII capital into its small letter: 'P' is 80, 'p' is 112.
            if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
            if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
            if (x != y) return false;
        }
        return true;
    }

private:
    Encoding enc_;
};

}  // namespace

BackendPtr newINIBackend(Encoding enc) { return std::make_shared<iniBackend>(enc); }

}  // namespace edit
