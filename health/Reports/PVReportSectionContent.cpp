/*
 * Keeps a title together with the first of its contents and repeats it on the pages the section
 * runs onto. The title sits on the report's header stack while the section renders, and room is
 * checked before each content.
 */
#include "Reports/PVReportSectionContent.h"

#include <fmt/core.h>

#include "Reports/PVReport.h"
#include "Reports/PVReportSeparatorContent.h"
#include "base/Assert.h"
#include "base/Make.h"

PVReportSectionContent::PVReportSectionContent()
    : separatorContent_(base::make<PVReportSeparatorContent>()) {}

double PVReportSectionContent::minimumHeightNeeded() const {
    if (contents_.empty())
        return 0;
    BASE_ASSERT(titleContent_ != nullptr, "A section with contents must have a title");
    // Title and first content are asked for together, so that a title is not left alone at the
    // foot of a page: 30 for the title and 50 for the content need 80.
    return contents_.front()->minimumHeightNeeded() + titleContent_->minimumHeightNeeded();
}

void PVReportSectionContent::setReport(const std::shared_ptr<PVReport>& report) {
    PVReportContent::setReport(report);
    if (titleContent_)
        titleContent_->setReport(report);
    if (separatorContent_)
        separatorContent_->setReport(report);
    for (const auto& content : contents_)
        content->setReport(report);
}

void PVReportSectionContent::renderAndDraw(bool draw) {
    BASE_ASSERT(titleContent_ != nullptr, "A section must have a title");
    auto report = this->report();
    int64_t page = report->currentPage();
    double needed = minimumHeightNeeded();
    // Pushed before the height check, so that a page begun there or later in the loop carries the
    // title.
    report->pushHeaderContent(titleContent_);
    report->prepareToDrawHeight(needed);
    // On a new page the title is already there as a header.
    if (report->currentPage() == page)
        titleContent_->renderAndDraw(draw);
    for (size_t i = 0; i < contents_.size(); ++i) {
        report->prepareToDrawHeight(contents_[i]->minimumHeightNeeded());
        contents_[i]->renderAndDraw(draw);
        bool last = i + 1 == contents_.size();
        // With 5 left and a separator 10 high the separator is skipped, as it is after the last
        // content.
        if (!last && separatorContent_ &&
            report->remainingPageContentHeight() >= separatorContent_->height()) {
            separatorContent_->renderAndDraw(draw);
        }
    }
    report->popHeaderContent();
}

std::string PVReportSectionContent::description() const {
    std::string contents = "(";
    for (size_t i = 0; i < contents_.size(); ++i)
        contents += (i ? ", " : "") + contents_[i]->description();
    contents += ")";
    return fmt::format("{}, title = {}, contents = {}", baseDescription(),
                       titleContent_ ? titleContent_->description() : "(null)", contents);
}
