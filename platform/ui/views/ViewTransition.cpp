/*
 * Fades between two drawings of a view by laying a snapshot over it and animating both alphas in
 * opposite directions. The order matters: the snapshot is taken before the changes run, and the
 * animation is set up after them.
 */
#include "ui/views/ViewTransition.h"

#include <memory>

#include "base/Make.h"
#include "ui/views/ImageView.h"
#include "ui/views/View.h"

namespace ui {

namespace {

// The picture of the old drawing; it lies over the view in its superview.
class TransitionSnapshotView : public ImageView {
  public:
    using ImageView::ImageView;
    std::string className() const override { return "TransitionSnapshotView"; }
};

}  // namespace

void transitionCrossDissolve(View& view,
                             double duration,
                             ViewAnimationOptions options,
                             const std::function<void()>& changes) {
    // With nothing to animate, the changes are still made, just without a fade.
    auto superview = view.superview();
    if (!superview || duration <= 0 || view.isHidden() || !View::areAnimationsEnabled()) {
        if (changes)
            changes();
        return;
    }
    auto image = view.snapshotImage();
    std::shared_ptr<TransitionSnapshotView> snapshot;
    if (image) {
        snapshot = base::make<TransitionSnapshotView>(image);
        snapshot->setUserInteractionEnabled(false);
        snapshot->setFrame(view.frame());
        snapshot->setTransform(view.transform());
        superview->insertSubviewAbove(snapshot, view.shared_from_this());
    }
    if (changes)
        changes();
    // Read after the changes, so an alpha they set becomes the end value.
    const double finalAlpha = view.alpha();
    // Must not animate: 0 is the start of the fade below.
    View::performWithoutAnimation([&] { view.setAlpha(0); });
    View::animate(
        duration, 0, options | ViewAnimationOptionBeginFromCurrentState,
        [&view, snapshot, finalAlpha] {
            view.setAlpha(finalAlpha);
            if (snapshot)
                snapshot->setAlpha(0);
        },
        [snapshot](bool) {
            // Runs whether or not the animation finished, so no snapshot stays behind.
            if (snapshot)
                snapshot->removeFromSuperview();
        });
}

}  // namespace ui
