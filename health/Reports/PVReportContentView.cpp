/*
 * Creates the width and height constraints inactive, turns each on when it is set, and sizes the
 * view from its constraints when it has no superview.
 */
#include "Reports/PVReportContentView.h"

#include "ui/layout/LayoutAnchor.h"
#include "ui/layout/LayoutConstraint.h"
#include "ui/layout/LayoutPriority.h"

PVReportContentView::PVReportContentView() = default;

void PVReportContentView::didCreate() {
    PVReportView::didCreate();
    widthConstraint_ = widthAnchor()->constraintEqualToConstant(0);
    heightConstraint_ = heightAnchor()->constraintEqualToConstant(0);
}

void PVReportContentView::setWidth(double width) {
    widthConstraint_->setConstant(width);
    widthConstraint_->setActive(true);
}

void PVReportContentView::setHeight(double height) {
    heightConstraint_->setConstant(height);
    heightConstraint_->setActive(true);
}

void PVReportContentView::fitContents() {
    if (!superview()) {
        bool width = widthConstraint_->isActive();
        // A set width must win over the current one, so the target width is then only a weak wish:
        // bounds 400 wide and setWidth(300) give 300, while without setWidth the 400 is kept.
        gfx::Size size = systemLayoutSizeFittingSize(
            {bounds().width(), 0},
            width ? ui::LayoutPriorityFittingSizeLevel : ui::LayoutPriorityRequired,
            ui::LayoutPriorityFittingSizeLevel);
        gfx::Rect frame = this->frame();
        setFrame({frame.origin, size});
    }
    setNeedsLayout();
    layoutIfNeeded();
}
