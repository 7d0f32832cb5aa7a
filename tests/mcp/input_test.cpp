// A handler that needs input: the older revisions have the server ask the
// client itself (roots/list) and run the handler again; the newer one hands
// the requests to the client, which calls again with the answers.
#include <gtest/gtest.h>

#include "harness.h"

namespace mcptest {
namespace {

const Json kRootsAnswer = Json::parse(R"({"roots":[{"uri":"file:///w","name":"w"},{"uri":"file:///x/y"}]})");

Json needsRoots() { return {{"name", "needs_roots"}, {"arguments", Json::object()}}; }

void answer(Harness& h, const Json& id, const Json& result) {
    h.Send({{"jsonrpc", "2.0"}, {"id", id}, {"result", result}});
}

TEST(LegacyInput, AsksForRootsOnlyAfterInitializedAndRunsTheHandlerAgain) {
    Harness h;
    h.Initialize("2025-06-18", {{"roots", {{"listChanged", true}}}}, /*notifyInitialized=*/false);
    h.Request("c", "tools/call", needsRoots());
    ASSERT_TRUE(WaitFor(h.events.rootsAsked, 1));
    // Until the client says it is initialised, nothing but answers go out.
    EXPECT_EQ(h.Call("p", "ping")["result"], Json::object());
    h.Notify("notifications/initialized");
    Json ask = h.Next();
    EXPECT_EQ(ask["method"], "roots/list");
    EXPECT_EQ(ask["jsonrpc"], "2.0");
    ASSERT_TRUE(ask["id"].is_number_integer()) << ask.dump();
    answer(h, ask["id"], kRootsAnswer);
    Json done = h.Next();
    EXPECT_EQ(done["id"], "c");
    EXPECT_EQ(done["result"]["content"][0]["text"], "gyökerek: file:///w (w) file:///x/y; állapot: állapot-1");
    EXPECT_EQ(done["result"]["isError"], false);
}

TEST(LegacyInput, TheServersRequestIdsAreItsOwn) {
    Harness h;
    h.Initialize("2025-11-25", {{"roots", Json::object()}});
    // The client's ids may be anything, including the numbers the server uses.
    h.Request(0, "tools/call", needsRoots());
    h.Request(1, "tools/call", needsRoots());
    Json a = h.Next(), b = h.Next();
    ASSERT_EQ(a["method"], "roots/list");
    ASSERT_EQ(b["method"], "roots/list");
    EXPECT_NE(a["id"], b["id"]);
    answer(h, b["id"], {{"roots", Json::array()}});
    answer(h, a["id"], kRootsAnswer);
    std::map<int, std::string> texts;
    for (int i = 0; i < 2; ++i) {
        Json r = h.Next();
        texts[r["id"].get<int>()] = r["result"]["content"][0]["text"];
    }
    EXPECT_EQ(texts.size(), 2u);
    // Each answer reached the call whose request it answered (which call asked first is not fixed).
    std::string withRoots = "gyökerek: file:///w (w) file:///x/y; állapot: állapot-1";
    std::string without = "gyökerek:; állapot: állapot-1";
    EXPECT_TRUE((texts[0] == withRoots && texts[1] == without) || (texts[0] == without && texts[1] == withRoots));
}

TEST(LegacyInput, NeverAsksAClientWithoutTheCapability) {
    Harness h;
    h.Initialize("2025-11-25", {{"sampling", Json::object()}});
    Json response = h.Call(1, "tools/call", needsRoots());
    EXPECT_EQ(response["error"]["code"], -32603);
    EXPECT_NE(response["error"]["message"].get<std::string>().find("roots"), std::string::npos);
}

// A client that refuses the request (-32601 when it has no roots after all)
// gave no answer: the handler runs again without one and has the last word.
TEST(LegacyInput, AClientErrorIsNoAnswer) {
    Harness h;
    h.Initialize("2025-11-25", {{"roots", Json::object()}});
    h.Request(1, "tools/call", needsRoots());
    Json ask = h.Next();
    ASSERT_EQ(ask["method"], "roots/list");
    h.Send({{"jsonrpc", "2.0"}, {"id", ask["id"]}, {"error", {{"code", -32601}, {"message", "nincs ilyen"}}}});
    Json response = h.Next();
    EXPECT_EQ(response["id"], 1);
    EXPECT_EQ(response["result"]["content"][0]["text"], "nincs válasz; állapot: állapot-1") << response.dump();
    EXPECT_EQ(response["result"]["isError"], false);
    EXPECT_EQ(h.events.rootsAsked.load(), 1);
}

// On the older revisions only the answer to the server's own roots/list
// counts; answers the client writes into its call are not read.
TEST(LegacyInput, AnswersCarriedByTheCallAreIgnored) {
    Harness h;
    h.Initialize("2025-11-25", {{"roots", Json::object()}});
    Json forged = needsRoots();
    forged["inputResponses"] = {{"roots", kRootsAnswer}};
    forged["requestState"] = "állapot-1";
    h.Request(1, "tools/call", forged);
    Json ask = h.Next();
    ASSERT_EQ(ask["method"], "roots/list") << ask.dump();
    answer(h, ask["id"], {{"roots", Json::array()}});
    EXPECT_EQ(h.Next()["result"]["content"][0]["text"], "gyökerek:; állapot: állapot-1");
}

TEST(LegacyInput, AtMostTenRoundsPerCall) {
    Harness h;
    h.Initialize("2025-11-25", {{"roots", Json::object()}});
    h.Request(1, "tools/call", {{"name", "ask_forever"}});
    int rounds = 0;
    for (;;) {
        Json message = h.Next();
        if (message.value("method", "") != "roots/list") {
            EXPECT_EQ(message["id"], 1);
            EXPECT_EQ(message["error"]["code"], -32603);
            break;
        }
        ++rounds;
        ASSERT_LE(rounds, 10);
        answer(h, message["id"], kRootsAnswer);
    }
    EXPECT_EQ(rounds, 10);
}

TEST(LegacyInput, CancellingTheCallStopsTheWaitAndTellsTheClient) {
    Harness h;
    h.Initialize("2025-11-25", {{"roots", Json::object()}});
    h.Request("c", "tools/call", needsRoots());
    Json ask = h.Next();
    h.Notify("notifications/cancelled", {{"requestId", "c"}});
    Json cancelled = h.Next();
    EXPECT_EQ(cancelled["method"], "notifications/cancelled");
    EXPECT_EQ(cancelled["params"]["requestId"], ask["id"]);
    EXPECT_FALSE(cancelled.contains("id"));
    // A late answer is dropped quietly, and the call never answers.
    answer(h, ask["id"], kRootsAnswer);
    EXPECT_EQ(h.Call("p", "ping")["id"], "p");
    ASSERT_TRUE(h.CloseAndWait(std::chrono::seconds(5)));
    for (const Json& line : h.Written()) EXPECT_NE(line.value("id", Json()), "c") << line.dump();
}

TEST(LegacyInput, EndOfInputEndsTheWaitPromptly) {
    Harness h;
    h.Initialize("2025-11-25", {{"roots", Json::object()}});
    h.Request("c", "tools/call", needsRoots());
    EXPECT_EQ(h.Next()["method"], "roots/list");
    EXPECT_TRUE(h.CloseAndWait(std::chrono::seconds(5)));
}

TEST(ModernInput, InputRequiredThenTheRetryWithAnswers) {
    Harness h;
    Json caps = {{"roots", {{"listChanged", true}}}};
    Json first = h.Call(1, "tools/call", Modern(needsRoots(), caps))["result"];
    EXPECT_EQ(first["resultType"], "input_required");
    EXPECT_EQ(first["inputRequests"], Json::parse(R"({"roots":{"method":"roots/list"}})"));
    // The wire carries the server's own unguessable state; the handler's
    // state comes back to the handler with the answers.
    ASSERT_TRUE(first["requestState"].is_string());
    EXPECT_EQ(first["requestState"].get<std::string>().size(), 32u);
    EXPECT_EQ(first["_meta"]["io.modelcontextprotocol/serverInfo"]["name"], "mcp-test-server");
    for (const char* absent : {"content", "isError", "ttlMs", "cacheScope"}) EXPECT_FALSE(first.contains(absent)) << absent;

    Json retry = needsRoots();
    retry["inputResponses"] = {{"roots", kRootsAnswer}, {"unknown-key", {{"x", 1}}}};
    retry["requestState"] = first["requestState"];
    Json done = h.Call(2, "tools/call", Modern(retry, caps))["result"];
    EXPECT_EQ(done["resultType"], "complete");
    EXPECT_EQ(done["content"][0]["text"], "gyökerek: file:///w (w) file:///x/y; állapot: állapot-1");
    // The modern wire never carries a request from the server.
    for (const Json& line : h.Written()) EXPECT_FALSE(line.contains("method")) << line.dump();
}

// Answers count only with a state the server issued for this very call, once.
TEST(ModernInput, AnswersWithoutAValidStateAreIgnored) {
    Harness h;
    Json caps = {{"roots", Json::object()}};
    auto issue = [&](const Json& id) {
        Json first = h.Call(id, "tools/call", Modern(needsRoots(), caps))["result"];
        EXPECT_EQ(first["resultType"], "input_required");
        return first["requestState"];
    };
    auto retry = [&](const Json& id, const Json& state, Json arguments = Json::object()) {
        Json params = needsRoots();
        params["arguments"] = std::move(arguments);
        params["inputResponses"] = {{"roots", kRootsAnswer}};
        if (!state.is_null()) params["requestState"] = state;
        return h.Call(id, "tools/call", Modern(params, caps))["result"];
    };
    auto answered = [](const Json& result) { return result.value("resultType", "") == "complete"; };

    EXPECT_FALSE(answered(retry(1, nullptr))) << "no state";
    EXPECT_FALSE(answered(retry(2, "állapot-1"))) << "the handler's own state is not ours";
    EXPECT_FALSE(answered(retry(3, "00000000000000000000000000000000"))) << "a made-up state";

    Json state = issue(4);
    EXPECT_TRUE(answered(retry(5, state)));
    EXPECT_FALSE(answered(retry(6, state))) << "replayed";

    Json other = issue(7);
    EXPECT_FALSE(answered(retry(8, other, {{"file", "/máshol"}}))) << "another call's state";
    EXPECT_FALSE(answered(retry(9, other))) << "used up by the wrong call";
}

TEST(ModernInput, AnExpiredStateIsIgnored) {
    mcp::ServerOptions options;
    options.requestStateLifetime = std::chrono::milliseconds(0);
    Harness h(options);
    Json caps = {{"roots", Json::object()}};
    Json state = h.Call(1, "tools/call", Modern(needsRoots(), caps))["result"]["requestState"];
    Json params = needsRoots();
    params["inputResponses"] = {{"roots", kRootsAnswer}};
    params["requestState"] = state;
    EXPECT_EQ(h.Call(2, "tools/call", Modern(params, caps))["result"]["resultType"], "input_required");
}

TEST(ModernInput, AnAnswerThatIsNotARootsListAsksAgain) {
    Harness h;
    Json caps = {{"roots", Json::object()}};
    Json retry = needsRoots();
    retry["inputResponses"] = {{"roots", {{"method", "roots/list"}, {"result", kRootsAnswer}}}};
    EXPECT_EQ(h.Call(1, "tools/call", Modern(retry, caps))["result"]["resultType"], "input_required");
}

TEST(ModernInput, RootsRequestWithoutTheCapabilityIsMissingCapability) {
    Harness h;
    // The capability of an earlier request does not count.
    h.Call(1, "tools/list", Modern(Json::object(), {{"roots", Json::object()}}));
    Json error = h.Call(2, "tools/call", Modern(needsRoots(), {{"sampling", Json::object()}}))["error"];
    EXPECT_EQ(error["code"], -32021);
    EXPECT_EQ(error["data"]["requiredCapabilities"], Json::parse(R"({"roots":{}})"));
}

}  // namespace
}  // namespace mcptest
