#pragma once
// An opaque note a provider may attach to a chart point. The chart engine
// carries it along and never reads it; subclass to give it content.

class VLChartPointAnnotation {
  public:
    virtual ~VLChartPointAnnotation() = default;
};
