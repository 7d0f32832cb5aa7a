// The states handed out with input requests: what they admit and for how long.
// The clock is the test's own.
#include <gtest/gtest.h>

#include <set>

#include "mcp/request_states.h"

namespace {

using namespace std::chrono_literals;
using mcp::Json;

// Fixture with a clock that stands still until a test moves it, and a store that holds three
// states for 60 seconds each. The store reads the time through a lambda over now, so adding to now
// ages every state already issued.
struct States : ::testing::Test {
    std::chrono::steady_clock::time_point now{};
    mcp::RequestStates states{3, 60s, [this] { return now; }};

    static mcp::CallRequest call(const std::string& tool, Json arguments = Json::object()) {
        mcp::CallRequest c;
        c.name = tool;
        c.arguments = std::move(arguments);
        return c;
    }
    std::string issue(const mcp::CallRequest& c, std::vector<std::string> keys = {"a"}) {
        auto state = states.Issue(c, {std::move(keys), "saját"});
        EXPECT_TRUE(state.ok());
        return state.ok() ? state.value() : "";
    }
    // The call as its handler would see it after admission.
    mcp::CallRequest retry(mcp::CallRequest c, const std::optional<std::string>& state) {
        // Answers are given for both a and b, while issue asks only for a by default, so admission
        // has to drop b.
        c.inputResponses = {{"a", {{"roots", Json::array()}}}, {"b", {{"roots", Json::array()}}}};
        c.requestState = state;
        mcp::AdmitInputResponses(states, c);
        return c;
    }
};

TEST_F(States, OnlyTheIssuedKeysOfTheIssuedCallOnce) {
    auto set = call("set", {{"file", "/w/a.yaml"}});
    std::string state = issue(set);
    EXPECT_EQ(state.find_first_not_of("0123456789abcdef"), std::string::npos);
    // Issuing twice for an identical call still gives two different states.
    EXPECT_NE(state, issue(set));

    auto admitted = retry(set, state);
    EXPECT_EQ(admitted.inputResponses, Json::parse(R"({"a":{"roots":[]}})"));
    // On success the wire state is replaced by the one the handler passed to Issue.
    EXPECT_EQ(admitted.requestState, "saját");

    auto again = retry(set, state);
    EXPECT_EQ(again.inputResponses, Json::object());
    EXPECT_FALSE(again.requestState);
}

TEST_F(States, AnythingElseAdmitsNothing) {
    auto set = call("set", {{"file", "/w/a.yaml"}});
    struct Case {
        const char* what;
        mcp::CallRequest presented;
        bool valid;
    } cases[] = {
        {"another file", call("set", {{"file", "/etc/a.yaml"}}), true},
        {"another tool", call("unset", {{"file", "/w/a.yaml"}}), true},
        {"no state", set, false},
    };
    for (auto& c : cases) {
        std::optional<std::string> state;
        // The state is always issued for the original set call; only the call that presents it
        // differs.
        if (c.valid) state = issue(set);
        auto admitted = retry(c.presented, state);
        EXPECT_EQ(admitted.inputResponses, Json::object()) << c.what;
        EXPECT_FALSE(admitted.requestState) << c.what;
        // A state shown with the wrong call is used up as well.
        if (state) {
            // The right call comes second here and still gets nothing, because the failed attempt
            // already consumed the state.
            EXPECT_EQ(retry(set, state).inputResponses, Json::object()) << c.what;
        }
    }
}

TEST_F(States, BoundedInAgeAndNumber) {
    auto set = call("set");
    std::string old = issue(set);
    // Exactly the lifetime, not a moment more: an age equal to 60 seconds already counts as
    // expired.
    now += 60s;
    EXPECT_EQ(retry(set, old).inputResponses, Json::object()) << "expired";

    std::vector<std::string> issued;
    // With room for three, the fourth issue pushes out issued[0], and issued[1] to issued[3] stay
    // redeemable.
    for (int i = 0; i < 4; ++i) issued.push_back(issue(set));
    EXPECT_EQ(retry(set, issued[0]).inputResponses, Json::object()) << "the oldest gave way";
    for (size_t i = 1; i < 4; ++i) EXPECT_NE(retry(set, issued[i]).inputResponses, Json::object()) << i;

    // Redeemed states take no room from live ones.
    std::string live = issue(set);
    // Each turn redeems its state at once, so at most two are live at a time. If redeemed ones
    // kept their place, live would be pushed out within the first few turns.
    for (int i = 0; i < 1000; ++i) ASSERT_NE(retry(set, issue(set)).inputResponses, Json::object());
    EXPECT_NE(retry(set, live).inputResponses, Json::object());
}

}  // namespace
