#include <gtest/gtest.h>

#include "edit/errors.h"

namespace {

const errs::Error editorNotScalar = errs::Sentinel("az útvonal nem skalár levélre mutat");
const errs::Error editorNoIndex = errs::Sentinel("nincs ilyen indexű tömbelem");

TEST(MapErr, TranslatesEditorSentinelsKeepingText) {
    const edit::ErrTable table = {{editorNotScalar, edit::ErrNotScalar}, {editorNoIndex, edit::ErrNoIndex}};
    errs::Error inner = errs::Errorf("%w: a.5 (3. sor)", editorNoIndex);
    errs::Error mapped = edit::mapErr(inner, table);
    EXPECT_EQ(mapped.text(), "nincs ilyen indexű tömbelem: a.5 (3. sor)");
    EXPECT_TRUE(errs::Is(mapped, edit::ErrNoIndex));
    EXPECT_TRUE(errs::Is(mapped, editorNoIndex));
    EXPECT_FALSE(errs::Is(mapped, edit::ErrNotScalar));
    const edit::libErr* rec = errs::As<edit::libErr>(errs::Errorf("f.json: %w", mapped));
    ASSERT_NE(rec, nullptr);
    EXPECT_TRUE(rec->sentinel.same(edit::ErrNoIndex));

    errs::Error other = errs::New("más");
    EXPECT_TRUE(edit::mapErr(other, table).same(other));
    EXPECT_FALSE(edit::mapErr(errs::Error(), table));
}

}  // namespace
