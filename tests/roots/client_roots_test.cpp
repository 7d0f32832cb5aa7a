// The negotiation of the client's folders on its own: when a refused write
// asks, and what an answer and a change notification do. The clock is the
// test's own.
#include <gtest/gtest.h>

#include "roots/client_roots.h"
#include "support/process.h"

namespace {

using namespace std::chrono_literals;

TEST(ClientRoots, AsksOnceUntilAnsweredThenEveryInterval) {
    testsupport::TempDir tmp;
    const std::string dir = testsupport::realPath(tmp.path());
    roots::Roots r;
    auto now = std::chrono::steady_clock::time_point{} + 1h;
    roots::ClientRoots c(r, false, [&] { return now; });

    EXPECT_FALSE(c.kliensGyokeret(false));  // a client without the capability is never asked
    EXPECT_TRUE(c.kliensGyokeret(true));
    now += 1h;
    EXPECT_FALSE(c.kliensGyokeret(true));  // asked, never answered
    c.kliensValaszFeldolgoz({"file://" + dir, "https://example.org/x", "file:///nincs/ilyen"});
    EXPECT_EQ(r.String(), "a klienstől: " + dir);
    EXPECT_TRUE(c.kliensGyokeret(true));  // answered, the last ask long ago
    now += roots::kRootsAskInterval - 1s;
    EXPECT_FALSE(c.kliensGyokeret(true));
    now += 1s;
    EXPECT_TRUE(c.kliensGyokeret(true));

    c.rootsValtozott();
    EXPECT_TRUE(r.Empty());
    EXPECT_TRUE(c.kliensGyokeret(true));  // a change makes it ask at once
}

TEST(ClientRoots, OffTakesNothingAndNeverAsks) {
    testsupport::TempDir tmp;
    roots::Roots r;
    roots::ClientRoots c(r, true);
    c.kliensValaszFeldolgoz({"file://" + testsupport::realPath(tmp.path())});
    EXPECT_TRUE(r.Empty());
    EXPECT_FALSE(c.kliensGyokeret(true));
}

}  // namespace
