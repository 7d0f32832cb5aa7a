// Lines in, lines out: malformed input, batches and the line reader.
#include <gtest/gtest.h>

#include <cstring>

#include "harness.h"

namespace mcptest {
namespace {

// Checks the layer below the methods: raw text goes in, and each line is answered, ignored or
// refused. Most tests send it with SendLine, which can carry text that is no valid message, and
// read the reply with Next. A BadLine pairs such a text with the error code and id expected back.
// The last two tests leave the harness out and feed bytes to a ChunkedLineInput, first alone and
// then under a Server run in the test's own thread.
struct BadLine {
    const char* name;
    std::string line;
    Json id;  // the id the error must carry
    int code;
};

TEST(Framing, MalformedMessagesGetTheNamedErrorAndServingGoesOn) {
    // An id that is a string or an integer comes back even when the rest is wrong, as with 7, "s"
    // and 3. Otherwise the error carries null: for broken JSON, for the id 1.5, and for a batch,
    // whose inner id 5 is not used. The deeply nested case has balanced brackets, so its -32700
    // does not come from a syntax slip.
    const BadLine cases[] = {
        {"not JSON", R"({"jsonrpc":"2.0","id":1,"method":)", nullptr, -32700},
        {"not an object", R"(42)", nullptr, -32600},
        {"nested too deep", R"({"jsonrpc":"2.0","id":1,"method":"ping","params":{"x":)" + std::string(100000, '[') +
                                std::string(100000, ']') + "}}",
         nullptr, -32700},
        {"wrong jsonrpc", R"({"jsonrpc":"1.0","id":7,"method":"ping"})", 7, -32600},
        {"jsonrpc missing", R"({"id":"s","method":"ping"})", "s", -32600},
        {"null id", R"({"jsonrpc":"2.0","id":null,"method":"ping"})", nullptr, -32600},
        {"fractional id", R"({"jsonrpc":"2.0","id":1.5,"method":"ping"})", nullptr, -32600},
        {"method not a string", R"({"jsonrpc":"2.0","id":3,"method":5})", 3, -32600},
        {"params not an object", R"({"jsonrpc":"2.0","id":4,"method":"ping","params":[1]})", 4, -32602},
        {"batch outside 2025-03-26", R"([{"jsonrpc":"2.0","id":5,"method":"ping"}])", nullptr, -32600},
        {"unknown method", R"({"jsonrpc":"2.0","id":6,"method":"resources/list"})", 6, -32601},
    };
    Harness h;
    h.Initialize("2025-11-25");
    // One server takes all the cases in turn, so each also shows that the error before it did not
    // end the session.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        h.SendLine(c.line);
        Json response = h.Next();
        EXPECT_EQ(response["jsonrpc"], "2.0");
        EXPECT_EQ(response["id"], c.id);
        EXPECT_EQ(response["error"]["code"], c.code) << response.dump();
        EXPECT_TRUE(response["error"]["message"].is_string());
        EXPECT_FALSE(response.contains("result"));
    }
    EXPECT_EQ(h.Call("still", "ping")["result"], Json::object());
}

TEST(Framing, NotificationsAreNeverAnswered) {
    Harness h;
    h.Initialize("2025-11-25");
    h.Notify("notifications/unknown/thing", {{"x", 1}});
    h.Notify("notifications/cancelled", {{"requestId", "never-sent"}});
    h.Notify("notifications/cancelled", Json::object());  // malformed: ignored too
    // In a request such params give -32602. Without an id there is nobody to answer, so the line
    // is dropped.
    h.SendLine(R"({"jsonrpc":"2.0","method":"notifications/progress","params":"not an object"})");
    h.SendLine(R"({"jsonrpc":"2.0","method":"notifications/message"})");
    // Empty and blank lines are skipped and not reported as parse errors.
    h.SendLine("");
    h.SendLine("  ");
    // The ping's answer is the very next line: nothing was written before it.
    EXPECT_EQ(h.Call("p", "ping")["result"], Json::object());
}

TEST(Framing, NotificationHandlersGetTheirNotifications) {
    Harness h;
    h.Initialize("2025-11-25", {{"roots", {{"listChanged", true}}}});
    h.Notify("notifications/roots/list_changed");
    h.Notify("notifications/roots/list_changed");
    // The tool reports how many notifications its handler saw, so both must have been handled
    // before this call runs.
    Json result = h.Call(1, "tools/call", {{"name", "roots_changed"}})["result"];
    EXPECT_EQ(result["content"][0]["text"], "2");
}

TEST(Framing, BatchOn20250326AnswersWithOneArray) {
    Harness h;
    h.Initialize("2025-03-26");
    // Five members give four answers: the notification gets none, and the bare 17 gets an error
    // with a null id.
    h.SendLine(R"([{"jsonrpc":"2.0","id":1,"method":"ping"},)"
               R"({"jsonrpc":"2.0","method":"notifications/whatever"},)"
               R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"echo","arguments":{"text":"b"}}},)"
               R"({"jsonrpc":"2.0","id":3,"method":"nope"},)"
               R"(17])");
    Json batch = h.Next();
    ASSERT_TRUE(batch.is_array()) << batch.dump();
    ASSERT_EQ(batch.size(), 4u);
    std::map<std::string, Json> byId;
    // The order inside the array is not relied on. Keys are the ids as JSON text, so the null id
    // is found under "null".
    for (const Json& r : batch) byId[r["id"].dump()] = r;
    EXPECT_EQ(byId["1"]["result"], Json::object());
    EXPECT_EQ(byId["2"]["result"]["content"][0]["text"], "b");
    EXPECT_EQ(byId["3"]["error"]["code"], -32601);
    EXPECT_EQ(byId["null"]["error"]["code"], -32600);

    // A batch of notifications only has no answer; an empty batch is invalid.
    h.SendLine(R"([{"jsonrpc":"2.0","method":"notifications/a"},{"jsonrpc":"2.0","method":"notifications/b"}])");
    h.SendLine("[]");
    // The first line read is the error for "[]", which also shows that the batch of notifications
    // wrote nothing.
    Json empty = h.Next();
    EXPECT_EQ(empty["error"]["code"], -32600);
    EXPECT_TRUE(empty["id"].is_null());
}

TEST(Framing, CancelledBatchMemberLeavesTheOthersAnswered) {
    Harness h;
    h.Initialize("2025-03-26");
    h.SendLine(R"([{"jsonrpc":"2.0","id":"s","method":"tools/call","params":{"name":"slow"}},)"
               R"({"jsonrpc":"2.0","id":"p","method":"ping"}])");
    h.Notify("notifications/cancelled", {{"requestId", "s"}});
    Json batch = h.Next();
    ASSERT_TRUE(batch.is_array()) << batch.dump();
    // The cancelled member leaves no entry, not even an error, and the single answer left still
    // travels in an array.
    ASSERT_EQ(batch.size(), 1u);
    EXPECT_EQ(batch[0]["id"], "p");
}

// Feeds the reader in chunks of the given size.
mcp::ChunkedLineInput chunked(const std::string& data, size_t chunk, size_t maxLine) {
    // The position is shared because the reader uses the lambda after this function has returned.
    auto pos = std::make_shared<size_t>(0);
    return mcp::ChunkedLineInput(
        [data, chunk, pos](char* buf, size_t size) -> errs::Result<size_t> {
            // The count never passes what is left, so the subtraction cannot wrap. Once the data
            // is used up it is 0, which ends the input.
            size_t n = std::min({chunk, size, data.size() - *pos});
            std::memcpy(buf, data.data() + *pos, n);
            *pos += n;
            return n;
        },
        maxLine);
}

TEST(LineReader, SplitsLinesAcrossChunksAndSkipsOverlongOnes) {
    // With chunks of 1 or 3 the "\r\n" is split between two reads, while 1000 takes everything at
    // once. The 40 x's exceed the limit of 20, and the last line lacks its newline yet must still
    // be returned.
    const std::string data = "first\r\n\nsecond line\n" + std::string(40, 'x') + "\nafter\nlast-no-newline";
    for (size_t chunk : {1u, 3u, 7u, 1000u}) {
        SCOPED_TRACE(chunk);
        auto in = chunked(data, chunk, 20);
        std::vector<std::string> got;
        while (auto line = in.ReadLine()) got.push_back(line->tooLong ? "<too long>" : line->text);
        EXPECT_EQ(got, (std::vector<std::string>{"first", "", "second line", "<too long>", "after",
                                                 "last-no-newline"}));
    }
}

TEST(LineReader, OverlongLineIsAParseErrorAndTheNextLineIsServed) {
    mcp::ServerOptions options;
    options.log = [](std::string_view) {};
    mcp::Server server(TestIdentity(), "", options);
    // With a limit of 64, the line of 100 braces is too long and the 40 characters of the ping
    // fit.
    std::string input = std::string(100, '{') + "\n" + R"({"jsonrpc":"2.0","id":1,"method":"ping"})" + "\n";
    auto in = chunked(input, 16, 64);
    CaptureOutput out;
    // Run returns a value that is false on a normal end of input. The output is complete by then
    // and needs no waiting.
    EXPECT_FALSE(server.Run(in, out));
    auto lines = out.All();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(Json::parse(lines[0])["error"]["code"], -32700);
    EXPECT_EQ(Json::parse(lines[1])["result"], Json::object());
}

}  // namespace
}  // namespace mcptest
