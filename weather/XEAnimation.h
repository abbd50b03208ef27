#pragma once
// The spring that drives animated changes between cards and pages: critically
// damped, it passes about 0.9989 at half a second and is stopped by its
// duration rather than by reaching 1.

#include <memory>

#include "ui/animation/ProgressAnimation.h"

class XEAnimation;

class XEAnimationDelegate {
  public:
    virtual ~XEAnimationDelegate() = default;
    virtual void animationDidUpdateProgress(XEAnimation& animation, double progress) {
        (void)animation;
        (void)progress;
    }
};

class XEAnimation : public ui::ProgressAnimation {
  public:
    explicit XEAnimation(double duration);

    std::shared_ptr<XEAnimationDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<XEAnimationDelegate> d) { delegate_ = std::move(d); }
    // The spring's value t seconds in (single precision, as it is specified).
    float valueAtTime(float t) const;

    // ui::ProgressAnimation:
    double progressForFraction(double fraction) const override;

    const double w0;
    const double zeta;
    const double wd = 0;
    const double A = 1;
    const double B;

  private:
    std::weak_ptr<XEAnimationDelegate> delegate_;
};
