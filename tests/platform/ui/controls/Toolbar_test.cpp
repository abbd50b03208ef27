// The toolbar: where its items go, the views it makes and remakes, and the
// hooks items and subclasses have.
#include <gtest/gtest.h>

#include "base/Make.h"
#include "support/Finger.h"
#include "support/UiTestSupport.h"
#include "ui/controls/BarButtonItem.h"
#include "ui/controls/Button.h"
#include "ui/controls/Toolbar.h"

using namespace ui;
using testing_support::Finger;
using ui_test::makeWindow;

namespace {

// An item that marks the views made for it, as an item with an overlay does.
class MarkingItem : public BarButtonItem {
  public:
    using BarButtonItem::BarButtonItem;
    // Goes up once for each view made, which lets a test tell a view made again from one that was
    // kept.
    int made = 0;
    void didMakeView(View& view) override {
        ++made;
        auto mark = base::make<View>();
        // The tag is how a test finds the mark again through viewWithTag.
        mark->setTag(77);
        view.addSubview(mark);
    }
};

// googletest builds a new fixture for each test, so the count of views made starts at zero every
// time.
struct ToolbarFixture : ::testing::Test {
    std::shared_ptr<Window> window = makeWindow();
    std::shared_ptr<Toolbar> toolbar = base::make<Toolbar>(gfx::Rect{0, 100, 390, 50});
    std::shared_ptr<MarkingItem> share = std::make_shared<MarkingItem>(BarButtonSystemItem::Action);
    std::shared_ptr<BarButtonItem> space =
        std::make_shared<BarButtonItem>(BarButtonSystemItem::FlexibleSpace);
    std::shared_ptr<BarButtonItem> edit =
        std::make_shared<BarButtonItem>("Edit", BarButtonItemStyle::Plain);
    std::shared_ptr<BarButtonItem> trash =
        std::make_shared<BarButtonItem>(BarButtonSystemItem::Trash);

    // Fixes the indexes the tests use: 0 share, 2 edit and 4 trash, with the same space item at 1
    // and 3.
    void SetUp() override {
        window->addSubview(toolbar);
        toolbar->setItems({share, space, edit, space, trash});
        window->layoutIfNeeded();
    }
    // Gives the frame in the toolbar's coordinates. Valid for 0, 2 and 4 only: a space has no
    // view, and the null pointer would be dereferenced.
    gfx::Rect frameOf(size_t index) { return toolbar->viewForItemAtIndex(index)->frame(); }
};

}  // namespace

TEST_F(ToolbarFixture, FlexibleSpacesCentreTheMiddleItemBetweenTheEnds) {
    EXPECT_EQ(toolbar->viewForItemAtIndex(1), nullptr);
    EXPECT_DOUBLE_EQ(frameOf(0).minX(), Toolbar::EdgePadding);
    EXPECT_DOUBLE_EQ(frameOf(4).maxX(), 390 - Toolbar::EdgePadding);
    // One space item used twice shares the free width in two equal parts.
    EXPECT_NEAR(frameOf(2).minX() - frameOf(0).maxX(), frameOf(4).minX() - frameOf(2).maxX(), 1e-9);
    EXPECT_DOUBLE_EQ(frameOf(2).midY(), 25);
    // The width asked for is kept and the height is the default, whatever the toolbar's present
    // frame.
    EXPECT_EQ(toolbar->sizeThatFits({200, 0}), (gfx::Size{200, Toolbar::DefaultHeight}));

    toolbar->setSemanticContentAttribute(SemanticContentAttribute::ForceRightToLeft);
    toolbar->setNeedsLayout();
    window->layoutIfNeeded();
    // Indexes follow the items and not the screen, so item 0 is now at the right end.
    EXPECT_DOUBLE_EQ(frameOf(0).maxX(), 390 - Toolbar::EdgePadding);
    EXPECT_DOUBLE_EQ(frameOf(4).minX(), Toolbar::EdgePadding);
}

TEST_F(ToolbarFixture, ItemsAdjustTheirViewsAndAChangeMakesThemAgain) {
    EXPECT_EQ(share->made, 1);
    // Holding the old view keeps it alive, so the comparison and the superview check below are
    // made on a real object.
    auto first = toolbar->viewForItemAtIndex(0);
    EXPECT_NE(first->viewWithTag(77), nullptr);

    share->setEnabled(false);
    // The view is made again within the setter, with no layout pass in between.
    EXPECT_EQ(share->made, 2);
    auto second = toolbar->viewForItemAtIndex(0);
    EXPECT_NE(second, first);
    EXPECT_EQ(first->superview(), nullptr);
    EXPECT_NE(second->viewWithTag(77), nullptr);
    EXPECT_FALSE(std::dynamic_pointer_cast<Button>(second)->isEnabled());

    // A disabled item takes its own title colour.
    edit->setDisabledTitleColor(gfx::Color::systemGreen());
    edit->setEnabled(false);
    // Fetched after both changes, as a button taken earlier would be one that has since been
    // replaced.
    auto button = std::dynamic_pointer_cast<Button>(toolbar->viewForItemAtIndex(2));
    EXPECT_EQ(button->titleColorForState(ControlStateDisabled), gfx::Color::systemGreen());
    EXPECT_FALSE(button->isEnabled());
}

TEST_F(ToolbarFixture, ATapRunsTheItemsActionOnlyWhileEnabled) {
    int taps = 0;
    trash->setAction([&](BarButtonItem&) { ++taps; });
    // Works out the point anew at each call, since disabling the item replaces its view. The
    // result is in window coordinates, which Finger needs.
    auto centre = [&] {
        gfx::Rect r = toolbar->convertRectToView(frameOf(4), nullptr);
        return gfx::Point{r.midX(), r.midY()};
    };
    Finger(*window, centre()).lift();
    EXPECT_EQ(taps, 1);
    trash->setEnabled(false);
    Finger(*window, centre()).lift();
    EXPECT_EQ(taps, 1);
}

TEST_F(ToolbarFixture, DrawsTheBarWithAHairlineAtTheTop) {
    toolbar->setBarTintColor(gfx::Color::white());
    // With no items, the sampled points show the bar alone.
    toolbar->setItems({});
    auto image = toolbar->snapshotImage(3);
    EXPECT_TRUE(ui_test::isColor(ui_test::pixelAt(*image, 100, 25), 255, 255, 255));
    // At scale 3 a height of 0.1 points is 0.3 pixels, inside the topmost row, where the hairline
    // is.
    auto line = ui_test::pixelAt(*image, 100, 0.1);
    EXPECT_LT(line.r, 250);
}
