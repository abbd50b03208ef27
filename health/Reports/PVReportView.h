#pragma once
// The plain view of report contents. Rendering it into a report's page draws
// its content at the report's cursor, as on screen.

#include <string>

#include "ui/views/View.h"

class PVReportView : public ui::View {
  public:
    using ui::View::View;

    std::string className() const override { return "PVReportView"; }
};
