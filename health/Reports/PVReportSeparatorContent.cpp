#include "Reports/PVReportSeparatorContent.h"

#include "Reports/PVReport.h"
#include "Reports/PVReportSeparatorView.h"
#include "base/Make.h"

PVReportSeparatorContent::PVReportSeparatorContent() : view_(base::make<PVReportSeparatorView>()) {
    setHeight(10);
}

void PVReportSeparatorContent::renderAndDraw(bool) {
    // The report draws views only in its drawing pass; the flag adds nothing.
    auto report = this->report();
    view_->setFrame({0, 0, report->pageSize().width, height()});
    report->drawView(*view_);
}
