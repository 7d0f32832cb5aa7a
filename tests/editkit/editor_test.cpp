// The editor contract: what a document must offer for the capabilities it
// claims. A capability without its operations fails the concept at compile
// time, so a format cannot promise list elements or encodings it lacks.
#include <gtest/gtest.h>

#include "editkit/editor.h"

namespace {

// A document with the basic operations and no list or encoding ones, whatever Caps claims. The
// bodies are placeholders, since the concept checks look at signatures and the tests never call
// them. Caps is a reference parameter, so its argument must be an object with static storage, such
// as the namespace-scope constants below.
template <const editkit::Capabilities& Caps>
struct Reader {
    static constexpr editkit::Capabilities capabilities = Caps;
    static errs::Result<Reader> Parse(std::string, const editkit::ParseOptions&) { return Reader{}; }
    std::string_view content() const { return {}; }
    errs::Result<std::vector<editkit::Leaf>> Leaves() const { return std::vector<editkit::Leaf>{}; }
    errs::Result<editkit::Found> Lookup(const editkit::Path&) const { return editkit::Found{}; }
    errs::Result<editkit::Edit<Reader>> Set(const editkit::Path&, const editkit::Value&) const {
        return editkit::Edit<Reader>{};
    }
    errs::Result<editkit::Edit<Reader>> Unset(const editkit::Path&) const { return editkit::Edit<Reader>{}; }
};

// Adds Len and Insert to Reader. Parse, Set and Unset are declared again because the inherited
// ones name Reader<Caps> in their results, not this type; capabilities, content, Leaves and Lookup
// do not depend on that and are inherited.
template <const editkit::Capabilities& Caps>
struct WithLists : Reader<Caps> {
    static errs::Result<WithLists> Parse(std::string, const editkit::ParseOptions&) { return WithLists{}; }
    errs::Result<editkit::Edit<WithLists>> Set(const editkit::Path&, const editkit::Value&) const {
        return editkit::Edit<WithLists>{};
    }
    errs::Result<editkit::Edit<WithLists>> Unset(const editkit::Path&) const { return editkit::Edit<WithLists>{}; }
    int64_t Len(const editkit::Path&) const { return -1; }
    errs::Result<editkit::Edit<WithLists>> Insert(const editkit::Path&, int64_t, bool, const editkit::Value&) const {
        return editkit::Edit<WithLists>{};
    }
};

constexpr editkit::Capabilities plain{};
constexpr editkit::Capabilities lists{.listElements = true};
constexpr editkit::Capabilities encoded{.encodings = true};

// The rule runs one way: a claimed capability needs its operations, but operations may exist
// without the claim, which is why WithLists<plain> is accepted too.
TEST(EditorContract, CapabilitiesNeedTheirOperations) {
    static_assert(editkit::Editor<Reader<plain>>);
    static_assert(!editkit::Editor<Reader<lists>>, "list elements without Len and Insert");
    static_assert(!editkit::Editor<Reader<encoded>>, "encodings without encoding() and text()");
    static_assert(editkit::Editor<WithLists<lists>>);
    EXPECT_TRUE(editkit::Editor<WithLists<plain>>);
}

// Each format's refusal wraps the shared sentinel it means and no other.
TEST(EditorContract, SharedSentinelsAreDistinct) {
    // Tries all pairs of kinds. With i = 1, own wraps ErrDuplicate, so Is must hold for j = 1 and
    // fail for the other four, even though own has a text of its own.
    const errs::Error shared[] = {editkit::ErrNotScalar, editkit::ErrDuplicate, editkit::ErrUnsupported,
                                  editkit::ErrNoIndex, editkit::ErrNotRepresentable};
    for (size_t i = 0; i < std::size(shared); ++i) {
        const errs::Error own = errs::Sentinel("saját szöveg", shared[i]);
        for (size_t j = 0; j < std::size(shared); ++j)
            EXPECT_EQ(errs::Is(own, shared[j]), i == j) << shared[i].text() << " / " << shared[j].text();
    }
}

}  // namespace
