// `brix mcp` over the wire: roots are taken only as answers to the server's
// own requests, a refused roots request leaves the tool's own refusal, and
// the server's icon travels only with the handshake and discovery.
#include <gtest/gtest.h>

#include "brix/mcp/command.h"
#include "brix/mcp/handlers.h"
#include "harness.h"
#include "support/process.h"

namespace mcptest {
namespace {

using testsupport::readFile;
using testsupport::TempDir;

const Json kRootsCaps = {{"roots", Json::object()}};

class BrixWire : public ::testing::Test {
protected:
    TempDir tmp;
    std::string project = testsupport::realPath(tmp.path()) + "/project";
    std::string outside = testsupport::realPath(tmp.path()) + "/outside";
    std::string file = tmp.write("project/app.yaml", "port: 1\n");
    std::string outsideFile = tmp.write("outside/b.yaml", "b: 1\n");
    roots::Roots roots;  // no --root
    brix::handlers handlers{roots, false};
    Harness h{[this] {
        mcp::ServerOptions options;
        options.log = [](std::string_view) {};
        return brix::newMCPServer(handlers, options);
    }()};

    static Json setCall(const std::string& path, int value) {
        return {{"name", "set"}, {"arguments", {{"file", path}, {"key", path.ends_with("app.yaml") ? "port" : "b"},
                                                {"value", value}, {"no_backup", true}}}};
    }
    static Json withAnswer(Json params, const std::string& folder, const Json& state = nullptr) {
        params["inputResponses"] = {{"brix-roots", {{"roots", {{{"uri", "file://" + folder}}}}}}};
        if (!state.is_null()) params["requestState"] = state;
        return params;
    }
    // The tool's error text; a test failure when the call did not end in one.
    static std::string refusal(const Json& response) {
        const Json& result = response.value("result", Json::object());
        EXPECT_EQ(result.value("isError", false), true) << response.dump();
        return result.contains("content") ? result["content"][0].value("text", "") : "";
    }
    void expectUntouched() {
        EXPECT_EQ(readFile(outsideFile), "b: 1\n");
        EXPECT_TRUE(roots.Empty()) << roots.String();
    }
};

TEST_F(BrixWire, ModernAnswerNobodyAskedForIsIgnored) {
    // A client without the roots capability, never asked, sends an answer all the same.
    Json params = withAnswer(setCall(outsideFile, 2), outside);
    params["_meta"] = ModernMeta();
    EXPECT_NE(refusal(h.Call(1, "tools/call", params)).find("nincs írási gyökér"), std::string::npos);
    expectUntouched();
}

TEST_F(BrixWire, ModernAnswerNeedsTheStateIssuedForThatCall) {
    Json asked = h.Call(1, "tools/call", Modern(setCall(outsideFile, 2), kRootsCaps))["result"];
    ASSERT_EQ(asked["resultType"], "input_required") << asked.dump();
    Json state = asked["requestState"];

    for (const Json& forged : {Json("00112233445566778899aabbccddeeff"), Json(""), Json(nullptr)}) {
        Json response = h.Call(2, "tools/call", Modern(withAnswer(setCall(outsideFile, 2), outside, forged), kRootsCaps));
        EXPECT_NE(refusal(response).find("nincs írási gyökér"), std::string::npos) << forged;
    }
    // The state of that call, shown with another file, is refused and used up.
    Json other = h.Call(3, "tools/call", Modern(withAnswer(setCall(file, 2), outside, state), kRootsCaps));
    EXPECT_NE(refusal(other).find("nincs írási gyökér"), std::string::npos);
    Json late = h.Call(4, "tools/call", Modern(withAnswer(setCall(outsideFile, 2), outside, state), kRootsCaps));
    EXPECT_NE(refusal(late).find("nincs írási gyökér"), std::string::npos);
    expectUntouched();
}

TEST_F(BrixWire, ModernRoundTripWorksOnceAndCannotBeReplayed) {
    Json call = setCall(file, 2);
    Json state = h.Call(1, "tools/call", Modern(call, kRootsCaps))["result"]["requestState"];
    Json done = h.Call(2, "tools/call", Modern(withAnswer(call, project, state), kRootsCaps))["result"];
    EXPECT_EQ(done["isError"], false) << done.dump();
    EXPECT_EQ(readFile(file), "port: 2\n");
    EXPECT_EQ(roots.String(), "a klienstől: " + project);
    // The same retry again, now naming another folder: the answer is not taken over.
    h.Call(3, "tools/call", Modern(withAnswer(call, outside, state), kRootsCaps));
    EXPECT_EQ(roots.String(), "a klienstől: " + project);
}

TEST_F(BrixWire, LegacyAnswersInsideTheCallAreIgnored) {
    h.Initialize("2025-11-25");
    Json forged = withAnswer(setCall(outsideFile, 2), outside, "00112233445566778899aabbccddeeff");
    EXPECT_NE(refusal(h.Call(1, "tools/call", forged)).find("nincs írási gyökér"), std::string::npos);
    expectUntouched();
}

TEST_F(BrixWire, LegacyClientWithRootsIsAskedDespiteACarriedAnswer) {
    h.Initialize("2025-11-25", kRootsCaps);
    h.Request(1, "tools/call", withAnswer(setCall(outsideFile, 2), outside));
    Json ask = h.Next();
    ASSERT_EQ(ask["method"], "roots/list") << ask.dump();
    h.Send({{"jsonrpc", "2.0"}, {"id", ask["id"]}, {"result", {{"roots", {{{"uri", "file://" + project}}}}}}});
    EXPECT_NE(refusal(h.Next()).find("nincs az írási gyökerek alatt"), std::string::npos);
    EXPECT_EQ(readFile(outsideFile), "b: 1\n");
}

// A client that has no roots after all refuses roots/list: the model reads
// the write policy's refusal, and the client is not asked again.
TEST_F(BrixWire, LegacyRefusedRootsRequestGivesThePolicyRefusal) {
    h.Initialize("2025-06-18", kRootsCaps);
    h.Request(1, "tools/call", setCall(file, 2));
    Json ask = h.Next();
    ASSERT_EQ(ask["method"], "roots/list");
    h.Send({{"jsonrpc", "2.0"}, {"id", ask["id"]}, {"error", {{"code", -32601}, {"message", "Method not found"}}}});
    Json first = h.Next();
    EXPECT_EQ(first["id"], 1);
    EXPECT_NE(refusal(first).find("írás nem engedélyezett: nincs írási gyökér"), std::string::npos) << first.dump();

    Json second = h.Call(2, "tools/call", setCall(file, 3));
    EXPECT_NE(refusal(second).find("nincs írási gyökér"), std::string::npos);
    int asks = 0;
    for (const Json& line : h.Written()) asks += line.value("method", "") == "roots/list";
    EXPECT_EQ(asks, 1);
    EXPECT_EQ(readFile(file), "port: 1\n");

    // A change notification makes it ask again.
    h.Notify("notifications/roots/list_changed");
    h.Request(3, "tools/call", setCall(file, 4));
    EXPECT_EQ(h.Next()["method"], "roots/list");
}

TEST_F(BrixWire, TheIconTravelsOnlyWithHandshakeAndDiscovery) {
    Json discover = h.Call(1, "server/discover", Modern())["result"];
    EXPECT_EQ(discover["_meta"]["io.modelcontextprotocol/serverInfo"]["icons"].size(), 1u);
    Json init = h.Initialize("2025-11-25")["result"];
    EXPECT_EQ(init["serverInfo"]["icons"].size(), 1u);

    Json get = h.Call(2, "tools/call", Modern({{"name", "get"}, {"arguments", {{"file", file}, {"key", "port"}}}}));
    Json info = get["result"]["_meta"]["io.modelcontextprotocol/serverInfo"];
    EXPECT_EQ(info["name"], "brix");
    EXPECT_EQ(info["version"], "0.5.3");
    EXPECT_EQ(info["title"], "Nuvo brix");
    EXPECT_FALSE(info.contains("icons"));
    EXPECT_LT(get.dump().size(), 400u) << get.dump();
}

}  // namespace
}  // namespace mcptest
