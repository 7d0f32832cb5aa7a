// Large buffers: the size to allocate covers the request, and a buffer asked
// to be backed by large pages holds what is written into it, whole files
// included.
#include <gtest/gtest.h>

#include <string>

#include "platform/file.h"
#include "platform/memory.h"
#include "support/process.h"

namespace {

TEST(LargeBuffers, SizeCoversTheRequestWithinOneLargePage) {
    for (size_t n : {size_t{0}, size_t{1}, size_t{4096}, size_t{1} << 18, (size_t{1} << 20) + 1,
                     size_t{10} << 20, (size_t{2} << 20) - 4096}) {
        const size_t bytes = platform::LargeBufferBytes(n);
        EXPECT_GE(bytes, n) << n;
        EXPECT_LE(bytes, n + (size_t{2} << 20)) << n;
    }
    EXPECT_EQ(platform::LargeBufferBytes(100), 100u);
}

TEST(LargeBuffers, HoldWhatIsWrittenAndReadFilesWhole) {
    std::string big;
    for (int i = 0; big.size() < (size_t{5} << 20) + 123; ++i) big += "line " + std::to_string(i) + "\n";

    std::string buf;
    buf.reserve(platform::LargeBufferBytes(big.size() + 1) - 1);
    platform::PreferLargePages(buf.data(), buf.capacity());
    buf = big;
    EXPECT_EQ(buf, big);

    testsupport::TempDir dir;
    for (const std::string& content : {big, big.substr(0, (size_t{1} << 20) + 7), std::string("[a]\nk=v\n")}) {
        const std::string path = dir.write("big.ini", content);
        auto f = platform::OpenFile(path, platform::Access::Read);
        ASSERT_TRUE(f.ok());
        auto read = f.value().ReadAll();
        ASSERT_TRUE(read.ok());
        EXPECT_EQ(read.value(), content);
    }
}

}  // namespace
