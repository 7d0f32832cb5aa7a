// tools/call: results and errors, concurrency, cancellation and the end of input.
#include <gtest/gtest.h>

#include <set>

#include "harness.h"

namespace mcptest {
namespace {

// Exercises tools/call against a server run by a Harness: what a call returns, how calls overlap,
// how one is cancelled, and what happens to pending ones when input closes. Each test builds its
// own harness, so request ids and sessions do not carry over. Legacy tests call Initialize first,
// while a modern request is wrapped in Modern and needs no handshake. Call sends a request and
// hands back its answer. Request only sends, so several calls can be in flight before Next reads
// whatever comes out first.
Json callParams(const std::string& name, Json arguments = Json::object()) {
    return {{"name", name}, {"arguments", std::move(arguments)}};
}

TEST(ToolsCall, ResultsAndErrorFlagOnBothEras) {
    Harness h;
    h.Initialize("2025-11-25");
    // The whole result is compared, so a legacy answer that gained resultType or _meta would fail
    // here.
    Json ok = h.Call(1, "tools/call", callParams("echo", {{"text", "árvíztűrő – \"x\"\n"}}))["result"];
    EXPECT_EQ(ok, Json::parse(R"({"content":[{"type":"text","text":"árvíztűrő – \"x\"\n"}],"isError":false})"));
    Json failed = h.Call(2, "tools/call", callParams("fail", {{"text", "baj"}}))["result"];
    EXPECT_EQ(failed["isError"], true);
    EXPECT_EQ(failed["content"][0]["text"], "hiba: baj");

    // The session is already a legacy one. The wrapping done by Modern alone makes this answer
    // carry resultType and _meta.
    Json modern = h.Call(3, "tools/call", Modern(callParams("echo", {{"text", "m"}})))["result"];
    EXPECT_EQ(modern["resultType"], "complete");
    EXPECT_EQ(modern["content"][0]["text"], "m");
    EXPECT_EQ(modern["isError"], false);
    EXPECT_EQ(modern["_meta"]["io.modelcontextprotocol/serverInfo"]["name"], "mcp-test-server");
}

TEST(ToolsCall, MissingArgumentsReadAsEmpty) {
    Harness h;
    h.Initialize("2025-11-25");
    // An absent member and an explicit null must read the same. Id 1 can be used twice because the
    // first call has been answered by then.
    for (Json params : {Json{{"name", "echo"}}, Json{{"name", "echo"}, {"arguments", nullptr}}}) {
        Json result = h.Call(1, "tools/call", params)["result"];
        EXPECT_EQ(result["content"][0]["text"], "");
    }
}

TEST(ToolsCall, ProtocolErrors) {
    struct Case {
        const char* name;
        Json params;
        int code;
    };
    // The first four are faults in the params and give -32602. An exception leaving the handler
    // gives -32603, unlike the "fail" tool, whose failure is a normal result with isError set.
    const Case cases[] = {
        {"unknown tool", callParams("nincs_ilyen"), -32602},
        {"no name", Json{{"arguments", Json::object()}}, -32602},
        {"name not a string", Json{{"name", 3}}, -32602},
        {"arguments not an object", Json{{"name", "echo"}, {"arguments", "x"}}, -32602},
        {"handler throws", callParams("throws"), -32603},
    };
    Harness h;
    h.Initialize("2025-11-25");
    int id = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Json response = h.Call(++id, "tools/call", c.params);
        EXPECT_EQ(response["error"]["code"], c.code) << response.dump();
    }
    // Takes id 6, after the five cases used 1 to 5. inputResponses has to be an object.
    Json modern = h.Call(++id, "tools/call", Modern({{"name", "echo"}, {"inputResponses", "x"}}));
    EXPECT_EQ(modern["error"]["code"], -32602);
}

TEST(ToolsCall, PingIsAnsweredWhileCallsRun) {
    Harness h;
    h.Initialize("2025-11-25");
    // More slow calls than workers: reading must not wait for any of them.
    for (int i = 0; i < 6; ++i) h.Request("slow-" + std::to_string(i), "tools/call", callParams("slow"));
    EXPECT_EQ(h.Call("ping", "ping")["result"], Json::object());
    EXPECT_EQ(h.Call("list", "tools/list")["result"]["tools"].size(), 7u);
    // Ends the slow calls before the harness is torn down.
    for (int i = 0; i < 6; ++i) h.Notify("notifications/cancelled", {{"requestId", "slow-" + std::to_string(i)}});
}

TEST(ToolsCall, ResponsesLeaveInAnyOrderUnderTheirOwnIds) {
    Harness h;
    h.Initialize("2025-11-25");
    // The echo has this one second to overtake the earlier request, so the order checked below
    // rests on that margin.
    h.Request(1, "tools/call", callParams("slow", {{"ms", 1000}}));
    h.Request(2, "tools/call", callParams("echo", {{"text", "gyors"}}));
    Json first = h.Next();
    Json second = h.Next();
    EXPECT_EQ(first["id"], 2);
    EXPECT_EQ(first["result"]["content"][0]["text"], "gyors");
    EXPECT_EQ(second["id"], 1);
    EXPECT_EQ(second["result"]["content"][0]["text"], "kész");
}

TEST(ToolsCall, NothingIsWrittenForACancelledCall) {
    for (bool modern : {false, true}) {
        SCOPED_TRACE(modern ? "modern" : "legacy");
        Harness h;
        if (!modern) h.Initialize("2025-11-25");
        Json params = callParams("slow");
        if (modern) params = Modern(params);
        h.Request("doomed", "tools/call", params);
        // Cancelling before the handler runs would leave slowFinished at zero and test another
        // path.
        ASSERT_TRUE(WaitFor(h.events.slowStarted, 1));
        h.Notify("notifications/cancelled", modern ? Modern({{"requestId", "doomed"}, {"reason", "elég"}})
                                                   : Json{{"requestId", "doomed"}, {"reason", "elég"}});
        ASSERT_TRUE(WaitFor(h.events.slowFinished, 1));  // the handler saw the cancellation and returned
        EXPECT_EQ(h.Call("after", "tools/list", modern ? Modern() : Json::object())["id"], "after");
        ASSERT_TRUE(h.CloseAndWait(std::chrono::seconds(5)));
        // A line without an id reads as null here, which differs from "doomed". Closing first
        // ensures that a late answer would already be among the lines.
        for (const Json& line : h.Written()) EXPECT_NE(line.value("id", Json()), "doomed") << line.dump();
    }
}

TEST(ToolsCall, CancellingOneIdLeavesAnIdenticalNumberIdAlone) {
    Harness h;
    h.Initialize("2025-11-25");
    h.Request(5, "tools/call", callParams("slow", {{"ms", 200}}));
    // The string "5" and the number 5 are different ids, so the running call must still finish and
    // answer.
    h.Notify("notifications/cancelled", {{"requestId", "5"}});
    Json response = h.Next();
    EXPECT_EQ(response["id"], 5);
    EXPECT_EQ(response["result"]["content"][0]["text"], "kész");
}

TEST(ToolsCall, AnIdStillInFlightIsNotTakenTwice) {
    Harness h;
    h.Initialize("2025-11-25");
    h.Request(9, "tools/call", callParams("slow"));
    // The newcomer is refused as an invalid request, and the call already holding id 9 keeps it.
    Json clash = h.Call(9, "tools/call", callParams("echo"));
    EXPECT_EQ(clash["error"]["code"], -32600);
    h.Notify("notifications/cancelled", {{"requestId", 9}});
}

TEST(EndOfInput, ServingStopsPromptlyWhileCallsArePending) {
    Harness h;
    h.Initialize("2025-11-25");
    h.Request(1, "tools/call", callParams("slow", {{"ms", 60000}}));
    // Lines are read in order, so this answer shows that the slow request was taken in before the
    // input closes.
    EXPECT_EQ(h.Call(2, "ping")["result"], Json::object());
    auto started = std::chrono::steady_clock::now();
    // The wait allows 10 seconds, but the check below wants under 5. Both are far below the 60
    // seconds the call asks for.
    EXPECT_TRUE(h.CloseAndWait(std::chrono::seconds(10)));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
}

TEST(EndOfInput, CallsStillFinishedInTheGraceAreAnswered) {
    Harness h;
    h.Initialize("2025-11-25");
    for (int i = 0; i < 20; ++i) h.Request(i, "tools/call", callParams("echo", {{"text", std::to_string(i)}}));
    ASSERT_TRUE(h.CloseAndWait(std::chrono::seconds(10)));
    std::set<int> answered;
    for (const Json& line : h.Written()) {
        // The initialize answer has no content member and is left out. The set holds distinct ids,
        // so 20 means that 0 to 19 were each answered.
        if (line.contains("result") && line["result"].contains("content")) answered.insert(line["id"].get<int>());
    }
    EXPECT_EQ(answered.size(), 20u);
}

}  // namespace
}  // namespace mcptest
