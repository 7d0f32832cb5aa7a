#include "edit/doc.h"

namespace edit {

namespace {

class lookupEach : public Reader {
public:
    lookupEach(const Backend& b, std::string_view data) : b_(b), data_(data) {}
    errs::Result<Node> Lookup(const KeyPath& path) const override { return b_.Lookup(data_, path); }

private:
    const Backend& b_;
    std::string_view data_;
};

}  // namespace

std::unique_ptr<Reader> Backend::open(std::string_view data) const { return std::make_unique<lookupEach>(*this, data); }

std::string Doc::Encoding() const {
    if (const Encoded* e = backend->encoded()) return e->encodingName(Data);
    return "";
}

bool Doc::sameKey(std::string_view a, std::string_view b) const {
    if (const KeyMatcher* m = backend->keyMatcher()) return m->sameKey(a, b);
    return a == b;
}

int64_t Doc::seqLen(std::string_view data, const KeyPath& path) const {
    if (const Appender* a = backend->appender()) return a->seqLen(data, path);
    return -1;
}

bool Doc::typed() const { return backend->Name() != "ini"; }

bool Doc::jsonNumbers() const { return backend->Name() == "json"; }

errs::Result<Doc> FromBytes(std::string path, std::string data, bool exists, BackendPtr backend) {
    auto leaves = backend->Leaves(data);
    if (!leaves.ok()) return errs::Errorf("%s: %w", path, leaves.error());
    Doc d;
    d.Path = std::move(path);
    d.Data = std::move(data);
    d.Exists = exists;
    d.Leaves = std::move(leaves).value();
    d.backend = std::move(backend);
    return d;
}

}  // namespace edit
