// The time-labelled media slider: its labels, its layout and what its
// delegate hears while the thumb is dragged.
#include <gtest/gtest.h>

#include "base/Make.h"
#include "support/Finger.h"
#include "support/UiTestSupport.h"
#include "ui/controls/MediaTimeSlider.h"
#include "ui/controls/Slider.h"
#include "ui/text/Label.h"

using namespace ui;
using testing_support::Finger;
using ui_test::makeWindow;

namespace {

// Writes each delegate call as a string, so one list holds both what was reported and in which
// order.
struct Recorder : MediaTimeSliderDelegate {
    std::vector<std::string> log;
    void timeSliderValueDidChange(MediaTimeSlider&, float value) override {
        // The cast drops the fraction: 12.9 is logged as "value 12".
        log.push_back("value " + std::to_string(static_cast<int>(value)));
    }
    void timeSliderDidBeginTracking(MediaTimeSlider&) override { log.push_back("begin"); }
    void timeSliderDidEndTracking(MediaTimeSlider&) override { log.push_back("end"); }
    void timeSliderDidCancelTracking(MediaTimeSlider&) override { log.push_back("cancel"); }
};

// Overrides the colour hook with a fixed colour and ignores the argument, so both time labels must
// come out the same.
class GreenSlider : public MediaTimeSlider {
  protected:
    gfx::Color timeLabelColor(int64_t) const override { return gfx::Color::systemGreen(); }
};

struct MediaTimeSliderFixture : ::testing::Test {
    std::shared_ptr<Window> window = makeWindow();
    std::shared_ptr<MediaTimeSlider> slider =
        base::make<MediaTimeSlider>(gfx::Rect{20, 200, 350, 31});
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();

    void SetUp() override {
        window->addSubview(slider);
        slider->setDelegate(recorder);
        // With a length of 100 the slider's values read as seconds, and the full length shows as
        // 1:40.
        slider->setDuration(100);
        // The inner slider gets its frame from this layout. Without it thumbCentre would work from
        // bounds that are not set yet.
        window->layoutIfNeeded();
    }
    // Finds the thumb from the inner slider's own geometry and converts it to window coordinates,
    // which is what passing nullptr asks for and what Finger takes. The point holds for the
    // current value only, so it has to be asked for again once the thumb moves.
    gfx::Point thumbCentre() {
        auto& s = *slider->slider();
        gfx::Rect thumb =
            s.thumbRectForBounds(s.bounds(), s.trackRectForBounds(s.bounds()), s.value());
        gfx::Rect r = s.convertRectToView(thumb, nullptr);
        return {r.midX(), r.midY()};
    }
};

}  // namespace

TEST_F(MediaTimeSliderFixture, LabelsShowElapsedAndRemainingTime) {
    struct Case {
        double value;
        const char* elapsed;
        const char* remaining;
    };
    // Elapsed time is rounded down and the remainder is taken from that: 59.9 shows 0:59, and 100
    // - 59 leaves 0:41. A value of 250 is held to the length and reads like 100.
    for (auto c : {Case{0, "0:00", "-1:40"}, Case{59.9, "0:59", "-0:41"},
                   Case{100, "1:40", "-0:00"}, Case{250, "1:40", "-0:00"}}) {
        slider->setValue(c.value);
        EXPECT_EQ(slider->elapsedTimeLabel()->text(), c.elapsed) << c.value;
        EXPECT_EQ(slider->remainingTimeLabel()->text(), c.remaining) << c.value;
    }
    // 3723.5 is 3600 + 2 × 60 + 3 and a half. Hours appear once there are any, and the fraction is
    // dropped.
    EXPECT_EQ(MediaTimeSlider::formattedTime(3723.5), "1:02:03");
    EXPECT_TRUE(recorder->log.empty());  // values set in code are not reported

    // The track lies between the labels.
    window->layoutIfNeeded();
    // The labels' texts have changed since the first layout, so their frames are current only
    // after the layout just above.
    EXPECT_GT(slider->slider()->frame().minX(), slider->elapsedTimeLabel()->frame().maxX());
    EXPECT_LT(slider->slider()->frame().maxX(), slider->remainingTimeLabel()->frame().minX());
    slider->setSemanticContentAttribute(SemanticContentAttribute::ForceRightToLeft);
    // Asks for a layout outright, so that the next call places the labels for the new direction.
    slider->setNeedsLayout();
    window->layoutIfNeeded();
    EXPECT_GT(slider->elapsedTimeLabel()->frame().minX(), slider->slider()->frame().maxX());
}

TEST_F(MediaTimeSliderFixture, ElapsedAndRemainingAddUpToTheLengthRoundedDown) {
    // A recording's length is shown rounded down, so a 4.6 s one reads 0:04
    // and its remaining time at the start must too.
    struct Case {
        double duration;
        double value;
        const char* elapsed;
        const char* remaining;
    };
    // Both times are rounded down before subtracting. For 4.6 and 0.7 that is 4 - 0 = 4, where
    // rounding the difference of 3.9 would give 3. For 3600.9 and 1.5 it is 3600 - 1 = 3599, or
    // 59:59, so the hours disappear.
    for (auto c :
         {Case{4.6, 0, "0:00", "-0:04"}, Case{4.6, 0.7, "0:00", "-0:04"},
          Case{4.6, 1, "0:01", "-0:03"}, Case{4.6, 3.99, "0:03", "-0:01"},
          Case{4.6, 4.3, "0:04", "-0:00"}, Case{4.6, 4.6, "0:04", "-0:00"},
          Case{4, 0, "0:00", "-0:04"}, Case{4, 4, "0:04", "-0:00"}, Case{0.4, 0, "0:00", "-0:00"},
          Case{0.4, 0.4, "0:00", "-0:00"}, Case{60.5, 0.5, "0:00", "-1:00"},
          Case{3600.9, 0, "0:00", "-1:00:00"}, Case{3600.9, 1.5, "0:01", "-59:59"}}) {
        // The length goes first, because a value is held to the length in force: 0.5 set while the
        // length is still 0.4 would be cut.
        slider->setDuration(c.duration);
        slider->setValue(c.value);
        EXPECT_EQ(slider->elapsedTimeLabel()->text(), c.elapsed) << c.duration << " " << c.value;
        EXPECT_EQ(slider->remainingTimeLabel()->text(), c.remaining)
            << c.duration << " " << c.value;
    }
    // Every tenth of a second of a few lengths: the start reads the length.
    for (int tenths = 0; tenths <= 100; ++tenths) {
        // Dividing a whole counter avoids the error that adding 0.1 over and over would build up,
        // which could push a length such as 3.0 just under its second.
        const double duration = tenths / 10.0;
        slider->setDuration(duration);
        slider->setValue(0);
        EXPECT_EQ(slider->remainingTimeLabel()->text(),
                  "-" + MediaTimeSlider::formattedTime(duration))
            << duration;
    }
}

TEST_F(MediaTimeSliderFixture, DraggingTheThumbReportsBeginValuesAndEnd) {
    Finger finger(*window, thumbCentre());
    finger.moveBy(100, 0, 2);
    finger.lift();
    // Begin, at least one value and end make three entries. The checks below index into the list,
    // so a shorter one must stop the test.
    ASSERT_GE(recorder->log.size(), 3u);
    EXPECT_EQ(recorder->log.front(), "begin");
    EXPECT_EQ(recorder->log.back(), "end");
    // Finding the prefix at position 0 means the entry starts with it. The number is left open, as
    // it depends on the thumb's geometry.
    EXPECT_EQ(recorder->log[1].rfind("value ", 0), 0u);
    EXPECT_GT(slider->value(), 0);

    // A touch away from the thumb begins nothing.
    recorder->log.clear();
    // The point is within the control's frame, x 20 to 370 and y 200 to 231, but near its right
    // end, far from where the drag left the thumb.
    Finger(*window, {360, 215}).lift();
    EXPECT_TRUE(recorder->log.empty());
}

TEST_F(MediaTimeSliderFixture, DisablingMidDragCancelsTracking) {
    Finger finger(*window, thumbCentre());
    finger.moveBy(20, 0, 1);
    // The finger is still down and is never lifted before the checks, so the cancel can only come
    // from disabling the inner slider.
    slider->slider()->setEnabled(false);
    EXPECT_EQ(recorder->log.back(), "cancel");
    EXPECT_FALSE(slider->isTracking());
}

TEST(MediaTimeSliderHooks, SubclassesChooseTheLabelColour) {
    auto slider = base::make<GreenSlider>();
    // There is no window here to deliver traits, so the hook is called by hand to make the labels
    // take their colour. In C++ a virtual call from the base constructor would not reach
    // GreenSlider's override.
    slider->traitCollectionDidChange(std::nullopt);
    EXPECT_EQ(slider->elapsedTimeLabel()->textColor(), gfx::Color::systemGreen());
    EXPECT_EQ(slider->remainingTimeLabel()->textColor(), gfx::Color::systemGreen());
}
