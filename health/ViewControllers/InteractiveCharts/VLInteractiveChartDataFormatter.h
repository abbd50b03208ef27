#pragma once
// What turns a selected point's records into the selection's texts. The
// interface only; the formatters of each display type derive from it.

#include <memory>

class VLInteractiveChartDataFormatter {
  public:
    virtual ~VLInteractiveChartDataFormatter() = default;
};

using VLInteractiveChartDataFormatterPtr = std::shared_ptr<VLInteractiveChartDataFormatter>;
