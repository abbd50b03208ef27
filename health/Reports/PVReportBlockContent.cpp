/*
 * Passes each render to a stored block, handing it the report, this content and the draw flag.
 */
#include "Reports/PVReportBlockContent.h"

#include <fmt/core.h>

#include "Reports/PVReport.h"
#include "base/Make.h"

std::shared_ptr<PVReportBlockContent> PVReportBlockContent::blockContentWithName(std::string name) {
    auto content = base::make<PVReportBlockContent>();
    content->setName(std::move(name));
    return content;
}

void PVReportBlockContent::renderAndDraw(bool draw) {
    // With no handler the content draws nothing and leaves the cursor where it was.
    if (!renderHandler_)
        return;
    // The handler may replace itself; run the one asked.
    RenderHandler handler = renderHandler_;
    handler(*report(), *this, draw);
}

std::string PVReportBlockContent::description() const {
    return fmt::format("{} name: '{}'", baseDescription(), name_);
}
