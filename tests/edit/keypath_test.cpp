/*
 * Checks the dotted key syntax in both directions and the reading of list indexes. SplitKey turns
 * a key into segments or an error that quotes the key, and JoinKey writes segments back, quoting
 * where needed. The two must stay inverse: whatever JoinKey writes, SplitKey has to read as the
 * same segments.
 */
#include <gtest/gtest.h>

#include "edit/keypath.h"

namespace {

using edit::KeyPath;

TEST(SplitKey, ValidKeys) {
    struct Case {
        std::string key;
        KeyPath want;
    };
    // Backslash escapes work only inside quotes, and only before a quote or another backslash: a
    // quoted \q keeps both characters, and an unquoted a\b is taken literally. Spaces around a
    // segment are kept.
    const Case cases[] = {
        {"server.port", {"server", "port"}},
        {"lista.0.host", {"lista", "0", "host"}},
        {"projects.\"C:/x/a.b\".name", {"projects", "C:/x/a.b", "name"}},
        {"\" \"", {" "}},
        {"a. b", {"a", " b"}},
        {"\"a\\\"b\"", {"a\"b"}},
        {"\"a\\\\b\"", {"a\\b"}},
        {"\"\\q\"", {"\\q"}},
        {"a\\b.c", {"a\\b", "c"}},
        {"ő.ű", {"ő", "ű"}},
    };
    for (const auto& c : cases) {
        auto r = edit::SplitKey(c.key);
        ASSERT_TRUE(r.ok()) << c.key << ": " << r.error().text();
        EXPECT_EQ(r.value(), c.want) << c.key;
    }
}

TEST(SplitKey, Errors) {
    struct Case {
        std::string key, want;
    };
    // A key of white space alone counts as empty, the no-break space (bytes C2 A0) included. In
    // the last case the backslash escapes the final quote, so the segment never closes.
    const Case cases[] = {
        {"", "üres kulcs"},
        {"   ", "üres kulcs"},
        {"\xc2\xa0\t", "üres kulcs"},
        {"a..b", "hibás kulcs: a..b (üres szegmens)"},
        {".a", "hibás kulcs: .a (üres szegmens)"},
        {"a.", "hibás kulcs: a. (üres szegmens)"},
        {"a.\"\"", "hibás kulcs: a.\"\" (üres szegmens)"},
        {"\"x.y\"z", "hibás kulcs: \"x.y\"z (az idézőjel után pontnak kell jönnie)"},
        {"a\"b", "hibás kulcs: a\"b (idézőjel a szegmens közepén; az egész szegmenst idézd)"},
        {"\"abc", "hibás kulcs: \"abc (nyitva maradt idézőjel)"},
        {"a.\"b\\\"", "hibás kulcs: a.\"b\\\" (nyitva maradt idézőjel)"},
    };
    for (const auto& c : cases) {
        auto r = edit::SplitKey(c.key);
        ASSERT_FALSE(r.ok()) << c.key;
        EXPECT_EQ(r.error().text(), c.want);
    }
}

TEST(JoinKey, QuotesOnlyWhatNeedsIt) {
    EXPECT_EQ(edit::JoinKey({}), "");
    EXPECT_EQ(edit::JoinKey({"projects", "C:/x/a.b", "name"}), "projects.\"C:/x/a.b\".name");
    EXPECT_EQ(edit::JoinKey({"say \"hi\""}), "\"say \\\"hi\\\"\"");
    EXPECT_EQ(edit::JoinKey({"a\\b"}), "a\\b");
    // Unquoted, a lone space would be read back as an empty key; " b" has no such problem and
    // stays bare.
    EXPECT_EQ(edit::JoinKey({" "}), "\" \"");
    EXPECT_EQ(edit::JoinKey({" b"}), " b");
}

TEST(JoinKey, RoundTripsAwkwardSegments) {
    // The NUL case passes its length, 8, because a plain literal would end at the NUL. The last
    // entry is not valid UTF-8 and must still come back byte for byte.
    const std::vector<KeyPath> paths = {
        {"a"},
        {"a.b", "c"},
        {"\""},
        {"\\"},
        {"\\\""},
        {"x\\", "y"},
        {"\"\\.\\\"."},
        {" ", "\t", "\xe2\x80\xa8"},
        {" lead", "trail "},
        {"0", "00", "-1"},
        {"ár.víz", "tűrő\"tükör"},
        {"a\\q", "end\\"},
        {std::string("nul\0byte", 8)},
        {"\xff\xfe"},
    };
    for (const auto& p : paths) {
        std::string key = edit::JoinKey(p);
        auto back = edit::SplitKey(key);
        ASSERT_TRUE(back.ok()) << key << ": " << back.error().text();
        EXPECT_EQ(back.value(), p) << key;
    }
}

TEST(Index, CanonicalDecimalOnly) {
    // Starting from -1 shows that reading "0" really stores a value.
    int64_t v = -1;
    EXPECT_TRUE(edit::index("0", &v));
    EXPECT_EQ(v, 0);
    EXPECT_TRUE(edit::index("10", &v));
    EXPECT_EQ(v, 10);
    EXPECT_TRUE(edit::index("9223372036854775807", &v));
    EXPECT_EQ(v, INT64_MAX);
    // 9223372036854775808 is one above INT64_MAX and must be refused, not wrapped. Signs, spaces
    // and leading zeros are refused too, so each index has one spelling.
    for (const char* bad : {"", "00", "007", "01", "+1", "-1", "1.0", " 1", "1 ", "9223372036854775808",
                            "99999999999999999999", "x"})
        EXPECT_FALSE(edit::index(bad)) << bad;
}

}  // namespace
