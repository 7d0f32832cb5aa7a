// The server entry inside a configuration: written, removed and read so that
// nothing else in the file changes.
#include <gtest/gtest.h>

#include "clientreg/bejegyzes.h"

namespace {

using clientreg::Beir;
using clientreg::Olvas;
using clientreg::Torol;

// The key and arguments used throughout; kKey also appears spelled out in the JSON literals below,
// so the two have to change together.
const std::string kKey = "nuvo-brix";
const std::vector<std::string> kArgs = {"mcp", "--root", "/work"};

// Writes the entry and returns the new text. A failure is recorded without stopping the test, and
// the empty string returned then avoids calling value() on a result that holds an error.
std::string beir(const std::string& content, const std::string& command = "/opt/brix/brix") {
    auto r = Beir(content, kKey, command, kArgs);
    EXPECT_TRUE(r.ok()) << r.error().text();
    return r.ok() ? r.value() : "";
}

TEST(Beir, EmptyContentBecomesAnObjectWithTheEntry) {
    auto got = beir("");
    auto found = Olvas(got, kKey);
    ASSERT_TRUE(found.ok()) << found.error().text();
    // Fatal on purpose: the lines below index element 0, which must exist.
    ASSERT_EQ(found.value().size(), 1u);
    // An empty Projekt marks the entry at the top level of the configuration, as opposed to one
    // under a project path.
    EXPECT_EQ(found.value()[0].Projekt, "");
    EXPECT_EQ(found.value()[0].Bejegyzes.Command, "/opt/brix/brix");
    EXPECT_EQ(found.value()[0].Bejegyzes.Args, kArgs);
}

TEST(Beir, KeepsEverythingElseByteForByte) {
    const std::string before =
        "{\n"
        "  \"globalShortcut\": \"Ctrl+Space\",\n"
        "  \"mcpServers\": {\n"
        "    \"other\": {\"command\": \"x\", \"args\": []}\n"
        "  },\n"
        "  \"token\": \"s3cr3t\"\n"
        "}\n";
    auto got = beir(before);
    // rfind with position 0 can match only at the very start, so this is a prefix check. The text
    // ends in the comma after the neighbouring server, which shows that the new entry is added
    // behind it and that the one-line layout of the neighbour is kept.
    EXPECT_EQ(got.rfind("{\n  \"globalShortcut\": \"Ctrl+Space\",\n  \"mcpServers\": {\n    \"other\": {\"command\": \"x\", \"args\": []},", 0), 0u) << got;
    EXPECT_NE(got.find("\n  \"token\": \"s3cr3t\"\n}\n"), std::string::npos) << got;
    // A second run finds the same entry and changes nothing.
    EXPECT_EQ(beir(got), got);
    // Another executable replaces the entry in place.
    auto moved = beir(got, "/usr/bin/brix");
    EXPECT_EQ(Olvas(moved, kKey).value().at(0).Bejegyzes.Command, "/usr/bin/brix");
    // Taking the entry out of both versions gives the same text, so the change of executable
    // touched nothing outside the entry.
    EXPECT_EQ(Torol(moved, kKey).value(), Torol(got, kKey).value());
}

TEST(Beir, ProjectsThatHoldTheKeyGetTheSameEntry) {
    // There is no top-level mcpServers here, and /b stands before /a. Two projects hold the key
    // with outdated entries, and /c has a different server only.
    const std::string before = R"({"projects": {
  "/b": {"mcpServers": {"nuvo-brix": {"command": "old", "args": ["mcp"]}}},
  "/a": {"mcpServers": {"nuvo-brix": {"command": "old", "args": []}, "keep": {"command": "k"}}},
  "/c": {"mcpServers": {"other": {"command": "o"}}, "allowedTools": []}
}})";
    auto got = beir(before);
    auto found = Olvas(got, kKey);
    ASSERT_TRUE(found.ok()) << found.error().text();
    // Three entries: the two project ones brought up to date, plus a top-level one that Beir has
    // added.
    ASSERT_EQ(found.value().size(), 3u);
    std::vector<std::string> where;
    for (const auto& t : found.value()) {
        where.push_back(t.Projekt);
        EXPECT_EQ(t.Bejegyzes.Command, "/opt/brix/brix");
        EXPECT_EQ(t.Bejegyzes.Args, kArgs);
    }
    // The top-level entry comes first, then the projects in path order, not in the order of the
    // file.
    EXPECT_EQ(where, (std::vector<std::string>{"", "/a", "/b"}));
    // A project without the key must not gain it, so the text of /c is expected unchanged.
    EXPECT_NE(got.find(R"("/c": {"mcpServers": {"other": {"command": "o"}}, "allowedTools": []})"), std::string::npos) << got;
    // This list leaves out the top-level entry and names just the projects that hold the key.
    EXPECT_EQ(clientreg::szerveresProjektek(got, kKey), (std::vector<std::string>{"/a", "/b"}));

    auto removed = Torol(got, kKey);
    ASSERT_TRUE(removed.ok()) << removed.error().text();
    // One call to Torol clears the entry from the top level and from both projects, while the
    // neighbour named keep survives.
    EXPECT_TRUE(Olvas(removed.value(), kKey).value().empty());
    EXPECT_NE(removed.value().find(R"("keep": {"command": "k"})"), std::string::npos) << removed.value();
}

TEST(Torol, WithoutTheEntryNothingChanges) {
    // Covers missing content, missing sections, another server under mcpServers, and a project
    // without servers. Empty content stays empty here, whereas Beir turns it into an object.
    for (std::string content : {"", "{}", "{\"mcpServers\": {\"x\": {}}}\n", "{\"projects\": {\"/p\": {}}}"}) {
        auto got = Torol(content, kKey);
        ASSERT_TRUE(got.ok()) << content << ": " << got.error().text();
        EXPECT_EQ(got.value(), content);
    }
}

// Content the editor cannot change safely stays as it is, with the reason.
TEST(Beir, RefusesContentItCannotEditSafely) {
    const std::string prefix =
        "a Claude configját nem írom át, mert nem értelmezhető JSON, vagy olyan formájú, amit nem tudok "
        "biztonságosan szerkeszteni (a benne lévő beállítások elveszhetnének): ";
    // In order: a comment, a trailing comma, a repeated member that leaves two candidates to edit,
    // cut-off text, a section of the wrong type, and a root that is not an object. The first three
    // do contain the key, so Torol has to refuse them instead of reporting that there is nothing
    // to remove.
    for (std::string content : {
             "{\n  // comment\n  \"mcpServers\": {\"nuvo-brix\": {}}\n}",
             "{\"mcpServers\": {\"nuvo-brix\": {}},}",
             "{\"mcpServers\": {\"nuvo-brix\": {}}, \"mcpServers\": {}}",
             "{\"a\": ",
             "{\"mcpServers\": \"none\"}",
             "[1, 2]",
         }) {
        auto set = Beir(content, kKey, "x", {"mcp"});
        ASSERT_FALSE(set.ok()) << content;
        // Only the fixed start of the message is compared; the detail after the colon differs by
        // input.
        EXPECT_EQ(set.error().text().rfind(prefix, 0), 0u) << set.error().text();
        auto unset = Torol(content, kKey);
        ASSERT_FALSE(unset.ok()) << content;
        EXPECT_EQ(unset.error().text().rfind(prefix, 0), 0u) << unset.error().text();
    }
}

TEST(Olvas, ReportsMalformedContentAndEntries) {
    // Two kinds of failure are told apart. An entry that is found but has the wrong shape, such as
    // a number as command or among the args, gets the first message, also inside a project. A
    // broken file or a section of the wrong type gets the second. The last case passes because the
    // malformed value belongs to another server.
    struct Case {
        std::string content;
        std::string prefix;  // empty: no error
    } cases[] = {
        {"{\"mcpServers\": {\"nuvo-brix\": \"brix mcp\"}}", "a bejegyzés nem a megszokott alakú, ezért nem tudom megmondani, mit indít: "},
        {"{\"mcpServers\": {\"nuvo-brix\": {\"command\": 5}}}", "a bejegyzés nem a megszokott alakú, ezért nem tudom megmondani, mit indít: "},
        {"{\"mcpServers\": {\"nuvo-brix\": {\"args\": [\"a\", 1]}}}", "a bejegyzés nem a megszokott alakú, ezért nem tudom megmondani, mit indít: "},
        {"{\"projects\": {\"/p\": {\"mcpServers\": {\"nuvo-brix\": []}}}}", "a bejegyzés nem a megszokott alakú, ezért nem tudom megmondani, mit indít: "},
        {"{\"mcpServers\": [1]}", "nem értelmezhető JSON, ezért nem tudom megmondani, van-e benne bejegyzés: "},
        {"{nope", "nem értelmezhető JSON, ezért nem tudom megmondani, van-e benne bejegyzés: "},
        {"{\"mcpServers\": {\"other\": 5}}", ""},
    };
    for (const auto& c : cases) {
        auto got = Olvas(c.content, kKey);
        if (c.prefix.empty()) {
            EXPECT_TRUE(got.ok()) << c.content;
            continue;
        }
        ASSERT_FALSE(got.ok()) << c.content;
        EXPECT_EQ(got.error().text().rfind(c.prefix, 0), 0u) << got.error().text();
    }
}

// Names are matched case-insensitively when no exact one exists, the last of
// repeated members counts, and invalid UTF-8 reads as U+FFFD.
TEST(Olvas, DecodesLeniently) {
    // Both ARGS and args fit the same field; args is the exact name and also comes last, so y is
    // expected and x is dropped.
    auto got = Olvas("{\"MCPSERVERS\": {\"nuvo-brix\": {\"Command\": \"a\xff\", \"ARGS\": [\"x\"], \"args\": [\"y\"]}}}", kKey);
    ASSERT_TRUE(got.ok()) << got.error().text();
    ASSERT_EQ(got.value().size(), 1u);
    // The single invalid byte FF becomes the three bytes EF BF BD, the UTF-8 form of U+FFFD.
    EXPECT_EQ(got.value()[0].Bejegyzes.Command, "a\xEF\xBF\xBD");
    EXPECT_EQ(got.value()[0].Bejegyzes.Args, std::vector<std::string>{"y"});
}

TEST(Bejegyzes, ParancssorQuotesElementsWithBlanks) {
    // Quotes go around an element that contains a blank, and the backslashes inside are not
    // doubled.
    clientreg::Bejegyzes b{"C:\\Program Files\\x\\brix.exe", {"mcp"}};
    EXPECT_EQ(b.Parancssor(), "\"C:\\Program Files\\x\\brix.exe\" mcp");
    // A tab counts as a blank too, and it stays a raw tab between the quotes.
    clientreg::Bejegyzes tabs{"/bin/brix", {"mcp", "--root", "/a\tb", "/plain"}};
    EXPECT_EQ(tabs.Parancssor(), "/bin/brix mcp --root \"/a\tb\" /plain");
}

TEST(Bejegyzes, CompactJSONEscapesMarkupAndSeparators) {
    EXPECT_EQ(clientreg::bejegyzesJSON("C:\\a \"b\"", {"<&>", "\xE2\x80\xA8\xE2\x80\xA9", "\n\x01"}),
              "{\"command\":\"C:\\\\a \\\"b\\\"\",\"args\":[\"\\u003c\\u0026\\u003e\",\"\\u2028\\u2029\",\"\\n\\u0001\"]}");
}

}  // namespace
