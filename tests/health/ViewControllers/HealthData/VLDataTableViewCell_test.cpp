/*
 * Lays out a data row at a fixed width and checks where its value, date, icon and separator end
 * up. The cell helper builds each variant and lays it out twice, and a table of cases runs it left
 * to right and right to left, with and without an icon, and while editing. Distances are turned
 * into offsets from the leading edge, so one set of limits serves both directions. A last test
 * covers accessibility text sizes, where these layout rules do not apply.
 */
#include "ViewControllers/HealthData/VLDataTableViewCell.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/Make.h"
#include "gfx/ImageContext.h"
#include "ui/text/Label.h"
#include "ui/views/ImageView.h"
#include "ui/views/Screen.h"
#include "ui/views/Window.h"

namespace {

class DataCellTest : public ::testing::Test {
  protected:
    // The screen is made the main one before the window is created on it, and TearDown undoes this
    // in reverse: the window goes first, then the main screen is cleared.
    void SetUp() override {
        screen = std::make_shared<ui::Screen>(*ui::Screen::deviceNamed("390x844"));
        ui::Screen::setMain(screen);
        window = base::make<ui::Window>(screen);
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        window.reset();
        ui::Screen::setMain(nullptr);
    }
    std::shared_ptr<VLDataTableViewCell> cell(bool rtl,
                                              bool image,
                                              bool editing,
                                              const std::string& value) {
        auto made = base::make<VLDataTableViewCell>(ui::TableViewCellStyle::Value1, "Cell");
        if (rtl)
            made->setSemanticContentAttribute(ui::SemanticContentAttribute::ForceRightToLeft);
        made->setFrame({0, 0, 390, 44});
        made->setDisplayValue(value);
        made->setDateString("Jun 5, 2024 at 4:00 PM");
        if (image)
            made->imageView()->setImage(
                gfx::ImageContext::render({29, 29}, 3, true, [](gfx::Context&) {}));
        made->setEditing(editing, false);
        window->addSubview(made);
        // A second pass must land where the first did.
        made->layoutIfNeeded();
        // Marking the cell again forces the second pass, since layoutIfNeeded does nothing on a
        // view whose layout is current.
        made->setNeedsLayout();
        made->layoutIfNeeded();
        return made;
    }

    std::shared_ptr<ui::Screen> screen;
    std::shared_ptr<ui::Window> window;
};

TEST_F(DataCellTest, TheValueTakesAtMostHalfAndTheDateKeepsItsDistance) {
    // Long enough to want more than half the row, so the limit on the value's width comes into
    // play.
    const std::string longValue = "123,456,789.12 steps and a long unit name here";
    const struct Case {
        const char* name;
        bool rtl, image, editing;
        std::string value;
    } cases[] = {
        {"ltr short", false, false, false, "72 kg"},  {"ltr long", false, false, false, longValue},
        {"ltr image", false, true, false, longValue}, {"ltr editing", false, false, true, "72 kg"},
        {"rtl short", true, false, false, "72 kg"},   {"rtl long", true, false, false, longValue},
        {"rtl image", true, true, false, longValue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto made = cell(c.rtl, c.image, c.editing, c.value);
        const gfx::EdgeInsets m = made->marginInsets();
        // The trailing margin grows from 5 to 15 while editing; the leading one stays at 15.
        const double trailing = c.editing ? 15 : 5;
        EXPECT_EQ(m.top, 7);
        EXPECT_EQ(m.bottom, 7);
        EXPECT_EQ(c.rtl ? m.right : m.left, 15);
        EXPECT_EQ(c.rtl ? m.left : m.right, trailing);

        const double content = made->contentView()->bounds().size.width;
        const gfx::Rect value = made->textLabel()->frame();
        const gfx::Rect date = made->detailTextLabel()->frame();
        double start = 0;  // from R's leading edge
        // With an icon, the value starts 5 after it. Left to right, an icon at x = 15 that is 29
        // wide gives 15 + 29 - 15 + 5 = 34.
        if (c.image) {
            const gfx::Rect icon = made->imageView()->frame();
            start = (c.rtl ? content - m.right - icon.origin.x
                           : icon.origin.x + icon.size.width - m.left) +
                    5;
        }
        // With a content width of 390, margins of 15 and 5 and a start of 34, 336 is available and
        // the value may take 168.
        const double available = content - m.left - m.right - start;
        EXPECT_LE(value.size.width, available * 0.5 + 0.34);
        // Measured from the right in right-to-left rows, so the result can be compared with
        // `start` in both directions.
        const double valueLeading = c.rtl ? content - m.right - (value.origin.x + value.size.width)
                                          : value.origin.x - m.left;
        EXPECT_NEAR(valueLeading, start, 0.34);
        // The date ends at R's trailing edge and never within 5 of the value.
        if (c.rtl) {
            EXPECT_NEAR(date.origin.x, m.left, 0.34);
            EXPECT_GE(value.origin.x - (date.origin.x + date.size.width), 5 - 0.34);
        } else {
            EXPECT_NEAR(date.origin.x + date.size.width, content - m.right, 0.34);
            EXPECT_GE(date.origin.x - (value.origin.x + value.size.width), 5 - 0.34);
        }
        // 22 is the middle of the 44 high row.
        EXPECT_NEAR(value.origin.y + value.size.height / 2, 22, 0.34);
        // The separator starts under the value.
        ASSERT_TRUE(made->separatorInset().has_value());
        // The inset counts from the cell's edge while the value's frame is relative to the content
        // view, so the content view's own offset is added. Right to left, the same distance is
        // measured from the right edge.
        const double fromCellLeading =
            c.rtl ? made->bounds().size.width - made->contentView()->frame().origin.x -
                        value.origin.x - value.size.width
                  : made->contentView()->frame().origin.x + value.origin.x;
        EXPECT_NEAR(made->separatorInset()->left, fromCellLeading, 0.01);
    }
}

TEST_F(DataCellTest, AccessibilitySizesKeepTheBaseLayout) {
    // Set before the cell is made, so that its layout already sees the accessibility size.
    screen->setSystemTraits(ui::TraitCollection::withPreferredContentSizeCategory(
        gfx::ContentSizeCategory::AccessibilityExtraLarge));
    auto made = cell(false, false, false, "123,456,789.12 steps and a long unit name here");
    // The base cell's layout stands: no margins written, no separator moved.
    EXPECT_EQ(made->marginInsets().top, 0);
    // No inset at all is expected here, which is different from an inset of 0.
    EXPECT_FALSE(made->separatorInset().has_value());
}

}  // namespace
