/*
 * Ties a pan to a weakly held scroll view: the base class handles each touch-down and reset first,
 * then the scroll view is told, and the scroll view decides whether a translation may begin.
 */
#include "ui/gestures/ScrollViewPanGestureRecognizer.h"

#include "ui/lists/ScrollView.h"

namespace ui {

ScrollViewPanGestureRecognizer::ScrollViewPanGestureRecognizer(std::weak_ptr<ScrollView> scrollView)
    : scrollView_(std::move(scrollView)) {}

void ScrollViewPanGestureRecognizer::touchesBegan(const TouchSet& touches, const Event& event) {
    PanGestureRecognizer::touchesBegan(touches, event);
    if (auto scrollView = scrollView_.lock())
        scrollView->panTouchDown();
}

void ScrollViewPanGestureRecognizer::reset() {
    PanGestureRecognizer::reset();
    if (auto scrollView = scrollView_.lock())
        scrollView->panTouchUp();
}

bool ScrollViewPanGestureRecognizer::canBeginWithTranslation(gfx::Point translation,
                                                             bool& final) const {
    auto scrollView = scrollView_.lock();
    // Without its scroll view there is nothing to drag, so the refusal is final.
    if (!scrollView) {
        final = true;
        return false;
    }
    return scrollView->panCanBegin(translation, final);
}

}  // namespace ui
