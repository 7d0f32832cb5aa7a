/*
 * Checks replacing a byte range in a text whose prefix is passed separately, and recognising
 * byte-order marks.
 */
#include "editkit/splice.h"

#include <gtest/gtest.h>

namespace {

TEST(EditkitSplice, ReplacesInsertsAndRemovesKeepingThePrefix) {
    const std::string bom(editkit::kUTF8BOM);
    // Offsets count from the start of the body, not the prefix: 3 to 4 covers the "1" after "a: ".
    // Equal offsets insert, and an empty replacement removes.
    EXPECT_EQ(editkit::Apply(bom, "a: 1\nb: 2\n", {3, 4, "42"}), bom + "a: 42\nb: 2\n");
    EXPECT_EQ(editkit::Apply({}, "a: 1\n", {5, 5, "b: 2\n"}), "a: 1\nb: 2\n");
    EXPECT_EQ(editkit::Apply({}, "a: 1\nb: 2\n", {0, 5, ""}), "b: 2\n");
    EXPECT_EQ(editkit::Apply({}, "", 0, 0, "x"), "x");
}

TEST(EditkitSplice, ByteOrderMarks) {
    EXPECT_TRUE(editkit::StartsWithUTF8BOM("\xEF\xBB\xBF{}"));
    EXPECT_FALSE(editkit::StartsWithUTF8BOM("\xEF\xBB"));
    EXPECT_TRUE(editkit::StartsWithUTF16BOM("\xFF\xFE{"));
    EXPECT_TRUE(editkit::StartsWithUTF16BOM("\xFE\xFF"));
    EXPECT_FALSE(editkit::StartsWithUTF16BOM("\xFF"));
    EXPECT_FALSE(editkit::StartsWithUTF16BOM("\xEF\xBB\xBF"));
}

}  // namespace
