#pragma once
// Reports the touch-down and the lift of one finger that stays within 5
// points: began at the touch, ended at the lift, failed on a move or a
// second finger. Never prevents another recogniser, so the list scrolls.

#include <string>

#include "gfx/Geometry.h"
#include "ui/gestures/GestureRecognizer.h"

class StocksTapDownAndUpGestureRecognizer : public ui::GestureRecognizer {
  public:
    static constexpr double kAllowableMovement = 5;

    std::string className() const override { return "StocksTapDownAndUpGestureRecognizer"; }
    bool canPreventGestureRecognizer(const ui::GestureRecognizer&) const override { return false; }

  protected:
    void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesMoved(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesEnded(const ui::TouchSet& touches, const ui::Event& event) override;
    void reset() override;

  private:
    void fail();

    bool trackingTouch_ = false;
    gfx::Point startingPosition_;
};
