// Variant conversions and their errors.
#include "vxgrid/platform/Variant.h"

#include <gtest/gtest.h>

#include "vxgrid/platform/Exceptions.h"

namespace vx {
namespace {

TEST(VariantTest, ConversionsBetweenKinds) {
    // An unset variant converts to the empty value of the requested kind, unlike Null, which
    // throws.
    EXPECT_EQ(TVariant().AsString(), "");
    EXPECT_EQ(TVariant().AsInteger(), 0);
    EXPECT_FALSE(TVariant().AsBoolean());
    EXPECT_EQ(TVariant(42).AsString(), "42");
    // Fifteen significant digits: the 2 and fourteen threes.
    EXPECT_EQ(TVariant(7.0 / 3).AsString(), "2.33333333333333");
    EXPECT_EQ(TVariant(false).AsString(), "False");
    EXPECT_EQ(TVariant(true).AsInteger(), 1);
    // The whole part counts days and the fraction is the time of day, so 37249.5 is noon on
    // 24.12.2001.
    EXPECT_EQ(TVariant::FromDate(37249.5).AsString(), "24.12.2001 12:00:00");
    EXPECT_EQ(TVariant("12").AsInteger(), 12);
    EXPECT_EQ(TVariant("2.5").AsInteger(), 2);  // halves round to even
    EXPECT_EQ(TVariant(3.5).AsInteger(), 4);
    EXPECT_DOUBLE_EQ(TVariant("1.5E3").AsFloat(), 1500);
    EXPECT_TRUE(TVariant("true").AsBoolean());
    EXPECT_DOUBLE_EQ(TVariant("24.12.2001").AsDateTime(), 37249);
    // Text that cannot be parsed raises EConvertError; a number too large for the integer raises
    // EVariantError instead.
    EXPECT_THROW(TVariant("abc").AsInteger(), EConvertError);
    EXPECT_THROW(TVariant("on").AsBoolean(), EConvertError);
    EXPECT_THROW(TVariant(1e300).AsInteger(), EVariantError);
}

TEST(VariantTest, NullConvertsToNothing) {
    const TVariant n = TVariant::Null();
    EXPECT_TRUE(n.IsNull());
    EXPECT_TRUE(n.IsClear());
    try {
        n.AsString();
        // Reached only if AsString returns without throwing, which would otherwise pass unnoticed.
        ADD_FAILURE();
    } catch (const EVariantError& e) {
        EXPECT_EQ(e.Message(), "Could not convert variant of type (Null) into type (String)");
    }
    EXPECT_THROW(n.AsInteger(), EVariantError);
    EXPECT_THROW(n.AsFloat(), EVariantError);
    EXPECT_THROW(n.AsBoolean(), EVariantError);
    EXPECT_THROW(n.AsDateTime(), EVariantError);
    EXPECT_THROW(TVariant("x").AsDispatch(), EVariantError);
}

TEST(VariantTest, EqualityNeedsTheSameKind) {
    EXPECT_EQ(TVariant("a"), TVariant(std::string("a")));
    EXPECT_EQ(TVariant::Null(), TVariant::Null());
    // The kind is compared as well as the value: integer 1, float 1.0 and the date 1.0 are
    // mutually unequal although the number is the same.
    EXPECT_FALSE(TVariant(1) == TVariant(1.0));
    EXPECT_FALSE(TVariant("1") == TVariant(1));
    EXPECT_FALSE(TVariant() == TVariant::Null());
    EXPECT_FALSE(TVariant(1.0) == TVariant::FromDate(1.0));
}

}  // namespace
}  // namespace vx
