#pragma once
// The paging scroll view of the detail area: no indicators, no scroll to
// top, always bouncing sideways, touches delivered at once.

#include <string>

#include "ui/lists/ScrollView.h"

class StockDetailScrollView : public ui::ScrollView {
  public:
    StockDetailScrollView();
    std::string className() const override { return "StockDetailScrollView"; }
};
