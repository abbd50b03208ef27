#pragma once
// The pan recogniser a scroll view drags its content with. It tells the scroll
// view when a finger lands (to catch a running deceleration) and when the
// touches are done, and lets it refuse to begin: with scrolling off, with
// nothing to scroll, or for a drag mostly along an axis it cannot scroll (so
// a horizontal pager around vertical lists gets the sideways drags). It stays
// bound to its scroll view when added to another view.

#include <memory>
#include <string>

#include "ui/gestures/PanGestureRecognizer.h"

namespace ui {

class ScrollView;

class ScrollViewPanGestureRecognizer : public PanGestureRecognizer {
  public:
    explicit ScrollViewPanGestureRecognizer(std::weak_ptr<ScrollView> scrollView);

    std::string className() const override { return "ScrollViewPanGestureRecognizer"; }
    std::shared_ptr<ScrollView> scrollView() const { return scrollView_.lock(); }

    // PanGestureRecognizer:
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void reset() override;

  protected:
    bool canBeginWithTranslation(gfx::Point translation, bool& final) const override;

  private:
    std::weak_ptr<ScrollView> scrollView_;
};

}  // namespace ui
