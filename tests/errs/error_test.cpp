/*
 * Checks errors that wrap other errors, and the Result type that holds either a value or such an
 * error. Is searches the wrapped errors by identity and As searches them by record type, while
 * text() only carries the wording. The tests build chains from two shared sentinels and two small
 * record types, then check both what is found and what must not be found.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "errs/errs.h"

namespace {

const errs::Error ErrA = errs::Sentinel("a hiba");
const errs::Error ErrB = errs::Sentinel("b hiba");

struct usageRecord {
    std::string msg;
};
// Carries two errors as data. The errors to be wrapped are handed to Record separately.
struct pairRecord {
    errs::Error err;
    errs::Error sentinel;
};

TEST(Error, NoErrorIsFalsyAndEmpty) {
    errs::Error none;
    EXPECT_FALSE(none);
    EXPECT_EQ(none.text(), "");
    // The absence of an error matches another absence but no sentinel.
    EXPECT_TRUE(errs::Is(none, errs::Error()));
    EXPECT_FALSE(errs::Is(none, ErrA));
    EXPECT_EQ(errs::As<usageRecord>(none), nullptr);
}

TEST(Error, SentinelsCompareByIdentityNotText) {
    // Each Sentinel call creates a new identity, so twin differs from ErrA despite the equal text,
    // whereas a copy keeps the identity of its source.
    errs::Error twin = errs::Sentinel("a hiba");
    EXPECT_TRUE(errs::Is(ErrA, ErrA));
    EXPECT_FALSE(errs::Is(twin, ErrA));
    errs::Error copy = ErrA;
    EXPECT_TRUE(errs::Is(copy, ErrA));
}

TEST(Error, IsFindsSentinelThroughSeveralLevels) {
    errs::Error e1 = errs::Errorf("%w: %s", ErrA, "részlet");
    errs::Error e2 = errs::Errorf("kulcs: %w", e1);
    errs::Error e3 = errs::Errorf("%s: %w", "/tmp/x.yaml", e2);
    EXPECT_EQ(e3.text(), "/tmp/x.yaml: kulcs: a hiba: részlet");
    EXPECT_TRUE(errs::Is(e3, ErrA));
    EXPECT_TRUE(errs::Is(e3, e1));
    EXPECT_FALSE(errs::Is(e3, ErrB));
    // The search goes from the outer error to what it wraps, never back: e3 contains e1, but e1
    // does not contain e3.
    EXPECT_FALSE(errs::Is(e1, e3));
}

// A sentinel with its own wording for a shared kind: it prints its own text
// only, is recognised as itself and as the kind, and stays apart from a sibling
// of the same kind.
TEST(Error, SentinelOfAKindIsBothButPrintsItsOwnText) {
    const errs::Error own = errs::Sentinel("nem támogatott X-forma", ErrA);
    const errs::Error sibling = errs::Sentinel("nem támogatott Y-forma", ErrA);
    errs::Error wrapped = errs::Errorf("f.x: %w: részlet", own);
    EXPECT_EQ(wrapped.text(), "f.x: nem támogatott X-forma: részlet");
    EXPECT_TRUE(errs::Is(wrapped, own));
    EXPECT_TRUE(errs::Is(wrapped, ErrA));
    EXPECT_FALSE(errs::Is(wrapped, sibling));
    EXPECT_FALSE(errs::Is(wrapped, ErrB));
    // The link to the kind has one direction. A check for ErrA catches own, but a plain ErrA is
    // not taken for own.
    EXPECT_FALSE(errs::Is(ErrA, own));
}

TEST(Error, RecordWrappingTwoErrorsIsFoundWithBoth) {
    errs::Error inner = errs::Errorf("%w: 3. sor", ErrB);
    // The text comes from inner alone and says nothing of ErrA, yet ErrA is found because it is in
    // the wrapped list. ErrB is one level deeper, inside inner.
    errs::Error lib = errs::Record(pairRecord{inner, ErrA}, inner.text(), {ErrA, inner});
    errs::Error outer = errs::Errorf("%s: %w", "f.json", lib);
    EXPECT_EQ(outer.text(), "f.json: b hiba: 3. sor");
    EXPECT_TRUE(errs::Is(outer, ErrA));
    EXPECT_TRUE(errs::Is(outer, ErrB));
    const pairRecord* rec = errs::As<pairRecord>(outer);
    ASSERT_NE(rec, nullptr);
    EXPECT_TRUE(rec->sentinel.same(ErrA));
    EXPECT_EQ(rec->err.text(), "b hiba: 3. sor");
    EXPECT_EQ(errs::As<usageRecord>(outer), nullptr);
}

TEST(Error, AsFindsTypedRecordDeepInside) {
    errs::Error usage = errs::Record(usageRecord{"hiányzik a fájl"}, "hiányzik a fájl");
    errs::Error wrapped = usage;
    // Buries the record under five layers of text, so As must go down the whole chain and not just
    // inspect the outermost error.
    for (int i = 0; i < 5; ++i) wrapped = errs::Errorf("réteg %d: %w", i, wrapped);
    const usageRecord* rec = errs::As<usageRecord>(wrapped);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->msg, "hiányzik a fájl");
}

// With 100,000 layers, a search that recursed once per layer could exhaust the stack. Looking for
// the absent ErrB forces a walk to the very end, and releasing the chain when the test ends has to
// cope with the same depth.
TEST(Error, VeryLongChainDoesNotExhaustStack) {
    errs::Error e = ErrA;
    for (int i = 0; i < 100000; ++i) e = errs::Wrap("x", {e});
    EXPECT_TRUE(errs::Is(e, ErrA));
    EXPECT_FALSE(errs::Is(e, ErrB));
}

TEST(Error, SeveralWrapVerbsWrapAll) {
    errs::Error e = errs::Errorf("%w és %w", ErrA, ErrB);
    EXPECT_EQ(e.text(), "a hiba és b hiba");
    EXPECT_TRUE(errs::Is(e, ErrA));
    EXPECT_TRUE(errs::Is(e, ErrB));
    ASSERT_EQ(e.wrapped().size(), 2u);
}

TEST(Error, JoinSkipsNoErrorsAndWrapsAll) {
    EXPECT_FALSE(errs::Join({}));
    EXPECT_FALSE(errs::Join({errs::Error(), errs::Error()}));
    // The empty error in the middle adds no blank line to the text. When nothing real is left to
    // join, as in the checks above, the result is itself no error.
    errs::Error j = errs::Join({ErrA, errs::Error(), ErrB});
    EXPECT_EQ(j.text(), "a hiba\nb hiba");
    EXPECT_TRUE(errs::Is(j, ErrA));
    EXPECT_TRUE(errs::Is(j, ErrB));
}

TEST(Result, HoldsValueOrError) {
    errs::Result<int> good(42);
    ASSERT_TRUE(good.ok());
    EXPECT_EQ(good.value(), 42);
    // error() may be called on a success too and then gives an empty, falsy error.
    EXPECT_FALSE(good.error());
    errs::Result<int> bad(errs::Errorf("%w!", ErrA));
    ASSERT_FALSE(bad.ok());
    EXPECT_TRUE(errs::Is(bad.error(), ErrA));
    errs::Result<std::string> moved(std::string("abc"));
    // Calling value() on an rvalue lets the string be taken over from the Result.
    std::string taken = std::move(moved).value();
    EXPECT_EQ(taken, "abc");
}

// Reading the value of a failure is a bug that must surface in release
// builds too, with the error it hid.
TEST(Result, ValueOfAnErrorThrowsInEveryBuild) {
    errs::Result<std::string> bad(errs::Errorf("%w!", ErrA));
    try {
        (void)bad.value();
        ADD_FAILURE() << "no exception";
    } catch (const std::logic_error& e) {
        // The exception message must contain the text of the stored error, so the original cause
        // stays visible.
        EXPECT_NE(std::string(e.what()).find(bad.error().text()), std::string::npos) << e.what();
    }
    // The rvalue form of value() and the arrow operator must throw just like the plain call above,
    // since each would otherwise reach a string that is not there.
    EXPECT_THROW((void)std::move(bad).value(), std::logic_error);
    EXPECT_THROW((void)bad->size(), std::logic_error);
}

}  // namespace
