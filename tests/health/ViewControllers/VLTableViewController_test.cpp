// The section-based table screen: each table section asks its section object
// (rows, cells, titles, heights), selection goes through the section's
// answer, a section's completion deselects on the main queue, and reloading a
// section leaves the animation switch as it was. The spinner cell turns.

#include <gtest/gtest.h>

#include "ViewControllers/GeneralUIElements/VLSpinnerTableViewCell.h"
#include "ViewControllers/GeneralUIElements/VLTableViewController.h"
#include "ViewControllers/GeneralUIElements/VLVisualEffectView.h"
#include "base/Assert.h"
#include "base/Clock.h"
#include "base/Make.h"
#include "base/RunLoop.h"
#include "ui/lists/TableView.h"
#include "ui/lists/TableViewCell.h"
#include "ui/text/Label.h"
#include "ui/views/ActivityIndicatorView.h"
#include "ui/views/Screen.h"
#include "ui/views/Window.h"

namespace {

// These tests check that a table screen passes its table's questions on to one section object per
// table section, and they cover the base section, the spinner cell and the tinted blur view as
// well. TwoSectionScreen supplies factories that build two NamedSection objects, all writing to
// one shared log. The tests put the screen in a window, call its table methods directly and read
// the log and the table's selection. Work left on the main queue runs only when settle() is
// called.
struct Calls {
    std::vector<std::string> log;
};

// A section with fixed answers made from its name and row count, so a wrong section or row shows
// up in the cell text or the log.
class NamedSection : public VLTableViewSection {
  public:
    NamedSection(VLTableViewSectionDelegate* delegate,
                 int64_t section,
                 std::string name,
                 int64_t rows,
                 std::shared_ptr<Calls> calls)
        : VLTableViewSection(delegate, section),
          name_(std::move(name)),
          rows_(rows),
          calls_(std::move(calls)) {}

    int64_t numberOfRows() override { return rows_; }
    std::optional<std::string> titleForHeader() override { return name_; }
    std::shared_ptr<ui::TableViewCell> cellForRow(int64_t row, ui::TableView&) override {
        auto cell = base::make<ui::TableViewCell>();
        cell->textLabel()->setText(name_ + " " + std::to_string(row));
        return cell;
    }
    // Odd rows may not be selected; even rows ask to be deselected.
    std::optional<int64_t> willSelectRow(int64_t row) override {
        // Row 1 answers 2, and a row other than the one asked about counts as a refusal. Row 2
        // answers itself and may be selected.
        return row % 2 ? std::optional<int64_t>(row + 1) : row;
    }
    // Adds the cell's text to the entry when a cell was passed, so the log also proves that the
    // right cell came along. The completion is called at once, before this returns, which lets the
    // test see that the deselection itself still waits.
    void didSelectRow(int64_t row,
                      const std::shared_ptr<ui::TableViewCell>& cell,
                      SelectionCompletion completion) override {
        calls_->log.push_back(name_ + " selected " + std::to_string(row) +
                              (cell ? " " + cell->textLabel()->text() : std::string()));
        completion(true, false);
    }
    void viewWillAppear(bool) override { calls_->log.push_back(name_ + " appears"); }

  private:
    std::string name_;
    int64_t rows_;
    std::shared_ptr<Calls> calls_;
};

class TwoSectionScreen : public VLTableViewController {
  public:
    std::shared_ptr<Calls> calls = std::make_shared<Calls>();
    // The order of the factories is the order of the table sections: "first" becomes section 0 and
    // "second" section 1. The factories hold the shared log and not the screen, so they do not
    // depend on the screen staying alive.
    std::vector<SectionFactory> tableViewSectionClasses() const override {
        auto c = calls;
        return {[c](VLTableViewSectionDelegate* d, int64_t s) {
                    return std::make_unique<NamedSection>(d, s, "first", 2, c);
                },
                [c](VLTableViewSectionDelegate* d, int64_t s) {
                    return std::make_unique<NamedSection>(d, s, "second", 3, c);
                }};
    }
};

class TableBasesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto screen = std::make_shared<ui::Screen>(*ui::Screen::deviceNamed("390x844"));
        window = base::make<ui::Window>(screen);
        window->makeKeyAndVisible();
    }
    // Runs the queued work after moving the clock, but does no layout; a test that needs frames
    // asks for layout itself.
    void settle() {
        clock->advance(1);
        base::RunLoop::main().runUntilIdle();
    }
    base::ScopedManualClock clock;
    std::shared_ptr<ui::Window> window;
};

TEST_F(TableBasesTest, SectionsAnswerForTheirTableSections) {
    auto screen = base::make<TwoSectionScreen>();
    window->setRootViewController(screen);
    settle();
    auto table = screen->tableView();
    ASSERT_EQ(screen->tableSections().size(), 2u);
    EXPECT_EQ(screen->tableSections()[1]->section(), 1);
    EXPECT_EQ(table->numberOfSections(), 2);
    EXPECT_EQ(table->numberOfRowsInSection(1), 3);
    EXPECT_EQ(screen->titleForHeaderInSection(*table, 1), std::optional<std::string>("second"));
    // NamedSection gives no height of its own, so this is the default answer of the base section.
    EXPECT_EQ(screen->heightForRowAtIndexPath(*table, {1, 0}), ui::TableViewAutomaticDimension);
    // Both sections hear of the appearance once, in section order.
    EXPECT_EQ(screen->calls->log, (std::vector<std::string>{"first appears", "second appears"}));

    // Row 1 answers another row: refused. Row 2 is selected, then deselected on the main queue.
    EXPECT_FALSE(screen->willSelectRowAtIndexPath(*table, {1, 1}));
    EXPECT_EQ(screen->willSelectRowAtIndexPath(*table, {1, 2}), ui::IndexPath(1, 2));
    // The selection is made in the table by hand and the screen is told separately in the next
    // line, because selecting a row by code does not notify the delegate.
    table->selectRowAtIndexPath(ui::IndexPath(1, 2), false, ui::TableViewScrollPosition::None);
    screen->didSelectRowAtIndexPath(*table, {1, 2});
    EXPECT_EQ(screen->calls->log.back(), "second selected 2 second 2");
    // The section has already called its completion, yet the row is still selected. The
    // deselection sits on the main queue until settle() runs it.
    EXPECT_TRUE(table->indexPathForSelectedRow());
    settle();
    EXPECT_FALSE(table->indexPathForSelectedRow());

    // Reloading one section keeps the animation switch.
    ASSERT_TRUE(ui::View::areAnimationsEnabled());
    screen->tableSections()[0]->reloadAnimated(false);
    EXPECT_TRUE(ui::View::areAnimationsEnabled());
}

TEST_F(TableBasesTest, TheBaseSectionMustBeSubclassedForCells) {
    // A bare section without a delegate has no rows and allows any selection, but asking it for a
    // cell is an assertion failure, since only a subclass can know which cell to make.
    VLTableViewSection section(nullptr, 0);
    ui::TableView table;
    EXPECT_THROW(section.cellForRow(0, table), base::AssertionFailure);
    EXPECT_EQ(section.numberOfRows(), 0);
    EXPECT_EQ(section.willSelectRow(4), std::optional<int64_t>(4));
}

TEST_F(TableBasesTest, TheSpinnerCellTurnsInItsMiddleAndTheTintViewFillsTheBlur) {
    auto cell = base::make<VLSpinnerTableViewCell>();
    EXPECT_EQ(cell->reuseIdentifier(),
              std::optional<std::string>("VLSpinnerTableViewCellIdentifier"));
    cell->setFrame({0, 0, 320, 60});
    cell->layoutIfNeeded();
    EXPECT_TRUE(cell->spinner()->isAnimating());
    EXPECT_DOUBLE_EQ(cell->spinner()->frame().midX(), cell->contentView()->bounds().midX());
    // Stopped by hand to stand for a cell whose spinner no longer turns. prepareForReuse has to
    // start it again, or the cell would come back with a still spinner.
    cell->spinner()->stopAnimating();
    cell->prepareForReuse();
    EXPECT_TRUE(cell->spinner()->isAnimating());

    auto blur = VLVisualEffectView::ultraLightTintView();
    blur->setFrame({0, 0, 100, 40});
    blur->layoutIfNeeded();
    EXPECT_EQ(blur->tintView()->superview(), blur->contentView());
    ASSERT_TRUE(blur->tintView()->backgroundColor());
    const gfx::Color tint = *blur->tintView()->backgroundColor();
    // false asks for the light appearance, which is white at 0.82. In the dark appearance the
    // colour turns dark while the same 0.82 of opacity stays.
    EXPECT_EQ(tint.resolved(false), gfx::Color::fromWhite(1, 0.82));
    // Dark in the dark appearance, as translucent.
    EXPECT_LT(tint.resolved(true).redComponent(), 0.2);
    EXPECT_DOUBLE_EQ(tint.resolved(true).alphaComponent(), 0.82);
}

}  // namespace
