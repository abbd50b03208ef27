// The constraint helpers: views made for constraints, sets swapped by name
// with a token that moves on every change, the smallest fitting size, and
// constants that follow the user's text size.

#include <gtest/gtest.h>

#include "gfx/Font.h"
#include "recordings/MQContentSizeLayoutConstraint.h"
#include "recordings/MQViewAdditions.h"
#include "ui/layout/LayoutAnchor.h"

namespace {

// Walks one set name, "size", through set, replace and remove, and re-reads the token before a
// change so that change can be seen to move it.
TEST(ViewAdditions, NamedSetsReplaceTheirConstraintsAndMoveTheToken) {
    auto parent = mq_autolayoutView();
    auto child = mq_autolayoutView();
    EXPECT_FALSE(child->translatesAutoresizingMaskIntoConstraints());
    parent->addSubview(child);
    MQNamedConstraintSets sets;
    auto token = sets.stalenessToken();
    auto narrow = child->widthAnchor()->constraintEqualToConstant(40);
    auto low = child->heightAnchor()->constraintEqualToConstant(10);
    EXPECT_TRUE(sets.setConstraints("size", {narrow, low}));
    EXPECT_TRUE(narrow->isActive());
    EXPECT_NE(sets.stalenessToken(), token);
    // The size follows from the active constraints alone: width 40 and height 10 give 40 by 10.
    EXPECT_EQ(mq_sizeFittingMinimumSize(*child), (gfx::Size{40, 10}));

    // Replaced: the old ones go, the new ones hold.
    token = sets.stalenessToken();
    auto wide = child->widthAnchor()->constraintEqualToConstant(120);
    // low is in both the old and the new set, so the swap must leave it active while narrow is
    // switched off. Only the width then changes, from 40 to 120.
    EXPECT_TRUE(sets.setConstraints("size", {wide, low}));
    EXPECT_FALSE(narrow->isActive());
    EXPECT_TRUE(wide->isActive() && low->isActive());
    EXPECT_NE(sets.stalenessToken(), token);
    EXPECT_EQ(sets.constraints("size").size(), 2u);
    EXPECT_EQ(mq_sizeFittingMinimumSize(*child), (gfx::Size{120, 10}));

    // Removed by name, then all; unknown names are empty.
    EXPECT_TRUE(sets.constraints("other").empty());
    sets.removeConstraints("size");
    EXPECT_FALSE(wide->isActive());
    EXPECT_TRUE(sets.constraints("size").empty());
    // A constraint that an earlier swap deactivated can be handed in again under the same name.
    EXPECT_TRUE(sets.setConstraints("size", {narrow}));
    // Read again here because the setConstraints call just above has already moved the token.
    token = sets.stalenessToken();
    sets.removeAllConstraints();
    EXPECT_FALSE(narrow->isActive());
    EXPECT_NE(sets.stalenessToken(), token);
}

TEST(ViewAdditions, ContentSizeConstantsFollowTheTextSize) {
    auto parent = mq_autolayoutView();
    auto child = mq_autolayoutView();
    parent->addSubview(child);
    auto top = MQContentSizeLayoutConstraint::constraintWithItem(
        child, ui::LayoutAttribute::Top, ui::LayoutRelation::Equal, parent,
        ui::LayoutAttribute::Top, 1, 20, gfx::TextStyle::Body);
    EXPECT_DOUBLE_EQ(top->constant(), 20) << "given at the default size";
    for (auto category : {gfx::ContentSizeCategory::ExtraSmall,
                          gfx::ContentSizeCategory::AccessibilityExtraExtraExtraLarge,
                          gfx::ContentSizeCategory::Large}) {
        // Every expected value is worked out from 20, not from the constant the previous pass
        // left. Scaling an already scaled value would drift, and the return to Large after the
        // biggest size would show it.
        top->updateForContentSizeCategory(category);
        EXPECT_DOUBLE_EQ(top->constant(),
                         gfx::Font::scaledValue(gfx::TextStyle::Body, 20, category));
    }
    top->updateForContentSizeCategory(gfx::ContentSizeCategory::AccessibilityExtraExtraExtraLarge);
    EXPECT_GT(top->constant(), 20);
    // A new default takes effect at once, scaled for the category set last. The constant therefore
    // becomes 10 scaled for the largest accessibility size, not a plain 10.
    top->setDefaultConstant(10);
    EXPECT_DOUBLE_EQ(
        top->constant(),
        gfx::Font::scaledValue(gfx::TextStyle::Body, 10,
                               gfx::ContentSizeCategory::AccessibilityExtraExtraExtraLarge));
    // Still a constraint like any other.
    EXPECT_TRUE(mq_replaceConstraints({}, {top}));
    EXPECT_TRUE(top->isActive());
}

}  // namespace
