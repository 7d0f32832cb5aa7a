#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

#include "platform/random.h"

namespace {

TEST(RandomBytes, FillsTheWholeBufferWithFreshBytes) {
    std::set<std::string> seen;
    for (int i = 0; i < 16; ++i) {
        std::string buf(16, '\0');
        ASSERT_FALSE(platform::RandomBytes(buf.data(), buf.size()));
        seen.insert(buf);
    }
    // 128-bit draws never repeat in practice; a source stuck on one value would.
    EXPECT_EQ(seen.size(), 16u);

    // A large draw reaches its last byte too (all zero there would mean a short fill).
    std::string big(100000, '\0');
    ASSERT_FALSE(platform::RandomBytes(big.data(), big.size()));
    EXPECT_NE(big.substr(big.size() - 64), std::string(64, '\0'));
    EXPECT_FALSE(platform::RandomBytes(nullptr, 0));
}

}  // namespace
