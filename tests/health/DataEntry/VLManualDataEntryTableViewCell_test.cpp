/*
 * Drives a manual entry cell through key presses, deletions, locale changes and a picker, and
 * checks the text it keeps, what it reports to its delegate and where it places its views. The
 * fixture owns one window and one recorder per test. Most tests take a cell from makeCell, already
 * in that window and asked to edit, and feed it through typeKeys. The current locale is shared by
 * the whole process, so a case sets it before making its cell and TearDown puts en_US back.
 */
#include "DataEntry/VLManualDataEntryTableViewCell.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Locale.h"
#include "base/Make.h"
#include "healthui/PVCaretOptionalTextField.h"
#include "ui/text/Label.h"
#include "ui/views/Screen.h"
#include "ui/views/TraitCollection.h"
#include "ui/views/Window.h"

namespace {

std::shared_ptr<ui::Window> makeWindow() {
    auto screen = std::make_shared<ui::Screen>(*ui::Screen::deviceNamed("390x844"));
    auto window = base::make<ui::Window>(screen);
    window->makeKeyAndVisible();
    return window;
}

class Recorder : public VLManualDataEntryTableViewCellDelegate {
  public:
    void manualDataEntryTableViewCell(VLManualDataEntryTableViewCell&,
                                      const std::string& value) override {
        values.push_back(value);
    }
    std::vector<std::string> values;
};

class ManualDataEntryCellTest : public ::testing::Test {
  protected:
    // Runs even when an ASSERT ends a test early, so a German or Arabic locale can't carry over
    // into the next test.
    void TearDown() override { base::Locale::setCurrent(base::Locale("en_US")); }

    // A cell in a window, editing.
    std::shared_ptr<VLManualDataEntryTableViewCell> makeCell(VLManualDataEntryType type,
                                                             const std::string& unit = "") {
        auto cell = base::make<VLManualDataEntryTableViewCell>("Weight", unit, type);
        cell->setFrame({0, 100, 390, 44});
        window->addSubview(cell);
        cell->setDelegate(recorder);
        cell->beginEditing();
        return cell;
    }
    // Each piece as one keystroke, as the window's keys arrive.
    static void typeKeys(VLManualDataEntryTableViewCell& cell,
                         const std::vector<std::string>& keys) {
        // A key of several characters goes in as a single insertion, much like a paste: ".2.3" is
        // one edit and must give one report.
        for (const std::string& key : keys)
            cell.valueField()->insertText(key);
    }

    std::shared_ptr<ui::Window> window = makeWindow();
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST_F(ManualDataEntryCellTest, TypedTextIsCleanedKeystrokeByKeystroke) {
    struct Case {
        const char* name;
        const char* locale;
        VLManualDataEntryType type;
        std::vector<std::string> keys;
        std::string shown;
    };
    // Each result is the text after the last key. With "1" then ".2.3", everything from the second
    // separator on is dropped, which leaves 1.2. An integer field cuts the fraction instead of
    // rounding, so 12.7 becomes 12 and not 13, and a lone separator leaves just 0. In German the
    // point is refused as a letter would be.
    const std::vector<Case> cases = {
        {"leading separator", "en_US", VLManualDataEntryTypeDecimal, {"."}, "0."},
        {"second separator", "en_US", VLManualDataEntryTypeDecimal, {"1", ".2.3"}, "1.2"},
        {"separator typed twice", "en_US", VLManualDataEntryTypeDecimal, {"1", ".", "."}, "1."},
        {"letter", "en_US", VLManualDataEntryTypeDecimal, {"4", "x"}, "4"},
        {"negative kept", "en_US", VLManualDataEntryTypeInteger, {"-3"}, "-3"},
        {"integer pasted fraction", "en_US", VLManualDataEntryTypeInteger, {"12.7"}, "12"},
        {"integer separator", "en_US", VLManualDataEntryTypeInteger, {"."}, "0"},
        {"decimal comma", "de_DE", VLManualDataEntryTypeDecimal, {"1", ",", "5"}, "1,5"},
        {"point is no separator in German", "de_DE", VLManualDataEntryTypeDecimal, {"1", "."}, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        base::Locale::setCurrent(base::Locale(c.locale));
        recorder->values.clear();
        auto cell = makeCell(c.type);
        typeKeys(*cell, c.keys);
        EXPECT_EQ(cell->value(), c.shown);
        // One report is due per key, even for a key that changes nothing: "4" then "x" gives two
        // reports, both 4. The assertion also guarantees a last element for back().
        ASSERT_EQ(recorder->values.size(), c.keys.size());
        EXPECT_EQ(recorder->values.back(), c.shown);
        cell->removeFromSuperview();
    }
}

// Deleting down to nothing is an edit like any other, so the delegate must hear the empty string.
// The next digit then starts a new number, 3 and not 753.
TEST_F(ManualDataEntryCellTest, AnEmptiedFieldStartsAgainAtTheNextKeystroke) {
    auto cell = makeCell(VLManualDataEntryTypeDecimal);
    typeKeys(*cell, {"7", "5"});
    cell->valueField()->deleteBackward();
    cell->valueField()->deleteBackward();
    EXPECT_EQ(cell->value(), "");
    EXPECT_EQ(recorder->values.back(), "");
    // An unreadable keystroke now leaves the field empty instead of bringing "75" back.
    typeKeys(*cell, {"x"});
    EXPECT_EQ(cell->value(), "");
    typeKeys(*cell, {"3"});
    EXPECT_EQ(cell->value(), "3");
}

// The locale changes while the field holds 1.5. The text must be gone once setCurrent returns,
// with no key in between, and the same cell must then accept 2,5 without being rebuilt.
TEST_F(ManualDataEntryCellTest, ALocaleChangeClearsTheFieldAndReadsTheNewSeparator) {
    auto cell = makeCell(VLManualDataEntryTypeDecimal);
    typeKeys(*cell, {"1", ".", "5"});
    base::Locale::setCurrent(base::Locale("de_DE"));
    EXPECT_EQ(cell->value(), "");
    typeKeys(*cell, {"2", ",", "5"});
    EXPECT_EQ(cell->value(), "2,5");
}

TEST_F(ManualDataEntryCellTest, ATypeZeroCellNeverEdits) {
    auto cell = makeCell(VLManualDataEntryTypeNone);
    EXPECT_FALSE(cell->valueField()->isEditing());
    EXPECT_FALSE(cell->valueField()->isFirstResponder());
}

// Builds the cell by hand instead of through makeCell, because the input view and the value are
// set before editing begins.
TEST_F(ManualDataEntryCellTest, APickerFieldShowsItsInputViewAndTakesNoTypedText) {
    auto picker = base::make<ui::View>(gfx::Rect{0, 0, 390, 216});
    auto cell = base::make<VLManualDataEntryTableViewCell>("Date", "", VLManualDataEntryTypePicker);
    cell->setFrame({0, 100, 390, 44});
    window->addSubview(cell);
    cell->setInputView(picker);
    cell->setValue("March 4, 2024");
    cell->beginEditing();

    auto field = std::dynamic_pointer_cast<healthui::PVCaretOptionalTextField>(cell->valueField());
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->isEditing());
    // The test never adds the picker to a view, so having a window shows that editing brought it
    // on screen.
    EXPECT_NE(picker->window(), nullptr);
    EXPECT_FALSE(field->caretRect().has_value());
    EXPECT_TRUE(field->adjustsFontSizeToFitWidth());
    // These calls go straight to the field, past the picker, and none may take effect: the value
    // stays whole and the requested selection of five characters ends up with length 0.
    field->insertText("x");
    field->deleteBackward();
    field->setSelectedRange({0, 5});
    EXPECT_EQ(cell->value(), "March 4, 2024");
    EXPECT_EQ(field->selectedRange().length, 0);

    cell->endEditing();
    EXPECT_FALSE(field->isEditing());
    EXPECT_FALSE(field->isUserInteractionEnabled());
}

TEST_F(ManualDataEntryCellTest, LayoutsFollowTheTextSizeAndTheWritingDirection) {
    struct Case {
        const char* name;
        const char* locale;
        bool accessibility;
        std::string unit;
        ui::TextAlignment alignment;
    };
    // Beside the name, the value is aligned towards its unit: right normally, left when mirrored.
    // In the accessibility layout it has its own line and is aligned to the side where reading
    // starts, so the expected sides swap.
    const std::vector<Case> cases = {
        {"regular", "en_US", false, "kg", ui::TextAlignment::Right},
        {"regular right to left", "ar_EG", false, "kg", ui::TextAlignment::Left},
        {"accessibility", "en_US", true, "", ui::TextAlignment::Left},
        {"accessibility right to left", "ar_EG", true, "", ui::TextAlignment::Right},
        {"accessibility with unit", "en_US", true, "kg", ui::TextAlignment::Left},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        base::Locale::setCurrent(base::Locale(c.locale));
        auto cell = base::make<VLManualDataEntryTableViewCell>("Body Mass", c.unit,
                                                               VLManualDataEntryTypeDecimal);
        const bool rtl = base::Locale::current().isRightToLeft();
        auto traits = ui::TraitCollection::withPreferredContentSizeCategory(
            c.accessibility ? ui::ContentSizeCategory::AccessibilityLarge
                            : ui::ContentSizeCategory::Large);
        if (rtl) {
            traits = ui::TraitCollection::traitCollectionWithTraitsFromCollections(
                {traits, ui::TraitCollection::withLayoutDirection(
                             ui::TraitEnvironmentLayoutDirection::RightToLeft)});
        }
        // The traits are set before the cell joins the window and layout is forced afterwards, so
        // the frames read below belong to this case.
        window->setOverrideTraitCollection(traits);
        cell->setFrame({0, 100, 390, c.accessibility ? 120.0 : 44.0});
        window->addSubview(cell);
        window->layoutIfNeeded();

        EXPECT_EQ(cell->usesLargeTextLayout(), c.accessibility);
        EXPECT_EQ(cell->valueField()->textAlignment(), c.alignment);
        const gfx::Rect name = cell->displayNameLabel()->frame();
        const gfx::Rect value = cell->valueField()->frame();
        const gfx::Rect unit = cell->unitLabel()->frame();
        const double width = cell->contentView()->bounds().width();
        if (c.accessibility) {
            EXPECT_GE(value.minY(), name.maxY());
            // Without a unit the value fills the line between two margins of 15, so a content
            // width of 390 would give 15 to 375 in either writing direction. With a unit it stops
            // 3 before it.
            EXPECT_NEAR(value.minX(), 15, 0.5);
            if (c.unit.empty())
                EXPECT_NEAR(value.maxX(), width - 15, 0.5);
            else
                EXPECT_NEAR(unit.minX() - value.maxX(), 3, 0.5);
        } else if (rtl) {
            // Mirrored: the name at the right, the unit at the left edge.
            EXPECT_NEAR(name.maxX(), width - 15, 0.5);
            EXPECT_NEAR(unit.minX(), 15, 0.5);
            EXPECT_NEAR(value.minX() - unit.maxX(), 3, 0.5);
        } else {
            EXPECT_NEAR(name.minX(), 15, 0.5);
            EXPECT_NEAR(unit.maxX(), width - 15, 0.5);
            EXPECT_NEAR(unit.minX() - value.maxX(), 3, 0.5);
        }
        cell->removeFromSuperview();
    }
}

}  // namespace
