/*
 * Drives a button with simulated touches and checks the control events it sends, then checks
 * titles, colours, size and layout on buttons that need no window. The fixture attaches one action
 * to each event of interest; the action adds the event's name to a shared log, and the tests
 * compare that log with the exact order they expect. A Finger presses when it is constructed and
 * lifts when told to. The log is not emptied between touches, so a test with several taps expects
 * the whole run or clears the log itself.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "base/Make.h"
#include "support/Finger.h"
#include "support/UiTestSupport.h"
#include "ui/controls/Button.h"
#include "ui/controls/Control.h"

using namespace ui;
using testing_support::Finger;
using ui_test::makeWindow;

namespace {

// A window with one system button at (100, 100, 120, 44) and a log of the
// events its actions saw.
struct ButtonFixture : ::testing::Test {
    std::shared_ptr<Window> window = makeWindow();
    std::shared_ptr<Button> button = Button::buttonWithType(ButtonType::System);
    std::vector<std::string> log;

    void SetUp() override {
        button->setFrame({100, 100, 120, 44});
        button->setTitle("Tap", ControlStateNormal);
        window->addSubview(button);
        window->layoutIfNeeded();
        const std::pair<ControlEvents, const char*> names[] = {
            {ControlEventTouchDown, "down"},
            {ControlEventTouchDownRepeat, "repeat"},
            {ControlEventTouchDragInside, "dragInside"},
            {ControlEventTouchDragOutside, "dragOutside"},
            {ControlEventTouchDragEnter, "enter"},
            {ControlEventTouchDragExit, "exit"},
            {ControlEventTouchUpInside, "upInside"},
            {ControlEventTouchUpOutside, "upOutside"},
            {ControlEventTouchCancel, "cancel"},
            {ControlEventPrimaryActionTriggered, "primary"},
        };
        // With a separate action for each event, a moment that sends several events leaves several
        // names in the log, in the order they were sent.
        for (auto [event, name] : names) {
            // The action needs a name of its own to keep, and in C++17 a lambda cannot simply
            // capture a structured binding.
            std::string n = name;
            button->addTarget([this, n](Control&) { log.push_back(n); }, event);
        }
    }
};

}  // namespace

TEST_F(ButtonFixture, TapSendsTouchUpInsideOnce) {
    Finger finger(*window, {150, 120});
    // The finger is already down here, as constructing it delivers the touch.
    EXPECT_TRUE(button->isHighlighted());
    EXPECT_TRUE(button->isTracking());
    finger.lift();
    EXPECT_FALSE(button->isHighlighted());
    // A completed tap sends the primary action as well, after the touch event.
    EXPECT_EQ(log, (std::vector<std::string>{"down", "upInside", "primary"}));
}

TEST_F(ButtonFixture, SecondQuickTapAlsoSendsTouchDownRepeat) {
    // The clock is not moved between the taps and they land about two points apart, so the second
    // counts as a repeat. It still sends its plain "down" first.
    Finger(*window, {150, 120}).lift();
    Finger(*window, {152, 121}).lift();
    EXPECT_EQ(log, (std::vector<std::string>{"down", "upInside", "primary", "down", "repeat",
                                             "upInside", "primary"}));
}

TEST_F(ButtonFixture, DragWithinTheSlopStillCountsAsInside) {
    Finger finger(*window, {150, 120});
    // The button ends at x = 220, so x = 280 is 60 points out and within the slop of 70. The drag
    // is reported as inside, and no exit is sent.
    finger.moveTo({100 + 120 + 60, 120});  // 60 points right of the button
    EXPECT_TRUE(button->isTouchInside());
    EXPECT_TRUE(button->isHighlighted());
    finger.lift();
    EXPECT_EQ(log, (std::vector<std::string>{"down", "dragInside", "upInside", "primary"}));
}

TEST_F(ButtonFixture, DragBeyondTheSlopSendsTouchUpOutside) {
    Finger finger(*window, {150, 120});
    // x = 300 is 80 points past the edge at 220, so the touch leaves the button and the highlight
    // goes off.
    finger.moveTo({100 + 120 + 80, 120});  // beyond the 70-point slop
    EXPECT_FALSE(button->isTouchInside());
    EXPECT_FALSE(button->isHighlighted());
    // Moving on while already outside sends another drag event but no second exit.
    finger.moveTo({100 + 120 + 90, 120});
    finger.moveTo({160, 120});  // back in
    // The button ends at y = 144, so this point is 156 below it and far beyond the slop. The lift
    // therefore ends outside and triggers no primary action.
    finger.moveTo({160, 300});  // out again, below
    finger.lift();
    // One move sends its drag event before its enter or exit (events go lowest bit first).
    EXPECT_EQ(log,
              (std::vector<std::string>{"down", "dragOutside", "exit", "dragOutside", "dragInside",
                                        "enter", "dragOutside", "exit", "upOutside"}));
}

TEST_F(ButtonFixture, CancelledTouchSendsTouchCancel) {
    Finger finger(*window, {150, 120});
    // Cancelling changes the touch alone; the button learns of it through the event sent next.
    finger.touch()->cancel();
    window->sendEvent(Event::touches({finger.touch()}));
    EXPECT_EQ(log, (std::vector<std::string>{"down", "cancel"}));
    EXPECT_FALSE(button->isTracking());
}

TEST_F(ButtonFixture, DisabledButtonLetsTouchesThrough) {
    button->setEnabled(false);
    EXPECT_TRUE(button->accessibilityTraits() & AccessibilityTraitNotEnabled);
    Finger finger(*window, {150, 120});
    finger.lift();
    EXPECT_TRUE(log.empty());
    // A disabled button is no target for touches, so the same point finds the window behind it.
    EXPECT_EQ(window->hitTest({150, 120}, nullptr), window);
}

TEST_F(ButtonFixture, OwnedActionsStopWithTheirOwner) {
    // The owner serves purely as a lifetime token, and its value is never read. The button gets a
    // weak pointer, so that the action does not keep its owner alive.
    auto owner = std::make_shared<int>(0);
    int calls = 0;
    button->addTarget(
        std::weak_ptr<const void>(owner), [&](Control&) { ++calls; }, ControlEventTouchUpInside);
    button->sendActionsForControlEvents(ControlEventTouchUpInside);
    owner.reset();
    // The owner is gone, so its action is passed over and the count stays at 1.
    button->sendActionsForControlEvents(ControlEventTouchUpInside);
    EXPECT_EQ(calls, 1);
}

TEST_F(ButtonFixture, RemovingTargetsByOwnerAndEvent) {
    auto owner = std::make_shared<int>(0);
    int calls = 0;
    // One registration covers two events here. The returned id names it as a whole, whichever
    // events are left in it.
    int id = button->addTarget(
        std::weak_ptr<const void>(owner), [&](Control&) { ++calls; },
        ControlEventTouchUpInside | ControlEventValueChanged);
    // Takes one event away from what this owner registered. The value-changed half must go on
    // working, as the next checks show.
    button->removeTarget(owner.get(), ControlEventTouchUpInside);
    button->sendActionsForControlEvents(ControlEventTouchUpInside);
    EXPECT_EQ(calls, 0);
    button->sendActionsForControlEvents(ControlEventValueChanged);
    EXPECT_EQ(calls, 1);
    // Removes what is left of the registration. The owner is still alive, so the silence
    // afterwards comes from the removal.
    button->removeTarget(id);
    button->sendActionsForControlEvents(ControlEventValueChanged);
    EXPECT_EQ(calls, 1);
}

TEST(Button, PerStateTitlesAndColours) {
    auto button = Button::buttonWithType(ButtonType::System);
    button->setTitle("Normal", ControlStateNormal);
    button->setTitle("Selected", ControlStateSelected);
    EXPECT_EQ(button->dumpText(), "Normal");
    button->setHighlighted(true);
    EXPECT_EQ(button->currentTitle(), "Normal");  // highlighted falls back to normal
    // A system button fades its title to a fifth of the tint while highlighted.
    EXPECT_TRUE(
        button->currentTitleColor().isApproximately(gfx::Color::systemBlue().multipliedAlpha(0.2)));
    // The fade has to reach the label that is drawn and not just the value the button reports.
    EXPECT_TRUE(button->titleLabel()->textColor().isApproximately(
        gfx::Color::systemBlue().multipliedAlpha(0.2)));
    button->setHighlighted(false);
    EXPECT_TRUE(button->currentTitleColor().isApproximately(gfx::Color::systemBlue()));
    button->setSelected(true);
    EXPECT_EQ(button->dumpText(), "Selected");
    // Selected and highlighted together have no title of their own. The selected one is used, not
    // the normal one.
    button->setHighlighted(true);
    EXPECT_EQ(button->currentTitle(), "Selected");  // selected+highlighted falls back to selected
    EXPECT_EQ(button->accessibilityLabel(), "Selected");
    EXPECT_TRUE(button->accessibilityTraits() & AccessibilityTraitButton);
    EXPECT_TRUE(button->accessibilityTraits() & AccessibilityTraitSelected);

    auto custom = Button::buttonWithType(ButtonType::Custom);
    custom->setTitle("X", ControlStateNormal);
    EXPECT_EQ(custom->currentTitleColor(), gfx::Color::white());
    // A custom button does not fade: highlighted, it falls back to the normal state's red at full
    // strength.
    custom->setTitleColor(gfx::Color::red(), ControlStateNormal);
    custom->setHighlighted(true);
    EXPECT_EQ(custom->currentTitleColor(), gfx::Color::red());
}

TEST(Button, IntrinsicSizeFromTitleImageAndInsets) {
    auto button = Button::buttonWithType(ButtonType::System);
    button->setTitle("Button", ControlStateNormal);
    gfx::Size title = button->titleLabel()->intrinsicContentSize();
    ASSERT_GT(title.width, 0);
    gfx::Size s = button->intrinsicContentSize();
    EXPECT_EQ(s.width, title.width);
    // Without insets of its own, the button adds 12 points to the height and nothing to the width.
    EXPECT_EQ(s.height, title.height + 12);  // 6 points above and below the title

    button->setContentEdgeInsets({4, 10, 4, 10});
    s = button->intrinsicContentSize();
    EXPECT_EQ(s.width, title.width + 20);
    // Explicit insets replace the default padding and are not added to it: 4 + 4 = 8 points, no
    // longer 12.
    EXPECT_EQ(s.height, title.height + 8);

    auto image = std::make_shared<gfx::Image>(std::make_shared<gfx::Bitmap>(24, 30), 1);
    button->setImage(image, ControlStateNormal);
    s = button->intrinsicContentSize();
    // Image and title stand side by side, so their widths add up, along with 10 + 10 points of
    // insets.
    EXPECT_EQ(s.width, title.width + 24 + 20);
    // The height follows the taller of the two, here the image with 30 points, plus 4 + 4.
    EXPECT_EQ(s.height, 30 + 8);

    // A close button has a fixed size and needs neither a title nor an image for it.
    EXPECT_EQ(Button::buttonWithType(ButtonType::Close)->intrinsicContentSize(),
              (gfx::Size{30, 30}));
}

TEST(Button, LaysOutImageBeforeTitleAndFollowsAlignmentAndInsets) {
    auto button = Button::buttonWithType(ButtonType::System);
    auto image = std::make_shared<gfx::Image>(std::make_shared<gfx::Bitmap>(20, 20), 1);
    button->setImage(image, ControlStateNormal);
    button->setTitle("Go", ControlStateNormal);
    button->setFrame({0, 0, 200, 44});
    button->layoutIfNeeded();
    gfx::Rect img = button->imageView()->frame();
    gfx::Rect title = button->titleLabel()->frame();
    double total = img.width() + title.width();
    // Image and title are centred as one group about the middle of the 200 points, so the image
    // starts half their joint width to the left of 100.
    EXPECT_DOUBLE_EQ(img.minX(), 100 - total / 2);
    EXPECT_DOUBLE_EQ(title.minX(), img.maxX());
    EXPECT_DOUBLE_EQ(img.midY(), 22);

    button->setContentHorizontalAlignment(ControlContentHorizontalAlignment::Leading);
    button->setContentEdgeInsets({0, 8, 0, 8});
    button->setTitleEdgeInsets({0, 6, 0, 0});
    button->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(button->imageView()->frame().minX(), 8);
    // The title starts after the 8 point content inset, the 20 point image and its own left inset
    // of 6, at 34.
    EXPECT_DOUBLE_EQ(button->titleLabel()->frame().minX(), 8 + 6 + 20);

    // Right-to-left: leading is the right edge and the image goes after the title.
    button->setSemanticContentAttribute(SemanticContentAttribute::ForceRightToLeft);
    button->setTitleEdgeInsets({});
    button->layoutIfNeeded();
    // The right edge at 200 less the 8 point inset gives 192, and the image now sits there.
    EXPECT_DOUBLE_EQ(button->imageView()->frame().maxX(), 192);
    EXPECT_DOUBLE_EQ(button->titleLabel()->frame().maxX(), button->imageView()->frame().minX());
}

// The button is 120×44 at (100, 100); each row taps one point with one charge.
TEST_F(ButtonFixture, TouchChargeGrowsOrShrinksWhereATapLands) {
    // A charge of -1 widens the target by 20 points on a side, and smaller ones in proportion: at
    // -0.5 it is 10, so x = 91, 9 points left of the edge at 100, lands and x = 89 does not. A
    // positive charge draws the target in: at +1, y = 130 is refused though it is just 8 points
    // below the middle at 122.
    struct Row {
        const char* name;
        double charge;
        gfx::Point point;
        bool lands;
    } rows[] = {
        {"no charge, just outside", 0, {98, 120}, false},
        {"-0.5 takes 10 pt outside", -0.5, {91, 120}, true},
        {"-0.5 refuses 11 pt outside", -0.5, {89, 120}, false},
        {"-0.5 below the bottom", -0.5, {150, 153}, true},
        {"clamped to -1: 20 pt", -3, {81, 120}, true},
        {"clamped to -1: not 21 pt", -3, {79, 120}, false},
        {"+0.5 refuses near the edge", 0.5, {105, 120}, false},
        {"+0.5 keeps the middle", 0.5, {160, 122}, true},
        {"+1 keeps only a thin middle strip", 1, {160, 130}, false},
        {"NaN counts as no charge", std::nan(""), {101, 101}, true},
    };
    for (const Row& row : rows) {
        // Names the row in a failure message, since all rows share the same check.
        SCOPED_TRACE(row.name);
        // The log must be empty before the tap, because a non-empty log is what counts as landing.
        // Which events are in it does not matter, so a "repeat" from a quick series of taps does
        // no harm.
        log.clear();
        button->setTouchCharge(row.charge);
        Finger(*window, row.point).lift();
        EXPECT_EQ(!log.empty(), row.lands);
    }
    // The limit is applied when the charge is set, so the clamped value is also what is read back.
    button->setTouchCharge(-7);
    EXPECT_EQ(button->touchCharge(), -1);
}
