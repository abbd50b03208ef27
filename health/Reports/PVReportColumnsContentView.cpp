/*
 * Builds the columns once in didCreate and from then on stacks views in them purely by
 * constraints. Column widths come from the container's left and right edges, heights from the
 * views stacked in them. Adding a view reads and updates two maps keyed by column, one listing the
 * stack and one holding the constraint that closes it, so views must be added in top-to-bottom
 * order. The measuring methods lay the view out first, so their results reflect what has been
 * added so far.
 */
#include "Reports/PVReportColumnsContentView.h"

#include <fmt/core.h>

#include "base/Assert.h"
#include "base/Make.h"
#include "ui/layout/LayoutAnchor.h"
#include "ui/layout/LayoutConstraint.h"
#include "ui/layout/LayoutGuide.h"
#include "ui/layout/LayoutPriority.h"

PVReportColumnsContentView::PVReportColumnsContentView(size_t columns) : numColumns_(columns) {}

void PVReportColumnsContentView::didCreate() {
    PVReportContentView::didCreate();
    setTranslatesAutoresizingMaskIntoConstraints(false);
    // The columns are subviews of the container and are tied to its edges, so it has to exist
    // first.
    createContainerView();
    createColumns();
    setSpacing(18);
    setLayoutMargins({10, 50, 0, 30});
}

void PVReportColumnsContentView::createContainerView() {
    columnContainerView_ = base::make<ui::View>();
    columnContainerView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(columnContainerView_);
    auto margins = layoutMarginsGuide();
    // Weakly pulled to nothing: the container hugs its tallest column.
    auto hug = columnContainerView_->heightAnchor()->constraintEqualToConstant(0);
    hug->setPriority(ui::LayoutPriorityDefaultLow);
    ui::LayoutConstraint::activateConstraints({
        columnContainerView_->leftAnchor()->constraintEqualToAnchor(margins->leftAnchor()),
        columnContainerView_->rightAnchor()->constraintEqualToAnchor(margins->rightAnchor()),
        columnContainerView_->topAnchor()->constraintEqualToAnchor(margins->topAnchor()),
        columnContainerView_->bottomAnchor()->constraintEqualToAnchor(margins->bottomAnchor()),
        hug,
    });
}

void PVReportColumnsContentView::createColumns() {
    ui::View& container = *columnContainerView_;
    for (size_t i = 0; i < numColumns_; ++i) {
        auto column = base::make<ui::View>();
        column->setTranslatesAutoresizingMaskIntoConstraints(false);
        container.addSubview(column);
        columnViews_.push_back(column);
        columnSubviews_[column.get()] = {};
        // A column may be shorter than the container but not taller. With columns 40, 75 and 60
        // high, the low-priority zero height then settles the container at 75.
        std::vector<std::shared_ptr<ui::LayoutConstraint>> constraints = {
            container.heightAnchor()->constraintGreaterThanOrEqualToAnchor(column->heightAnchor()),
            column->topAnchor()->constraintEqualToAnchor(container.topAnchor()),
        };
        if (i > 0) {
            const auto& previous = columnViews_[i - 1];
            auto gap =
                column->leftAnchor()->constraintEqualToAnchor(previous->rightAnchor(), spacing_);
            spacerConstraints_.push_back(gap);
            constraints.push_back(gap);
            // Each column copies its left neighbour's width, so with the last one pinned to the
            // right edge the widths follow from the container: 300 wide with three columns and 18
            // spacing gives (300 - 36) / 3 = 88 each.
            constraints.push_back(
                column->widthAnchor()->constraintEqualToAnchor(previous->widthAnchor()));
        } else {
            constraints.push_back(
                column->leftAnchor()->constraintEqualToAnchor(container.leftAnchor()));
        }
        if (i + 1 == numColumns_)
            constraints.push_back(
                column->rightAnchor()->constraintEqualToAnchor(container.rightAnchor()));
        ui::LayoutConstraint::activateConstraints(constraints);
    }
}

double PVReportColumnsContentView::widthOfColumn(size_t column) {
    BASE_ASSERT(column < numColumns_, "Column index {} is out of range", column);
    fitContents();
    return columnViews_[column]->frame().width();
}

double PVReportColumnsContentView::heightOfColumn(size_t column) {
    BASE_ASSERT(column < numColumns_, "Column index {} is out of range", column);
    fitContents();
    const auto& stacked = columnSubviews_[columnViews_[column].get()];
    // Columns start at the container's top, so a spanning view's frame gives the same bottom in
    // each column it covers, though its superview is the start column. Views of 20, 8 and 30
    // stacked give 58.
    return stacked.empty() ? 0 : stacked.back()->frame().maxY();
}

double PVReportColumnsContentView::widthFromColumn(size_t start, size_t end) {
    BASE_ASSERT(start < numColumns_, "Start column {} is out of range", start);
    BASE_ASSERT(end < numColumns_, "End column {} is out of range", end);
    BASE_ASSERT(start < end, "Starting column must be before ending column");
    fitContents();
    // The union takes in the gaps between: columns 0 to 2, each 88 wide with 18 spacing, give 300.
    return columnViews_[start]->frame().unionWith(columnViews_[end]->frame()).width();
}

void PVReportColumnsContentView::setSpacing(double spacing) {
    spacing_ = spacing;
    for (const auto& gap : spacerConstraints_)
        gap->setConstant(spacing);
}

void PVReportColumnsContentView::addView(const std::shared_ptr<ui::View>& view, size_t column) {
    BASE_ASSERT(column < numColumns_, "Can not add view {} to out of range column {}",
                describe(*view), column);
    auto& columnView = columnViews_[column];
    stackView(view, *columnView);
    ui::LayoutConstraint::activateConstraints({
        view->leadingAnchor()->constraintEqualToAnchor(columnView->leadingAnchor()),
        view->trailingAnchor()->constraintEqualToAnchor(columnView->trailingAnchor()),
    });
}

void PVReportColumnsContentView::addView(const std::shared_ptr<ui::View>& view,
                                         size_t start,
                                         size_t end) {
    BASE_ASSERT(start < numColumns_, "Can not add view {} starting at out of range column {}",
                describe(*view), start);
    BASE_ASSERT(end < numColumns_, "Can not add view {} ending at out of range column {}",
                describe(*view), end);
    BASE_ASSERT(start < end, "Starting column must be before ending column");
    auto& first = columnViews_[start];
    std::vector<std::shared_ptr<ui::LayoutConstraint>> constraints = {
        view->leadingAnchor()->constraintEqualToAnchor(first->leadingAnchor()),
        view->trailingAnchor()->constraintEqualToAnchor(columnViews_[end]->trailingAnchor()),
    };
    // The view becomes a subview of the start column alone and takes its top from that stack. Its
    // constraints reach into another column, so they are activated only once it is in the tree.
    stackView(view, *first);
    ui::LayoutConstraint::activateConstraints(constraints);
    // Listing the view in the other columns makes their next view start below it. Their bottom
    // constraints stay as they were.
    for (size_t c = start + 1; c <= end; ++c)
        columnSubviews_[columnViews_[c].get()].push_back(view);
}

void PVReportColumnsContentView::addSpacerOnColumn(size_t column) {
    addSpacerWithHeight(8, column);
}

void PVReportColumnsContentView::addSpacerWithHeight(double height, size_t column) {
    auto spacer = base::make<ui::View>();
    spacer->setTranslatesAutoresizingMaskIntoConstraints(false);
    spacer->heightAnchor()->constraintEqualToConstant(height)->setActive(true);
    addView(spacer, column);
}

void PVReportColumnsContentView::stackView(const std::shared_ptr<ui::View>& view,
                                           ui::View& column) {
    auto& stacked = columnSubviews_[&column];
    std::shared_ptr<ui::View> last = stacked.empty() ? nullptr : stacked.back();
    auto previousBottom = bottomConstraints_[&column];
    column.addSubview(view);
    stacked.push_back(view);
    if (last) {
        // Two active bottoms would pin the column to both views' ends at once, so the old one goes
        // before the new one is added. It can be null here when the last view is a spanning one
        // that began in another column.
        if (previousBottom)
            previousBottom->setActive(false);
        view->topAnchor()->constraintEqualToAnchor(last->bottomAnchor())->setActive(true);
    } else {
        view->topAnchor()->constraintEqualToAnchor(column.topAnchor())->setActive(true);
    }
    auto bottom = view->bottomAnchor()->constraintEqualToAnchor(column.bottomAnchor());
    bottom->setActive(true);
    bottomConstraints_[&column] = bottom;
}

std::string PVReportColumnsContentView::describe(const ui::View& view) {
    return fmt::format("<{}: {}>", view.className(), static_cast<const void*>(&view));
}
