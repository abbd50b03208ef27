/*
 * Builds a rounded poster with a button and a spinner stacked at its centre, and switches between
 * them by one state number. Creation, a state change and a move to a window all end in
 * updateViewsForState(), which derives the whole appearance from displayState_.
 */
#include "ViewControllers/HealthData/VLPosterImageView.h"

#include "ViewControllers/HealthData/VLPlayButton.h"
#include "base/Make.h"
#include "ui/layout/LayoutAnchor.h"
#include "ui/layout/LayoutConstraint.h"
#include "ui/views/ActivityIndicatorView.h"

namespace {

// The view must already be a subview of the other, because constraints can only be activated
// between views with a common ancestor. Leaving the autoresizing mask translated would add
// constraints that conflict with these.
void centre(ui::View& view, ui::View& in) {
    view.setTranslatesAutoresizingMaskIntoConstraints(false);
    ui::LayoutConstraint::activateConstraints(
        {view.centerXAnchor()->constraintEqualToAnchor(in.centerXAnchor()),
         view.centerYAnchor()->constraintEqualToAnchor(in.centerYAnchor())});
}

}  // namespace

void VLPosterImageView::didCreate() {
    ui::ImageView::didCreate();
    setClipsToBounds(true);
    setCornerRadius(10);
    displayState_ = 0;
    // The subviews have to exist before the update, which dereferences both without a null test.
    setupSubviews();
    updateViewsForState();
}

void VLPosterImageView::setupSubviews() {
    // A button already present is kept, and is then neither added nor centred here.
    if (!playButton_) {
        playButton_ = base::make<VLPlayButton>();
        playButton_->setUserInteractionEnabled(true);
        addSubview(playButton_);
        centre(*playButton_, *this);
    }
    if (!activityIndicator_) {
        activityIndicator_ =
            base::make<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::Large);
        activityIndicator_->setColor(gfx::Color::white());
        activityIndicator_->setHidesWhenStopped(true);
        addSubview(activityIndicator_);
        centre(*activityIndicator_, *this);
    }
}

void VLPosterImageView::setDisplayState(int64_t state) {
    displayState_ = state;
    updateViewsForState();
}

void VLPosterImageView::didMoveToWindow() {
    ui::ImageView::didMoveToWindow();
    updateViewsForState();
}

void VLPosterImageView::updateViewsForState() {
    // Only 1 counts as loading; 0 and any other number show the button.
    const bool loading = displayState_ == 1;
    playButton_->setHidden(loading);
    if (loading)
        activityIndicator_->startAnimating();
    else
        activityIndicator_->stopAnimating();
    // Turns off touches for the whole poster, subviews included, not just for the hidden button.
    setUserInteractionEnabled(!loading);
}
