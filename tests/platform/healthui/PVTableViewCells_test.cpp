/*
 * Exercises table cells, a header view and text helpers without a running app. The switch cell
 * sits in a real window and is operated by simulated touches, so a tap travels through hit testing
 * and the control to the cell's delegate. The remaining tests build their object directly and
 * inspect its labels, layout or returned text.
 */
#include <gtest/gtest.h>

#include "base/Clock.h"
#include "base/Logger.h"
#include "base/Make.h"
#include "healthui/PVCharacteristicFormatting.h"
#include "healthui/PVErrorTableViewCell.h"
#include "healthui/PVSwitchTableViewCell.h"
#include "healthui/PVTitledIconHeaderView.h"
#include "platform/ui/support/UiTestSupport.h"
#include "support/Finger.h"

namespace healthui {
namespace {

// Notes each reported value before running the optional hook, so the record is complete even if
// the hook destroys the cell.
struct Recorder : PVSwitchTableViewCellDelegate {
    std::vector<bool> values;
    std::function<void()> onChange;
    void switchCellValueChanged(PVSwitchTableViewCell&, bool value) override {
        values.push_back(value);
        if (onChange)
            onChange();
    }
};

class PVSwitchTableViewCellTest : public ::testing::Test {
  protected:
    // Declared first, so the manual clock is in place before the window and cell exist and is
    // removed after them.
    base::ScopedManualClock clock;
    std::shared_ptr<ui::Window> window = ui_test::makeWindow();
    std::shared_ptr<PVSwitchTableViewCell> cell =
        base::make<PVSwitchTableViewCell>(ui::TableViewCellStyle::Default, "sharing");
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();

    void SetUp() override {
        cell->setFrame({0, 100, 390, 44});
        cell->setDelegate(recorder);
        window->addSubview(cell);
        window->layoutIfNeeded();
    }
    // Converts the switch's centre to window coordinates, because the touch is delivered to the
    // window. The cell must already be laid out, which SetUp takes care of.
    void tapSwitch() {
        auto& control = *cell->switchControl();
        const gfx::Point centre =
            control.convertPointToView(control.bounds().center(), window.get());
        testing_support::Finger(*window, centre).lift();
    }
};

TEST_F(PVSwitchTableViewCellTest, ShowsTextAndSwitchAndReportsOnlyTheUsersToggles) {
    cell->setDisplayText("Step counter");
    window->layoutIfNeeded();
    EXPECT_EQ(cell->displayText(), "Step counter");
    EXPECT_EQ(cell->accessoryView(), cell->switchControl());
    EXPECT_EQ(cell->reuseIdentifier(), "sharing");

    // Setting the value in code changes the state without telling the delegate.
    cell->setOn(true);
    EXPECT_TRUE(cell->isOn());
    EXPECT_TRUE(recorder->values.empty());

    tapSwitch();
    tapSwitch();
    // The switch was on before the taps, so the first one reports false and the second true.
    EXPECT_EQ(recorder->values, (std::vector<bool>{false, true}));
    EXPECT_TRUE(cell->isOn());

    cell->setEnabled(false);
    tapSwitch();
    EXPECT_EQ(recorder->values.size(), 2u);
    EXPECT_TRUE(cell->isOn());
}

TEST_F(PVSwitchTableViewCellTest, ADelegateMayDropTheCellWhileAnswering) {
    std::weak_ptr<PVSwitchTableViewCell> weak = cell;
    // Leaving the window and resetting the fixture's pointer gives up both owners while the cell
    // is still in its callback. The cell has to survive until that call returns and be freed
    // afterwards, as the expired weak pointer shows.
    recorder->onChange = [this] {
        cell->removeFromSuperview();
        cell.reset();
    };
    tapSwitch();
    EXPECT_EQ(recorder->values, (std::vector<bool>{true}));
    EXPECT_TRUE(weak.expired());
}

TEST_F(PVSwitchTableViewCellTest, AGoneDelegateIsNotCalled) {
    // The cell does not own its delegate. With the recorder gone, the tap still flips the switch
    // and nobody is told.
    recorder.reset();
    tapSwitch();
    EXPECT_TRUE(cell->isOn());
}

TEST(PVErrorTableViewCell, NamesTheScreenOnTheRowAndInTheLog) {
    std::vector<std::string> lines;
    // The sink goes in before the cell is built because construction itself writes the log line.
    // It is removed right after, since it points at a local vector.
    base::Logger::setSink(
        [](void* context, const std::string& line) {
            static_cast<std::vector<std::string>*>(context)->push_back(line);
        },
        &lines);
    auto cell = base::make<PVErrorTableViewCell>("SourcesScreen");
    base::Logger::setSink(nullptr, nullptr);
    EXPECT_EQ(cell->textLabel()->text(), "SourcesScreen");
    EXPECT_EQ(cell->selectionStyle(), ui::TableViewCellSelectionStyle::None);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("SourcesScreen"), std::string::npos);
}

}  // namespace
}  // namespace healthui

namespace healthui {

TEST(PVTitledIconHeaderView, GlyphAboveATitleThatWrapsAndSetsTheHeight) {
    auto header = base::make<PVTitledIconHeaderView>("Date of Birth",
                                                     PVTitledIconHeaderView::sharingGlyphImage());
    gfx::Size oneLine = header->sizeThatFits({390, 0});
    // Three words of twelve wide letters exceed one line, and the spaces give the label places to
    // break.
    header->titleLabel()->setText(std::string(12, 'W') + " " + std::string(12, 'W') + " " +
                                  std::string(12, 'W'));
    gfx::Size wrapped = header->sizeThatFits({390, 0});
    EXPECT_EQ(oneLine.width, 390);
    EXPECT_GT(wrapped.height, oneLine.height);

    header->setFrame({0, 0, 390, wrapped.height});
    header->layoutIfNeeded();
    gfx::Rect icon = header->iconView()->frame();
    gfx::Rect title = header->titleLabel()->frame();
    // Half of the 390 width is 195, so the icon is centred.
    EXPECT_DOUBLE_EQ(icon.center().x, 195);
    EXPECT_GT(title.minY(), icon.maxY());
    EXPECT_LE(title.maxY(), wrapped.height);
    EXPECT_EQ(header->titleLabel()->textAlignment(), ui::TextAlignment::Center);
}

TEST(PVCharacteristicFormatting, WheelchairNamesAndTheDefaultBirthday) {
    EXPECT_EQ(PVWheelchairUseDisplayName(0), "Not Set");
    EXPECT_EQ(PVWheelchairUseDisplayName(1), "No");
    EXPECT_EQ(PVWheelchairUseDisplayName(2), "Yes");
    // A value outside the known range falls back to the same text as 0.
    EXPECT_EQ(PVWheelchairUseDisplayName(7), "Not Set");

    base::ScopedManualClock clock;
    // The default year is 30 before the current one (2026 − 30 = 1996). The late December date
    // shows that month and day are fixed at 1 January and not taken from today.
    clock.clock().setNow(*base::Date::fromISO8601("2026-12-27T12:00:00Z"));
    base::DateComponents birthday = PVUIDefaultGregorianBirthday();
    EXPECT_EQ(birthday.year(), 1996);
    EXPECT_EQ(birthday.month(), 1);
    EXPECT_EQ(birthday.day(), 1);
}

}  // namespace healthui
