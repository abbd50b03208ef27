#pragma once
// The thin light grey rule a separator content draws: 0.5 points high along
// the view's bottom, from 50 points in at the leading side to 30 points past
// the trailing side (so it runs off a page-wide view).

#include <memory>
#include <string>

#include "Reports/PVReportView.h"

class PVReportSeparatorView : public PVReportView {
  public:
    PVReportSeparatorView();
    void didCreate() override;

    const std::shared_ptr<ui::View>& lineView() const { return lineView_; }

    std::string className() const override { return "_PVReportSeparatorView"; }

  private:
    std::shared_ptr<ui::View> lineView_;
};
