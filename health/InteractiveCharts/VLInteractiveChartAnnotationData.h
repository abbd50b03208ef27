#pragma once
// The selection display of an annotation point: its text.

#include <string>

#include "healthui/PVGraphSeriesChartData.h"

class VLInteractiveChartAnnotationData : public healthui::PVGraphSeriesChartData {
  public:
    const std::string& annotation() const { return annotation_; }
    void setAnnotation(std::string annotation) { annotation_ = std::move(annotation); }

  private:
    std::string annotation_;
};
