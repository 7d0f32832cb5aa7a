// Backends whose format editor is not part of this build yet: every call fails
// with a plain message, so nothing is ever read or written wrongly.
#include "edit/backend.h"

namespace edit {

namespace {

class pendingBackend : public Backend {
public:
    explicit pendingBackend(std::string name) : name_(std::move(name)) {}

    errs::Result<std::vector<Entry>> Leaves(std::string_view) const override { return unavailable(); }
    errs::Result<Node> Lookup(std::string_view, const KeyPath&) const override { return unavailable(); }
    std::string Name() const override { return name_; }
    bool NewTopAllowed() const override { return name_ != "ini"; }
    errs::Result<std::string> Set(std::string_view, const KeyPath&, const Value&) const override {
        return unavailable();
    }
    errs::Result<UnsetOutcome> Unset(std::string_view, const KeyPath&) const override { return unavailable(); }

private:
    errs::Error unavailable() const {
        return errs::Errorf("a(z) %s formátum szerkesztése ebben a buildben még nem érhető el", name_);
    }
    std::string name_;
};

}  // namespace

BackendPtr newYAMLBackend() { return std::make_shared<pendingBackend>("yaml"); }

}  // namespace edit
