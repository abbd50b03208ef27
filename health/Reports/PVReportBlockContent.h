#pragma once
// A content that a block draws: the block gets the report, the content and
// the draw flag, and moves the cursor itself. Supplies no minimum height, so
// it does not go inside sections.

#include <functional>
#include <memory>
#include <string>

#include "Reports/PVReportContent.h"

class PVReportBlockContent : public PVReportContent {
  public:
    using RenderHandler =
        std::function<void(PVReport& report, PVReportBlockContent& content, bool draw)>;

    PVReportBlockContent() = default;
    static std::shared_ptr<PVReportBlockContent> blockContentWithName(std::string name);

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const RenderHandler& renderHandler() const { return renderHandler_; }
    void setRenderHandler(RenderHandler handler) { renderHandler_ = std::move(handler); }

    // PVReportContent:
    void renderAndDraw(bool draw) override;
    const char* className() const override { return "PVReportBlockContent"; }
    std::string description() const override;

  private:
    std::string name_;
    RenderHandler renderHandler_;
};
