// The edit core's model of a content, for any editor that meets the editor
// contract: the editor's own types pass through as they are, so the adapter
// costs one virtual call per operation and nothing per node.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "edit/backend.h"
#include "edit/resolve.h"
#include "edit/secret.h"

namespace edit {

template <editkit::Editor E>
class ModelOf final : public Model {
    static constexpr editkit::Capabilities caps = E::capabilities;

public:
    ModelOf(E doc, const Format& format) : doc_(std::move(doc)), format_(format) {}

    std::string_view content() const override { return doc_.content(); }
    errs::Result<Node> Lookup(const KeyPath& path) const override { return doc_.Lookup(path); }

    errs::Result<Edited> Set(const KeyPath& path, const Value& v) const override {
        if (format_.refuse)
            if (auto err = format_.refuse(path, v)) return err;
        return edited(doc_.Set(path, v), path);
    }

    errs::Result<Edited> Unset(const KeyPath& path) const override { return edited(doc_.Unset(path), path); }

    errs::Result<Edited> Append(const KeyPath& path, const Value& v) const override {
        if constexpr (caps.listElements) return edited(doc_.Insert(path, 0, true, v), path);
        return Model::Append(path, v);
    }

    errs::Result<Edited> Insert(const KeyPath& path, int64_t index, const Value& v) const override {
        if constexpr (caps.listElements) return edited(doc_.Insert(path, index, false, v), path);
        return Model::Insert(path, index, v);
    }

    int64_t seqLen(const KeyPath& path) const override {
        if constexpr (caps.listElements) return doc_.Len(path);
        return Model::seqLen(path);
    }

    std::optional<Encoding> encoding() const override {
        if constexpr (caps.encodings) return doc_.encoding();
        return Model::encoding();
    }

    std::string text(std::string_view bytes) const override {
        if constexpr (caps.encodings) return doc_.text(bytes);
        return Model::text(bytes);
    }

protected:
    errs::Result<std::vector<Entry>> leaves() const override { return doc_.Leaves(); }

private:
    errs::Result<Edited> edited(errs::Result<editkit::Edit<E>> e, const KeyPath& path) const {
        if (!e.ok()) {
            // A new key the format cannot hold without a section above it
            // reads as a missing key that needs section.key.
            if (format_.noTopKey && errs::Is(e.error(), *format_.noTopKey))
                return newNoTopKeyError(JoinKey(path), e.error());
            return e.error();
        }
        return Edited{std::make_shared<ModelOf>(std::move(e.value().result), format_), e.value().removed,
                      std::move(e.value().note), std::move(e.value().alsoChanged)};
    }

    E doc_;
    const Format& format_;
};

// The backend of a format whose editor meets the contract; enc is the
// encoding asked for, for a format with encodings of its own.
template <editkit::Editor E>
class BackendOf final : public Backend {
public:
    explicit BackendOf(const Format& format, Encoding enc = Encoding::Auto)
        : Backend(format, E::capabilities), enc_(enc) {}

    errs::Result<ModelPtr> Parse(std::string data, Purpose purpose) const override {
        auto doc = E::Parse(std::move(data), editkit::ParseOptions{purpose, enc_, IsSecret});
        if (!doc.ok()) return doc.error();
        return ModelPtr(std::make_shared<ModelOf<E>>(std::move(doc).value(), format()));
    }

private:
    Encoding enc_;
};

}  // namespace edit
