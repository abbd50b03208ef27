#pragma once
// A page-wide separator between the contents of a section: its view, sized
// to the page width and the content's height (10 points), drawn at the cursor.

#include <memory>

#include "Reports/PVReportContent.h"
#include "Reports/PVReportView.h"

class PVReportSeparatorContent : public PVReportContent {
  public:
    PVReportSeparatorContent();

    const std::shared_ptr<PVReportView>& view() const { return view_; }
    void setView(std::shared_ptr<PVReportView> view) { view_ = std::move(view); }

    // PVReportContent:
    void renderAndDraw(bool draw) override;
    const char* className() const override { return "PVReportSeparatorContent"; }

  private:
    std::shared_ptr<PVReportView> view_;
};
