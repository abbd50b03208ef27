/*
 * Links a content to its report, and stops with the content's description where a kind has
 * supplied no drawing or height.
 */
#include "Reports/PVReportContent.h"

#include <fmt/core.h>

#include "Reports/PVReport.h"
#include "base/Assert.h"

void PVReportContent::renderAndDraw(bool) {
    BASE_FAIL("{} must supply renderAndDraw", description());
}

double PVReportContent::minimumHeightNeeded() const {
    BASE_FAIL("{} must supply minimumHeightNeeded", description());
}

std::shared_ptr<PVReport> PVReportContent::report() const {
    // The link is weak, so this is also null once the report has been destroyed.
    auto report = report_.lock();
    BASE_ASSERT(report != nullptr, "This report content's report was not set");
    return report;
}

void PVReportContent::setReport(const std::shared_ptr<PVReport>& report) {
    report_ = report;
}

std::string PVReportContent::baseDescription() const {
    return fmt::format("<{}: {}>", className(), static_cast<const void*>(this));
}
