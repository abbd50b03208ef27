/*
 * Lays out a row of columns supplied by a data source inside a rounded box. A reload rebuilds the
 * column list and asks for layout; measuring and layout then work from that list alone, without
 * going back to the source. The source therefore has to be up to date before reloadData is called.
 */
#include "InteractiveCharts/VLInteractiveChartAnnotationView.h"

#include <cmath>

#include "base/Make.h"

namespace {

constexpr double kLeading = 10, kTrailing = 10, kTop = 3, kBottom = 2;

class SeparatorView : public ui::View {
  public:
    std::string className() const override { return "VLAnnotationSeparatorView"; }
    gfx::Size sizeThatFits(gfx::Size) const override { return {1, 24}; }
};

}  // namespace

VLInteractiveChartAnnotationView::VLInteractiveChartAnnotationView() {
    setCornerRadius(5);
    setClipsToBounds(true);
}

void VLInteractiveChartAnnotationView::reloadData() {
    for (const auto& column : columns_)
        column->removeFromSuperview();
    columns_.clear();
    // The source is held weakly, so once it is gone the count is 0 and the box is left empty.
    auto source = dataSource_.lock();
    const int64_t n = source ? source->numberOfColumnsForAnnotationView(*this) : 0;
    for (int64_t i = 0; i < n; ++i) {
        if (auto column = source->columnViewForColumnAtIndex(i)) {
            columns_.push_back(column);
            addSubview(column);
        }
        // The separator joins the column list, so it is measured, spaced and removed like any
        // column. The flag is read here, so changing it shows only after the next reload.
        if (i == 0 && showSeparators_) {
            auto separator = base::make<SeparatorView>();
            separator->setBackgroundColor(gfx::Color::white().withAlpha(0.6));
            columns_.push_back(separator);
            addSubview(separator);
        }
    }
    setNeedsLayout();
}

double VLInteractiveChartAnnotationView::compressedWidth() const {
    double width = kLeading + kTrailing;
    for (size_t i = 0; i < columns_.size(); ++i) {
        // Widths are rounded up here and in layout alike, so both agree. Columns of 40, 1 and 50
        // need 20 + 91 + 2 × 10 = 131.
        width += std::ceil(columns_[i]->sizeThatFits({1e6, kHeight}).width);
        if (i > 0)
            width += kSpacing;
    }
    return width;
}

gfx::Size VLInteractiveChartAnnotationView::sizeThatFits(gfx::Size) const {
    return {compressedWidth(), kHeight};
}

void VLInteractiveChartAnnotationView::layoutSubviews() {
    ui::View::layoutSubviews();
    // Columns centred vertically in the box, the spare width shared between them.
    const gfx::Rect b = bounds();
    const double spare = std::max(0.0, b.width() - compressedWidth());
    // With those three columns in a box 151 wide, the spare 20 is split over two gaps, making each
    // 20, and the last column ends at 141, the trailing margin. The size check avoids dividing by
    // zero for a single column.
    const double gap =
        kSpacing + (columns_.size() > 1 ? spare / static_cast<double>(columns_.size() - 1) : 0);
    const double innerHeight = b.height() - kTop - kBottom;
    // A lone column has no gap to widen, so half the spare width goes before it and centres it.
    double x = kLeading + (columns_.size() == 1 ? spare / 2 : 0);
    for (const auto& column : columns_) {
        const gfx::Size size = column->sizeThatFits({1e6, innerHeight});
        const double width = std::ceil(size.width);
        const double height = std::min(innerHeight, size.height);
        column->setFrame({x, kTop + (innerHeight - height) / 2, width, height});
        x += width + gap;
    }
}
