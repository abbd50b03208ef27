// A data source's row: dimmed with a second line while inactive, and a
// checkmark column while editing.
#include <gtest/gtest.h>

#include "ViewControllers/HealthData/VLDataProviderTableViewCell.h"
#include "base/Bundle.h"
#include "base/Clock.h"
#include "base/Make.h"
#include "gfx/ImageContext.h"
#include "platform/ui/support/UiTestSupport.h"
#include "support/TempDir.h"
#include "ui/controls/Button.h"
#include "ui/text/Label.h"
#include "ui/views/ImageView.h"

namespace {

// Rows are sized by their own heightThatFits at a width of 390 and laid out in a real window, so
// the tests can compare frames. The resource path is set for the length of each test.
class VLDataProviderTableViewCellTest : public ::testing::Test {
  protected:
    VLDataProviderTableViewCellTest() {
        base::Bundle::setMainResourcePath(testing_support::sourceDir() / "health" / "Resources");
    }
    ~VLDataProviderTableViewCellTest() override { base::Bundle::setMainResourcePath({}); }

    std::shared_ptr<VLDataProviderTableViewCell> row(bool active) {
        auto cell =
            base::make<VLDataProviderTableViewCell>(ui::TableViewCellStyle::Subtitle, "provider");
        cell->setDisplayName("Wrist Watch");
        cell->setIconImage(gfx::ImageContext::render({29, 29}, 0, true, [](gfx::Context&) {}));
        // The active state has to be set before the height is measured, because an inactive row is
        // taller by its second line.
        cell->setActive(active);
        cell->setFrame({0, 0, 390, cell->heightThatFits(390)});
        window->addSubview(cell);
        cell->layoutIfNeeded();
        return cell;
    }

    // Declared before the window, so the manual clock is in place when the window is made and
    // outlives it.
    base::ScopedManualClock clock;
    std::shared_ptr<ui::Window> window = ui_test::makeWindow();
};

TEST_F(VLDataProviderTableViewCellTest, AnInactiveSourceIsDimmedWithItsLineUnderTheName) {
    auto active = row(true);
    auto inactive = row(false);
    const double line = inactive->inactiveLabel()->frame().height();
    // With a height of 0 the comparison of the two row heights below would hold without a second
    // line.
    ASSERT_GT(line, 0);
    EXPECT_TRUE(active->inactiveLabel()->isHidden());
    EXPECT_FALSE(inactive->inactiveLabel()->isHidden());
    EXPECT_EQ(inactive->inactiveLabel()->text(), "Inactive");
    EXPECT_DOUBLE_EQ(inactive->frame().height(), active->frame().height() + line);
    EXPECT_DOUBLE_EQ(inactive->inactiveLabel()->frame().y(), inactive->textLabel()->frame().maxY());
    EXPECT_EQ(inactive->textLabel()->textColor(), VLDataProviderTableViewCell::inactiveColor());
    EXPECT_EQ(inactive->iconSize(), gfx::Size(29, 29));
}

TEST_F(VLDataProviderTableViewCellTest, EditingOpensACheckmarkColumnTickedForActiveSources) {
    for (bool active : {true, false}) {
        auto cell = row(active);
        // Taken before editing starts, to show that the checkmark column pushes the icon along.
        const double iconX = cell->imageView()->frame().x();
        cell->setEditing(true, false);
        cell->layoutIfNeeded();
        EXPECT_GT(cell->checkmarkColumnWidth(), 0);
        EXPECT_EQ(cell->checkmarkButton()->isSelected(), active);
        EXPECT_GT(cell->imageView()->frame().x(), iconX);
        // Leaving editing has to close the column again, down to a width of exactly 0.
        cell->setEditing(false, false);
        cell->layoutIfNeeded();
        EXPECT_EQ(cell->checkmarkColumnWidth(), 0);
    }
    // A row that was never given an image reports an empty icon size.
    auto bare =
        base::make<VLDataProviderTableViewCell>(ui::TableViewCellStyle::Subtitle, "provider");
    EXPECT_EQ(bare->iconSize(), gfx::Size());
    // An app without an icon: the checkmark stands beside its name, not above the row.
    bare->setDisplayName("Scale");
    bare->setFrame({0, 0, 390, bare->heightThatFits(390)});
    window->addSubview(bare);
    bare->setEditing(true, false);
    bare->layoutIfNeeded();
    // Comparing the middles ties the checkmark to the name's line, whatever height the row came
    // out at.
    EXPECT_DOUBLE_EQ(bare->checkmarkButton()->frame().midY(), bare->textLabel()->frame().midY());
}

}  // namespace
