// Asking the client for its folders: when a refused write asks, when it does
// not, and what an answer or a change notification does. The clock is the
// test's own, so no test waits.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "brix/mcp/handlers.h"
#include "support/process.h"

namespace {

using namespace std::chrono_literals;
using testsupport::readFile;
using testsupport::TempDir;

class Negotiation : public ::testing::Test {
protected:
    TempDir tmp;
    std::string project = testsupport::realPath(tmp.path()) + "/project";
    std::string other = testsupport::realPath(tmp.path()) + "/other";
    std::string file = tmp.write("project/app.yaml", "port: 1\n");
    std::string otherFile = tmp.write("other/b.yaml", "b: 1\n");
    roots::Roots r;
    std::chrono::steady_clock::time_point now = std::chrono::steady_clock::time_point{} + 1h;
    std::unique_ptr<brix::handlers> h = make(false);

    std::unique_ptr<brix::handlers> make(bool noClientRoots) {
        return std::make_unique<brix::handlers>(r, noClientRoots, [this] { return now; });
    }
    mcp::CallRequest write(const std::string& path, int value, bool capable = true) {
        mcp::CallRequest req;
        req.arguments = {{"file", path}, {"key", path == file ? "port" : "b"}, {"value", value}, {"no_backup", true}};
        if (capable) req.clientCapabilities = {{"roots", mcp::Json::object()}};
        return req;
    }
    static void answer(mcp::CallRequest& req, const std::vector<std::string>& uris) {
        mcp::Json roots = mcp::Json::array();
        for (const auto& u : uris) roots.push_back({{"uri", u}, {"name", "x"}});
        req.inputResponses = {{brix::kRootsRequestID, {{"roots", roots}}}};
    }
    static bool asks(const mcp::ToolOutcome& out) {
        auto* ir = std::get_if<mcp::InputRequired>(&out);
        if (!ir) return false;
        EXPECT_EQ(ir->inputRequests.size(), 1u);
        EXPECT_EQ(ir->inputRequests[0].first, "brix-roots");
        EXPECT_EQ(ir->inputRequests[0].second.method, "roots/list");
        EXPECT_FALSE(ir->requestState);
        return true;
    }
    static std::string refusal(const mcp::ToolOutcome& out) {
        auto* res = std::get_if<mcp::ToolResult>(&out);
        EXPECT_TRUE(res && res->isError);
        return res ? res->text : "";
    }
};

TEST_F(Negotiation, OneRoundTripThenTheWriteGoesThrough) {
    auto req = write(file, 2);
    ASSERT_TRUE(asks(h->set(req)));
    answer(req, {"file://" + project, "https://example.org/x", "file://srv/share"});
    auto done = h->set(req);
    ASSERT_TRUE(std::holds_alternative<mcp::ToolResult>(done));
    EXPECT_FALSE(std::get<mcp::ToolResult>(done).isError) << std::get<mcp::ToolResult>(done).text;
    EXPECT_EQ(readFile(file), "port: 2\n");
    EXPECT_EQ(r.String(), "a klienstől: " + project);
    // Covered writes never ask again.
    EXPECT_FALSE(std::get<mcp::ToolResult>(h->set(write(file, 3))).isError);
}

TEST_F(Negotiation, TheStateTable) {
    // never asked → ask; asked, no answer ever → the policy error stands.
    EXPECT_TRUE(asks(h->set(write(otherFile, 2))));
    now += 1h;
    EXPECT_NE(refusal(h->set(write(otherFile, 2))).find("nincs írási gyökér"), std::string::npos);

    // A change notification makes it ask again; an answer arrives.
    h->rootsValtozott();
    auto req = write(otherFile, 2);
    ASSERT_TRUE(asks(h->set(req)));
    answer(req, {"file://" + project});
    // answered, asked less than 5 s ago → the policy error at once.
    EXPECT_NE(refusal(h->set(req)).find("nincs az írási gyökerek alatt"), std::string::npos);
    now += 4s;
    EXPECT_NE(refusal(h->set(write(otherFile, 2))).find("nincs az írási gyökerek alatt"), std::string::npos);
    // answered, asked 5 s or more ago → ask again.
    now += 1s;
    EXPECT_TRUE(asks(h->set(write(otherFile, 2))));

    // The notification also forgets the learned folders.
    h->rootsValtozott();
    EXPECT_TRUE(r.Empty());
}

TEST_F(Negotiation, NeverWithoutTheCapabilityOrWithNoClientRoots) {
    EXPECT_NE(refusal(h->set(write(file, 2, false))).find("nincs írási gyökér"), std::string::npos);

    auto off = make(true);
    auto req = write(file, 2);
    EXPECT_FALSE(asks(off->set(req)));
    answer(req, {"file://" + project});
    EXPECT_NE(refusal(off->set(req)).find("nincs írási gyökér"), std::string::npos);
    EXPECT_TRUE(r.Empty());
    EXPECT_EQ(readFile(file), "port: 1\n");
}

TEST_F(Negotiation, AnAnswerWithoutUsableFoldersCountsAsAnswered) {
    auto req = write(file, 2);
    ASSERT_TRUE(asks(h->set(req)));
    answer(req, {"file:///nincs/ilyen", "ftp://x/y"});
    EXPECT_NE(refusal(h->set(req)).find("nincs írási gyökér"), std::string::npos);
    EXPECT_TRUE(r.Empty());
    now += 5s;
    EXPECT_TRUE(asks(h->set(write(file, 2))));  // answered once: asked again after the interval
}

// Of several refused writes arriving together, exactly one asks.
TEST_F(Negotiation, ConcurrentRefusalsAskOnce) {
    constexpr int kCalls = 8;
    std::atomic<int> asked{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kCalls; ++i)
        threads.emplace_back([&] {
            if (asks(h->set(write(file, 2)))) ++asked;
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(asked.load(), 1);
}

}  // namespace
