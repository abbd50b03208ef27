// Firm-press previews: the peek over the blur, commit, cancel, the preview
// actions and how other recognisers wait for the previewing one.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "controllers/ControllerTestSupport.h"
#include "ui/controllers/PreviewAction.h"
#include "ui/controllers/PreviewingContext.h"
#include "ui/controllers/PreviewingDelegate.h"
#include "ui/controllers/TransitionCoordinator.h"
#include "ui/gestures/GestureRecognizer.h"
#include "ui/gestures/LongPressGestureRecognizer.h"
#include "ui/views/Event.h"
#include "ui/views/Touch.h"
#include "ui/views/View.h"
#include "ui/views/VisualEffectView.h"

using namespace ui;
using controller_test::ControllerTest;
using Log = std::vector<std::string>;

namespace {

// Returns whatever list the test has put in actions, so the same class serves peeks without
// actions and those that can be dragged up to show a sheet. The list starts empty.
class PreviewedController : public ViewController {
  public:
    std::vector<std::shared_ptr<PreviewAction>> actions;
    std::vector<std::shared_ptr<PreviewAction>> previewActionItems() const override {
        return actions;
    }
};

// Records calls in two places. locations gets an entry for each request for a preview, even one
// that is then refused, while log holds the later steps in order. A test can so tell a request
// that was turned down from one that was never made.
class Delegate : public PreviewingDelegate {
  public:
    std::shared_ptr<PreviewedController> preview = base::make<PreviewedController>();
    bool refuse = false;
    Log log;
    std::vector<gfx::Point> locations;

    std::shared_ptr<ViewController> previewViewControllerForLocation(PreviewingContext& context,
                                                                     gfx::Point location) override {
        locations.push_back(location);
        if (refuse)
            return nullptr;
        // Centres a 20 by 20 rect on the press: a location of (100, 100) gives {90, 90, 20, 20}.
        context.setSourceRect({location.x - 10, location.y - 10, 20, 20});
        return preview;
    }
    void commitViewController(PreviewingContext&,
                              const std::shared_ptr<ViewController>& vc) override {
        // A controller other than the one handed out is logged as "commit?", which fails the
        // comparison with the expected log.
        log.push_back(vc == preview ? "commit" : "commit?");
    }
    void willPresentViewController(PreviewingContext&,
                                   const std::shared_ptr<ViewController>&,
                                   TransitionCoordinator& coordinator) override {
        log.push_back("willPresent");
        // The completion is used for both outcomes, so isCancelled() is what separates a finished
        // peek from one given up early. Nothing is animated alongside, hence the null first
        // argument.
        coordinator.animateAlongsideTransition(nullptr, [this](TransitionCoordinator& c) {
            log.push_back(c.isCancelled() ? "presentCancelled" : "presented");
        });
    }
    void willDismissViewController(PreviewingContext&,
                                   const std::shared_ptr<ViewController>&,
                                   TransitionCoordinator& coordinator) override {
        log.push_back("willDismiss");
        coordinator.animateAlongsideTransition(
            nullptr, [this](TransitionCoordinator&) { log.push_back("dismissed"); });
    }
};

class PreviewingTest : public ControllerTest {
  protected:
    // The source view starts 100 points down in the owner's view, so window and source coordinates
    // differ: a touch at window (100, 200) reaches the delegate as (100, 100).
    PreviewingTest() {
        window->setRootViewController(owner);
        source->setFrame({0, 100, 390, 400});
        owner->view()->addSubview(source);
        context = owner->registerForPreviewing(delegate, source);
        window->layoutIfNeeded();
    }

    // One finger at `p` (window points), with a force.
    void down(gfx::Point p) {
        finger = std::make_shared<Touch>(p);
        send();
    }
    // The clock moves before the force changes, so dt passes at the previous force. A finger from
    // down() must exist, because lift() clears it.
    void press(double force, double dt = 0.02) {
        advance(dt);
        finger->changeForce(force);
        send();
    }
    void moveTo(gfx::Point p, double dt = 0.02) {
        advance(dt);
        finger->moveTo(p);
        send();
    }
    // The ended touch must be sent before the pointer is dropped, since send() builds its event
    // from finger. The next sequence starts with a new Touch from down().
    void lift() {
        advance(0.02);
        finger->end();
        send();
        finger = nullptr;
    }
    void tap(gfx::Point p) {
        down(p);
        lift();
    }
    void send() { window->sendEvent(Event::touches({finger})); }
    // The peek's overlay: the window's front subview when it is not the owner's.
    std::shared_ptr<View> overlay() const {
        auto front = window->subviews().back();
        return front == owner->view() ? nullptr : front;
    }

    std::shared_ptr<ViewController> owner = base::make<ViewController>();
    std::shared_ptr<View> source = base::make<View>();
    std::shared_ptr<Delegate> delegate = std::make_shared<Delegate>();
    std::shared_ptr<PreviewingContext> context;
    std::shared_ptr<Touch> finger;
};

}  // namespace

TEST_F(PreviewingTest, PeeksOverTheBlurAndDismissesOnLift) {
    down({100, 200});
    // A force of 0.1 is too light even to ask the delegate; the following 0.3 is enough to ask it
    // and to start the presentation.
    press(0.1);
    EXPECT_TRUE(delegate->locations.empty());
    press(0.3);
    ASSERT_EQ(delegate->locations, (std::vector<gfx::Point>{{100, 100}}));
    EXPECT_EQ(context->sourceRect(), (gfx::Rect{90, 90, 20, 20}));
    EXPECT_EQ(delegate->log, (Log{"willPresent"}));
    ASSERT_NE(overlay(), nullptr);
    // The overlay is already in the window, but the context does not count as peeking until the
    // harder press and settle() below have completed the presentation.
    EXPECT_FALSE(context->isPeeking());

    press(0.6);
    settle();
    EXPECT_TRUE(context->isPeeking());
    EXPECT_EQ(delegate->log, (Log{"willPresent", "presented"}));
    // Taken while the preview is showing, so that the same view can be checked again after the
    // dismissal has removed it from the window.
    auto peek = delegate->preview->view();
    EXPECT_TRUE(peek->window() == window);
    EXPECT_TRUE(delegate->preview->isViewVisible());
    // The blur is the rearmost subview, so the preview lies in front of it; an alpha of 1 means it
    // has fully faded in.
    EXPECT_EQ(overlay()->subviews().front()->className(), "VisualEffectView");
    EXPECT_EQ(overlay()->subviews().front()->alpha(), 1);

    lift();
    settle();
    EXPECT_EQ(delegate->log, (Log{"willPresent", "presented", "willDismiss", "dismissed"}));
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_EQ(peek->window(), nullptr);
    EXPECT_FALSE(delegate->preview->isViewVisible());
    EXPECT_FALSE(context->isPeeking());
}

TEST_F(PreviewingTest, LiftingBeforeThePeekCancelsThePresentation) {
    down({100, 200});
    press(0.3);
    press(0.4);
    // There is no settle() before the lift, so the presentation is still under way when the finger
    // goes.
    lift();
    settle();
    // A cancelled presentation still goes through the dismissal callbacks, and its own completion
    // is reported before they start.
    EXPECT_EQ(delegate->log, (Log{"willPresent", "presentCancelled", "willDismiss", "dismissed"}));
    EXPECT_EQ(overlay(), nullptr);
    // The preview's view is not loaded for a press that never becomes a peek, even though the
    // delegate has already supplied the controller.
    EXPECT_EQ(delegate->preview->viewIfLoaded(), nullptr);
}

TEST_F(PreviewingTest, AFirmerPressCommitsOnceAndDismisses) {
    down({100, 200});
    press(0.6);
    settle();
    // Two firm presses in a row must give a single "commit", and the lift after them must not add
    // a second dismissal to the log.
    press(0.95);
    press(1.0);
    lift();
    settle();
    EXPECT_EQ(delegate->log,
              (Log{"willPresent", "presented", "commit", "willDismiss", "dismissed"}));
    EXPECT_EQ(overlay(), nullptr);
}

TEST_F(PreviewingTest, DraggingUpShowsTheActionsWhichStayUntilOneIsTapped) {
    std::vector<std::string> ran;
    auto handler = [&](PreviewAction& action, ViewController& vc) {
        // The title gets a question mark if the handler is passed some other controller, so the
        // check on ran covers both arguments.
        ran.push_back(action.title() + (&vc == delegate->preview.get() ? "" : "?"));
    };
    delegate->preview->actions = {
        PreviewAction::actionWithTitle("Open", PreviewAction::Style::Default, handler),
        PreviewAction::actionWithTitle("Keep", PreviewAction::Style::Default, handler)};
    down({100, 400});
    press(0.6);
    settle();
    // The drag is measured from the touch at y 400: 20 points up is not enough to show the
    // actions, 60 points up is.
    moveTo({100, 380});
    EXPECT_FALSE(context->areActionsShown());
    moveTo({100, 340});
    EXPECT_TRUE(context->areActionsShown());
    // A firm press no longer commits once the actions show.
    press(1.0);
    lift();
    settle();
    EXPECT_TRUE(context->isPeeking());
    EXPECT_EQ(delegate->log, (Log{"willPresent", "presented"}));

    // The sheet is the overlay's last subview; its second row is "Keep".
    auto sheet = overlay()->subviews().back();
    gfx::Rect row = sheet->frame();
    // The 57 points step over the first row and 20 more land inside the second, so the tap is 77
    // points below the top of the sheet.
    tap({row.midX(), row.minY() + 57 + 20});
    settle();
    EXPECT_EQ(ran, (std::vector<std::string>{"Keep"}));
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_FALSE(context->isPeeking());
}

TEST_F(PreviewingTest, TappingTheBlurDismissesThePinnedActionsWithoutRunningOne) {
    bool ran = false;
    delegate->preview->actions = {
        PreviewAction::actionWithTitle("Open", PreviewAction::Style::Default,
                                       [&](PreviewAction&, ViewController&) { ran = true; })};
    down({100, 400});
    press(0.6);
    settle();
    moveTo({100, 300});
    lift();
    settle();
    // This point is above the source view, which starts at y 100, and is meant to hit the blur and
    // not the sheet.
    tap({20, 60});
    settle();
    EXPECT_FALSE(ran);
    EXPECT_EQ(overlay(), nullptr);
}

TEST_F(PreviewingTest, NoPreviewWhenRefusedDisabledOrUnregistered) {
    delegate->refuse = true;
    down({100, 200});
    press(0.8);
    EXPECT_EQ(overlay(), nullptr);
    lift();
    // The refused request is counted once. The two later parts expect the count to stay at 1,
    // which shows that the delegate was not even asked.
    EXPECT_EQ(delegate->locations.size(), 1u);

    delegate->refuse = false;
    context->previewingGestureRecognizerForFailureRelationship()->setEnabled(false);
    down({100, 200});
    press(0.8);
    lift();
    EXPECT_EQ(delegate->locations.size(), 1u);

    // The recogniser is enabled again first, so that only the missing registration can explain why
    // the next press does nothing.
    context->previewingGestureRecognizerForFailureRelationship()->setEnabled(true);
    owner->unregisterForPreviewing(context);
    down({100, 200});
    press(0.8);
    lift();
    EXPECT_EQ(delegate->locations.size(), 1u);
    EXPECT_TRUE(delegate->log.empty());
}

TEST_F(PreviewingTest, ALongPressWaitingForThePreviewBeginsAfterALightPressOnly) {
    auto longPress = base::make<LongPressGestureRecognizer>();
    longPress->requireGestureRecognizerToFail(
        context->previewingGestureRecognizerForFailureRelationship());
    source->addGestureRecognizer(longPress);
    Log states;
    longPress->addTarget(
        [&](GestureRecognizer& r) { states.push_back(GestureRecognizer::stateName(r.state())); });

    // Resting lightly: the preview gives up and the long press begins.
    down({100, 200});
    // With the 0.3 s after it, the finger rests for 0.6 s in all and never exceeds a force of 0.1.
    press(0.1, 0.3);
    advance(0.3);
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.front(), "began");
    lift();
    EXPECT_TRUE(delegate->log.empty());

    // Pressing firmly: the preview wins and the long press never begins.
    states.clear();
    down({100, 200});
    // The firm force arrives after 0.1 s and the finger then stays for 0.6 s more. That is longer
    // than the light touch needed, so time alone cannot be what keeps the long press from
    // beginning.
    press(0.6, 0.1);
    advance(0.6);
    EXPECT_TRUE(states.empty());
    lift();
    settle();
    EXPECT_EQ(delegate->log, (Log{"willPresent", "presented", "willDismiss", "dismissed"}));
}
