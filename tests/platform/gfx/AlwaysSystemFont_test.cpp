// The always-system faces: the system face at their fixed weights, whatever
// the bold-text setting; unknown types give none.

#include <gtest/gtest.h>

#include "gfx/AlwaysSystemFont.h"

TEST(AlwaysSystemFont, FixedWeightsOfTheSystemFace) {
    auto ultraLight = gfx::alwaysSystemFont(gfx::AlwaysSystemFontType::UltraLight, 17);
    auto thin = gfx::alwaysSystemFont(140, 30);
    ASSERT_TRUE(ultraLight && thin);
    EXPECT_EQ(ultraLight->namedWeight(), gfx::FontWeight::UltraLight);
    EXPECT_EQ(ultraLight->pointSize(), 17);
    EXPECT_EQ(thin->namedWeight(), gfx::FontWeight::Thin);
    EXPECT_EQ(thin->resolvedFamilyName(), gfx::Font::systemFont(30).resolvedFamilyName());

    gfx::Font::setBoldTextEnabled(true);
    EXPECT_EQ(gfx::alwaysSystemFont(140, 30)->weight(), thin->weight());
    gfx::Font::setBoldTextEnabled(false);

    EXPECT_FALSE(gfx::alwaysSystemFont(138, 17));
}
