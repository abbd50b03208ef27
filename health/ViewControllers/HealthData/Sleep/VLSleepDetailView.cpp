/*
 * Builds a sleep panel from nested stacks: the main value on top, a stretchable gap, then rows of
 * labelled columns. The sections are read from the data source once, parked by the constructor and
 * turned into labels in didCreate; the source isn't kept, so new data needs a new view. Hugging
 * priorities decide which part takes up spare room, and the height for a width is found by asking
 * the layout system with the same constraints.
 */
#include "ViewControllers/HealthData/Sleep/VLSleepDetailView.h"

#include <algorithm>
#include <cmath>

#include "ViewControllers/HealthData/Sleep/VLSleepDetailViewAppearance.h"
#include "base/Assert.h"
#include "base/Make.h"
#include "healthui/PVDisplayCategoryController.h"
#include "ui/layout/LayoutAnchor.h"
#include "ui/layout/LayoutConstraint.h"

namespace {

constexpr int64_t kSleepCategory = 5;
// The standard gap between the panel's edges and its content.
constexpr double kSystemSpacing = 8;

gfx::Color sleepSeriesColor() {
    const auto category =
        healthui::PVDisplayCategoryController::sharedInstance()->categoryWithID(kSleepCategory);
    // Falls back to the normal text colour when the category isn't found.
    return category ? category->color() : gfx::Color::label();
}

}  // namespace

// Just parks the sections; the subviews are made in didCreate, which empties both holders.
VLSleepDetailView::VLSleepDetailView(VLSleepDetailSection mainSection, Rows detailSections)
    : ui::View(gfx::Rect{}),
      pendingMain_{std::move(mainSection)},
      pendingRows_(std::move(detailSections)) {}

std::shared_ptr<VLSleepDetailView> VLSleepDetailView::viewWithDataSource(
    const VLChartDetailViewDataSource& dataSource) {
    Rows rows;
    for (int64_t row = 0; row < dataSource.numberOfRows(); ++row) {
        std::vector<VLSleepDetailSection> sections;
        for (int64_t column = 0; column < dataSource.numberOfColumnsForRow(row); ++column) {
            auto section = dataSource.detailSectionForRow(row, column);
            // The data source promises a section for every place within its own counts, so an
            // empty one is an error in the source. The check has to come before the dereference
            // below.
            BASE_ASSERT(section.has_value(), "Sleep data sections should never be nil");
            sections.push_back(std::move(*section));
        }
        rows.push_back(std::move(sections));
    }
    return base::make<VLSleepDetailView>(dataSource.mainSection(), std::move(rows));
}

void VLSleepDetailView::didCreate() {
    ui::View::didCreate();
    // White in the light appearance, as the chart around it.
    setBackgroundColor(gfx::Color::systemBackground());
    // A copy, not a reference, because the next line destroys the element it came from.
    const VLSleepDetailSection main = pendingMain_.front();
    pendingMain_.clear();
    const Rows rows = std::move(pendingRows_);
    pendingRows_.clear();

    mainHeader_ = base::make<ui::Label>(main.headerText());
    mainHeader_->setNumberOfLines(2);
    mainHeader_->setTextColor(VLSleepDetailViewAppearance::headerColor());
    mainHeader_->setFont(VLSleepDetailViewAppearance::headerFont());
    mainHeader_->setContentHuggingPriority(751, ui::LayoutConstraintAxis::Vertical);
    mainDetail_ = base::make<ui::Label>();
    mainDetail_->setFont(VLSleepDetailViewAppearance::mainSectionDetailFont());
    mainDetail_->setAttributedText(main.attributedDetailText());
    mainDetail_->setAdjustsFontSizeToFitWidth(true);
    mainDetail_->setTextColor(sleepSeriesColor());
    mainDetail_->setContentHuggingPriority(750, ui::LayoutConstraintAxis::Vertical);

    auto mainStack =
        base::make<ui::StackView>(std::vector<std::shared_ptr<ui::View>>{mainHeader_, mainDetail_});
    mainStack->setAxis(ui::LayoutConstraintAxis::Vertical);
    mainStack->setBaselineRelativeArrangement(true);
    // The arrangement is baseline relative, so this is the distance between the header's last
    // baseline and the detail's first, not the gap between their frames. The other vertical stacks
    // here count the same way.
    mainStack->setSpacing(45);

    auto spacer = base::make<ui::View>();
    // The lowest vertical hugging of the panel's parts: 751 for the main header, 750 for the main
    // detail and the rows, 749 here. Extra height therefore goes to the spacer and the texts keep
    // their natural height.
    spacer->setContentHuggingPriority(749, ui::LayoutConstraintAxis::Vertical);
    // Nothing else keeps an empty view (or row) from folding up past nothing.
    spacer->heightAnchor()->constraintGreaterThanOrEqualToConstant(0)->setActive(true);

    // The spacer sits between the main section and the rows, so a tall panel pushes the rows to
    // the bottom.
    std::vector<std::shared_ptr<ui::View>> outerViews{mainStack, spacer};
    for (const auto& row : rows) {
        auto rowStack = base::make<ui::StackView>();
        rowStack->setAxis(ui::LayoutConstraintAxis::Horizontal);
        rowStack->setAlignment(ui::StackViewAlignment::Bottom);
        rowStack->setSpacing(9);
        rowStack->setContentHuggingPriority(750, ui::LayoutConstraintAxis::Vertical);
        // Hugging falls by one from column to column: three columns get 253, 252 and 251. The last
        // one gives way first and takes the spare width, and no two columns tie, which would leave
        // the split ambiguous.
        const auto n = static_cast<ui::LayoutPriority>(row.size());
        for (size_t k = 0; k < row.size(); ++k)
            rowStack->addArrangedSubview(
                columnStack(row[k], 250 + n - static_cast<ui::LayoutPriority>(k)));
        rowStack->heightAnchor()->constraintGreaterThanOrEqualToConstant(0)->setActive(true);
        rowStacks_.push_back(rowStack);
        outerViews.push_back(rowStack);
    }

    outer_ = base::make<ui::StackView>(outerViews);
    const auto& outer = outer_;
    outer->setAxis(ui::LayoutConstraintAxis::Vertical);
    outer->setBaselineRelativeArrangement(true);
    outer->setSpacing(26);
    // Must be off before the pins are activated, or constraints made from the stack's initial
    // frame would conflict with them.
    outer->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(outer);
    // The bottom and trailing pins start from the panel's anchor instead of the stack's, so the
    // same positive constant means an inset on all four sides.
    pins_ = {
        outer->topAnchor()->constraintEqualToAnchor(topAnchor(), kSystemSpacing),
        bottomAnchor()->constraintEqualToAnchor(outer->bottomAnchor(), kSystemSpacing),
        outer->leadingAnchor()->constraintEqualToAnchor(leadingAnchor(), kSystemSpacing),
        trailingAnchor()->constraintEqualToAnchor(outer->trailingAnchor(), kSystemSpacing),
    };
    ui::LayoutConstraint::activateConstraints(pins_);
}

double VLSleepDetailView::heightForWidth(double width) const {
    // Measured on its own, free of the frame its host gave it.
    auto self = std::const_pointer_cast<View>(shared_from_this());
    const bool translates = translatesAutoresizingMaskIntoConstraints();
    // With translation on, the panel's present frame would count as constraints and distort the
    // result. The old setting is put back after measuring.
    self->setTranslatesAutoresizingMaskIntoConstraints(false);
    // The width is required, while the height of 0 is a weak wish, so the answer is the smallest
    // height the content allows at that width.
    const gfx::Size size = self->systemLayoutSizeFittingSize({width, 0}, ui::LayoutPriorityRequired,
                                                             ui::LayoutPriorityFittingSizeLevel);
    self->setTranslatesAutoresizingMaskIntoConstraints(translates);
    // Rounded up so that the last line isn't cut: 130.2 becomes 131.
    return std::ceil(size.height);
}

std::shared_ptr<ui::StackView> VLSleepDetailView::columnStack(const VLSleepDetailSection& section,
                                                              ui::LayoutPriority hugging) const {
    auto header = base::make<ui::Label>(section.headerText());
    header->setTextColor(VLSleepDetailViewAppearance::headerColor());
    header->setFont(VLSleepDetailViewAppearance::headerFont());
    auto detail = base::make<ui::Label>();
    detail->setFont(VLSleepDetailViewAppearance::detailSectionDetailFont());
    detail->setAttributedText(section.attributedDetailText());
    detail->setTextColor(sleepSeriesColor());
    // Header and detail hug equally, so the column's width follows the wider of the two, and the
    // row can rank whole columns by this one number.
    for (const auto& label : {header, detail})
        label->setContentHuggingPriority(hugging, ui::LayoutConstraintAxis::Horizontal);
    auto column = base::make<ui::StackView>(std::vector<std::shared_ptr<ui::View>>{header, detail});
    column->setAxis(ui::LayoutConstraintAxis::Vertical);
    column->setBaselineRelativeArrangement(true);
    column->setSpacing(19);
    column->setContentHuggingPriority(750, ui::LayoutConstraintAxis::Vertical);
    return column;
}
