#pragma once
// What a chart point carries for the selection display: a record of the app's
// own (a value, a range, a count). The graph kit only hands it over.

namespace healthui {

class PVGraphSeriesChartData {
  public:
    virtual ~PVGraphSeriesChartData() = default;
};

}  // namespace healthui
