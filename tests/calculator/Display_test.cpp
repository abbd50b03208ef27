// The display on its own: pixel snapping and the display styles' sizes by
// screen, the value label's font, frame and baseline by style, the mode
// label beside it, the flash, the rotation snapshot, and the display
// controller's highlight plate and Paste check.

#include <gtest/gtest.h>

#include <cstdlib>

#include "CalculationViewStyle.h"
#include "DisplayView.h"
#include "DisplayViewController.h"
#include "DrawingExtensions.h"
#include "base/Clock.h"
#include "base/Make.h"
#include "base/RunLoop.h"
#include "support/ScreenFixture.h"
#include "support/TempDir.h"
#include "ui/app/Pasteboard.h"
#include "ui/text/Label.h"

namespace {

using calculator_testing::ScopedScreen;

TEST(DrawingExtensions, SnapsToDevicePixels) {
    {
        // At scale 3 a pixel is a third of a point, so each value is multiplied by 3, taken to a
        // whole number and divided again. 10.1 becomes 30.3: rounding and flooring give 30, or
        // 10.0, while the ceiling gives 31, or 10.3333. 10.2 becomes 30.6, which rounds up to 31.
        ScopedScreen screen({414, 736}, 3);
        EXPECT_NEAR(roundedToScreenScale(10.1), 10.0, 1e-12);
        EXPECT_NEAR(floorToScreenScale(10.1), 10.0, 1e-12);
        EXPECT_NEAR(ceilToScreenScale(10.1), 10.3333333, 1e-6);
        EXPECT_NEAR(roundedToScreenScale(10.2), 10.3333333, 1e-6);
        // Exactly half a pixel on each axis: the tie goes away from zero, so the negative
        // coordinate lands on -1/3 and not on 0.
        EXPECT_EQ(roundedToScreenScale(gfx::Point(0.5 / 3, -0.5 / 3)),
                  gfx::Point(1.0 / 3, -1.0 / 3));
    }
    ScopedScreen screen({375, 667}, 2);
    // The edges are snapped outwards, not the size. At scale 2 the near edge 0.3 is 0.6 pixels and
    // floors to 0; the far edge 1.3 is 2.6 pixels and rises to 3, or 1.5 points.
    EXPECT_EQ(integralToScreenScale({0.3, 0.3, 1.0, 1.0}), gfx::Rect(0, 0, 1.5, 1.5));
    EXPECT_EQ(center(gfx::Size(10, 4)), gfx::Point(5, 2));
    EXPECT_EQ(unionWith(gfx::Size(1, 3), gfx::Size(2, 2)), gfx::Size(2, 3));
    // Adding rectangles gives the smallest one that holds both, so the empty space between the two
    // unit squares is included.
    EXPECT_EQ(gfx::Rect(0, 0, 1, 1) + gfx::Rect(2, 2, 1, 1), gfx::Rect(0, 0, 3, 3));
    // Size comparisons are partial.
    EXPECT_FALSE(gfx::Size(1, 3) < gfx::Size(2, 2));
    EXPECT_FALSE(gfx::Size(1, 3) > gfx::Size(2, 2));
    EXPECT_TRUE(gfx::Size(1, 1) < gfx::Size(2, 2));
    // An equal side is enough here: the widths are both 2 and only the heights differ.
    EXPECT_TRUE(gfx::Size(2, 2) >= gfx::Size(2, 1));
    EXPECT_EQ(-gfx::Point(1, -2), gfx::Point(-1, 2));
    // The draws are random, so repeating them only samples the range; the upper bound stays one
    // step of 1/255 below full intensity.
    for (int i = 0; i < 50; ++i) {
        double c = RandomColorComponent();
        EXPECT_GE(c, 0);
        EXPECT_LE(c, 254.0 / 255);
    }
}

TEST(CalculationViewStyle, DeviceTraitsAndScaledSizes) {
    struct Case {
        gfx::Size screen;
        double scale;
        bool isShort;
        bool compact;
        double largeResult;
        double largeExpression;
    };
    // The expression size scales 40 by height/568 and snaps to the screen's pixels: 40 × 667/568 =
    // 46.97 gives 47 at scale 2, and 40 × 736/568 = 51.83 gives 51.6667 at scale 3. The result
    // size does the same from 83, except on the short screen, where 62 is below the 70 that the
    // ratio would give.
    const Case cases[] = {
        {{320, 480}, 2, true, true, 62, 34},  // 40 × 480/568 to half points
        {{320, 568}, 2, false, true, 83, 40},
        {{375, 667}, 2, false, false, 97.5, 47},
        {{414, 736}, 3, false, false, 107.6667, 51.6667},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.screen.height));
        ScopedScreen screen(c.screen, c.scale);
        EXPECT_EQ(isShortDevice(), c.isShort);
        EXPECT_EQ(isCompactDevice(), c.compact);
        CalculationViewStyle large = CalculationViewStyle::Large;
        EXPECT_NEAR(large.defaultResultFontSize(), c.largeResult, 1e-3);
        EXPECT_NEAR(large.defaultExpressionFontSize(), c.largeExpression, 1e-3);
        EXPECT_EQ(large.bottomToBaselinePadding(), c.isShort ? 15 : 25);
        // The compact sizes stay the same in every row, so they depend on neither the screen's
        // height nor its scale.
        EXPECT_EQ(CalculationViewStyle(CalculationViewStyle::Compact).defaultResultFontSize(), 43);
        EXPECT_EQ(CalculationViewStyle(CalculationViewStyle::Compact).totalPaddingHeight(), 10);
    }
    auto font = CalcDisplayFontDescriptor();
    EXPECT_EQ(font.pointSize(), 17);
    EXPECT_EQ(font.namedWeight(), gfx::FontWeight::UltraLight);
    EXPECT_EQ(font.features().size(), 2u);
}

class DisplayViewTest : public ::testing::Test {
  protected:
    // Gives a view with a style and a nine-digit budget but no operand and no layout pass; call
    // show() before reading the label's text or frame.
    std::shared_ptr<DisplayView> display(gfx::Size size, CalculationViewStyle style) {
        auto view = base::make<DisplayView>(gfx::Rect{{0, 0}, size});
        view->setStyle(style);
        view->setMaximumResultDigits(9);
        return view;
    }
    // The typed flag marks the operand as entered by the user, which keeps its digits as written,
    // such as the trailing zero of "1.50". The layout pass at the end brings the label's frame up
    // to date for the checks that follow.
    static void show(DisplayView& view, const std::string& value, bool typed = false) {
        Operand operand(value);
        operand.setUserEntered(typed);
        view.setOperand(operand);
        view.layoutIfNeeded();
    }
    // The label's y plus its first baseline offset is the baseline measured from the view's top;
    // taking it from the height turns it into a distance from the bottom. The view must be laid
    // out first.
    static double baselineFromBottom(const DisplayView& view) {
        const auto& label = *view.valueLabel();
        return view.bounds().height() - (label.frame().y() + label.firstBaselineOffsetFromTop());
    }
};

TEST_F(DisplayViewTest, LargeStyleFontAndBaselineBySize) {
    struct Case {
        gfx::Size screen;
        double fontSize;
        double inset;
    };
    for (const Case& c : {Case{{320, 568}, 88, 20}, Case{{375, 667}, 93, 32}}) {
        SCOPED_TRACE(std::to_string(c.screen.height));
        ScopedScreen screen(c.screen, 2);
        auto view = display({c.screen.width, 250}, CalculationViewStyle::Large);
        // Read before any operand is shown: setting the style is enough to choose the font.
        EXPECT_EQ(view->valueLabel()->font().pointSize(), c.fontSize);
        EXPECT_EQ(view->valueLabel()->font().namedWeight(), gfx::FontWeight::Thin);
        show(*view, "7");
        EXPECT_NEAR(baselineFromBottom(*view), c.inset, 0.01);
        // The right edge is fixed by the side padding, so a short value such as "7" still ends
        // there.
        EXPECT_EQ(view->valueLabel()->frame().maxX(), c.screen.width - kDisplaySidePadding);
    }
    ScopedScreen screen({375, 667}, 2);
    // A new view replaces the portrait-shaped one, since the compact style is checked in a wide,
    // 64-point strip.
    auto view = display({667, 64}, CalculationViewStyle::Compact);
    EXPECT_EQ(view->valueLabel()->font().pointSize(), 48);
    EXPECT_EQ(view->valueLabel()->font().namedWeight(), gfx::FontWeight::Light);
    show(*view, "7");
    EXPECT_NEAR(baselineFromBottom(*view), 14, 0.01);
    // Regular keeps the font the label had.
    view->setStyle(CalculationViewStyle::Regular);
    EXPECT_EQ(view->valueLabel()->font().pointSize(), 48);
}

TEST_F(DisplayViewTest, TextIsFormattedWithinTheBudgetAndShrinksToFit) {
    ScopedScreen screen({375, 667}, 2);
    auto view = display({375, 250}, CalculationViewStyle::Large);
    EXPECT_EQ(view->valueLabel()->text(), "");
    // Ten digits are over the budget of nine, so the value turns to exponent form. 1.234567890 is
    // rounded to 1.234568, whose seven digits make nine characters with "e9", not counting the
    // point.
    show(*view, "1234567890");
    EXPECT_EQ(view->valueLabel()->text(), "1.234568e9");
    // Nine digits just fit: the grouping commas are not charged to the budget.
    show(*view, "123456789");
    EXPECT_EQ(view->valueLabel()->text(), "123,456,789");
    // Wider than the frame: shrunk, not cut, and the frame keeps the side margins.
    EXPECT_LT(view->valueLabel()->actualScaleFactor(), 1);
    EXPECT_FALSE(view->valueLabel()->isTruncated());
    EXPECT_EQ(view->valueLabel()->frame().x(), kDisplaySidePadding);
    // Typed input is not normalised; the zero would otherwise carry no value.
    show(*view, "1.50", true);
    EXPECT_EQ(view->valueLabel()->text(), "1.50");
    // A value that is not a number is shown as a word instead of digits.
    show(*view, "NaN");
    EXPECT_EQ(view->valueLabel()->text(), "Error");
}

TEST_F(DisplayViewTest, ModeLabelSitsLeftOnTheValueBaseline) {
    ScopedScreen screen({375, 667}, 2, true);
    auto view = display({667, 64}, CalculationViewStyle::Compact);
    show(*view, "123456789");
    // Taken before there is a mode label, as the reference for the last check: the label may push
    // the value's left edge to the right but never to the left.
    double freeLeft = view->valueLabel()->frame().x();
    view->setModeLabelText("Rad");
    view->layoutIfNeeded();
    // The expected centre below is 1.5 + 66.7/2 = 34.85, where 66.7 is a tenth of the 667-point
    // width.
    const auto& mode = *view->modeLabel();
    EXPECT_EQ(mode.text(), "Rad");
    // In the left tenth, centred, its baseline on the value's.
    EXPECT_NEAR(mode.frame().midX(), 1.5 + 66.7 / 2, 0.5);
    // The two labels can have different fonts and frames, so their baselines are compared in the
    // view's coordinates rather than their y positions.
    double modeBaseline = mode.frame().y() + mode.firstBaselineOffsetFromTop();
    const auto& value = *view->valueLabel();
    double valueBaseline = value.frame().y() + value.firstBaselineOffsetFromTop();
    EXPECT_NEAR(modeBaseline, valueBaseline, 0.01);
    // The value has to start at least one side padding after the mode label; the 0.01 only absorbs
    // rounding in the sum.
    EXPECT_GE(view->valueLabel()->frame().x(), mode.frame().maxX() + kDisplaySidePadding - 0.01);
    EXPECT_LE(freeLeft, view->valueLabel()->frame().x());
}

TEST_F(DisplayViewTest, FlashAndRotationSnapshot) {
    ScopedScreen screen({375, 667}, 2);
    // Time moves only when the test advances it, so the flash can be checked on both sides of its
    // delay without waiting.
    base::ScopedManualClock clock;
    auto view = display({375, 250}, CalculationViewStyle::Large);
    show(*view, "42");
    view->flashValue();
    EXPECT_EQ(view->valueLabel()->alpha(), 0);
    // Both steps are needed: advancing makes the pending callback due, and running the loop lets
    // it restore the alpha.
    clock->advance(0.11);
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(view->valueLabel()->alpha(), 1);

    // The snapshot stands in for the label during the rotation, so the label is hidden as soon as
    // it exists and the two are not drawn over each other.
    view->prepareForSizeTransition();
    ASSERT_TRUE(view->resizeSnapshot());
    EXPECT_TRUE(view->valueLabel()->isHidden());
    EXPECT_NEAR(view->resizeSnapshot()->frame().width(), view->effectiveValueFrame().width(), 0.5);
    // The style changes before the animation step, so the snapshot is resized to the value's frame
    // in the new style and not in the old one.
    view->setStyle(CalculationViewStyle::Compact);
    view->animateTransitionToSize({667, 64});
    EXPECT_NEAR(view->resizeSnapshot()->frame().width(), view->effectiveValueFrame().width(), 0.5);
    // Ends what prepareForSizeTransition() began: the snapshot is dropped and the real label shown
    // again.
    view->completeSizeTransition();
    EXPECT_FALSE(view->resizeSnapshot());
    EXPECT_FALSE(view->valueLabel()->isHidden());
}

TEST(EffectiveTextBounds, FollowAlignmentAndShrink) {
    ScopedScreen screen({375, 667}, 2);
    // The origin is not zero so that bounds, in the label's own coordinates, can be told from
    // frames, in its parent's.
    auto label = base::make<ui::Label>(gfx::Rect{10, 20, 300, 60});
    label->setFont(gfx::Font::systemFont(30));
    label->setTextAlignment(ui::TextAlignment::Right);
    EXPECT_EQ(effectiveTextBounds(*label).width(), 0);
    label->setText("123");
    gfx::Rect bounds = effectiveTextBounds(*label);
    EXPECT_GT(bounds.width(), 0);
    // Right-aligned text ends at the label's width of 300, whatever its own width is.
    EXPECT_NEAR(bounds.x() + bounds.width(), 300, 1e-9);
    // The frame is the bounds moved by the label's origin, here 10 to the right.
    EXPECT_NEAR(effectiveTextFrame(*label).x(), bounds.x() + 10, 1e-9);
    // The height comes from the font's metrics, not from the label's 60 points.
    EXPECT_NEAR(bounds.height(), label->font().ascender() + label->font().descender(), 1e-9);
    // A shrunk text: the drawn font is the shrunk size.
    label->setAdjustsFontSizeToFitWidth(true);
    // With 23 digits in 300 points, about 13 points are left for each, too few at size 30.
    label->setText("12345678901234567890123");
    // The scale factor is read only after this layout pass, which fits the new text.
    label->layoutIfNeeded();
    double scale = label->actualScaleFactor();
    EXPECT_LT(scale, 1);
    EXPECT_NEAR(scaledFont(*label).pointSize(), 30 * scale, 1e-9);
    EXPECT_LE(effectiveTextBounds(*label).width(), 300 + 1e-6);
}

class DisplayControllerTest : public ::testing::Test {
  protected:
    // Each test has its own fixture object and so its own temporary directory; the final 1
    // replaces a value already in the environment.
    void SetUp() override { setenv("SUITE_RUNTIME_DIR", runtime.str().c_str(), 1); }
    // Runs before the fixture's members are destroyed, so the variable is gone before the
    // directory it names.
    void TearDown() override { unsetenv("SUITE_RUNTIME_DIR"); }
    testing_support::TempDir runtime;
};

TEST_F(DisplayControllerTest, PasteIsOfferedOnlyForANumberAndThePlateFollowsTheValue) {
    ScopedScreen screen({375, 667}, 2);
    auto controller = base::make<DisplayViewController>();
    controller->loadViewIfNeeded();
    controller->view()->setFrame({0, 0, 375, 200});
    controller->setMaximumResultDigits(9);
    controller->setDisplayedOperand(Operand("12.5"));
    controller->view()->layoutIfNeeded();
    EXPECT_TRUE(controller->canPerformAction(ui::EditingActionCopy, nullptr));
    EXPECT_FALSE(controller->canPerformAction(ui::EditingActionCut, nullptr));
    // A number at the start is enough: trailing letters, an exponent and a leading space are all
    // accepted.
    for (const char* text : {"12abc", "1e5", " 7"}) {
        ui::Pasteboard::general().setString(text);
        EXPECT_TRUE(controller->canPerformAction(ui::EditingActionPaste, nullptr)) << text;
    }
    for (const char* text : {"abc", ""}) {
        ui::Pasteboard::general().setString(text);
        EXPECT_FALSE(controller->canPerformAction(ui::EditingActionPaste, nullptr)) << text;
    }
    // A pasteboard with no items is a different case from one that holds an empty string, and it
    // also rules out Paste.
    ui::Pasteboard::general().setItems({});
    EXPECT_FALSE(controller->canPerformAction(ui::EditingActionPaste, nullptr));

    controller->setHighlighted(true);
    // Holding the plate here keeps it alive after the controller lets go of it, so its superview
    // can still be read at the end.
    auto plate = controller->highlightOverlayView();
    ASSERT_TRUE(plate);
    gfx::Rect value = controller->displayView()->effectiveValueFrame();
    // The plate reaches 14 points past the value on each side, hence 28 more in width, and keeps
    // the value's height.
    EXPECT_EQ(plate->frame(),
              gfx::Rect(value.x() - 14, value.y(), value.width() + 28, value.height()));
    EXPECT_EQ(plate->cornerRadius(), 13);
    EXPECT_EQ(controller->view()->subviews().front(), plate);
    // Hiding the menu ends the highlight by itself, with no call to setHighlighted(false).
    controller->menuDidHide();
    EXPECT_FALSE(controller->highlightOverlayView());
    EXPECT_EQ(plate->superview(), nullptr);
}

}  // namespace
