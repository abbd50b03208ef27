// Switch, segmented control, slider and page control driven by touches
// through a window.
#include <gtest/gtest.h>

#include "base/Clock.h"
#include "base/Make.h"
#include "gfx/ImageContext.h"
#include "support/Finger.h"
#include "support/UiTestSupport.h"
#include "ui/controls/PageControl.h"
#include "ui/controls/SegmentedControl.h"
#include "ui/controls/Slider.h"
#include "ui/controls/Switch.h"

using namespace ui;
using testing_support::Finger;
using ui_test::isColor;
using ui_test::makeWindow;
using ui_test::pixelAt;

namespace {

// Page 0 shows a 12 × 10 red image (green while current); the others dots of
// 9 points, 5 apart.
class ImagePageControl : public PageControl {
  public:
    // Null for the other pages makes the control draw its ordinary dot there, so one control shows
    // both kinds of indicator.
    std::shared_ptr<gfx::Image> imageForPage(int page, bool current) const override {
        if (page != 0)
            return nullptr;
        return current ? green : red;
    }
    gfx::Rect indicatorBounds() const override { return {0, 0, 9, 9}; }
    double indicatorSpacing() const override { return 5; }

    // Renders at scale 1, so the image is 12 × 10 in points as well as in pixels, and the layout
    // can use that size as it stands.
    static std::shared_ptr<gfx::Image> filled(gfx::Color color) {
        return gfx::ImageContext::render({12, 10}, 1, false, [color](gfx::Context& context) {
            context.setFillColor(color);
            context.fillRect({0, 0, 12, 10});
        });
    }
    std::shared_ptr<gfx::Image> red = filled(gfx::Color::fromRGB(1, 0, 0));
    std::shared_ptr<gfx::Image> green = filled(gfx::Color::fromRGB(0, 1, 0));
};

class ValueControlsTest : public ::testing::Test {
  protected:
    // Time stands still until a test advances it. Declared before the window, so it is in place
    // when the window is made and outlasts it.
    base::ScopedManualClock clock;
    std::shared_ptr<Window> window = makeWindow();
    // One count for every control placed by the test. Tests that need a fresh count set it back to
    // zero.
    int valueChanges = 0;

    // Puts a control in the window at a frame in window coordinates, and lays it out so that
    // touches find it. The counting target is added last, and the control is returned with its own
    // type so that a test can go on to use its setters.
    template <class T>
    std::shared_ptr<T> place(std::shared_ptr<T> control, gfx::Rect frame) {
        control->setFrame(frame);
        window->addSubview(control);
        window->layoutIfNeeded();
        control->addTarget([this](Control&) { ++valueChanges; }, ControlEventValueChanged);
        return control;
    }
    // The finger touches down when it is constructed and lifts at once, with no move in between.
    void tap(gfx::Point p) { Finger(*window, p).lift(); }
    // Moves in equal steps and ends on the target point: from x 60 to 25 in 5 steps it passes 53,
    // 46, 39 and 32. The number of steps matters to controls that report every move.
    void drag(gfx::Point from, gfx::Point to, int steps = 5) {
        Finger f(*window, from);
        for (int i = 1; i <= steps; ++i) {
            double t = double(i) / steps;
            f.moveTo({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
        }
        f.lift();
    }
};

}  // namespace

TEST_F(ValueControlsTest, SwitchTogglesOnTapAndSendsValueChanged) {
    auto sw = place(base::make<Switch>(), {20, 100, 51, 31});
    EXPECT_EQ(sw->intrinsicContentSize(), (gfx::Size{51, 31}));
    EXPECT_FALSE(sw->isOn());
    tap({45, 115});
    EXPECT_TRUE(sw->isOn());
    EXPECT_EQ(valueChanges, 1);
    EXPECT_EQ(sw->accessibilityValue(), "1");
    tap({45, 115});
    EXPECT_FALSE(sw->isOn());
    EXPECT_EQ(valueChanges, 2);

    // Setting the value in code sends nothing.
    sw->setOn(true);
    // The count is still 2 although the switch is now on, which is also the state the drag below
    // starts from.
    EXPECT_EQ(valueChanges, 2);

    // Dragging the thumb to the off side turns it off; dragging where it already is changes
    // nothing.
    drag({60, 115}, {25, 115});
    EXPECT_FALSE(sw->isOn());
    EXPECT_EQ(valueChanges, 3);
    // The whole drag stays on the off side. Had it been taken for a tap, the switch would have
    // turned on.
    drag({30, 115}, {22, 115});
    EXPECT_FALSE(sw->isOn());
    EXPECT_EQ(valueChanges, 3);

    // A disabled switch ignores taps.
    sw->setEnabled(false);
    tap({45, 115});
    EXPECT_FALSE(sw->isOn());
}

// The value changes at once while the thumb catches up with the clock, so the two are checked
// separately.
TEST_F(ValueControlsTest, SwitchSlidesItsThumbOnTheClock) {
    auto sw = place(base::make<Switch>(), {0, 0, 51, 31});
    sw->setOnTintColor(gfx::Color::red());
    sw->setOn(true, true);
    EXPECT_TRUE(sw->isOn());
    double start = sw->thumbRect().minX();
    EXPECT_NEAR(start, 2, 1e-9);
    clock->advance(Switch::AnimationDuration / 2);
    double mid = sw->thumbRect().minX();
    // Half way through, the thumb need only be well clear of both ends, 2 and 22, so the test does
    // not depend on the shape of the animation curve.
    EXPECT_GT(mid, start + 2);
    EXPECT_LT(mid, 22 - 2);
    // This brings the total to one and a half durations. The thumb must stop at its end position
    // and not run past it.
    clock->advance(Switch::AnimationDuration);
    EXPECT_NEAR(sw->thumbRect().minX(), 22, 1e-9);
    // On: the red track shows left of the thumb, the white thumb on the right.
    auto image = sw->snapshotImage(2);
    // Taken with the thumb at rest from x 22: the point at 8 is on the track and the one at 35 on
    // the thumb.
    EXPECT_TRUE(isColor(pixelAt(*image, 8, 15.5), 255, 0, 0, 8));
    EXPECT_TRUE(isColor(pixelAt(*image, 35, 15.5), 255, 255, 255, 8));
}

// The three segments are 100 wide each and start at window x 10, 110 and 210. Taps at 160 and 260
// therefore fall in the middle of the second and the third.
TEST_F(ValueControlsTest, SegmentedControlSelectsTheTappedSegment) {
    auto seg = place(base::make<SegmentedControl>(std::vector<std::string>{"One", "Two", "Three"}),
                     {10, 100, 300, 32});
    EXPECT_EQ(seg->intrinsicContentSize().height, 32);
    EXPECT_EQ(seg->selectedSegmentIndex(), SegmentedControl::NoSegment);
    tap({10 + 150, 116});
    EXPECT_EQ(seg->selectedSegmentIndex(), 1);
    EXPECT_EQ(valueChanges, 1);
    EXPECT_EQ(seg->accessibilityValue(), "Two");
    // Tapping the selected segment again changes nothing.
    tap({10 + 150, 116});
    EXPECT_EQ(valueChanges, 1);
    // A disabled segment cannot be chosen.
    seg->setEnabled(false, 2);
    tap({10 + 250, 116});
    EXPECT_EQ(seg->selectedSegmentIndex(), 1);
    EXPECT_EQ(valueChanges, 1);
    // Lifting on another segment than the one touched selects where the finger lifts.
    drag({10 + 150, 116}, {10 + 40, 116});
    // The finger went down at 160 in segment 1 and lifted at 50 in segment 0. Only the lift
    // counts, and it sends a single change.
    EXPECT_EQ(seg->selectedSegmentIndex(), 0);
    EXPECT_EQ(valueChanges, 2);

    // Momentary: the action sees the segment, nothing stays selected.
    seg->setMomentary(true);
    // No segment has the index -2, so the value would still be here if the action had not run.
    int seen = -2;
    // Reads the selection inside the action, the only time it can be seen: a momentary control has
    // cleared it by the time the tap returns.
    seg->addTarget(
        [&](Control& c) { seen = static_cast<SegmentedControl&>(c).selectedSegmentIndex(); },
        ControlEventValueChanged);
    tap({10 + 150, 116});
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(seg->selectedSegmentIndex(), SegmentedControl::NoSegment);
}

TEST_F(ValueControlsTest, SegmentedControlGeometryAndLook) {
    auto seg =
        place(base::make<SegmentedControl>(std::vector<std::string>{"A", "B"}), {0, 0, 200, 32});
    seg->setTintColor(gfx::Color::blue());
    seg->setSelectedSegmentIndex(0);
    EXPECT_EQ(seg->rectForSegmentAtIndex(0), gfx::Rect(0, 0, 100, 32));
    // The first argument is the width and the second the segment. The other segment takes what is
    // left, 200 - 50 = 150.
    seg->setWidth(50, 0);
    EXPECT_EQ(seg->rectForSegmentAtIndex(0), gfx::Rect(0, 0, 50, 32));
    EXPECT_EQ(seg->rectForSegmentAtIndex(1), gfx::Rect(50, 0, 150, 32));
    // The point at 60 would be in segment 0 with equal widths. Hit testing has to use the same
    // widths as the layout.
    EXPECT_EQ(seg->segmentIndexAtPoint({60, 10}), 1);
    // A width of zero gives the segment back to automatic sizing, and both are 100 wide again
    // below.
    seg->setWidth(0, 0);
    seg->setSemanticContentAttribute(SemanticContentAttribute::ForceRightToLeft);
    EXPECT_EQ(seg->rectForSegmentAtIndex(0), gfx::Rect(100, 0, 100, 32));
    seg->setSemanticContentAttribute(SemanticContentAttribute::Unspecified);
    seg->insertSegmentWithTitle("Z", 0);
    EXPECT_EQ(seg->numberOfSegments(), 3);
    EXPECT_EQ(seg->selectedSegmentIndex(), 1);  // the selection moves with its segment
    // Takes the inserted segment out again, so that segment 0 is the selected one and covers 0 to
    // 100 for the pixel checks.
    seg->removeSegmentAtIndex(0);

    // The selected segment is filled with the tint, the other is not.
    seg->setBackgroundColor(gfx::Color::white());
    auto image = seg->snapshotImage(2);
    // The point at x 20 is in the selected segment, and the one at 120 in the other, where the
    // white background shows through.
    EXPECT_TRUE(isColor(pixelAt(*image, 20, 6), 0, 0, 255, 8));
    EXPECT_TRUE(isColor(pixelAt(*image, 120, 6), 255, 255, 255, 8));
}

TEST_F(ValueControlsTest, SliderFollowsTheDraggedThumb) {
    auto slider = place(base::make<Slider>(), {20, 200, 228, 31});
    slider->setMinimumValue(0);
    slider->setMaximumValue(100);
    slider->setValue(0);
    EXPECT_EQ(slider->intrinsicContentSize().height, 31);
    // Asks for the thumb at value 0. It starts at the left end, so its centre is 14 points into
    // the slider.
    gfx::Rect thumb = slider->thumbRectForBounds(slider->bounds(),
                                                 slider->trackRectForBounds(slider->bounds()), 0);
    EXPECT_EQ(thumb.width(), 28);
    // The thumb travels 228 - 28 = 200 points: dragging it 100 points is half way.
    gfx::Point grab{20 + thumb.midX(), 215};
    drag(grab, {grab.x + 100, 215});
    // The drag goes from x 34 to 134 in the window, and 100 of the 200 points of travel is 50 on a
    // scale of 0 to 100.
    EXPECT_NEAR(slider->value(), 50, 1e-9);
    // The drag makes five moves, one change each. Neither the first touch nor the lift adds
    // another.
    EXPECT_EQ(valueChanges, 5);  // continuous: every move
    EXPECT_EQ(slider->accessibilityValue(), "50%");

    // Dragging beyond the end stops at the maximum.
    grab.x += 100;
    // Starts from where the thumb is now, as a drag that begins elsewhere does not take hold of
    // it.
    drag(grab, {grab.x + 500, 215});
    EXPECT_DOUBLE_EQ(slider->value(), 100);

    // Not continuous: one change when the touch ends.
    slider->setContinuous(false);
    valueChanges = 0;
    // At the maximum the thumb's centre is at 14 + 200 = 214. Dragging it to 114 leaves 100 of the
    // 200 points, which is 50 again.
    drag({20 + 214, 215}, {20 + 114, 215});
    EXPECT_NEAR(slider->value(), 50, 1e-9);
    EXPECT_EQ(valueChanges, 1);

    // A touch on the track away from the thumb does nothing.
    valueChanges = 0;
    // At 50 the thumb covers 100 to 128 within the slider, so a touch at 10 misses it, and moving
    // on does not pick it up.
    drag({20 + 10, 215}, {20 + 60, 215});
    EXPECT_NEAR(slider->value(), 50, 1e-9);
    EXPECT_EQ(valueChanges, 0);

    // Values set in code are clamped.
    slider->setValue(250);
    EXPECT_DOUBLE_EQ(slider->value(), 100);
}

TEST_F(ValueControlsTest, SliderMirrorsInRightToLeft) {
    auto slider = place(base::make<Slider>(), {0, 0, 228, 31});
    slider->setSemanticContentAttribute(SemanticContentAttribute::ForceRightToLeft);
    slider->setValue(0);
    gfx::Rect b = slider->bounds();
    // The lowest value is at the right edge and the highest at the left, the reverse of the usual
    // direction.
    EXPECT_EQ(slider->thumbRectForBounds(b, slider->trackRectForBounds(b), 0).maxX(), 228);
    EXPECT_EQ(slider->thumbRectForBounds(b, slider->trackRectForBounds(b), 1).minX(), 0);
}

TEST_F(ValueControlsTest, PageControlTapsMoveOnePage) {
    auto pages = place(base::make<PageControl>(), {0, 300, 390, 37});
    pages->setNumberOfPages(5);
    pages->setCurrentPage(2);
    // Five dots of 7 points with four gaps of 9 make 71 wide.
    EXPECT_EQ(PageControl::sizeForNumberOfPages(5), (gfx::Size{5 * 7 + 4 * 9, 37}));
    EXPECT_EQ(pages->intrinsicContentSize(), PageControl::sizeForNumberOfPages(5));
    // Page 2 is the middle one of five, so its dot lies at the centre of the control, 390 / 2 =
    // 195.
    double dot = pages->rectForPageIndicator(2).midX();
    EXPECT_DOUBLE_EQ(dot, 195);
    // The row of dots runs from 159.5 to 230.5, so the taps at 235 and 95 both fall outside it.
    // What counts is the side of the tap, not its distance, and each moves a single page.
    tap({dot + 40, 318});
    EXPECT_EQ(pages->currentPage(), 3);
    tap({dot - 100, 318});
    EXPECT_EQ(pages->currentPage(), 2);
    EXPECT_EQ(valueChanges, 2);
    // Pages count from 0 in code and from 1 in the spoken value.
    EXPECT_EQ(pages->accessibilityValue(), "Page 3 of 5");

    // At the last page a tap further on changes nothing.
    pages->setCurrentPage(4);
    tap({380, 318});
    EXPECT_EQ(pages->currentPage(), 4);
    EXPECT_EQ(valueChanges, 2);

    // Right-to-left: page 0 is on the right and tapping left moves forward.
    pages->setSemanticContentAttribute(SemanticContentAttribute::ForceRightToLeft);
    pages->setCurrentPage(1);
    EXPECT_GT(pages->rectForPageIndicator(0).minX(), pages->rectForPageIndicator(1).minX());
    // The tap is left of the dots, which goes back in left-to-right but here leads from page 1 to
    // page 2.
    tap({20, 318});
    EXPECT_EQ(pages->currentPage(), 2);

    // A single page can hide the control.
    pages->setNumberOfPages(1);
    pages->setHidesForSinglePage(true);
    EXPECT_EQ(pages->intrinsicContentSize(), (gfx::Size{0, 0}));
    // The control's frame still covers this point, but a touch there must fall through to the
    // window.
    EXPECT_EQ(window->hitTest({195, 318}, nullptr), window);
}

TEST_F(ValueControlsTest, PageControlDrawsTheCurrentDotBrighter) {
    auto pages = place(base::make<PageControl>(), {0, 0, 100, 37});
    pages->setBackgroundColor(gfx::Color::black());
    pages->setNumberOfPages(3);
    pages->setCurrentPage(0);
    auto image = pages->snapshotImage(2);
    gfx::Point current = pages->rectForPageIndicator(0).center();
    gfx::Point other = pages->rectForPageIndicator(1).center();
    // Over the black background set above, a pixel's red value shows directly how bright the dot
    // is.
    EXPECT_TRUE(isColor(pixelAt(*image, current.x, current.y), 255, 255, 255, 4));
    auto dim = pixelAt(*image, other.x, other.y);
    // The other dots must be visible against black yet clearly dimmer than the current one. A
    // range leaves room for small differences in drawing.
    EXPECT_GT(dim.r, 40);
    EXPECT_LT(dim.r, 120);
}

TEST_F(ValueControlsTest, PageControlHooksPlaceImagesAndDots) {
    auto pages = place(base::make<ImagePageControl>(), {0, 0, 100, 37});
    pages->setBackgroundColor(gfx::Color::black());
    // Without pages there is nothing to place, so neither the image nor any spacing is counted.
    EXPECT_EQ(pages->minimumWidth(), 0);
    pages->setNumberOfPages(3);
    // 12 + 5 + 9 + 5 + 9, centred in 100.
    EXPECT_EQ(pages->minimumWidth(), 40);
    EXPECT_EQ(pages->intrinsicContentSize(), (gfx::Size{40, 37}));
    // The row starts at (100 - 40) / 2 = 30. The next indicators follow at 30 + 12 + 5 = 47 and 47
    // + 9 + 5 = 61. Each is centred vertically by its own height: (37 - 10) / 2 = 13.5 for the
    // image and (37 - 9) / 2 = 14 for the dots.
    EXPECT_EQ(pages->rectForPageIndicator(0), (gfx::Rect{30, 13.5, 12, 10}));
    EXPECT_EQ(pages->rectForPageIndicator(1), (gfx::Rect{47, 14, 9, 9}));
    EXPECT_EQ(pages->rectForPageIndicator(2), (gfx::Rect{61, 14, 9, 9}));
    pages->setCurrentPage(0);
    auto image = pages->snapshotImage(2);
    EXPECT_TRUE(isColor(pixelAt(*image, 36, 18), 0, 255, 0, 4));
    pages->setCurrentPage(1);
    // A snapshot keeps the look of the moment it was taken, so the change of page needs a new one.
    // The image at page 0 turns red and the dot at page 1 becomes the bright one.
    image = pages->snapshotImage(2);
    EXPECT_TRUE(isColor(pixelAt(*image, 36, 18), 255, 0, 0, 4));
    EXPECT_TRUE(isColor(pixelAt(*image, 51.5, 18.5), 255, 255, 255, 4));
}
