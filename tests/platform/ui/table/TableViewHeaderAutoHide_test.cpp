// A table header view that hides automatically: out of sight on first
// showing, and never left half shown by a drag.

#include <gtest/gtest.h>

#include "TableTestSupport.h"
#include "input/InputTestSupport.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controllers/TableViewController.h"

namespace {

using input_test::Hand;
using table_test::DataSource;
using table_test::TableFixture;

constexpr double kHeaderHeight = 50;

class TableHeaderAutoHideTest : public TableFixture {
  protected:
    void showWithHeader(int rows, bool hides) {
        auto header = base::make<ui::View>();
        header->setFrame({0, 0, 390, kHeaderHeight});
        table->setTableHeaderView(header);
        table->setHidesTableHeaderViewAutomatically(hides);
        show(DataSource::rows(rows));
    }
    // Drags the content by dy points, holds still and lifts (no flick).
    void dragAndRest(double dy) {
        gfx::Point start{195, 400};
        Hand hand(*window, clock.clock(), {start});
        int steps = 20;
        for (int i = 1; i <= steps; ++i)
            hand.moveTo({{start.x, start.y + dy * i / steps}}, 0.016);
        for (int i = 0; i < 5; ++i)
            hand.moveTo({{start.x, start.y + dy}}, 0.05);
        hand.lift(0.01);
        advance(2);
    }
};

TEST_F(TableHeaderAutoHideTest, TheHeaderFirstShowsScrolledAwayWhenTheContentAllowsIt) {
    struct Case {
        const char* name;
        int rows;
        bool hides;
        double offset;
    };
    for (const Case& c : {Case{"on", 40, true, kHeaderHeight}, Case{"off", 40, false, 0},
                          Case{"content too short", 3, true, 0}}) {
        showWithHeader(c.rows, c.hides);
        EXPECT_EQ(table->contentOffset().y, c.offset) << c.name;
        EXPECT_EQ(table->tableHeaderView()->frame().minY(), 0) << c.name;
        EXPECT_EQ(visibleTexts().front(), "Row 0") << c.name;
        // Only on first showing: a reload leaves the offset alone.
        table->setContentOffset({0, 0});
        table->reloadData();
        layout();
        EXPECT_EQ(table->contentOffset().y, 0) << c.name;
        // A fresh table for the next case.
        table->removeFromSuperview();
        table = base::make<ui::TableView>(gfx::Rect{0, 0, 390, 844}, ui::TableViewStyle::Plain);
        table->setContentInsetAdjustmentBehavior(
            ui::ScrollViewContentInsetAdjustmentBehavior::Never);
        table->registerCellClass<table_test::CountedCell>("cell");
        window->addSubview(table);
    }
}

TEST_F(TableHeaderAutoHideTest, ADragNeverLeavesTheHeaderHalfShown) {
    showWithHeader(40, true);
    ASSERT_EQ(table->contentOffset().y, kHeaderHeight);
    // Pulled a little: it slides back out of sight; pulled most of the way: it shows.
    dragAndRest(20);
    EXPECT_EQ(table->contentOffset().y, kHeaderHeight);
    dragAndRest(40);
    EXPECT_EQ(table->contentOffset().y, 0);
    // Pushed a little from fully shown: it comes back fully.
    dragAndRest(-15);
    EXPECT_EQ(table->contentOffset().y, 0);
    // Resting beyond the header is left alone.
    dragAndRest(-120);
    EXPECT_GT(table->contentOffset().y, kHeaderHeight + 50);
}

TEST_F(TableHeaderAutoHideTest, WithTheSettingOffADragRestsWhereItEnds) {
    showWithHeader(40, false);
    dragAndRest(-20);
    double rest = table->contentOffset().y;
    EXPECT_GT(rest, 0);
    EXPECT_LT(rest, kHeaderHeight);
}

}  // namespace

namespace {

// A table screen that hides its header, for the navigation controller.
class HeaderScreen : public ui::TableViewController {
  public:
    HeaderScreen() : ui::TableViewController(ui::TableViewStyle::Plain) {}
    void viewDidLoad() override {
        ui::TableViewController::viewDidLoad();
        auto header = base::make<ui::View>();
        header->setFrame({0, 0, 390, kHeaderHeight});
        tableView()->setTableHeaderView(header);
        tableView()->setHidesTableHeaderViewAutomatically(true);
        tableView()->registerCellClass<table_test::CountedCell>("cell");
        tableView()->setDataSource(rows);
    }
    std::shared_ptr<DataSource> rows = std::make_shared<DataSource>(DataSource::rows(40));
};

}  // namespace

// Under a bar the header hides behind it, with the first row right below it.
TEST_F(TableHeaderAutoHideTest, UnderANavigationBarTheFirstRowShowsBelowTheBar) {
    table->removeFromSuperview();
    auto screen = base::make<HeaderScreen>();
    auto nav = base::make<ui::NavigationController>(screen);
    window->setRootViewController(nav);
    layout();
    advance(1);
    auto shown = screen->tableView();
    double top = shown->adjustedContentInset().top;
    EXPECT_GT(top, 0);
    EXPECT_EQ(shown->contentOffset().y, -top + kHeaderHeight);
}
