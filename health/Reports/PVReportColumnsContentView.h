#pragma once
// Equal-width columns side by side, each a top-to-bottom stack of views with
// no space between them (spacers make space); a view may span several
// columns, and what is added to any of them later goes below it. The view is
// as tall as its tallest column plus its layout margins.

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Reports/PVReportContentView.h"
#include "gfx/Geometry.h"

class PVReportColumnsContentView : public PVReportContentView {
  public:
    explicit PVReportColumnsContentView(size_t columns);
    void didCreate() override;

    double widthOfColumn(size_t column);
    // The bottom of the last view stacked in the column, 0 when empty.
    double heightOfColumn(size_t column);
    // From the leading edge of `start` to the trailing edge of `end`.
    double widthFromColumn(size_t start, size_t end);

    void setSpacing(double spacing);
    void addView(const std::shared_ptr<ui::View>& view, size_t column);
    void addView(const std::shared_ptr<ui::View>& view, size_t start, size_t end);
    void addSpacerOnColumn(size_t column);
    void addSpacerWithHeight(double height, size_t column);

    size_t numColumns() const { return numColumns_; }
    // Kept for the caller; the layout uses the layout margins.
    const gfx::EdgeInsets& insets() const { return insets_; }
    void setInsets(const gfx::EdgeInsets& insets) { insets_ = insets; }
    double spacing() const { return spacing_; }
    const std::shared_ptr<ui::View>& columnContainerView() const { return columnContainerView_; }
    const std::vector<std::shared_ptr<ui::View>>& columnViews() const { return columnViews_; }
    const std::map<ui::View*, std::vector<std::shared_ptr<ui::View>>>& columnSubviews() const {
        return columnSubviews_;
    }
    const std::map<ui::View*, std::shared_ptr<ui::LayoutConstraint>>& bottomConstraints() const {
        return bottomConstraints_;
    }
    const std::vector<std::shared_ptr<ui::LayoutConstraint>>& spacerConstraints() const {
        return spacerConstraints_;
    }

    std::string className() const override { return "PVReportColumnsContentView"; }

  private:
    void createContainerView();
    void createColumns();
    void stackView(const std::shared_ptr<ui::View>& view, ui::View& column);
    // How a view is named in messages.
    static std::string describe(const ui::View& view);

    size_t numColumns_;
    std::shared_ptr<ui::View> columnContainerView_;
    std::vector<std::shared_ptr<ui::View>> columnViews_;
    // Keyed by the columns this view owns.
    std::map<ui::View*, std::vector<std::shared_ptr<ui::View>>> columnSubviews_;
    std::map<ui::View*, std::shared_ptr<ui::LayoutConstraint>> bottomConstraints_;
    std::vector<std::shared_ptr<ui::LayoutConstraint>> spacerConstraints_;
    double spacing_ = 18;
    gfx::EdgeInsets insets_;
};
