/*
 * Checks the layout and the input behaviour of the profile's rows, header and avatar by comparing
 * real frames. Rows come from the cell() helper, which configures one, puts it in a window and
 * lays it out, so a test can read positions straight away. A test that changes a row afterwards
 * has to ask for layout again before it trusts the frames. The window also matters for focus,
 * because a row's input view is shown in it.
 */
#include <gtest/gtest.h>

#include "ViewControllers/Profile/VLProfileAvatarView.h"
#include "ViewControllers/Profile/VLProfileEditableTableViewCell.h"
#include "ViewControllers/Profile/VLProfileHeaderView.h"
#include "ViewControllers/Profile/VLProfileTableViewCell.h"
#include "base/Make.h"
#include "ui/views/Screen.h"
#include "ui/views/Window.h"

namespace {

class ProfileCellTest : public ::testing::Test {
  protected:
    void SetUp() override {
        screen = std::make_shared<ui::Screen>(*ui::Screen::deviceNamed("390x844"));
        // Made the main screen for the time of the test and cleared in TearDown, so the next test
        // does not find this one.
        ui::Screen::setMain(screen);
        window = base::make<ui::Window>(screen);
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        window.reset();
        ui::Screen::setMain(nullptr);
    }
    // Everything that affects the layout is set before layoutIfNeeded, so the returned row already
    // has its final frames. The window holds the row, and rows made earlier in the same test stay
    // in it.
    std::shared_ptr<VLProfileTableViewCell> cell(const std::string& value,
                                                 bool editing = false,
                                                 bool clear = false,
                                                 bool rtl = false) {
        auto made = base::make<VLProfileTableViewCell>(ui::TableViewCellStyle::Default,
                                                       "VLProfileTableViewCell");
        if (rtl)
            made->setSemanticContentAttribute(ui::SemanticContentAttribute::ForceRightToLeft);
        made->setFrame({0, 0, 390, 44});
        made->setDisplayName("Blood Type");
        made->setDisplayValue(value);
        made->setShouldDisplayClearButtonDuringEditing(clear);
        made->setEditing(editing, false);
        window->addSubview(made);
        made->layoutIfNeeded();
        return made;
    }

    std::shared_ptr<ui::Screen> screen;
    std::shared_ptr<ui::Window> window;
};

// The value's width follows its text, but within limits. With a content width of 390, the long
// text is held at 195 and "A+" is widened to 117.
TEST_F(ProfileCellTest, TheValueTakesBetweenThreeTenthsAndHalfOfTheRow) {
    const std::string longValue = "A very long value text that cannot possibly fit in half";
    struct Case {
        const char* name;
        std::string value;
        bool editing, rtl;
        double share;
    } cases[] = {
        {"long", longValue, false, false, 0.5},
        {"short", "A+", false, false, 0.3},
        {"short editing", "A+", true, false, 0.3},
        {"long rtl", longValue, false, true, 0.5},
    };
    for (const auto& c : cases) {
        auto made = cell(c.value, c.editing, false, c.rtl);
        double w = made->contentView()->bounds().width();
        gfx::Rect field = made->displayValueTextField()->frame();
        gfx::Rect title = made->displayNameLabel()->frame();
        // Editing moves the value further from the edge of the row, from 5 to 15.
        double inset = c.editing ? 15 : 5;
        EXPECT_NEAR(field.width(), w * c.share, 0.01) << c.name;
        if (c.rtl) {
            EXPECT_NEAR(field.minX(), inset, 0.01) << c.name;
            EXPECT_NEAR(title.maxX(), w - 15, 0.01) << c.name;
            // In a mirrored row of width 390 the long value spans 5 to 200, so the title may not
            // begin before 220.
            EXPECT_GE(title.minX(), field.maxX() + 20 - 0.01) << c.name;
        } else {
            EXPECT_NEAR(field.maxX(), w - inset, 0.01) << c.name;
            EXPECT_EQ(title.minX(), 15) << c.name;
            // The gap is measured differently here than in the mirrored row. With the long value
            // starting at 190, the title may reach 190 - 20 + 15 = 185.
            EXPECT_LE(title.maxX(), field.minX() - 20 + 15 + 0.01) << c.name;
        }
    }
}

TEST_F(ProfileCellTest, ClearButtonOnlyWhileEditingAndAskedAndItRelaysTheRow) {
    struct Case {
        // The button needs both conditions, so the table goes through all four combinations.
        bool editing, asked, shown;
    } cases[] = {
        {false, false, false}, {false, true, false}, {true, false, false}, {true, true, true}};
    for (const auto& c : cases) {
        auto made = cell("Jan 1, 1990 (36)", c.editing, c.asked);
        EXPECT_EQ(!made->clearButton()->isHidden(), c.shown) << c.editing << c.asked;
    }
    auto made = cell("Jan 1, 1990 (36)", true, true);
    gfx::Rect field = made->displayValueTextField()->frame();
    gfx::Rect button = made->clearButton()->frame();
    // The button sits between title and value, ending 5 before the value and centred on it.
    EXPECT_NEAR(button.maxX(), field.minX() - 5, 0.01);
    EXPECT_NEAR(button.center().y, field.center().y, 0.01);
    // Hiding it asks for a layout that moves the title's limit back.
    made->setShouldDisplayClearButtonDuringEditing(false);
    EXPECT_TRUE(made->clearButton()->isHidden());
    EXPECT_TRUE(made->needsLayout());

    int taps = 0;
    // The owner serves as the key of the registration: the same pointer that added the action
    // removes it. The second tap therefore finds nothing to call and the count stays at 1.
    auto owner = std::make_shared<int>(0);
    made->addClearButtonTarget(owner, [&taps] { ++taps; });
    made->clearButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    made->removeClearButtonTarget(owner.get());
    made->clearButton()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_EQ(taps, 1);
}

TEST_F(ProfileCellTest, AccessibilitySizesWrapTheTitleAndPutTheValueBelow) {
    // The text size is set before the row is made, so the row is built with it.
    screen->setSystemTraits(ui::TraitCollection::withPreferredContentSizeCategory(
        gfx::ContentSizeCategory::AccessibilityExtraExtraExtraLarge));
    auto made = cell("Not Set", true, true);
    made->setDisplayName("Fitzpatrick Skin Type Of The Person");
    // The name has changed since cell() laid the row out, so the row is measured again and given
    // exactly that height. This checks that measuring and layout agree: a height too small would
    // cut the value off.
    double height = made->heightThatFits(390);
    made->setFrame({0, 0, 390, height});
    made->layoutIfNeeded();
    gfx::Rect title = made->displayNameLabel()->frame();
    gfx::Rect field = made->displayValueTextField()->frame();
    gfx::Rect button = made->clearButton()->frame();
    // Zero means no limit on lines. More than one and a half line heights then shows that the
    // title really wrapped.
    EXPECT_EQ(made->displayNameLabel()->numberOfLines(), 0);
    EXPECT_GT(title.height(), made->displayNameLabel()->font().lineHeight() * 1.5);
    EXPECT_NEAR(field.minY(), title.maxY() + 5, 0.01);
    EXPECT_EQ(button.minX(), 15);
    // The value begins 15 after the button, which itself starts at the left margin, so both share
    // the line under the title.
    EXPECT_NEAR(field.minX(), button.maxX() + 15, 0.01);
    // Nothing of the value is cut off.
    EXPECT_GE(height, field.maxY());
}

TEST_F(ProfileCellTest, OnlyTheNameRowTakesTyping) {
    auto characteristic = cell("A+");
    // The text field of a characteristic refuses focus; the row itself takes it and brings up its
    // picker in place of a keyboard.
    EXPECT_FALSE(characteristic->displayValueTextField()->becomeFirstResponder());
    auto picker = base::make<ui::View>(gfx::Rect{0, 0, 390, 216});
    characteristic->setInputView(picker);
    EXPECT_TRUE(characteristic->becomeFirstResponder());
    EXPECT_EQ(picker->superview(), window);

    auto name = base::make<VLProfileEditableTableViewCell>(ui::TableViewCellStyle::Default,
                                                           "VLProfileEditableTableViewCell");
    name->setFrame({0, 50, 390, 44});
    window->addSubview(name);
    EXPECT_TRUE(name->becomeFirstResponder());
    // Focus moved to the name row, which must take the other row's picker off the screen.
    EXPECT_EQ(picker->superview(), nullptr);
    EXPECT_TRUE(name->shouldUseSelectedColorForDisplayValue());
    name->displayValueTextField()->insertText("Ana");
    // Typed text shows up in displayValue at once, before editing ends.
    EXPECT_EQ(name->displayValue(), "Ana");
    name->displayValueTextField()->resignFirstResponder();
    EXPECT_FALSE(name->shouldUseSelectedColorForDisplayValue());
}

// Heights add up from the parts: 24 when there is neither name nor avatar, 86 more with an avatar.
// A visible name adds its own height between the two.
TEST_F(ProfileCellTest, HeaderHeights) {
    auto header = base::make<VLProfileHeaderView>();
    header->setFirstName("Ana", "Lima");
    EXPECT_EQ(header->nameLabel()->text(), "Ana Lima");
    header->setNameHidden(true);
    EXPECT_EQ(header->sizeThatFits({390, 0}).height, 24);
    auto avatar = base::make<VLProfileAvatarView>();
    header->setAvatarView(avatar);
    EXPECT_EQ(header->sizeThatFits({390, 0}).height, 86 + 24);
    header->setNameHidden(false);
    header->setFrame({0, 0, 390, header->sizeThatFits({390, 0}).height});
    header->layoutIfNeeded();
    // Centred: (390 - 86) / 2 = 152.
    EXPECT_EQ(avatar->frame(), (gfx::Rect{152, 0, 86, 86}));
    gfx::Rect name = header->nameLabel()->frame();
    EXPECT_EQ(name.minX(), 10);
    EXPECT_EQ(name.width(), 370);
    // The name is placed by its baseline, 29 below the avatar, so the distance does not depend on
    // the space above the letters.
    EXPECT_NEAR(name.minY() + header->nameLabel()->firstBaselineOffsetFromTop(), 86 + 29, 0.5);
    EXPECT_NEAR(header->bounds().height(), name.maxY() + 24, 0.1);
    // A new avatar replaces the old one.
    header->setAvatarView(nullptr);
    EXPECT_EQ(avatar->superview(), nullptr);
}

// Both initials are capitalised and the accent is kept, so "ana" and "Élan" give "AÉ". An empty
// contact must clear the earlier initials.
TEST(ProfileAvatarTest, InitialsWithoutAPhotoInTheLocalesOrder) {
    contacts::CNContact card;
    card.givenName = "ana";
    card.familyName = "Élan";
    auto avatar = base::make<VLProfileAvatarView>();
    avatar->setContact(card);
    EXPECT_EQ(avatar->initials(), "AÉ");
    EXPECT_EQ(avatar->image(), nullptr);
    avatar->setContact({});
    EXPECT_EQ(avatar->initials(), "");
}

}  // namespace
