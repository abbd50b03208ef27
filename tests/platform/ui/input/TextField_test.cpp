/*
 * Exercises a single-line text field from outside, through taps and key presses sent to its
 * window, and checks its text, selection, caret, drawing and the events it sends. The fixture
 * records control events in `events`, and a digits-only delegate records each question it is
 * asked, so tests can compare exact sequences. Ranges count UTF-16 units, so an emoji takes two or
 * more. Keys take effect once the field is first responder, which a test brings about by a tap or
 * by calling becomeFirstResponder.
 */
#include "ui/text/TextField.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/Clock.h"
#include "base/Make.h"
#include "base/NotificationCenter.h"
#include "base/Utf16.h"
#include "input/InputTestSupport.h"
#include "support/TempDir.h"
#include "support/UiTestSupport.h"
#include "ui/app/Pasteboard.h"
#include "ui/views/Window.h"

using namespace ui;
using input_test::commandKey;
using input_test::leftKey;
using input_test::press;
using input_test::rightKey;
using input_test::type;
using Log = std::vector<std::string>;

namespace {

// Accepts digits only, as the apps' numeric fields do, and records what it was asked.
class DigitsDelegate : public TextFieldDelegate {
  public:
    bool textFieldShouldChangeCharactersInRange(TextField&,
                                                base::Range range,
                                                const std::string& replacement) override {
        // Recorded before the answer is given, so refused edits appear too. Typing "a" at index 1
        // is stored as "1,0:a".
        asked.push_back(std::to_string(range.location) + "," + std::to_string(range.length) + ":" +
                        replacement);
        // An empty replacement contains no offending character, so deletions are accepted. "34x"
        // is refused as a whole because of its last character.
        return replacement.find_first_not_of("0123456789") == std::string::npos;
    }
    bool textFieldShouldBeginEditing(TextField&) override { return mayBegin; }
    bool textFieldShouldEndEditing(TextField&) override { return mayEnd; }
    bool textFieldShouldReturn(TextField&) override {
        asked.push_back("return");
        return mayReturn;
    }
    bool textFieldShouldClear(TextField&) override {
        asked.push_back("clear");
        return true;
    }
    // Edits, returns and clears share one list, which keeps their relative order. Questions about
    // beginning and ending are not recorded.
    Log asked;
    bool mayBegin = true;
    bool mayEnd = true;
    bool mayReturn = true;
};

// Members are built before SetUp runs, so the window and field already exist when the runtime
// directory is set. The temporary directory is declared first and therefore outlives the clock,
// window and field.
class TextFieldTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SUITE_RUNTIME_DIR", runtime.str().c_str(), 1);
        field->setBorderStyle(TextFieldBorderStyle::RoundedRect);
        window->addSubview(field);
        for (auto [event, name] : std::vector<std::pair<ControlEvents, std::string>>{
                 {ControlEventEditingDidBegin, "didBegin"},
                 {ControlEventEditingChanged, "changed"},
                 {ControlEventEditingDidEnd, "didEnd"},
                 {ControlEventEditingDidEndOnExit, "onExit"}}) {
            // A copy: a lambda cannot capture a structured binding in clang 14.
            field->addTarget([this, name = name](Control&) { events.push_back(name); }, event);
        }
    }
    void TearDown() override { unsetenv("SUITE_RUNTIME_DIR"); }

    // The field is a direct subview of the window, so the centre of its frame is already a window
    // point. The second of waiting afterwards keeps later taps from joining this one.
    void tapField() { input_test::tap(*window, clock.clock(), field->frame().center(), 0.05, 1); }

    testing_support::TempDir runtime;
    base::ScopedManualClock clock;
    std::shared_ptr<Window> window = ui_test::makeWindow();
    std::shared_ptr<TextField> field = base::make<TextField>(gfx::Rect{20, 100, 300, 34});
    Log events;
};

}  // namespace

TEST_F(TextFieldTest, TapBeginsEditingAndTypingInsertsAtTheCaret) {
    field->setText("ab");
    EXPECT_FALSE(field->isEditing());
    type(*window, "x");  // not the first responder yet: nothing happens
    EXPECT_EQ(field->text(), "ab");

    tapField();
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_TRUE(field->isEditing());
    // Starting to edit puts the caret after the existing text, at index 2 of "ab".
    EXPECT_EQ(field->selectedRange(), (base::Range{2, 0}));
    type(*window, "cd");
    EXPECT_EQ(field->text(), "abcd");
    EXPECT_EQ(field->dumpText(), "abcd");
    // Each typed key sends its own "changed", so "cd" gives two.
    EXPECT_EQ(events, (Log{"didBegin", "changed", "changed"}));

    // Arrows move the caret; typing lands there.
    press(*window, leftKey());
    press(*window, leftKey());
    // Two left arrows take the caret from 4 to 2. The dash goes in there and the caret moves on to
    // 3.
    type(*window, "-");
    EXPECT_EQ(field->text(), "ab-cd");
    EXPECT_EQ(field->selectedRange(), (base::Range{3, 0}));
    // Stops the test when there is no caret, as the next line dereferences the optional.
    ASSERT_TRUE(field->caretRect());
    EXPECT_GT(field->caretRect()->minX(), field->textRectForBounds(field->bounds()).minX());

    // Text set from code sends no editing event.
    field->setText("zz");
    // The four are "didBegin" and one "changed" each for "c", "d" and "-".
    EXPECT_EQ(events.size(), 4u);
}

TEST_F(TextFieldTest, BackspaceAndArrowsStepOverComposedCharacters) {
    field->becomeFirstResponder();
    // The thumbs-up and its skin tone arrive as two keys but are one character.
    type(*window, "x\U0001F44D\U0001F3FDy");
    // One unit each for x and y, two for the thumbs-up and two for the skin tone.
    ASSERT_EQ(base::utf16Length(field->text()), 6);

    press(*window, leftKey());
    press(*window, leftKey());
    // The first arrow goes from 6 to 5 over the y, the second from 5 to 1 over the whole emoji.
    // Stopping at 3 would split it.
    EXPECT_EQ(field->selectedRange(), (base::Range{1, 0}));
    press(*window, rightKey(KeyModifierShift));
    EXPECT_EQ(field->selectedRange(), (base::Range{1, 4}));
    press(*window, commandKey("c"));
    EXPECT_EQ(Pasteboard::general().string(), "\U0001F44D\U0001F3FD");

    // Paste after the y, then delete back over the pasted emoji and the flag.
    press(*window, rightKey());
    // The first right arrow collapses the selection to its end at 5, the second passes the y to 6.
    press(*window, rightKey());
    press(*window, commandKey("v"));
    type(*window, "\U0001F1E9\U0001F1EA");
    EXPECT_EQ(field->text(), "x\U0001F44D\U0001F3FDy\U0001F44D\U0001F3FD\U0001F1E9\U0001F1EA");
    // The flag is made of two symbols of two units each, and a single backspace has to take both.
    press(*window, input_test::backspaceKey());
    EXPECT_EQ(field->text(), "x\U0001F44D\U0001F3FDy\U0001F44D\U0001F3FD");
    press(*window, input_test::backspaceKey());
    EXPECT_EQ(field->text(), "x\U0001F44D\U0001F3FDy");
    // Back to x, the four-unit emoji and y, with the caret at the end.
    EXPECT_EQ(field->selectedRange(), (base::Range{6, 0}));

    // Cut takes the selection away; backspace at the start does nothing.
    press(*window, commandKey("a"));
    press(*window, commandKey("x"));
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(Pasteboard::general().string(), "x\U0001F44D\U0001F3FDy");
    // The field is empty after the cut, so there is nothing before the caret to delete.
    press(*window, input_test::backspaceKey());
    EXPECT_EQ(field->text(), "");
}

TEST_F(TextFieldTest, TheDelegateDecidesEveryEdit) {
    auto delegate = std::make_shared<DigitsDelegate>();
    field->setDelegate(delegate);
    field->becomeFirstResponder();
    type(*window, "1a2");
    EXPECT_EQ(field->text(), "12");
    press(*window, input_test::backspaceKey());
    EXPECT_EQ(field->text(), "1");
    // The refused "a" leaves the caret at 1, so "2" is asked for at the same place. Backspace from
    // index 2 asks to replace the one unit at 1 with nothing.
    EXPECT_EQ(delegate->asked, (Log{"0,0:1", "1,0:a", "1,0:2", "1,1:"}));
    // Three changes for "1", "2" and the backspace. The refused "a" sends no event.
    EXPECT_EQ(events, (Log{"didBegin", "changed", "changed", "changed"}));

    // Pasting asks once for the whole text.
    Pasteboard::general().setString("34x");
    press(*window, commandKey("v"));
    // One bad character refuses the whole paste; the "34" before it is not inserted.
    EXPECT_EQ(field->text(), "1");
    Pasteboard::general().setString("345");
    press(*window, commandKey("v"));
    // The caret stood after the "1", so the accepted paste lands there.
    EXPECT_EQ(field->text(), "1345");

    // It may keep editing from beginning or ending.
    delegate->mayEnd = false;
    // A refusal is reported by the return value, and the field stays first responder.
    EXPECT_FALSE(field->resignFirstResponder());
    EXPECT_TRUE(field->isEditing());
    delegate->mayEnd = true;
    EXPECT_TRUE(field->resignFirstResponder());
    delegate->mayBegin = false;
    tapField();
    EXPECT_FALSE(field->isFirstResponder());
}

TEST_F(TextFieldTest, ReturnEndsEditingOnExit) {
    auto delegate = std::make_shared<DigitsDelegate>();
    field->setDelegate(delegate);
    tapField();
    delegate->mayReturn = false;
    press(*window, input_test::returnKey());
    EXPECT_TRUE(field->isEditing());
    // A refused return sends no event and leaves editing as it was.
    EXPECT_EQ(events, (Log{"didBegin"}));

    delegate->mayReturn = true;
    press(*window, input_test::returnKey());
    // "onExit" comes before "didEnd", so a target of the exit event runs before the end of editing
    // is announced.
    EXPECT_EQ(events, (Log{"didBegin", "onExit", "didEnd"}));
    EXPECT_FALSE(field->isFirstResponder());
    // Return is put to the delegate as its own question and not as an edit that inserts a line
    // break.
    EXPECT_EQ(delegate->asked, (Log{"return", "return"}));
    EXPECT_EQ(field->text(), "");
}

TEST_F(TextFieldTest, SecureTextIsNeitherDumpedNorCopied) {
    field->setSecureTextEntry(true);
    Pasteboard::general().setString("before");
    field->becomeFirstResponder();
    type(*window, "\U0001F511pa");
    EXPECT_EQ(field->text(), "\U0001F511pa");
    // One bullet stands for each composed character: the key emoji takes two units but gets one
    // bullet, so four units show as three.
    EXPECT_EQ(field->dumpText(), "\u2022\u2022\u2022");
    EXPECT_EQ(field->accessibilityValue(), "\u2022\u2022\u2022");
    press(*window, commandKey("a"));
    // The action is refused although everything is selected, so secure entry is the reason and not
    // an empty selection.
    EXPECT_FALSE(field->canPerformAction(EditingActionCopy, nullptr));
    press(*window, commandKey("c"));
    press(*window, commandKey("x"));
    EXPECT_EQ(Pasteboard::general().string(), "before");
    // Cut is refused as a whole: it neither fills the pasteboard nor deletes the selection.
    EXPECT_EQ(field->text(), "\U0001F511pa");

    // Before the "a" (text index 3) the caret follows the second bullet.
    press(*window, rightKey());
    press(*window, leftKey());
    // Right collapses the selection to its end at 4, and left steps back over the "a" to 3.
    EXPECT_EQ(field->selectedRange(), (base::Range{3, 0}));
    // Read before `plain` becomes first responder below, which takes the editing away from this
    // field.
    double caret = field->caretRect()->minX();
    // The same frame and border give the same text area, so the two caret positions can be
    // compared directly.
    auto plain = base::make<TextField>(field->frame());
    plain->setBorderStyle(TextFieldBorderStyle::RoundedRect);
    plain->setText("\u2022\u2022\u2022");
    window->addSubview(plain);
    plain->becomeFirstResponder();
    // Text index 3 in the secure field matches bullet index 2 here, because the emoji's two units
    // collapse into one bullet.
    plain->setSelectedRange({2, 0});
    EXPECT_NEAR(caret, plain->caretRect()->minX(), 0.01);
}

TEST_F(TextFieldTest, AnInputViewComesUpAsTheKeyboardWithNotifications) {
    struct Seen {
        std::string name;
        gfx::Rect begin, end;
    };
    std::vector<Seen> seen;
    // Declared after `seen` and so destroyed before it; the observers write into `seen` by
    // reference.
    std::vector<std::shared_ptr<base::ObserverToken>> tokens;
    for (const char* name : {KeyboardWillShowNotification, KeyboardDidShowNotification,
                             KeyboardWillHideNotification, KeyboardDidHideNotification}) {
        tokens.push_back(base::NotificationCenter::defaultCenter().addObserver(
            name, nullptr, nullptr, [&seen](const base::Notification& n) {
                // Both frames are dereferenced unchecked, so each of the four notifications has to
                // carry them.
                seen.push_back({n.name, *n.userInfoValue<gfx::Rect>(KeyboardFrameBeginUserInfoKey),
                                *n.userInfoValue<gfx::Rect>(KeyboardFrameEndUserInfoKey)});
            }));
    }

    // Without an input view there is no keyboard to show.
    field->becomeFirstResponder();
    field->resignFirstResponder();
    EXPECT_TRUE(seen.empty());

    // The width of 10 is deliberately unlike the window's 390, to show that the keyboard stretches
    // both views. Their heights of 260 and 44 are kept and add up to 304.
    auto picker = base::make<View>(gfx::Rect{0, 0, 10, 260});
    auto bar = base::make<View>(gfx::Rect{0, 0, 10, 44});
    field->setInputView(picker);
    field->setInputAccessoryView(bar);
    tapField();
    // Both notifications have arrived by the time the tap's waiting time is over.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].name, KeyboardWillShowNotification);
    EXPECT_EQ(seen[1].name, KeyboardDidShowNotification);
    EXPECT_EQ(seen[1].end, (gfx::Rect{0, 844 - 304, 390, 304}));
    // The keyboard starts just below the window's bottom edge at 844 and rises by its height,
    // ending at 540.
    EXPECT_EQ(seen[1].begin, (gfx::Rect{0, 844, 390, 304}));
    EXPECT_EQ(picker->superview(), window);
    EXPECT_EQ(picker->frame(), (gfx::Rect{0, 844 - 260, 390, 260}));
    // The accessory bar is on top, from 540 to 584, and the picker fills the rest down to 844.
    EXPECT_EQ(bar->frame(), (gfx::Rect{0, 844 - 304, 390, 44}));

    // Another field taking over first hides this keyboard.
    auto other = base::make<TextField>(gfx::Rect{20, 200, 300, 34});
    window->addSubview(other);
    other->becomeFirstResponder();
    // `other` has no input view, so the two new entries are the hiding of the old keyboard and
    // nothing is shown in its place.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[2].name, KeyboardWillHideNotification);
    EXPECT_EQ(seen[3].name, KeyboardDidHideNotification);
    EXPECT_EQ(seen[3].begin, (gfx::Rect{0, 844 - 304, 390, 304}));
    // Hiding reports the showing frames the other way round: from 540 back down to 844.
    EXPECT_EQ(seen[3].end, (gfx::Rect{0, 844, 390, 304}));
    EXPECT_EQ(picker->superview(), nullptr);
    EXPECT_EQ(bar->superview(), nullptr);

    // Leaving the window while editing takes the keyboard along.
    field->becomeFirstResponder();
    ASSERT_EQ(seen.size(), 6u);
    field->removeFromSuperview();
    // Removal adds the hide pair to the six entries so far, without resignFirstResponder being
    // called.
    EXPECT_EQ(seen.size(), 8u);
    EXPECT_FALSE(field->isEditing());
    EXPECT_EQ(window->firstResponder(), nullptr);
    EXPECT_EQ(picker->superview(), nullptr);
}

TEST_F(TextFieldTest, ClearButtonEmptiesTheField) {
    auto delegate = std::make_shared<DigitsDelegate>();
    field->setDelegate(delegate);
    field->setClearButtonMode(TextFieldViewMode::Always);
    field->setText("123");
    gfx::Rect button = field->clearButtonRectForBounds(field->bounds());
    // Text may run up to the button but not under it.
    EXPECT_LE(field->textRectForBounds(field->bounds()).maxX(), button.minX());
    // The button's rectangle is in the field's own coordinates, while the tap needs a window
    // point; a null view converts to the window.
    input_test::tap(*window, clock.clock(), field->convertPointToView(button.center(), nullptr));
    EXPECT_EQ(field->text(), "");
    // Clearing asks its own question and does not ask for a character change as well.
    EXPECT_EQ(delegate->asked, (Log{"clear"}));
    EXPECT_TRUE(field->isEditing());
    // "changed" comes first: the tap empties the field and then starts editing. The setText above
    // adds nothing to the list.
    EXPECT_EQ(events, (Log{"changed", "didBegin"}));
}

TEST_F(TextFieldTest, DrawsThePlaceholderGreyTheTextDarkAndTheCaretInTheTint) {
    // Large bold letters have strokes wide enough to contain pixels of the full text colour, which
    // thin antialiased strokes may lack.
    field->setFont(gfx::Font::boldSystemFont(28));
    field->setFrame({20, 100, 300, 50});
    field->setPlaceholder("MMMM");
    window->setBackgroundColor(gfx::Color::white());
    // The darkest pixel of the text area.
    auto darkest = [&]() {
        auto image = window->snapshot();
        // Snapshot pixels are looked up in window coordinates, so the text area is converted
        // first.
        gfx::Rect r = field->convertRectToView(field->textRectForBounds(field->bounds()), nullptr);
        // Starts at the sum for white, so the first pixel darker than the background replaces it.
        int best = 255 * 3;
        gfx::RGBA8 found{};
        for (double y = r.minY(); y < r.maxY(); y += 1) {
            // Looks at the first 80 points of the area, where the left end of the text is drawn.
            for (double x = r.minX(); x < r.minX() + 80; x += 1) {
                gfx::RGBA8 p = ui_test::pixelAt(*image, x, y);
                if (p.r + p.g + p.b < best) {
                    best = p.r + p.g + p.b;
                    found = p;
                }
            }
        }
        return found;
    };
    gfx::RGBA8 grey = darkest();
    // The range excludes both the white background and the dark text colour, leaving a middle
    // grey.
    EXPECT_GT(grey.r, 120);
    EXPECT_LT(grey.r, 230);
    field->setText("MMMM");
    EXPECT_LT(darkest().r, 40);

    // The caret is drawn in the tint after the text while editing.
    field->becomeFirstResponder();
    // Samples the middle of the caret, away from its antialiased edges, with a tolerance of 40 per
    // channel.
    gfx::Rect caret = field->convertRectToView(*field->caretRect(), nullptr);
    auto image = window->snapshot();
    EXPECT_TRUE(
        ui_test::isColor(ui_test::pixelAt(*image, caret.midX(), caret.midY()), 0, 122, 255, 40));
}

TEST_F(TextFieldTest, KeyboardSettingsAreStoredAndTheFieldMeasuresItsText) {
    field->setKeyboardType(KeyboardType::DecimalPad);
    field->setReturnKeyType(ReturnKeyType::Done);
    field->setKeyboardAppearance(KeyboardAppearance::Dark);
    field->setAutocorrectionType(TextAutocorrectionType::No);
    field->setAutocapitalizationType(TextAutocapitalizationType::None);
    EXPECT_EQ(field->keyboardType(), KeyboardType::DecimalPad);
    EXPECT_EQ(field->returnKeyType(), ReturnKeyType::Done);
    EXPECT_EQ(field->keyboardAppearance(), KeyboardAppearance::Dark);
    EXPECT_EQ(field->autocorrectionType(), TextAutocorrectionType::No);
    EXPECT_EQ(field->autocapitalizationType(), TextAutocapitalizationType::None);

    // Sizes come from the laid-out text: a wider text, a wider field; narrow
    // letters take less room than wide ones of the same count.
    field->setText("iiii");
    // A zero size sets no limit here, so the result is the text's natural size.
    gfx::Size narrow = field->sizeThatFits({0, 0});
    field->setText("MMMM");
    gfx::Size wide = field->sizeThatFits({0, 0});
    EXPECT_GT(wide.width, narrow.width + 10);
    // The field adds 14 points to the line height after rounding it up to a whole point.
    EXPECT_EQ(wide.height, std::ceil(field->font().lineHeight()) + 14);
    // A right view and the clear button take room from the text.
    double plain = field->textRectForBounds(field->bounds()).width();
    field->setRightView(base::make<View>(gfx::Rect{0, 0, 30, 30}));
    field->setRightViewMode(TextFieldViewMode::Always);
    field->setClearButtonMode(TextFieldViewMode::Always);
    field->layoutIfNeeded();
    // The view sits against the right edge, 300 - 30 = 270, and is centred in the height, (34 -
    // 30) / 2 = 2.
    EXPECT_EQ(field->rightView()->frame(), (gfx::Rect{270, 2, 30, 30}));
    EXPECT_NEAR(field->textRectForBounds(field->bounds()).width(),
                plain - 30 - TextField::ClearButtonSize - 4 + 7, 1e-9);
}

TEST_F(TextFieldTest, ShrinksLongTextDownToTheMinimumFontSize) {
    // Taken before any shrinking, as the height that later carets are compared with.
    const double line = field->font().lineHeight();
    field->setText("A text far too long for the field it is typed into, by a lot");
    field->becomeFirstResponder();
    // Without shrinking the caret is a full line tall, the text scrolled to it.
    EXPECT_NEAR(field->caretRect()->height(), line, 0.5);
    gfx::Rect textRect = field->editingRectForBounds(field->bounds());
    // The caret is at the end of a text wider than the field. It lies inside the editing area only
    // because the text has been scrolled.
    EXPECT_LE(field->caretRect()->maxX(), textRect.maxX() + 1e-9);

    field->setAdjustsFontSizeToFitWidth(true);
    field->setMinimumFontSize(6);
    double shrunk = field->caretRect()->height();
    EXPECT_LT(shrunk, line * 0.75);
    field->setMinimumFontSize(14);
    // The minimum of 14 stops the shrinking early, and the caret scales with the font from 17 to
    // 14 points.
    EXPECT_NEAR(field->caretRect()->height(), line * 14 / 17, 1.0);
    EXPECT_GT(field->caretRect()->height(), shrunk);
}

TEST_F(TextFieldTest, TypedTextTakesTheAttributesWhereItLands) {
    gfx::AttributedText styled(
        "ab", gfx::TextAttributes::of(gfx::Font::boldSystemFont(17), gfx::Color::systemRed()));
    field->setAttributedText(styled);
    field->becomeFirstResponder();
    type(*window, "c");
    auto text = gfx::AttributedText::fromAttributedString(field->attributedText());
    EXPECT_EQ(text.string(), "abc");
    // Index 2 is the typed "c", which takes the colour and font of the text before the caret.
    EXPECT_EQ(text.attributesAt(2).color, gfx::Color::systemRed());
    EXPECT_TRUE(text.attributesAt(2).font->isBold());
    // Plain text takes the field's own font and colour.
    field->setText("plain");
    text = gfx::AttributedText::fromAttributedString(field->attributedText());
    EXPECT_EQ(text.attributesAt(0).color, field->textColor());
    // Setting plain text also drops the attributed state, so the red and bold do not leak into it.
    EXPECT_FALSE(field->hasAttributedText());
}

namespace {

// A display-only field, as a picker's value shows.
class CaretlessField : public TextField {
  public:
    bool showsCaret() const override { return false; }
    bool allowsSelection() const override { return false; }
};

}  // namespace

TEST_F(TextFieldTest, AFieldCanHideItsCaretAndRefuseSelection) {
    auto caretless = base::make<CaretlessField>();
    caretless->setFrame({20, 200, 300, 34});
    caretless->setText("March 4");
    window->addSubview(caretless);
    // Hiding the caret does not prevent editing: the field still becomes first responder, which
    // the key press below depends on.
    ASSERT_TRUE(caretless->becomeFirstResponder());
    EXPECT_TRUE(caretless->isEditing());
    EXPECT_FALSE(caretless->caretRect().has_value());

    caretless->setSelectedRange({0, 5});
    // The requested five units are reduced to an empty range, so code cannot select either.
    EXPECT_EQ(caretless->selectedRange().length, 0);
    press(*window, commandKey("a"));
    EXPECT_EQ(caretless->selectedRange().length, 0);
    EXPECT_FALSE(caretless->canPerformAction(EditingActionSelectAll, nullptr));
}
