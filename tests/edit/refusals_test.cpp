// Every editor refuses in its own words, and the edit core recognises each
// refusal by the shared sentinel whatever the format.
#include <gtest/gtest.h>


#include "edit/doc.h"
#include "edit/errors.h"

namespace {

errs::Error loadError(const std::string& path, const std::string& content) {
    auto backend = edit::ForPath(path, "", "");
    if (!backend.ok()) return backend.error();
    auto d = edit::FromBytes(path, content, true, backend.value());
    return d.ok() ? errs::Error() : d.error();
}

errs::Error lookupError(const std::string& path, const std::string& content, const edit::KeyPath& key) {
    auto backend = edit::ForPath(path, "", "");
    if (!backend.ok()) return backend.error();
    auto d = edit::FromBytes(path, content, true, backend.value());
    if (!d.ok()) return d.error();
    auto n = d.value().model->Lookup(key);
    return n.ok() ? errs::Error() : n.error();
}

TEST(Refusals, EachFormatsWordsUnderTheSharedSentinel) {
    struct Case {
        std::string name;
        errs::Error err;
        errs::Error sentinel;
        std::string text;  // how the refusal begins
    };
    const std::string utf16 = "\xFF\xFE" + std::string("a\0=\0", 4);
    const Case cases[] = {
        {"json unsupported", loadError("f.json", "[1,]"), edit::ErrUnsupported, "f.json: nem támogatott JSON-forma: "},
        {"ini unsupported", loadError("f.ini", utf16), edit::ErrUnsupported, "f.ini: nem támogatott INI-forma: "},
        {"toml unsupported", loadError("f.toml", utf16), edit::ErrUnsupported, "f.toml: nem támogatott TOML-forma"},
        {"json duplicate", lookupError("f.json", "{\"a\": 1, \"a\": 2}", {"a"}), edit::ErrDuplicate,
         "duplikált kulcs: a kétszer szerepel"},
        {"ini duplicate", lookupError("f.ini", "[s]\na=1\nA=2\n", {"s", "a"}), edit::ErrDuplicate,
         "duplikált szakasz vagy kulcs"},
        {"yaml duplicate", lookupError("f.yaml", "a: 1\na: 2\n", {"a"}), edit::ErrDuplicate,
         "duplikált kulcs: a kétszer szerepel"},
        {"toml duplicate", loadError("f.toml", "a = 1\na = 2\n"), edit::ErrDuplicate, "f.toml: duplikált kulcs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.err);
        EXPECT_TRUE(errs::Is(c.err, c.sentinel)) << c.err.text();
        EXPECT_EQ(c.err.text().substr(0, c.text.size()), c.text);
    }
}

TEST(Refusals, NoIndexInEveryFormatWithListElements) {
    for (const std::string& file : {std::string("f.json"), std::string("f.yaml")}) {
        SCOPED_TRACE(file);
        const std::string content = file == "f.json" ? "{\"l\": [1]}" : "l:\n  - 1\n";
        auto backend = edit::ForPath(file, "", "");
        ASSERT_TRUE(backend.ok());
        auto d = edit::FromBytes(file, content, true, backend.value(), edit::Purpose::edit);
        ASSERT_TRUE(d.ok()) << d.error().text();
        auto r = d.value().model->Insert({"l"}, 5, edit::Value(std::string("x")));
        ASSERT_FALSE(r.ok());
        EXPECT_TRUE(errs::Is(r.error(), edit::ErrNoIndex)) << r.error().text();
    }
}

}  // namespace
