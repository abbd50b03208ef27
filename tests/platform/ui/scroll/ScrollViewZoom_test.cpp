/*
 * Checks that a scroll view scales the view its delegate names, together with its content size and
 * offset, whether the scale is set directly or by two fingers. The fixture hands the content view
 * to the delegate and opens a range from 0.5 to 4. The tests then change the scale, let time run
 * where something animates, and read back the scale and what the delegate recorded.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "scroll/ScrollTestSupport.h"
#include "ui/gestures/PinchGestureRecognizer.h"
#include "ui/lists/ScrollView.h"
#include "ui/views/Event.h"
#include "ui/views/Touch.h"

using namespace ui;
using scroll_test::expectPoint;

namespace {

class ZoomDelegate : public scroll_test::RecordingDelegate {
  public:
    std::shared_ptr<View> viewForZoomingInScrollView(ScrollView&) override { return content; }
    void scrollViewWillBeginZooming(ScrollView&, View*) override {
        log.push_back("willBeginZooming");
    }
    void scrollViewDidZoom(ScrollView&) override { ++zooms; }
    void scrollViewDidEndZooming(ScrollView&, View* view, double scale) override {
        log.push_back("didEndZooming");
        endedView = view;
        endedScale = scale;
    }
    std::shared_ptr<View> content;
    int zooms = 0;
    View* endedView = nullptr;
    double endedScale = 0;
};

class ZoomTest : public scroll_test::ScrollFixture {
  protected:
    // The delegate gets its content view before the scroll view gets the delegate, so a question
    // asked at once already has its answer. The content is as large as the view, so at scale 1
    // there is nothing to scroll.
    ZoomTest() {
        zoom->content = content;
        scroll->setDelegate(zoom);
        scroll->addSubview(content);
        scroll->setContentSize({390, 600});
        scroll->setMinimumZoomScale(0.5);
        scroll->setMaximumZoomScale(4);
    }

    // Two fingers placed symmetrically about `center`, `from` points apart,
    // spread to `to` points apart in `steps` moves, then lifted.
    void pinch(gfx::Point center, double from, double to, int steps) {
        auto a = std::make_shared<Touch>(gfx::Point{center.x - from / 2, center.y});
        auto b = std::make_shared<Touch>(gfx::Point{center.x + from / 2, center.y});
        window->sendEvent(Event::touches({a, b}));
        for (int i = 1; i <= steps; ++i) {
            run(0.01);
            // The gap grows evenly: from 100 to 200 in 10 steps it is 110 after the first and 200
            // after the last.
            double d = from + (to - from) * i / steps;
            a->moveTo({center.x - d / 2, center.y});
            b->moveTo({center.x + d / 2, center.y});
            window->sendEvent(Event::touches({a, b}));
        }
        run(0.01);
        a->end();
        b->end();
        window->sendEvent(Event::touches({a, b}));
    }

    std::shared_ptr<View> content = base::make<View>(gfx::Rect{0, 0, 390, 600});
    std::shared_ptr<ZoomDelegate> zoom = std::make_shared<ZoomDelegate>();
};

}  // namespace

TEST_F(ZoomTest, ZoomScaleScalesTheViewAndTheContentSize) {
    // The middle of the bounds, (195, 300), lies at (390, 600) once doubled. Keeping it in the
    // middle takes an offset of (195, 300).
    scroll->setZoomScale(2);
    EXPECT_DOUBLE_EQ(scroll->zoomScale(), 2);
    EXPECT_EQ(content->frame(), gfx::Rect(0, 0, 780, 1200));
    EXPECT_EQ(scroll->contentSize(), gfx::Size(780, 1200));
    // Zoomed about the middle of the bounds.
    expectPoint(scroll->contentOffset(), {195, 300});
    EXPECT_GT(zoom->zooms, 0);

    scroll->setZoomScale(10);  // beyond the maximum
    EXPECT_DOUBLE_EQ(scroll->zoomScale(), 4);
    scroll->setZoomScale(0.1);
    EXPECT_DOUBLE_EQ(scroll->zoomScale(), 0.5);
    EXPECT_EQ(scroll->contentSize(), gfx::Size(195, 300));
    expectPoint(scroll->contentOffset(), {0, 0});  // within the new range

    scroll->setZoomScale(1, true);
    run(0.1);
    EXPECT_GT(scroll->zoomScale(), 0.5);
    EXPECT_LT(scroll->zoomScale(), 1);
    run(1);
    EXPECT_DOUBLE_EQ(scroll->zoomScale(), 1);
}

TEST_F(ZoomTest, PinchZoomsAndBouncesBackToTheLimit) {
    ASSERT_NE(scroll->pinchGestureRecognizer(), nullptr);
    pinch({195, 400}, 100, 200, 10);
    EXPECT_NEAR(scroll->zoomScale(), 2, 0.05);
    EXPECT_EQ(zoom->log, (std::vector<std::string>{"willBeginZooming", "didEndZooming"}));
    EXPECT_EQ(zoom->endedView, content.get());
    EXPECT_FALSE(scroll->isZooming());

    // Past the maximum it resists, then animates back to it.
    zoom->log.clear();
    // The fingers spread sixfold from a scale of about 2, which without resistance would be 12.
    // The result has to lie between the limit of 4 and that.
    pinch({195, 400}, 50, 300, 10);
    EXPECT_GT(scroll->zoomScale(), 4);
    EXPECT_LT(scroll->zoomScale(), 2 * 6);
    EXPECT_TRUE(scroll->isZoomBouncing());
    run(1);
    EXPECT_DOUBLE_EQ(scroll->zoomScale(), 4);
    EXPECT_FALSE(scroll->isZoomBouncing());
    // The end is reported with the settled scale, not the overshoot.
    EXPECT_DOUBLE_EQ(zoom->endedScale, 4);
}

TEST_F(ZoomTest, NoZoomingWithoutAViewOrRange) {
    // The range still allows 2, so the missing view alone keeps the scale at 1.
    zoom->content = nullptr;
    scroll->setZoomScale(2);
    EXPECT_DOUBLE_EQ(scroll->zoomScale(), 1);

    auto plain = base::make<ScrollView>(gfx::Rect{0, 0, 100, 100});
    EXPECT_EQ(plain->pinchGestureRecognizer(), nullptr);
}
