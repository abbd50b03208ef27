/*
 * Draws the separator's rule as one subview laid out by constraints, so the rule follows whatever
 * frame the separator content sets later.
 */
#include "Reports/PVReportSeparatorView.h"

#include "base/Make.h"
#include "gfx/Color.h"
#include "ui/layout/LayoutAnchor.h"
#include "ui/layout/LayoutConstraint.h"

PVReportSeparatorView::PVReportSeparatorView() = default;

void PVReportSeparatorView::didCreate() {
    PVReportView::didCreate();
    lineView_ = base::make<ui::View>();
    // Left on, this would add constraints made from the line's own frame, which would conflict
    // with the four activated below.
    lineView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    lineView_->setBackgroundColor(gfx::Color::lightGray());
    addSubview(lineView_);
    ui::LayoutConstraint::activateConstraints({
        lineView_->heightAnchor()->constraintEqualToConstant(0.5),
        lineView_->bottomAnchor()->constraintEqualToAnchor(bottomAnchor()),
        lineView_->leadingAnchor()->constraintEqualToAnchor(leadingAnchor(), 50),
        lineView_->trailingAnchor()->constraintEqualToAnchor(trailingAnchor(), 30),
    });
}
