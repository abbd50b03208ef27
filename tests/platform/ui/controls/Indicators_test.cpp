// Activity indicator, progress view and image view: state, sizes, and what
// they draw at probe pixels.
#include <gtest/gtest.h>

#include "base/Clock.h"
#include "base/Make.h"
#include "gfx/ImageContext.h"
#include "support/UiTestSupport.h"
#include "ui/views/ActivityIndicatorView.h"
#include "ui/views/ImageView.h"
#include "ui/views/ProgressView.h"

using namespace ui;
using ui_test::isColor;
using ui_test::pixelAt;

namespace {

// Time stands still in these tests unless they advance the clock, so a value read straight after a
// call is exact: a progress view just told to animate still presents its old fraction.
class IndicatorsTest : public ::testing::Test {
  protected:
    base::ScopedManualClock clock;
};

// A square of `size` points: opaque black in its left half, clear in its right.
std::shared_ptr<gfx::Image> halfImage(double size) {
    // Because the right half stays clear, the background behind the image shows there. For a size
    // of 20, probes at x = 5 and x = 15 fall in the middle of the two halves and tell drawn from
    // undrawn.
    return gfx::ImageContext::render({size, size}, 1, false, [&](gfx::Context& c) {
        c.setFillColor(gfx::Color::black());
        c.fillRect({0, 0, size / 2, size});
    });
}

}  // namespace

TEST_F(IndicatorsTest, ActivityIndicatorTurnsOnTheClockAndHidesWhenStopped) {
    auto spinner = base::make<ActivityIndicatorView>(ActivityIndicatorViewStyle::Large);
    EXPECT_EQ(spinner->intrinsicContentSize(), (gfx::Size{37, 37}));
    EXPECT_EQ(base::make<ActivityIndicatorView>()->intrinsicContentSize(), (gfx::Size{20, 20}));
    // A spinner that has not started is already hidden, as hiding when stopped is the default.
    EXPECT_TRUE(spinner->isHidden());
    spinner->startAnimating();
    EXPECT_TRUE(spinner->isAnimating());
    EXPECT_FALSE(spinner->isHidden());
    EXPECT_EQ(spinner->leadingSpoke(), 0);
    // The turn has eight steps, so three eighths of it reach spoke 3. The extra 0.01 moves the
    // time past the step's boundary, where rounding could still give spoke 2.
    clock->advance(ActivityIndicatorView::TurnDuration * 3 / 8 + 0.01);
    EXPECT_EQ(spinner->leadingSpoke(), 3);
    clock->advance(ActivityIndicatorView::TurnDuration);  // a whole turn later: the same spoke
    EXPECT_EQ(spinner->leadingSpoke(), 3);

    // The brightest spoke is where leadingSpoke says: spoke 3 points down-right.
    spinner->setColor(gfx::Color::black());
    // Black spokes on white make the red channel a measure of strength: a full spoke reads near 0
    // and a faded one nearer 255.
    spinner->setBackgroundColor(gfx::Color::white());
    auto image = spinner->snapshotImage(2);
    // The centre of the 37-point view is 18.5, and 10.6 is about 15 × sin 45°, so both probes lie
    // 15 points out on a diagonal. Spoke 3 of 8 is at 3 × 45° = 135°.
    auto lead = pixelAt(*image, 18.5 + 10.6, 18.5 + 10.6);    // 135° from twelve o'clock
    auto behind = pixelAt(*image, 18.5 - 10.6, 18.5 - 10.6);  // 315°, furthest behind
    EXPECT_LT(lead.r, 60);
    EXPECT_GT(behind.r, lead.r + 60);

    spinner->stopAnimating();
    EXPECT_TRUE(spinner->isHidden());
    EXPECT_FALSE(spinner->hasAnimations());
    // The spinner is already stopped here, so the setting must act at once and not wait for the
    // next stop.
    spinner->setHidesWhenStopped(false);
    EXPECT_FALSE(spinner->isHidden());
}

TEST_F(IndicatorsTest, ProgressViewFillsItsFractionAndAnimates) {
    auto progress = base::make<ProgressView>();
    // At 200 points wide a quarter ends at x = 50, so the probes at 40 and 60 lie on either side
    // of the edge.
    progress->setFrame({0, 0, 200, 4});
    EXPECT_EQ(progress->intrinsicContentSize().height, 4);
    progress->setProgressTintColor(gfx::Color::blue());
    progress->setTrackTintColor(gfx::Color::white());
    progress->setProgress(0.25);
    auto image = progress->snapshotImage(2);
    EXPECT_TRUE(isColor(pixelAt(*image, 40, 2), 0, 0, 255));
    EXPECT_TRUE(isColor(pixelAt(*image, 60, 2), 255, 255, 255));
    EXPECT_EQ(progress->accessibilityValue(), "25%");

    // An animated change splits the two readings: progress() holds the new value at once, while
    // presentationProgress() starts from the old one and follows the clock.
    progress->setProgress(0.75, true);
    EXPECT_DOUBLE_EQ(progress->progress(), 0.75);
    EXPECT_DOUBLE_EQ(progress->presentationProgress(), 0.25);
    clock->advance(ProgressView::AnimationDuration / 2);
    // The bounds are loose because only a value well between 0.25 and 0.75 is asked for, not a
    // particular timing curve.
    EXPECT_GT(progress->presentationProgress(), 0.3);
    EXPECT_LT(progress->presentationProgress(), 0.7);
    // One and a half durations have now passed, and the presented value must land exactly on the
    // target without overshooting.
    clock->advance(ProgressView::AnimationDuration);
    EXPECT_DOUBLE_EQ(progress->presentationProgress(), 0.75);

    // Values above the range are held to 1.
    progress->setProgress(7);
    EXPECT_DOUBLE_EQ(progress->progress(), 1);

    // Right-to-left fills from the right.
    progress->setProgress(0.25);
    // The quarter now covers x = 150 to 200, so 190 takes the fill colour and 40 the track colour,
    // the reverse of what a fill from the left would give at 40.
    progress->setSemanticContentAttribute(SemanticContentAttribute::ForceRightToLeft);
    image = progress->snapshotImage(2);
    EXPECT_TRUE(isColor(pixelAt(*image, 190, 2), 0, 0, 255));
    EXPECT_TRUE(isColor(pixelAt(*image, 40, 2), 255, 255, 255));
}

TEST_F(IndicatorsTest, TemplateImageDrawsInTheTint) {
    // As a template the image gives only its coverage: the black half is painted in the tint and
    // the clear half stays clear.
    auto image = halfImage(20)->withRenderingMode(gfx::ImageRenderingMode::AlwaysTemplate);
    auto view = base::make<ImageView>(image);
    // A view made from an image takes the image's size as its frame, so no frame has to be set
    // before the snapshot.
    EXPECT_EQ(view->frame(), gfx::Rect(0, 0, 20, 20));
    EXPECT_EQ(view->intrinsicContentSize(), (gfx::Size{20, 20}));
    view->setBackgroundColor(gfx::Color::white());
    view->setTintColor(gfx::Color::red());
    auto shot = view->snapshotImage(2);
    EXPECT_TRUE(isColor(pixelAt(*shot, 5, 10), 255, 0, 0));
    EXPECT_TRUE(isColor(pixelAt(*shot, 15, 10), 255, 255, 255));

    // An ancestor's tint reaches it; an original image keeps its own colours.
    auto parent = base::make<View>(gfx::Rect{0, 0, 20, 20});
    parent->setTintColor(gfx::Color::green());
    parent->setBackgroundColor(gfx::Color::white());
    // The view's own red would win over the parent's green, so it has to be removed before the
    // inherited tint can show.
    view->setTintColor(std::nullopt);
    parent->addSubview(view);
    shot = parent->snapshotImage(2);
    EXPECT_TRUE(isColor(pixelAt(*shot, 5, 10), 0, 255, 0));
    // This image has no template mode, so it stays black although the green tint still applies to
    // the view.
    view->setImage(halfImage(20));
    shot = parent->snapshotImage(2);
    EXPECT_TRUE(isColor(pixelAt(*shot, 5, 10), 0, 0, 0));
}

// An image flipped for right-to-left layouts mirrors only in such a layout.
TEST_F(IndicatorsTest, FlippedImagesMirrorInRightToLeftLayouts) {
    auto image = halfImage(20)->imageFlippedForRightToLeftLayoutDirection();
    EXPECT_TRUE(image->flipsForRightToLeftLayoutDirection());
    // The flag belongs to the image returned by the flipping call; an image made the usual way
    // does not have it.
    EXPECT_FALSE(halfImage(20)->flipsForRightToLeftLayoutDirection());
    auto view = base::make<ImageView>(image);
    view->setBackgroundColor(gfx::Color::white());
    auto shot = view->snapshotImage(2);
    EXPECT_TRUE(isColor(pixelAt(*shot, 5, 10), 0, 0, 0)) << "left to right: as drawn";
    // Neither the image nor the view's frame changes here. The direction alone moves the black
    // half from x = 5 to x = 15.
    view->setSemanticContentAttribute(SemanticContentAttribute::ForceRightToLeft);
    shot = view->snapshotImage(2);
    EXPECT_TRUE(isColor(pixelAt(*shot, 15, 10), 0, 0, 0)) << "mirrored";
    EXPECT_TRUE(isColor(pixelAt(*shot, 5, 10), 255, 255, 255));
}

TEST_F(IndicatorsTest, ImageViewContentModesPlaceTheImage) {
    // Box and image are both twice as wide as high, so aspect fit covers the box exactly as scale
    // to fill does. The square further down is what separates the aspect modes.
    const gfx::Rect bounds{0, 0, 100, 50};
    const gfx::Size image{20, 10};
    struct Case {
        const char* name;
        ViewContentMode mode;
        gfx::Rect expected;
    };
    // The unscaled modes share out the spare room, 100 - 20 = 80 across and 50 - 10 = 40 down:
    // centring takes half of each (40, 20), and right or bottom takes the whole.
    const Case cases[] = {
        {"scale to fill", ViewContentMode::ScaleToFill, {0, 0, 100, 50}},
        {"aspect fit", ViewContentMode::ScaleAspectFit, {0, 0, 100, 50}},
        {"centre", ViewContentMode::Center, {40, 20, 20, 10}},
        {"top left", ViewContentMode::TopLeft, {0, 0, 20, 10}},
        {"bottom right", ViewContentMode::BottomRight, {80, 40, 20, 10}},
        {"right", ViewContentMode::Right, {80, 20, 20, 10}},
        {"top", ViewContentMode::Top, {40, 0, 20, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ImageView::imageRect(image, bounds, c.mode), c.expected);
    }
    // A square in a wide box: fit letterboxes, fill overflows.
    EXPECT_EQ(ImageView::imageRect({10, 10}, bounds, ViewContentMode::ScaleAspectFit),
              gfx::Rect(25, 0, 50, 50));
    // Fill uses the larger of the scales 100 / 10 and 50 / 10, giving 100 by 100. Centring that in
    // a height of 50 puts the top at (50 - 100) / 2 = -25.
    EXPECT_EQ(ImageView::imageRect({10, 10}, bounds, ViewContentMode::ScaleAspectFill),
              gfx::Rect(0, -25, 100, 100));

    // Highlighted shows the highlighted image.
    auto a = halfImage(10), b = halfImage(30);
    auto view = base::make<ImageView>(a, b);
    view->setHighlighted(true);
    EXPECT_EQ(view->currentImage(), b);
    EXPECT_EQ(view->intrinsicContentSize(), (gfx::Size{30, 30}));
    // Without an image there is nothing to measure, and the view reports no metric instead of a
    // width of 0.
    EXPECT_EQ(base::make<ImageView>()->intrinsicContentSize().width, View::NoIntrinsicMetric);
}
