/*
 * Stacks two views on one screen and sizes the pair. The constructor creates the strip and takes
 * the chart from outside; viewDidLoad puts both into the root view and pins them edge to edge. The
 * strip's fixed height enters both preferredHeight and the constraints, so the two stay in step.
 */
#include "InteractiveCharts/VLContextChartViewController.h"

#include "base/Make.h"
#include "ui/layout/LayoutAnchor.h"
#include "ui/layout/LayoutConstraint.h"

VLContextChartViewController::VLContextChartViewController(
    std::shared_ptr<VLInteractiveChartViewController> interactiveChartViewController)
    : chart_(std::move(interactiveChartViewController)),
      contextView_(base::make<healthui::PVDisplayTypeContextView>()) {}

// A missing chart adds nothing here, but viewDidLoad asks it for its view, so a chart must be
// there before the view loads.
double VLContextChartViewController::preferredHeight() const {
    return (chart_ ? chart_->minimumHeightForChart() : 0) +
           healthui::PVDisplayTypeContextView::preferredHeight();
}

void VLContextChartViewController::viewDidLoad() {
    healthui::PVViewController::viewDidLoad();
    auto root = view();
    // Behind the strip's rounded items, in either appearance.
    root->setBackgroundColor(gfx::Color::systemBackground());
    auto chartView = chart_->view();
    root->addSubview(chartView);
    root->addSubview(contextView_);
    addChildViewController(chart_);
    chartView->setTranslatesAutoresizingMaskIntoConstraints(false);
    contextView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    // Both views are in root by now, which constraints between them need. The chart has no height
    // constraint and takes what the strip leaves: in a root 400 high with a strip of 80 it gets
    // 320.
    ui::LayoutConstraint::activateConstraints({
        chartView->leadingAnchor()->constraintEqualToAnchor(root->leadingAnchor()),
        chartView->trailingAnchor()->constraintEqualToAnchor(root->trailingAnchor()),
        chartView->topAnchor()->constraintEqualToAnchor(root->topAnchor()),
        contextView_->leadingAnchor()->constraintEqualToAnchor(root->leadingAnchor()),
        contextView_->trailingAnchor()->constraintEqualToAnchor(root->trailingAnchor()),
        contextView_->bottomAnchor()->constraintEqualToAnchor(root->bottomAnchor()),
        // The strip has no height of its own.
        contextView_->heightAnchor()->constraintEqualToConstant(
            healthui::PVDisplayTypeContextView::preferredHeight()),
        chartView->bottomAnchor()->constraintEqualToAnchor(contextView_->topAnchor()),
    });
}
