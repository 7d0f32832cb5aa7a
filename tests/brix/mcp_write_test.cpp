// A write tool acts on the file its path names as the system resolves it,
// the same one that get and a dry run show.
#include <gtest/gtest.h>
#include <unistd.h>

#include "brix/mcp/handlers.h"
#include "support/process.h"

namespace {

using testsupport::readFile;
using testsupport::TempDir;

std::string text(const mcp::ToolOutcome& out, bool wantError) {
    auto* res = std::get_if<mcp::ToolResult>(&out);
    EXPECT_TRUE(res);
    if (!res) return "";
    EXPECT_EQ(res->isError, wantError) << res->text;
    return res->text;
}

TEST(WriteTools, DotDotAfterALinkedFolderLeavesFromWhereTheLinkLeads) {
    TempDir tmp;
    const std::string base = testsupport::realPath(tmp.path());
    const std::string root = base + "/root";
    tmp.write("root/ok.yaml", "port: 1\n");
    tmp.write("away/inner/keep.yaml", "k: 1\n");
    tmp.write("away/ok.yaml", "port: 7\n");
    ASSERT_EQ(::symlink((base + "/away/inner").c_str(), (root + "/ld").c_str()), 0);
    auto made = roots::New({root});
    ASSERT_TRUE(made.ok());
    roots::Roots r = made.value();
    brix::handlers h(r, true);
    const std::string file = root + "/ld/../ok.yaml";

    mcp::CallRequest get;
    get.arguments = {{"file", file}, {"key", "port"}};
    EXPECT_EQ(text(h.get(get), false).rfind("port = 7", 0), 0u);

    mcp::CallRequest set;
    set.arguments = {{"file", file}, {"key", "port"}, {"value", 9}};
    EXPECT_EQ(text(h.set(set), true), file + ": a fájl (feloldva) nincs az írási gyökerek alatt: " + root);
    EXPECT_EQ(readFile(root + "/ok.yaml"), "port: 1\n");
    EXPECT_EQ(readFile(base + "/away/ok.yaml"), "port: 7\n");

    set.arguments["file"] = root + "/ok.yaml";
    EXPECT_EQ(text(h.set(set), false), "port: 1 → 9 (1. sor)");
    EXPECT_EQ(readFile(root + "/ok.yaml"), "port: 9\n");
    EXPECT_EQ(readFile(root + "/ok.yaml.bak"), "port: 1\n");
}

}  // namespace
