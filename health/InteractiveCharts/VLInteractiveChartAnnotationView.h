#pragma once
// The rounded box that floats over a chart's selection: a date column, then
// one column per labelled value, a thin separator after the first column.
// Its data source hands it the columns; it lays them out side by side.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/views/View.h"

class VLInteractiveChartAnnotationView;

class VLInteractiveChartAnnotationViewDataSourceProtocol {
  public:
    virtual ~VLInteractiveChartAnnotationViewDataSourceProtocol() = default;
    virtual int64_t numberOfColumnsForAnnotationView(VLInteractiveChartAnnotationView& view) = 0;
    virtual std::shared_ptr<ui::View> columnViewForColumnAtIndex(int64_t index) = 0;
};

class VLInteractiveChartAnnotationView : public ui::View {
  public:
    static constexpr double kHeight = 36;
    static constexpr double kSpacing = 10;

    VLInteractiveChartAnnotationView();
    std::string className() const override { return "VLInteractiveChartAnnotationView"; }

    void setDataSource(std::weak_ptr<VLInteractiveChartAnnotationViewDataSourceProtocol> source) {
        dataSource_ = std::move(source);
    }
    bool showSeparators() const { return showSeparators_; }
    void setShowSeparators(bool show) { showSeparators_ = show; }
    void reloadData();
    const std::vector<std::shared_ptr<ui::View>>& columns() const { return columns_; }

    // The narrowest width that holds the columns.
    virtual double compressedWidth() const;

    // View:
    void layoutSubviews() override;
    gfx::Size sizeThatFits(gfx::Size size) const override;

  private:
    std::weak_ptr<VLInteractiveChartAnnotationViewDataSourceProtocol> dataSource_;
    bool showSeparators_ = true;
    std::vector<std::shared_ptr<ui::View>> columns_;  // separators included
};
