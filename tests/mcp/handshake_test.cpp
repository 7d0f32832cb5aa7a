// The two eras' starts: initialize and its version negotiation, server/discover
// and the per-request _meta; the tool list in both.
#include <gtest/gtest.h>

#include "harness.h"

namespace mcptest {
namespace {

// Checks how a client of either era gets started and what the server tells it about itself and its
// tools. Legacy clients send initialize once and the session remembers the version; modern ones
// put version and capabilities in the _meta of each request, which ModernMeta and Modern build.
// The tests mix both on one harness where independence matters and take a fresh one per case where
// an earlier handshake would change the answer. The Registration tests use mcp::Server directly,
// since they concern what is refused before serving.
TEST(Initialize, NegotiatesTheVersion) {
    // A known legacy version is echoed. Anything else, the empty string included, gets 2025-11-25.
    // That also holds for 2026-07-28, which is valid in _meta but is not negotiated through
    // initialize.
    const std::pair<const char*, const char*> cases[] = {
        {"2024-11-05", "2024-11-05"}, {"2025-03-26", "2025-03-26"}, {"2025-06-18", "2025-06-18"},
        {"2025-11-25", "2025-11-25"}, {"1999-01-01", "2025-11-25"}, {"2026-07-28", "2025-11-25"},
        {"", "2025-11-25"},
    };
    for (auto [asked, answered] : cases) {
        SCOPED_TRACE(asked);
        Harness h;
        Json result = h.Initialize(asked)["result"];
        EXPECT_EQ(result["protocolVersion"], answered);
    }
}

TEST(Initialize, AnswersWithIdentityCapabilitiesAndInstructions) {
    Harness h;
    Json result = h.Initialize("2025-11-25")["result"];
    // The comparison is exact. Legacy sessions are told listChanged, while the discovery answer
    // must show an empty tools object.
    EXPECT_EQ(result["capabilities"], Json::parse(R"({"tools":{"listChanged":true}})"));
    EXPECT_EQ(result["instructions"], kTestInstructions);
    Json info = result["serverInfo"];
    EXPECT_EQ(info["name"], "mcp-test-server");
    EXPECT_EQ(info["version"], "1.2.3");
    EXPECT_EQ(info["title"], "Tesztszerver");
    EXPECT_EQ(info["description"], "A keretrendszer tesztszervere – ékezetekkel.");
    EXPECT_FALSE(info.contains("websiteUrl"));
    EXPECT_EQ(info["icons"][0]["sizes"], Json::array({"any"}));
    EXPECT_EQ(info["icons"][0]["mimeType"], "image/svg+xml");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(info["icons"][0]["src"].get<std::string>().rfind("data:image/svg+xml;base64,", 0), 0u);
    // resultType belongs to modern results and must not leak into a legacy one.
    EXPECT_FALSE(result.contains("resultType"));
}

TEST(Initialize, MalformedInitializeIsInvalidParams) {
    // In turn: the version is missing, it is not a string, and the capabilities are an array where
    // an object is needed.
    for (const char* params : {R"({})", R"({"protocolVersion":5})", R"({"protocolVersion":"2025-11-25","capabilities":[]})"}) {
        SCOPED_TRACE(params);
        Harness h;
        EXPECT_EQ(h.Call(0, "initialize", Json::parse(params))["error"]["code"], -32602);
    }
}

TEST(Initialize, PingIsAnsweredBeforeAndAfterTheHandshake) {
    Harness h;
    // Ping needs neither a handshake nor _meta, unlike tools/list, which is refused in that state.
    EXPECT_EQ(h.Call("early", "ping")["result"], Json::object());
    h.Initialize("2025-06-18");
    EXPECT_EQ(h.Call("later", "ping")["result"], Json::object());
}

TEST(Modern, RequestsWithoutAValidMetaAreRefused) {
    struct Case {
        const char* name;
        Json params;
        int code;
    };
    // Starts from a valid _meta and takes out one member, so the missing capabilities are the only
    // possible reason for the refusal.
    Json noCaps = ModernMeta();
    noCaps.erase("io.modelcontextprotocol/clientCapabilities");
    const Case cases[] = {
        {"no _meta, no initialize", Json::object(), -32602},
        {"_meta without version", {{"_meta", {{"io.modelcontextprotocol/clientCapabilities", Json::object()}}}}, -32602},
        {"version not a string",
         {{"_meta", {{"io.modelcontextprotocol/protocolVersion", 5}, {"io.modelcontextprotocol/clientCapabilities", Json::object()}}}},
         -32602},
        {"without capabilities", {{"_meta", noCaps}}, -32602},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // No Initialize here on purpose: after a handshake the first case, with empty params,
        // would be a valid legacy request.
        Harness h;
        EXPECT_EQ(h.Call(1, "tools/list", c.params)["error"]["code"], c.code);
    }
}

TEST(Modern, UnsupportedVersionsNameWhatIsSupported) {
    // The last two are versions initialize accepts. Named in _meta they are refused like the
    // unknown one.
    for (const char* version : {"1999-01-01", "2025-11-25", "2024-11-05"}) {
        SCOPED_TRACE(version);
        Harness h;
        Json error = h.Call(1, "server/discover", {{"_meta", ModernMeta(Json::object(), version)}})["error"];
        EXPECT_EQ(error["code"], -32022);
        // The error lists what the server does speak, so a client can choose again without another
        // probe.
        EXPECT_EQ(error["data"]["supported"], Json::array({"2026-07-28"}));
        EXPECT_EQ(error["data"]["requested"], version);
    }
}

TEST(Modern, DiscoverMayComeFirstAndDescribesTheServer) {
    Harness h;
    Json result = h.Call("server-discover-probe-1", "server/discover", Modern())["result"];
    EXPECT_EQ(result["resultType"], "complete");
    EXPECT_EQ(result["supportedVersions"], Json::array({"2026-07-28"}));
    // The tool list never changes, and announcing changes would oblige a subscription stream.
    EXPECT_EQ(result["capabilities"], Json::parse(R"({"tools":{}})"));
    // The type is checked apart from the value, as no particular lifetime is promised, only a
    // whole number that is not negative.
    EXPECT_TRUE(result["ttlMs"].is_number_integer());
    EXPECT_GE(result["ttlMs"].get<int64_t>(), 0);
    EXPECT_EQ(result["cacheScope"], "public");
    EXPECT_EQ(result["instructions"], kTestInstructions);
    // The discovery answer carries the whole identity, icon included.
    Json info = result["_meta"]["io.modelcontextprotocol/serverInfo"];
    EXPECT_EQ(info["name"], "mcp-test-server");
    EXPECT_EQ(info["icons"][0]["src"].get<std::string>().rfind("data:image/svg+xml;base64,", 0), 0u);
}

TEST(Modern, LegacyOnlyMethodsAreUnknown) {
    Harness h;
    // The same ping without _meta is answered, so it is the modern _meta that makes the method
    // unknown.
    EXPECT_EQ(h.Call(1, "ping", Modern())["error"]["code"], -32601);
    EXPECT_EQ(h.Call(2, "logging/setLevel", Modern({{"level", "info"}}))["error"]["code"], -32601);
}

TEST(Modern, EachRequestIsJudgedOnItsOwn) {
    // A legacy session does not make modern requests legacy, nor the reverse.
    Harness h;
    EXPECT_EQ(h.Call(1, "tools/list", Modern())["result"]["resultType"], "complete");
    // This has to come before Initialize: with neither _meta nor a session the request belongs to
    // no era. The same params succeed as id 3 after the handshake.
    EXPECT_EQ(h.Call(2, "tools/list", Json::object())["error"]["code"], -32602);
    h.Initialize("2025-06-18");
    EXPECT_FALSE(h.Call(3, "tools/list", Json::object())["result"].contains("resultType"));
    // The session has just negotiated this very version, yet a version in _meta is judged by the
    // modern list alone.
    EXPECT_EQ(h.Call(4, "tools/list", {{"_meta", ModernMeta(Json::object(), "2025-06-18")}})["error"]["code"], -32022);
    EXPECT_EQ(h.Call(5, "server/discover", Modern())["result"]["resultType"], "complete");
}

TEST(ToolsList, ShowsTheCatalogueInOrderWithSchemasAsRegistered) {
    Harness h;
    h.Initialize("2025-11-25");
    h.Request(1, "tools/list");
    // Read the raw text too: the property order of a schema is part of the contract.
    Json response = h.Next();
    Json tools = response["result"]["tools"];
    std::vector<std::string> names;
    for (const Json& t : tools) names.push_back(t["name"]);
    // The list follows the order of registration. A tool added to the test server must be added
    // here, and to the counts of 7 elsewhere in these tests.
    EXPECT_EQ(names, (std::vector<std::string>{"echo", "fail", "slow", "needs_roots", "ask_forever", "throws",
                                               "roots_changed"}));
    const Json& echo = tools[0];
    // Comparing the dumped text makes member order count. The properties stay as text, extra, a;
    // sorting them would give a, extra, text.
    EXPECT_EQ(echo.dump(),
              R"({"name":"echo","title":"Visszhang","description":"Visszaadja a szöveget.",)"
              R"("inputSchema":{"type":"object","properties":{"text":{"type":"string"},"extra":{"type":"number"},)"
              R"("a":{"type":"boolean"}},"required":["text","a"]},)"
              R"("annotations":{"readOnlyHint":true,"destructiveHint":false,"idempotentHint":true,"openWorldHint":false},)"
              R"("icons":[{"src":"data:image/svg+xml;base64,PHN2ZyB4bWxucz0iaHR0cDovL3d3dy53My5vcmcvMjAwMC9zdmciLz4=",)"
              R"("mimeType":"image/svg+xml","sizes":["any"]}]})");
    // A tool without a title has no such member, not an empty string.
    EXPECT_FALSE(tools[1].contains("title"));
    // The whole catalogue fits one answer, so no cursor is ever handed out here.
    EXPECT_FALSE(response["result"].contains("nextCursor"));
}

TEST(ToolsList, ModernListCarriesCachingAndIdentity) {
    Harness h;
    Json result = h.Call(1, "tools/list", Modern())["result"];
    EXPECT_EQ(result["resultType"], "complete");
    EXPECT_EQ(result["tools"].size(), 7u);
    EXPECT_TRUE(result["ttlMs"].is_number_integer());
    EXPECT_EQ(result["cacheScope"], "public");
    EXPECT_EQ(result["_meta"]["io.modelcontextprotocol/serverInfo"]["version"], "1.2.3");
}

// Every answer but discovery names the server without the icon, which would
// make each of them many times larger.
TEST(Modern, ResultsNameTheServerWithoutItsIcon) {
    Harness h;
    // Compared as a whole below, so an icons member would fail the test, as would any lost field.
    Json expected = Json::parse(
        R"({"name":"mcp-test-server","version":"1.2.3","title":"Tesztszerver",)"
        R"("description":"A keretrendszer tesztszervere – ékezetekkel."})");
    Json list = h.Call(1, "tools/list", Modern())["result"];
    Json call = h.Call(2, "tools/call", Modern({{"name", "echo"}, {"arguments", {{"text", "x"}}}}))["result"];
    // Declaring the roots capability lets this tool ask the client for input, which gives a third
    // kind of result beside a list and a finished call.
    Json ask = h.Call(3, "tools/call", Modern({{"name", "needs_roots"}}, {{"roots", Json::object()}}))["result"];
    ASSERT_EQ(ask["resultType"], "input_required");
    for (const Json& result : {list, call, ask}) {
        EXPECT_EQ(result["_meta"]["io.modelcontextprotocol/serverInfo"], expected) << result.dump();
    }
}

TEST(ToolsList, UnknownCursorIsInvalidParams) {
    Harness h;
    h.Initialize("2025-11-25");
    EXPECT_EQ(h.Call(1, "tools/list", {{"cursor", "abc"}})["error"]["code"], -32602);
}

TEST(Registration, RefusesBadToolsAndDuplicates) {
    mcp::Server server(TestIdentity());
    auto ok = [](const mcp::CallRequest&) -> mcp::ToolOutcome { return mcp::ToolResult{}; };
    Json objectSchema = {{"type", "object"}};
    // AddTool returns an error, so false means the tool was accepted. This name mixes a dot, a
    // hyphen, an underscore and a digit to show that they are allowed.
    EXPECT_FALSE(server.AddTool({"a.b-c_1", "", "", objectSchema, std::nullopt, {}}, ok));
    // The same name a second time is refused, although everything else about the tool is valid.
    EXPECT_TRUE(server.AddTool({"a.b-c_1", "", "", objectSchema, std::nullopt, {}}, ok));
    EXPECT_TRUE(server.AddTool({"", "", "", objectSchema, std::nullopt, {}}, ok));
    EXPECT_TRUE(server.AddTool({"with space", "", "", objectSchema, std::nullopt, {}}, ok));
    // The empty name, the one with a space and this one of 129 characters break the naming rules;
    // the schema and handler are the same as in the accepted tool.
    EXPECT_TRUE(server.AddTool({std::string(129, 'x'), "", "", objectSchema, std::nullopt, {}}, ok));
    // An input schema must be an object whose type is "object", so both null and the array schema
    // below fail.
    EXPECT_TRUE(server.AddTool({"nullschema", "", "", Json(), std::nullopt, {}}, ok));
    EXPECT_TRUE(server.AddTool({"arrayschema", "", "", {{"type", "array"}}, std::nullopt, {}}, ok));
    EXPECT_TRUE(server.AddTool({"nohandler", "", "", objectSchema, std::nullopt, {}}, nullptr));
    // Of the three icon sources only https is taken; http and file are refused, and the tool with
    // them.
    EXPECT_FALSE(server.AddTool({"https_icon", "", "", objectSchema, std::nullopt, {{"https://x/i.png", "", {}, ""}}}, ok));
    EXPECT_TRUE(server.AddTool({"http_icon", "", "", objectSchema, std::nullopt, {{"http://x/i.png", "", {}, ""}}}, ok));
    EXPECT_TRUE(server.AddTool({"file_icon", "", "", objectSchema, std::nullopt, {{"file:///i.png", "", {}, ""}}}, ok));
}

TEST(Registration, AnIdentityIconClientsWouldRefuseStopsServingBeforeItStarts) {
    // The constructor reports nothing about the icon. The error appears only when Run is called.
    mcp::Server server({"s", "1", "", "", "", {{"javascript:alert(1)", "", {}, ""}}});
    QueueInput in;
    // A request is already waiting, so a server that began serving would leave an answer in the
    // output. The empty output below therefore shows that Run gave up first.
    in.Push(R"({"jsonrpc":"2.0","id":1,"method":"ping"})");
    CaptureOutput out;
    EXPECT_TRUE(server.Run(in, out));
    EXPECT_TRUE(out.All().empty());
}

}  // namespace
}  // namespace mcptest
