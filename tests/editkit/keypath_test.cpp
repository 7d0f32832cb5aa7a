/*
 * Checks the helpers that turn key paths into text and judge their segments: joining for display,
 * refusing unusable paths, reading a segment as a list index and shortening long labels. The
 * larger tests run tables of inputs, with an empty expected text or nullopt standing for the other
 * outcome.
 */
#include "editkit/keypath.h"

#include <gtest/gtest.h>

namespace {

using Path = std::vector<std::string>;

TEST(EditkitPath, JoinShowsSegmentsUnquoted) {
    EXPECT_EQ(editkit::JoinPath({"a", "b.c", "0"}), "a.b.c.0");
    // The second argument is the number of leading segments to join; a count beyond the path's
    // length, as in the next check, simply joins them all.
    EXPECT_EQ(editkit::JoinPath({"a", "b", "c"}, 2), "a.b");
    EXPECT_EQ(editkit::JoinPath({"a"}, 5), "a");
    EXPECT_EQ(editkit::JoinPath({}), "");
}

TEST(EditkitPath, CheckRefusesInOrderFirstBadSegmentDecides) {
    struct Case {
        Path path;
        editkit::Segments rule;
        std::string want;  // empty: accepted
    };
    const std::string bad = "\xC3";  // a truncated two-byte sequence
    // The two paths that mix an empty segment with a broken one show that position decides: {bad,
    // ""} is refused for its encoding, {"", bad} for the empty segment. AnyBytes accepts the
    // broken bytes but still refuses empty segments and empty paths.
    const Case cases[] = {
        {{}, editkit::Segments::AnyBytes, "üres kulcs"},
        {{}, editkit::Segments::ValidUTF8, "üres kulcs"},
        {{"a", "", "b"}, editkit::Segments::AnyBytes, "hibás kulcs: a..b (üres szegmens)"},
        {{"a", bad}, editkit::Segments::ValidUTF8, "hibás kulcs: nem érvényes UTF-8"},
        {{"a", bad}, editkit::Segments::AnyBytes, ""},
        {{bad, ""}, editkit::Segments::ValidUTF8, "hibás kulcs: nem érvényes UTF-8"},
        {{"", bad}, editkit::Segments::ValidUTF8, "hibás kulcs: ." + bad + " (üres szegmens)"},
        {{"árvíztűrő", "0"}, editkit::Segments::ValidUTF8, ""},
    };
    for (const Case& c : cases) {
        errs::Error err = editkit::CheckPath(c.path, c.rule);
        if (c.want.empty()) {
            EXPECT_FALSE(err) << editkit::JoinPath(c.path);
        } else {
            ASSERT_TRUE(err) << editkit::JoinPath(c.path);
            EXPECT_EQ(err.text(), c.want);
        }
    }
}

// Both readers take plain decimal digits without sign, spaces or leading zeros. CanonicalIndex
// covers the range up to INT64_MAX and gives nullopt one above it instead of wrapping around.
// ShortIndex stops earlier: nine digits pass, ten do not.
TEST(EditkitPath, IndexRules) {
    struct Case {
        std::string seg;
        std::optional<int64_t> canonical;
        std::optional<size_t> shortIndex;
    };
    const Case cases[] = {
        {"0", 0, 0},
        {"10", 10, 10},
        {"999999999", 999999999, 999999999},
        {"1000000000", 1000000000, std::nullopt},
        {"9223372036854775807", INT64_MAX, std::nullopt},
        {"9223372036854775808", std::nullopt, std::nullopt},
        {"00", std::nullopt, std::nullopt},
        {"007", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"+1", std::nullopt, std::nullopt},
        {"-1", std::nullopt, std::nullopt},
        {"1.0", std::nullopt, std::nullopt},
        {" 1", std::nullopt, std::nullopt},
        {"1a", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(editkit::CanonicalIndex(c.seg), c.canonical) << c.seg;
        EXPECT_EQ(editkit::ShortIndex(c.seg), c.shortIndex) << c.seg;
    }
}

TEST(ShortLabel, CutsLongLabelsOnWholeCharacters) {
    // The limit counts bytes and leaves the ellipsis out. A label of exactly 3 bytes stays whole,
    // while "a.b.c" keeps its first 3 bytes and gains the mark.
    EXPECT_EQ(editkit::ShortLabel("a.b", 3), "a.b");
    EXPECT_EQ(editkit::ShortLabel("a.b.c", 3), "a.b…");
    // "ő" is two bytes: a cut inside it backs off to before it.
    EXPECT_EQ(editkit::ShortLabel("ab\xC5\x91" "c", 3), "ab…");
    // Without a second argument the limit is 200 bytes, so the result is those 200 plus the bytes
    // of the ellipsis.
    const std::string deep(120000, 'k');
    EXPECT_EQ(editkit::ShortLabel(deep).size(), 200 + std::string("…").size());
}

}  // namespace
