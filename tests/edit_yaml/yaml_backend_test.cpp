// The edit core's YAML backend: yamlsplice's reading seen through the edit
// core's model, its refusals as the edit core's sentinels with their texts
// unchanged, and the secret key names deciding which aliased leaves are
// secret.
#include <gtest/gtest.h>

#include "edit/backend.h"
#include "edit/errors.h"
#include "yamlsplice/errors.h"
#include "edit/secret.h"

namespace {

TEST(YamlBackend, RefusalsBecomeTheEditCoresSentinels) {
    auto b = edit::newYAMLBackend();
    auto n = b->Lookup("k: 1\nm:\n  a: 1\n  a: 2\n", {"m", "a"});
    ASSERT_FALSE(n.ok());
    EXPECT_EQ(n.error().text(), "duplikált kulcs: m.a kétszer szerepel (3. és 4. sor)");
    EXPECT_TRUE(errs::Is(n.error(), edit::ErrDuplicate));

    std::string bomb = "a0: &a0 [x, y]\n";
    for (int i = 1; i <= 20; ++i)
        bomb += "a" + std::to_string(i) + ": &a" + std::to_string(i) + " [*a" + std::to_string(i - 1) + ", *a" +
                std::to_string(i - 1) + "]\n";
    auto leaves = b->Leaves(bomb);
    ASSERT_FALSE(leaves.ok());
    EXPECT_TRUE(errs::Is(leaves.error(), yamlsplice::ErrAliasBomb));
    EXPECT_EQ(leaves.error().text(), "hibás YAML: túl sok alias-kifejtés (alias-bomba?)");
}

TEST(YamlBackend, LookupAndLengthThroughAliases) {
    auto b = edit::newYAMLBackend();
    const std::string doc = "base: &b\n  x: 1\nother: *b\nl:\n  - a\n  - b\n";
    auto n = b->Lookup(doc, {"other", "x"});
    ASSERT_TRUE(n.ok());
    EXPECT_EQ(n.value().Kind, edit::KindScalar);
    EXPECT_EQ(n.value().Value, "1");
    EXPECT_EQ(n.value().Tag, "!!int");
    EXPECT_EQ(n.value().Line, 2);
    EXPECT_TRUE(n.value().ViaAlias);
    EXPECT_FALSE(b->Lookup(doc, {"base", "x"}).value().ViaAlias);
    EXPECT_EQ(b->Lookup(doc, {"l", "9"}).value().Kind, edit::KindNone);
    EXPECT_EQ(b->seqLen(doc, {"l"}), 2);
    EXPECT_EQ(b->seqLen(doc, {"base"}), -1);
}

// Leaves reached through aliases and merge keys of secret nodes are secret,
// whatever their own names; their lines and value ends come along.
TEST(YamlBackend, AliasesOfSecretsAreSecret) {
    auto b = edit::newYAMLBackend();
    const std::string doc =
        "pw: &p m\n"                      // 1
        "alias: *p\n"                     // 2
        "db: &d {password: x, host: h}\n" // 3
        "copy: *d\n"                      // 4
        "base: &b\n  token: t\n"          // 5-6
        "svc:\n  <<: *b\n"                // 7-8
        "plain: &n {host: h}\n"           // 9
        "other: *n\n"                     // 10
        "lit: |\n  a\n  b\n";             // 11-13
    auto leaves = b->Leaves(doc);
    ASSERT_TRUE(leaves.ok()) << leaves.error().text();
    std::vector<std::string> got;
    for (const auto& e : leaves.value())
        got.push_back(edit::JoinKey(e.Path) + "@" + std::to_string(e.Line) + "-" + std::to_string(e.EndLine) +
                      (e.AliasOfSecret ? "!" : "") + (edit::IsSecretLeaf(e) ? " secret" : ""));
    EXPECT_EQ(got, (std::vector<std::string>{"pw@1-0 secret", "alias@2-0! secret", "db.password@3-0 secret",
                                             "db.host@3-0", "copy.password@3-0! secret", "copy.host@3-0! secret",
                                             "base.token@6-0 secret", "svc.<<.token@6-0! secret", "plain.host@9-0",
                                             "other.host@9-0", "lit@11-13"}));
}

}  // namespace
