/*
 * Turns the wheels of a picker by finger, by tap and from code, and checks that they come to rest
 * exactly on a row and that the delegate hears only of the user's choices. The fixture's
 * constructor connects a two-component Source to a picker in a window, so each test starts laid
 * out with row 0 selected. Source appends each reported selection to a list, and its public counts
 * can be changed before a reload. Tests let the motion settle, then compare the wheel's offset
 * with the one the wheel itself gives for the selected row.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "containers/ContainersTestSupport.h"
#include "ui/controls/PickerView.h"
#include "ui/controls/PickerWheel.h"
#include "ui/text/Label.h"

namespace {

using containers_test::ContainersTest;

// Two components: 50 numbered rows and 3 coloured ones; records selections.
class Source final : public ui::PickerViewDataSource, public ui::PickerViewDelegate {
  public:
    // Both this count and rows0 can be changed by a test; the picker is reloaded afterwards to
    // take up the new value.
    int64_t numberOfComponentsInPickerView(ui::PickerView&) override { return components; }
    int64_t numberOfRowsInComponent(ui::PickerView&, int64_t component) override {
        return component == 0 ? rows0 : 3;
    }
    std::optional<std::string> titleForRow(ui::PickerView&,
                                           int64_t row,
                                           int64_t component) override {
        static const char* colours[] = {"Red", "Green", "Blue"};
        // colours is indexed directly, so row must be 0 to 2 here. That holds because component 1
        // is given exactly three rows; raising that count means adding names.
        return component == 0 ? "Row " + std::to_string(row) : colours[row];
    }
    // An empty result means the component has no width of its own and takes what the others leave.
    std::optional<double> widthForComponent(ui::PickerView&, int64_t component) override {
        if (component == 1)
            return 100.0;
        return std::nullopt;
    }
    void didSelectRow(ui::PickerView&, int64_t row, int64_t component) override {
        // Stored as component first, then row, the reverse of the parameter order. The tests read
        // .second as the row.
        selections.push_back({component, row});
    }
    int64_t components = 2;
    int64_t rows0 = 50;
    std::vector<std::pair<int64_t, int64_t>> selections;
};

class PickerViewTest : public ContainersTest {
  protected:
    // The members below are built before this body runs. Both source roles are set before the
    // first layout, so that layout already has rows and widths to work with.
    PickerViewTest() {
        picker->setDataSource(source);
        picker->setDelegate(source);
        window->addSubview(picker);
        window->layoutIfNeeded();
    }
    // The middle of the band, in window coordinates, over component 0.
    gfx::Point bandCentre() const {
        // Takes the midpoint of the bounds, not half the size, so the point stays right when the
        // bounds do not start at zero, as can happen in scrolled content.
        auto wheel = picker->wheelForComponent(0);
        return wheel->convertPointToView({wheel->bounds().midX(), wheel->bounds().midY()}, nullptr);
    }
    // Asks the wheel for the expected offset, so the tests need not know how rows are placed in
    // its content.
    double offsetOfRow(int64_t row) const {
        return picker->wheelForComponent(0)->contentOffsetForRow(row).y;
    }

    std::shared_ptr<ui::Window> window = ui_test::makeWindow();
    // The picker starts 300 points down the window, which the drawing test has to add to positions
    // given in the picker's own coordinates.
    std::shared_ptr<ui::PickerView> picker =
        base::make<ui::PickerView>(gfx::Rect{0, 300, 390, ui::PickerView::DefaultHeight});
    std::shared_ptr<Source> source = std::make_shared<Source>();
};

TEST_F(PickerViewTest, LaysOutComponentsWithTheDelegatesWidths) {
    ASSERT_EQ(picker->numberOfComponents(), 2);
    EXPECT_EQ(picker->numberOfRowsInComponent(0), 50);
    EXPECT_EQ(picker->numberOfRowsInComponent(1), 3);
    // The free width goes to the component without a width of its own.
    double free = 390 - 2 * ui::PickerView::SideMargin - ui::PickerView::ComponentSpacing - 100;
    // What is left of 390 after a margin on each side, one gap between the two components and the
    // 100 points the delegate asked for.
    EXPECT_DOUBLE_EQ(picker->rowSizeForComponent(0).width, free);
    EXPECT_DOUBLE_EQ(picker->rowSizeForComponent(1).width, 100);
    EXPECT_DOUBLE_EQ(picker->rowSizeForComponent(1).height, ui::PickerView::DefaultRowHeight);
    EXPECT_DOUBLE_EQ(
        picker->wheelForComponent(1)->frame().minX(),
        picker->wheelForComponent(0)->frame().maxX() + ui::PickerView::ComponentSpacing);
    EXPECT_EQ(picker->selectedRowInComponent(0), 0);
    // A component that does not exist gives -1, which cannot be mistaken for a row.
    EXPECT_EQ(picker->selectedRowInComponent(5), -1);
}

// Row 10 leaves room on both sides: row 8 is two rows off and still on the drum, while rows 0 and
// 30 are 10 and 20 rows away and have no views.
TEST_F(PickerViewTest, RowsOnTheDrumShrinkAndFadeAwayFromTheBand) {
    picker->selectRow(10, 0, false);
    window->layoutIfNeeded();
    auto middle = std::dynamic_pointer_cast<ui::Label>(picker->viewForRow(10, 0));
    // A row given by title is shown in a label. The assertion stops the test before the pointer is
    // used.
    ASSERT_TRUE(middle);
    EXPECT_EQ(middle->text(), "Row 10");
    auto wheel = picker->wheelForComponent(0);
    gfx::Rect band = picker->selectionBandRect();
    gfx::Rect middleRect = wheel->rectForRow(10);
    EXPECT_NEAR(middleRect.midY(), band.midY(), 0.5);
    EXPECT_NEAR(middleRect.height(), ui::PickerView::DefaultRowHeight, 0.5);
    gfx::Rect above = wheel->rectForRow(8);
    EXPECT_LT(above.height(), middleRect.height());
    EXPECT_LT(picker->viewForRow(8, 0)->alpha(), middle->alpha());
    // Far rows have no views at all.
    EXPECT_EQ(picker->viewForRow(30, 0), nullptr);
    EXPECT_EQ(picker->viewForRow(0, 0), nullptr);
}

TEST_F(PickerViewTest, SnapsToARowAfterAFlingAndTellsTheDelegate) {
    gfx::Point start = bandCentre();
    auto f = finger(*window, {start.x, start.y + 60});
    f.moveBy(0, -120, 6, 0.01);  // quick upward flick: the wheel turns towards later rows
    f.lift(0.005);
    auto wheel = picker->wheelForComponent(0);
    EXPECT_TRUE(wheel->isDecelerating());
    settle();
    EXPECT_FALSE(wheel->isDecelerating());
    int64_t row = picker->selectedRowInComponent(0);
    EXPECT_GT(row, 4);  // it carried on well past where the finger left it
    // The wheel must stop on the row itself, not merely near it, hence the tiny tolerance.
    EXPECT_NEAR(wheel->contentOffset().y, offsetOfRow(row), 1e-6);
    // The rows passed on the way are not reported; the delegate gets one call, for the row at
    // rest.
    ASSERT_EQ(source->selections.size(), 1u);
    EXPECT_EQ(source->selections[0], std::make_pair(int64_t(0), row));
}

TEST_F(PickerViewTest, ASlowDragReleasedBetweenRowsSettlesOnTheNearest) {
    gfx::Point start = bandCentre();
    auto f = finger(*window, start);
    // 2.4 rows up, slowly, and a pause before lifting: no flick.
    f.moveBy(0, -2.4 * ui::PickerView::DefaultRowHeight, 20, 0.05);
    // This is the point where the drag already ended, so the finger simply holds still and loses
    // its speed. The wheel then goes back from 2.4 to row 2 instead of on to row 3.
    f.moveTo({start.x, start.y - 2.4 * ui::PickerView::DefaultRowHeight}, 0.3);
    f.lift(0.01);
    settle();
    EXPECT_EQ(picker->selectedRowInComponent(0), 2);
    EXPECT_NEAR(picker->wheelForComponent(0)->contentOffset().y, offsetOfRow(2), 1e-6);
    ASSERT_EQ(source->selections.size(), 1u);
}

TEST_F(PickerViewTest, AWheelCaughtMidTurnAndLetGoSnapsToARow) {
    gfx::Point start = bandCentre();
    auto f = finger(*window, {start.x, start.y + 60});
    f.moveBy(0, -120, 6, 0.01);
    f.lift(0.005);
    advance(0.1);
    auto wheel = picker->wheelForComponent(0);
    // Makes sure the wheel is still turning after 0.1 seconds; otherwise the tap below would not
    // be catching anything.
    ASSERT_TRUE(wheel->isDecelerating());
    testing_support::tap(*window, clock.clock(), start);
    settle();
    int64_t row = picker->selectedRowInComponent(0);
    EXPECT_NEAR(wheel->contentOffset().y, offsetOfRow(row), 1e-6);
    // The number of reports is left open here. What counts is that the last one agrees with the
    // row the wheel rests on.
    ASSERT_FALSE(source->selections.empty());
    EXPECT_EQ(source->selections.back().second, row);
}

TEST_F(PickerViewTest, TappingARowBelowTheBandTurnsToIt) {
    gfx::Point band = bandCentre();
    // Two rows of 32 points below the band's middle. With row 0 in the band, the tap lands on row
    // 2.
    testing_support::tap(*window, clock.clock(), {band.x, band.y + 2 * 32});
    settle();
    EXPECT_EQ(picker->selectedRowInComponent(0), 2);
    ASSERT_EQ(source->selections.size(), 1u);
    EXPECT_EQ(source->selections[0].second, 2);
}

TEST_F(PickerViewTest, SelectRowFromCodeDoesNotTellTheDelegate) {
    picker->selectRow(7, 0, true);
    // The selected row changes at once, while the wheel still has its animation ahead; the offset
    // is checked only after settling.
    EXPECT_EQ(picker->selectedRowInComponent(0), 7);
    settle();
    EXPECT_NEAR(picker->wheelForComponent(0)->contentOffset().y, offsetOfRow(7), 1e-6);
    picker->selectRow(99, 1, false);  // clamped
    // Component 1 has rows 0 to 2, so 99 ends up as 2.
    EXPECT_EQ(picker->selectedRowInComponent(1), 2);
    // Covers both calls above, the animated one and the immediate one.
    EXPECT_TRUE(source->selections.empty());
}

// Row 40 no longer exists once there are 10 rows, so the selection moves to the last one, 9,
// instead of going back to 0. A component that is dropped loses its wheel too.
TEST_F(PickerViewTest, ReloadKeepsTheSelectionWithinTheNewRows) {
    picker->selectRow(40, 0, false);
    source->rows0 = 10;
    picker->reloadAllComponents();
    EXPECT_EQ(picker->numberOfRowsInComponent(0), 10);
    EXPECT_EQ(picker->selectedRowInComponent(0), 9);
    source->components = 1;
    picker->reloadAllComponents();
    window->layoutIfNeeded();
    EXPECT_EQ(picker->numberOfComponents(), 1);
    EXPECT_EQ(picker->wheelForComponent(1), nullptr);
}

// Gives its own views for the rows and counts how many it had to make.
class ViewSource final : public ui::PickerViewDataSource, public ui::PickerViewDelegate {
  public:
    int64_t numberOfComponentsInPickerView(ui::PickerView&) override { return 1; }
    int64_t numberOfRowsInComponent(ui::PickerView&, int64_t) override { return 1000; }
    std::shared_ptr<ui::View> viewForRow(ui::PickerView&,
                                         int64_t row,
                                         int64_t,
                                         std::shared_ptr<ui::View> reusing) override {
        auto label = std::dynamic_pointer_cast<ui::Label>(reusing);
        // Nothing to reuse is a normal case and simply leads to a new label. A view that is passed
        // in must be a label, since this delegate makes no other kind.
        if (reusing) {
            EXPECT_TRUE(label) << "reusing a view this delegate did not make";
        }
        if (!label) {
            label = base::make<ui::Label>();
            ++made;
        }
        // Set for reused labels as well, because they still carry the text of the row they showed
        // before.
        label->setText("#" + std::to_string(row));
        return label;
    }
    int made = 0;
};

TEST_F(PickerViewTest, RowViewsFromTheDelegateAreReused) {
    auto views = std::make_shared<ViewSource>();
    picker->setDataSource(views);
    picker->setDelegate(views);
    window->layoutIfNeeded();
    // The number of views made for the first fill, used below as the baseline.
    int first = views->made;
    EXPECT_GT(first, 0);
    // Makes 50 jumps of ten rows each. If every jump made fresh views, the count would soon pass
    // the limit of eight more than the first fill.
    for (int64_t row = 10; row <= 500; row += 10) {
        picker->selectRow(row, 0, false);
        window->layoutIfNeeded();
    }
    auto shown = std::dynamic_pointer_cast<ui::Label>(picker->viewForRow(500, 0));
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->text(), "#500");
    EXPECT_LE(views->made, first + 8);
}

TEST_F(PickerViewTest, DrawsTheSelectionBand) {
    auto image = window->snapshot();
    gfx::Rect band = picker->selectionBandRect();
    // The band's fill at its right end (clear of the text), against the window's
    // background just above it.
    auto inside = ui_test::pixelAt(*image, band.maxX() - 10, 300 + band.midY());
    auto outside = ui_test::pixelAt(*image, band.maxX() - 10, 300 + band.minY() - 30);
    // Comparing one colour channel is enough to show that something is painted in the band.
    EXPECT_NE(inside.r, outside.r);
}

}  // namespace
