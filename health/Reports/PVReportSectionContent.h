#pragma once
// A titled run of contents: the title starts the section and repeats at the
// top of every further page the section runs onto, and a separator follows
// every content but the last. Title and contents must be set before the
// section is added to a report, and must supply their minimum heights.

#include <memory>
#include <string>
#include <vector>

#include "Reports/PVReportContent.h"

class PVReportSectionContent : public PVReportContent {
  public:
    PVReportSectionContent();

    const std::shared_ptr<PVReportContent>& titleContent() const { return titleContent_; }
    void setTitleContent(std::shared_ptr<PVReportContent> title) {
        titleContent_ = std::move(title);
    }
    const std::vector<std::shared_ptr<PVReportContent>>& contents() const { return contents_; }
    void setContents(std::vector<std::shared_ptr<PVReportContent>> contents) {
        contents_ = std::move(contents);
    }
    const std::shared_ptr<PVReportContent>& separatorContent() const { return separatorContent_; }
    void setSeparatorContent(std::shared_ptr<PVReportContent> separator) {
        separatorContent_ = std::move(separator);
    }

    // PVReportContent:
    void renderAndDraw(bool draw) override;
    // The title and the first content: a section never starts with its title alone.
    double minimumHeightNeeded() const override;
    // Also gives the report to the title, the separator and every content.
    void setReport(const std::shared_ptr<PVReport>& report) override;
    const char* className() const override { return "PVReportSectionContent"; }
    std::string description() const override;

  private:
    std::shared_ptr<PVReportContent> titleContent_;
    std::vector<std::shared_ptr<PVReportContent>> contents_;
    std::shared_ptr<PVReportContent> separatorContent_;
};
