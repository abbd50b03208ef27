// The key grids on their own: every key's rectangle by device, the preferred
// heights, the key views' colours and states, styled titles, and how touches
// and typed characters become key presses; the keypad controller's sizes and
// transition frames.

#include <gtest/gtest.h>

#include <cmath>

#include "CalculatorButtonTitles.h"
#include "CalculatorKeypadButton.h"
#include "CalculatorKeypadView.h"
#include "KeyboardImplementation.h"
#include "KeypadViewController.h"
#include "base/Clock.h"
#include "base/Make.h"
#include "base/RunLoop.h"
#include "support/ScreenFixture.h"
#include "ui/views/Event.h"
#include "ui/views/Touch.h"
#include "ui/views/Window.h"

namespace {

using B = CalculatorButton;
using calculator_testing::ScopedScreen;

// Records what the keypad reports: events keeps both kinds of call in order, while ups keeps only
// the pressed keys, for tests in which the touch-downs do not matter.
class RecordingKeypadDelegate : public CalculatorKeypadViewDelegate {
  public:
    void touchDown(CalculatorKeypadView&) override { events.push_back("down"); }
    void touchUp(CalculatorKeypadView&, CalculatorButton button) override {
        // The raw value is part of the text, so an expected string such as "up 17" identifies the
        // key as well as the call.
        events.push_back("up " + std::to_string(button.rawValue()));
        ups.push_back(button);
    }
    std::vector<std::string> events;
    std::vector<CalculatorButton> ups;
};

// The order matters: the frame is set first, the keys are then created, and the layout pass places
// them. The result can be measured at once.
std::shared_ptr<CalculatorKeypadView> grid(CalculatorKeypadType type, gfx::Size size) {
    auto keypad = base::make<CalculatorKeypadView>(gfx::Rect::zero(), type);
    keypad->setFrame({{0, 0}, size});
    keypad->createButtonsIfNecessary();
    keypad->layoutIfNeeded();
    return keypad;
}

// Compares the identity a key has now, so a key showing its alternate is found by the alternate
// and not by its first identity. Returns null when no key matches, so callers assert before using
// the result.
std::shared_ptr<CalculatorKeypadButton> keyOf(const CalculatorKeypadView& keypad, B id) {
    for (const auto& key : keypad.buttons()) {
        if (key->calculatorButtonID() == id)
            return key;
    }
    return nullptr;
}

// Compares side by side with a small tolerance, since positions come out of divisions and pixel
// snapping.
void expectRect(const gfx::Rect& actual, const gfx::Rect& expected) {
    EXPECT_NEAR(actual.x(), expected.x(), 1e-3);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-3);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-3);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-3);
}

TEST(KeypadGeometry, BasicGridPreferredHeightsAndKeySizes) {
    struct Case {
        gfx::Size screen;
        double scale;
        double width;
        double keyWidth;
        double preferredHeight;
    };
    // The grid has five rows. On the 375-point screen five keys of 75 take 375 of the 447 points
    // and leave 72 for gaps and padding; at 414 points five of 85 take 425 and leave 72 again. The
    // 812-point screen has the same keys as the 667-point one, and its 24 extra points are bottom
    // padding.
    const Case cases[] = {
        {{375, 667}, 2, 375, 75, 447},
        {{320, 568}, 2, 320, 67.5, 387.5},
        {{375, 812}, 3, 375, 75, 471},  // the bottom padding is 40 above 736 points
        {{414, 736}, 3, 414, 85, 497},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.screen.width) + "x" + std::to_string(c.screen.height));
        ScopedScreen screen(c.screen, c.scale);
        auto keypad =
            base::make<CalculatorKeypadView>(gfx::Rect::zero(), CalculatorKeypadType::Basic);
        // Asked of a keypad with an empty frame and no keys: the height follows from the width
        // passed in and the screen.
        EXPECT_NEAR(keypad->preferredHeight(c.width), c.preferredHeight, 1e-3);
        auto laid = grid(CalculatorKeypadType::Basic, {c.width, c.preferredHeight});
        auto seven = keyOf(*laid, B::Digit7);
        ASSERT_TRUE(seven);
        EXPECT_NEAR(seven->frame().width(), c.keyWidth, 1e-3);
        // Square keys at the preferred height.
        EXPECT_NEAR(seven->frame().height(), c.keyWidth, 1e-3);
    }
}

TEST(KeypadGeometry, ScientificKeysWidenToTheirRatio) {
    {
        ScopedScreen screen({414, 736}, 3, true);
        auto keypad = grid(CalculatorKeypadType::Scientific, {736, 330});
        auto open = keyOf(*keypad, B::OpenParenthesis);
        auto close = keyOf(*keypad, B::CloseParenthesis);
        // The width is 1.16 times the height: 56.3333 × 1.16 = 65.3467.
        EXPECT_NEAR(open->frame().height(), 56.3333, 1e-3);
        EXPECT_NEAR(open->frame().width(), 65.3467, 1e-3);
        EXPECT_EQ(open->frame().x(), 8);
        // The spacing takes what the widened keys leave: 7.3926.
        double spacing = (736 - 16 - 10 * 65.34666) / 9;
        EXPECT_NEAR(spacing, 7.3926, 1e-3);
        // Key positions are floored to the pixel grid. 8 + 65.3467 + 7.3926 = 80.7393, which is
        // 242.2 pixels at scale 3, so the second key starts at 242/3 = 80.6667.
        EXPECT_NEAR(close->frame().x(), std::floor((65.34666 + spacing + 8) * 3) / 3, 1e-3);
        // Zero means that this grid asks for no height of its own and fills what it is given.
        EXPECT_EQ(keypad->preferredHeight(736), 0);
    }
    {
        ScopedScreen screen({375, 667}, 2, true);
        auto keypad = grid(CalculatorKeypadType::Scientific, {667, 280});
        auto equals = keyOf(*keypad, B::Equals);
        // The columns repeat every 66 points, a 56-point key and a 10-point gap. Column 6 starts
        // at 404, so column 9 starts at 404 + 3 × 66 = 602. The zero key below covers two keys and
        // the gap between them: 56 + 10 + 56 = 122.
        expectRect(equals->frame(), {602, 224, 56, 46});
        // The zero key spans columns 6 and 7 and is listed twice.
        auto zero = keypad->zeroButton();
        ASSERT_TRUE(zero);
        // Five rows of ten cells. The list counts cells, not distinct keys, so code that walks it
        // meets the zero key twice.
        EXPECT_EQ(keypad->buttons().size(), 50u);
        // Cells are stored row by row, so an index is row × 10 + column.
        EXPECT_EQ(keypad->buttons()[4 * 10 + 6], zero);
        EXPECT_EQ(keypad->buttons()[4 * 10 + 7], zero);
        expectRect(zero->frame(), {404, 224, 122, 46});
        EXPECT_EQ(keypad->buttons()[3 * 10 + 0]->calculatorButtonID(), B::Factorial);
        EXPECT_EQ(keypad->buttons()[3 * 10 + 6]->calculatorButtonID(), B::Digit1);
    }
}

TEST(KeypadGeometry, KeysAreCreatedOnceWithRememberedAlternates) {
    ScopedScreen screen({375, 667}, 2);
    auto keypad = base::make<CalculatorKeypadView>(gfx::Rect::zero(), CalculatorKeypadType::Basic);
    // The keypad has no keys yet. An alternate is named by the key's first identity and kept until
    // the keys are made, so the first key below already appears as AllClear.
    keypad->setShowingAlternate(true, B::Clear);
    keypad->setShowingActive(true, B::Add);  // no keys: not remembered
    keypad->setFrame({0, 0, 375, 447});
    // The result tells whether this call made the keys. The second call keeps the existing ones,
    // so pointers to keys stay valid.
    EXPECT_TRUE(keypad->createButtonsIfNecessary());
    EXPECT_FALSE(keypad->createButtonsIfNecessary());
    EXPECT_EQ(keypad->buttons().size(), 20u);
    auto clear = keypad->buttons()[0];
    EXPECT_EQ(clear->calculatorButtonID(), B::AllClear);
    EXPECT_EQ(clear->text(), "AC");
    EXPECT_FALSE(keyOf(*keypad, B::Add)->isActive());
    // The zero key's title sits over its left cell.
    ASSERT_TRUE(keypad->zeroButton()->labelFrame());
    expectRect(*keypad->zeroButton()->labelFrame(), {0, 0, 75, 75});

    // The key exists now, so the switch acts on it at once; the same object changes both its
    // identity and its title.
    keypad->setShowingAlternate(false, B::Clear);
    EXPECT_EQ(clear->calculatorButtonID(), B::Clear);
    EXPECT_EQ(clear->text(), "C");
}

TEST(KeypadGeometry, ActiveKeysAreFoundByEitherIdentity) {
    ScopedScreen screen({375, 667}, 2, true);
    auto keypad = grid(CalculatorKeypadType::Scientific, {667, 280});
    auto ln = keyOf(*keypad, B::LogarithmNatural);
    ASSERT_TRUE(ln);
    // The key shows the natural logarithm, but Logarithm, its alternate, finds it as well. A
    // caller does not need to know which of the two is on display.
    keypad->setShowingActive(true, B::Logarithm);
    EXPECT_TRUE(ln->isActive());
    keypad->setShowingAlternate(true, B::LogarithmNatural);
    EXPECT_EQ(ln->calculatorButtonID(), B::Logarithm);
    EXPECT_EQ(ln->text(), "logy");
    // The alternate switch leaves the active state alone.
    EXPECT_TRUE(ln->isActive());
}

TEST(KeypadTouches, NearestKeyHighlightsFollowsTheFingerAndReportsOnLift) {
    ScopedScreen screen({375, 667}, 2);
    // The highlight fades over time, so the clock has to be in the test's hands.
    base::ScopedManualClock clock;
    auto keypad = grid(CalculatorKeypadType::Basic, {375, 447});
    // The test keeps its own reference to the delegate, both to read the records and to keep it
    // alive through the touches.
    auto delegate = std::make_shared<RecordingKeypadDelegate>();
    keypad->setDelegate(delegate);
    auto five = keyOf(*keypad, B::Digit5);
    auto six = keyOf(*keypad, B::Digit6);

    auto touch = std::make_shared<ui::Touch>(five->center());
    keypad->touchesBegan({touch}, ui::Event::touches({touch}));
    EXPECT_TRUE(five->isHighlighted());
    // Moving the finger passes the highlight from one key to the next without telling the
    // delegate; the events checked below hold nothing for the move.
    touch->moveTo(six->center());
    keypad->touchesMoved({touch}, ui::Event::touches({touch}));
    EXPECT_FALSE(five->isHighlighted());
    EXPECT_TRUE(six->isHighlighted());
    touch->end();
    keypad->touchesEnded({touch}, ui::Event::touches({touch}));
    // One touch gives one down and one up, and the up names the key under the finger at the end:
    // 17 is the raw value of the 6, where it was lifted, not of the 5, where it began.
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"down", "up 17"}));
    // The list empties on lift, before the fade has run, so it must not be used to tell whether an
    // overlay is still visible.
    EXPECT_TRUE(keypad->highlightedButtons().empty());
    // The fade leaves no overlay behind.
    clock->advance(0.6);
    // The overlay is detached by a callback: advancing the clock makes it due and the run loop
    // carries it out.
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(six->highlightView()->superview(), nullptr);

    // Cancelled: only the touch-down is heard.
    delegate->events.clear();
    auto cancelled = std::make_shared<ui::Touch>(five->center());
    keypad->touchesBegan({cancelled}, ui::Event::touches({cancelled}));
    // The touch takes its cancelled state before the keypad hears of it, as the other touches here
    // are ended before touchesEnded().
    cancelled->cancel();
    keypad->touchesCancelled({cancelled}, ui::Event::touches({cancelled}));
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"down"}));
    EXPECT_FALSE(five->isHighlighted());
}

TEST(KeypadTouches, PointsOutsideKeysPressTheNearestCentre) {
    ScopedScreen screen({375, 667}, 2);
    // The press goes to the key with the nearest centre, not to the one whose frame holds the
    // point. The zero key is two cells wide and its single centre lies between them, so a touch
    // near its left edge can be closer to the 1.
    auto keypad = grid(CalculatorKeypadType::Basic, {375, 447});
    // Inside the zero key near its top-left corner, but nearer the 1's centre.
    EXPECT_EQ(keypad->buttonAtPoint({20, 360})->calculatorButtonID(), B::Digit1);
    EXPECT_EQ(keypad->buttonAtPoint({98, 393.5})->calculatorButtonID(), B::Digit0);
    // The bottom padding and a gap between keys still press a key.
    EXPECT_EQ(keypad->buttonAtPoint({320, 446})->calculatorButtonID(), B::Equals);
    // Two points to the right of x = 98, which lies midway between the first two keys, so the
    // second key is strictly nearer.
    EXPECT_EQ(keypad->buttonAtPoint({100, 5})->calculatorButtonID(), B::Invert);
    // Equally near two keys: the first in the list wins.
    EXPECT_EQ(keypad->buttonAtPoint({98, 5})->calculatorButtonID(), B::Clear);
    // Without keys there is no nearest one, and the result is null.
    auto empty = base::make<CalculatorKeypadView>(gfx::Rect::zero(), CalculatorKeypadType::Basic);
    EXPECT_EQ(empty->buttonAtPoint({0, 0}), nullptr);
}

TEST(KeypadTouches, TypedCharactersPressKeysWithoutATouchDown) {
    ScopedScreen screen({375, 667}, 2);
    auto keypad = grid(CalculatorKeypadType::Basic, {375, 447});
    auto delegate = std::make_shared<RecordingKeypadDelegate>();
    keypad->setDelegate(delegate);
    // Eight texts give six presses: "x" and "*" are both Multiply, the newline is Equals, and "a"
    // and the carriage return press nothing.
    for (const char* text : {"7", "x", "*", "\n", "a", "\r", ".", ","})
        keypad->insertText(text);
    // The backward delete arrives as AllClear, the last press in the list below.
    keypad->deleteBackward();
    EXPECT_EQ(delegate->ups,
              (std::vector<CalculatorButton>{B::Digit7, B::Multiply, B::Multiply, B::Equals,
                                             B::Decimal, B::Comma, B::AllClear}));
    // Typed characters report only the lift, so a delegate must not count on a touch-down before
    // every touch-up.
    EXPECT_EQ(std::count(delegate->events.begin(), delegate->events.end(), "down"), 0);

    // With the comma shown, the key reports Comma; typing "." is still Decimal.
    keypad->setShowingAlternate(true, B::Decimal);
    // Looked up by Comma, because the key changed its identity along with its title.
    auto comma = keyOf(*keypad, B::Comma);
    ASSERT_TRUE(comma);
    EXPECT_EQ(comma->text(), ",");
    delegate->ups.clear();
    // The touch reports what the key shows, while typing goes by the character alone, so the two
    // presses differ although they concern the same key.
    auto touch = std::make_shared<ui::Touch>(comma->center());
    keypad->touchesBegan({touch}, ui::Event::touches({touch}));
    touch->end();
    keypad->touchesEnded({touch}, ui::Event::touches({touch}));
    keypad->insertText(".");
    EXPECT_EQ(delegate->ups, (std::vector<CalculatorButton>{B::Comma, B::Decimal}));
}

TEST(KeypadButton, ColoursFollowTheKeyFamily) {
    using K = CalculatorKeypadButton;
    EXPECT_EQ(K::fillColor(B::Digit5), gfx::Color::fromWhite(0.2));
    EXPECT_EQ(K::fillColor(B::Comma), gfx::Color::fromWhite(0.2));
    EXPECT_EQ(K::fillColor(B::Equals), gfx::Color::systemOrange().resolved(false));
    EXPECT_EQ(K::fillColor(B::Clear), gfx::Color::fromWhite(0.65));
    EXPECT_EQ(K::fillColor(B::AllClear), K::fillColor(B::Clear));
    EXPECT_EQ(K::fillColor(B::Sine), gfx::Color::fromWhite(0.13));
    EXPECT_EQ(K::highlightColor(B::Add), gfx::Color(252 / 255.0, 199 / 255.0, 141 / 255.0, 1));
    EXPECT_EQ(K::activeFillColor(B::Add), gfx::Color::white());
    EXPECT_EQ(K::activeFillColor(B::Shift), gfx::Color::fromWhite(0.5));
    // No value at all, rather than some default colour: Equals has no active look, and callers
    // must handle the empty result.
    EXPECT_EQ(K::activeFillColor(B::Equals), std::nullopt);
    // The second argument is the active state. The orange title belongs with the white active fill
    // above; white on white could not be read.
    EXPECT_EQ(K::labelTextColor(B::Add, true), gfx::Color::systemOrange().resolved(false));
    EXPECT_EQ(K::labelTextColor(B::Shift, true), gfx::Color::black());
    EXPECT_EQ(K::labelTextColor(B::Clear, false), gfx::Color::black());
    EXPECT_EQ(K::labelTextColor(B::Equals, false), gfx::Color::white());

    auto key = base::make<CalculatorKeypadButton>(gfx::Rect{0, 0, 80, 80}, B::Add);
    EXPECT_FALSE(key->isHighlighted());
    EXPECT_FALSE(key->isActive());
    // The overlay view exists from the start but joins the key's views only while the key is
    // highlighted.
    EXPECT_EQ(key->highlightView()->superview(), nullptr);
    key->setIsActive(true);
    EXPECT_EQ(key->label()->textColor(), gfx::Color::systemOrange().resolved(false));
    // With false as the second argument the overlay comes and goes at once, so no clock or run
    // loop is needed here.
    key->setHighlighted(true, false);
    EXPECT_EQ(key->highlightView()->superview(), key);
    key->setHighlighted(false, false);
    EXPECT_EQ(key->highlightView()->superview(), nullptr);
}

TEST(KeyTitles, RaisedAndLoweredPartsAndFontSets) {
    ScopedScreen screen({375, 667}, 2);
    const auto& scientific = ButtonFontConfiguration::scientificKeypadFontConfiguration();
    const auto& basic = ButtonFontConfiguration::basicKeypadFontConfiguration();
    // The basic set has no scientific titles; Delete has none with any set.
    EXPECT_FALSE(attributedStringValue(B::Sine, basic));
    EXPECT_FALSE(attributedStringValue(B::Delete, scientific));
    // AllClear and Comma are alternates of other keys, yet they have titles of their own in the
    // basic set.
    EXPECT_TRUE(attributedStringValue(B::AllClear, basic));
    EXPECT_TRUE(attributedStringValue(B::Comma, basic));

    struct Case {
        CalculatorButton key;
        size_t index;     // a character of the title
        double offset;    // its baseline offset
        double fontSize;  // and its size
    };
    // The scientific titles are 15 points. A raised part goes up by half of that, 7.5, at 0.7 of
    // the size, 10.5; a lowered part goes down by a quarter, 3.75, at 0.6 of the size, 9. Each
    // index picks a character on one side of the change, such as 1 and 2 in the power of ten,
    // where only the second is raised.
    const Case cases[] = {
        {B::Shift, 0, 0, 15},
        {B::Shift, 1, 7.5, 10.5},  // "2nd": "nd" raised
        {B::ExponentialBase10, 1, 0, 15},
        {B::ExponentialBase10, 2, 7.5, 10.5},
        {B::LogarithmBase10, 3, -3.75, 9},         // "log10": "10" lowered
        {B::InverseHyperbolicSine, 4, 7.5, 10.5},  // "sinh-1": "-1" raised
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(*c.key.title() + " " + std::to_string(c.index));
        auto text = attributedStringValue(c.key, scientific);
        // The title is optional and is dereferenced on the next line, and so is the font further
        // down; both checks therefore stop the test.
        ASSERT_TRUE(text);
        auto attributes = text->attributesAt(c.index);
        EXPECT_DOUBLE_EQ(attributes.baselineOffset, c.offset);
        ASSERT_TRUE(attributes.font);
        EXPECT_DOUBLE_EQ(attributes.font->pointSize(), c.fontSize);
    }
    // "+/−" with a 30-point font: all 1.5 up, "+" 7.5 up, "−" 4.5 down.
    auto invert = attributedStringValue(B::Invert, basic);
    ASSERT_TRUE(invert);
    // The stored offsets are totals, not steps to be added up: the signs sit 6 points to either
    // side of the common 1.5, which gives 7.5 and -4.5.
    EXPECT_DOUBLE_EQ(invert->attributesAt(0).baselineOffset, 7.5);
    EXPECT_DOUBLE_EQ(invert->attributesAt(1).baselineOffset, 1.5);
    EXPECT_DOUBLE_EQ(invert->attributesAt(2).baselineOffset, -4.5);
    // The radical and reciprocal keys are drawn images.
    for (auto key : {B::SquareRoot, B::CubeRoot, B::Root, B::Reciprocal}) {
        auto text = attributedStringValue(key, scientific);
        ASSERT_TRUE(text);
        EXPECT_TRUE(text->hasAttachments());
        // An attachment takes the place of one character, so a title drawn as an image still has
        // length 1.
        EXPECT_EQ(text->length(), 1u);
    }
}

TEST(KeypadController, SizesAndTransitionFrames) {
    ScopedScreen screen({375, 667}, 2);
    auto controller = base::make<KeypadViewController>();
    controller->loadViewIfNeeded();
    // Four columns and five rows of equal cells: 400/4 × 5 = 500, which fits into the 1000
    // available.
    auto size = controller->keypadSizeForAvailableSize({400, 1000});
    EXPECT_EQ(size, gfx::Size(400, 500));
    // Here the same 500 would not fit, so the height is cut to the 300 available and the full
    // width is kept.
    EXPECT_EQ(controller->keypadSizeForAvailableSize({400, 300}), gfx::Size(400, 300));
    EXPECT_NEAR(controller->preferredHeight(375), 447, 1e-9);

    // The scientific grid starts 2.5 times as wide, sticking out to the left.
    gfx::Rect start = KeypadViewController::scientificKeypadTransitionFrame({375, 447}, {667, 311});
    // Ten columns against four is where 2.5 comes from. The frame is 937.5 wide and starts at
    // -562.5, so its right edge falls at 375, the edge of the basic grid, and the shared
    // right-hand columns line up. The tolerance leaves room for snapping.
    EXPECT_NEAR(start.x(), -1.5 * 375, 0.5);
    EXPECT_NEAR(start.width(), 2.5 * 375, 0.5);
    EXPECT_EQ(start.height(), 447);
    // The basic keys in a scientific grid: the right 40 %.
    gfx::Rect basic = KeypadViewController::basicKeypadTransitionFrame({375, 447}, {667, 311});
    EXPECT_NEAR(basic.x(), 0.6 * 667, 1e-9);
    EXPECT_NEAR(basic.width(), 0.4 * 667, 1e-9);
    // A row is a fifth of the height but at most a tenth of the width: 311/5 = 62.2 is below 66.7,
    // so the five rows take the full 311 points.
    EXPECT_NEAR(basic.height(), 5 * std::min(311 / 5.0, 66.7), 1e-9);

    // The comma follows the flag on both grids.
    controller->setUsingCommaForDecimal(true);
    // The set holds the key's first identity, Decimal, and not Comma, which is what the key then
    // reports.
    EXPECT_TRUE(controller->basicKeypad()->alternateButtons().count(B::Decimal));
    EXPECT_TRUE(controller->scientificKeypad()->alternateButtons().count(B::Decimal));
}

TEST(KeyboardImplementation, TheScreenReaderHandsTheKeyboardToTheGrid) {
    ScopedScreen screen({375, 667}, 2);
    auto window = base::make<ui::Window>(screen.screen());
    window->makeKeyAndVisible();
    auto other = base::make<CalculatorKeypadView>(gfx::Rect::zero(), CalculatorKeypadType::Basic);
    auto keypad =
        base::make<CalculatorKeypadView>(gfx::Rect::zero(), CalculatorKeypadType::Scientific);
    window->addSubview(other);
    // Being added to the window was enough to make this grid the keyboard's receiver; the steps
    // below depend on that start.
    ASSERT_EQ(window->firstResponder(), other);
    // A grid on screen does not give the keyboard away.
    EXPECT_FALSE(other->resignFirstResponder());

    // Off: nothing changes.
    KeyboardImplementation::setDelegate(keypad);
    EXPECT_EQ(window->firstResponder(), other);
    // On: the grid becomes the receiver, also from one that will not resign.
    window->addSubview(keypad);
    // Puts the keyboard back on the first grid, since adding the second one may have moved it.
    window->setFirstResponder(other);
    // The reader is switched on before the grid is handed over again, so the second setDelegate()
    // call runs with it on and the outcome can differ from the first.
    screen.screen()->updateSystemTraits(ui::TraitCollection::withScreenReader(true));
    KeyboardImplementation::setDelegate(keypad);
    EXPECT_EQ(window->firstResponder(), keypad);
}

TEST(KeypadController, ShowsTheGridByTheShapeOfItsArea) {
    ScopedScreen screen({375, 667}, 2, true);
    auto controller = base::make<KeypadViewController>();
    controller->view()->setFrame({0, 0, 667, 311});
    // The layout pass is what picks the grid, so the frame has to be set before it and the checks
    // must come after.
    controller->view()->layoutIfNeeded();
    EXPECT_TRUE(controller->isShowingScientificKeypad());
    EXPECT_EQ(controller->scientificKeypad()->superview(), controller->view());
    // Only the chosen grid is in the view tree; the other still exists, detached.
    EXPECT_EQ(controller->basicKeypad()->superview(), nullptr);
    // The controller answers for the grid it is showing, so the scientific grid's zero replaces
    // the basic grid's height.
    EXPECT_EQ(controller->preferredHeight(667), 0);
    EXPECT_EQ(controller->scientificKeypad()->buttons().size(), 50u);

    // The same screen with another area: a square, no wider than it is high, gets the basic grid,
    // so the choice rests on the controller's own view and not on the screen.
    auto square = base::make<KeypadViewController>();
    square->view()->setFrame({0, 0, 300, 300});
    square->view()->layoutIfNeeded();
    EXPECT_FALSE(square->isShowingScientificKeypad());
    // The keys of the shown grid were made during layout; the test never asks for them itself.
    EXPECT_EQ(square->basicKeypad()->buttons().size(), 20u);
}

}  // namespace
