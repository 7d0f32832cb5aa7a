/*
 * Checks how edit::ForPath chooses a backend from a path, an optional format name and an optional
 * encoding. A given format outranks the extension, and an extension it does not know falls back to
 * YAML. The encoding is then checked against the chosen backend. nameOf folds a result into one
 * string, the backend's name or "error: " and the message, so that most checks are plain
 * comparisons.
 */
#include <gtest/gtest.h>

#include "edit/backend.h"
#include "edit/errors.h"

namespace {

std::string nameOf(std::string_view path, std::string_view format = "", std::string_view enc = "") {
    auto b = edit::ForPath(path, format, enc);
    if (!b.ok()) return "error: " + b.error().text();
    return b.value()->Name();
}

TEST(ForPath, ExtensionDecides) {
    EXPECT_EQ(nameOf("a.yaml"), "yaml");
    EXPECT_EQ(nameOf("a.yml"), "yaml");
    EXPECT_EQ(nameOf("x.JSON"), "json");
    EXPECT_EQ(nameOf("C:\\conf.d\\settings"), "yaml");
    EXPECT_EQ(nameOf("/etc/conf.d/settings"), "yaml");
    EXPECT_EQ(nameOf("x.txt"), "yaml");
    EXPECT_EQ(nameOf("noext"), "yaml");
    EXPECT_EQ(nameOf("a.Toml"), "toml");
    EXPECT_EQ(nameOf("win.INI"), "ini");
    // A name that is nothing but an extension still selects by it.
    EXPECT_EQ(nameOf(".ini"), "ini");
}

TEST(ForPath, FormatOverridesExtension) {
    EXPECT_EQ(nameOf("a.json", "yaml"), "yaml");
    // The format name is trimmed and its case ignored.
    EXPECT_EQ(nameOf("a.yaml", " JSON "), "json");
    EXPECT_EQ(nameOf("a.yaml", "yml"), "yaml");
    EXPECT_EQ(nameOf("a.txt", "toml"), "toml");
    EXPECT_EQ(nameOf("a.txt", "Ini"), "ini");
}

TEST(ForPath, Encodings) {
    EXPECT_EQ(nameOf("a.ini", "", "1250"), "ini");
    EXPECT_EQ(nameOf("a.yaml", "ini", "utf-8"), "ini");
    EXPECT_EQ(nameOf("a.yaml", "", "auto"), "yaml");
    EXPECT_EQ(nameOf("a.json", "", ""), "json");
    // Code page 1252 is a known encoding but is refused for YAML; the error keeps its identity for
    // errs::Is although the path is put before its text.
    auto b = edit::ForPath("a.yaml", "", "1252");
    ASSERT_FALSE(b.ok());
    EXPECT_TRUE(errs::Is(b.error(), edit::ErrEncodingNotINI));
    EXPECT_EQ(b.error().text(), "a.yaml: " + edit::ErrEncodingNotINI.text());
    EXPECT_EQ(nameOf("a.ini", "", "latin2"), "error: ismeretlen kódolás; lehet: utf-8, 1250, 1252");
}

TEST(ForPath, UnknownFormat) {
    auto b = edit::ForPath("a.yaml", "xml", "");
    ASSERT_FALSE(b.ok());
    EXPECT_TRUE(errs::Is(b.error(), edit::ErrFormat));
    EXPECT_EQ(b.error().text(), "nem támogatott formátum: xml");
}

}  // namespace
