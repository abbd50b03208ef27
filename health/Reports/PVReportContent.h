#pragma once
// A piece of a report: it knows the height it takes and draws itself at the
// report's cursor, moving the cursor as it goes. Reports run every content
// twice, once only to count pages and once to draw, so a content must move
// the cursor the same way whatever the draw flag says. Abstract: the kinds of
// content supply renderAndDraw and minimumHeightNeeded.

#include <memory>
#include <string>

class PVReport;

class PVReportContent : public std::enable_shared_from_this<PVReportContent> {
  public:
    PVReportContent() = default;
    virtual ~PVReportContent() = default;
    PVReportContent(const PVReportContent&) = delete;
    PVReportContent& operator=(const PVReportContent&) = delete;

    // Moves the cursor past this content, drawing into the report's page when
    // `draw` is set. The base has no drawing of its own and stops.
    virtual void renderAndDraw(bool draw);
    // The height that must be free on the page before the content starts.
    // The base has none and stops.
    virtual double minimumHeightNeeded() const;

    // The report this content belongs to; it must have been set.
    std::shared_ptr<PVReport> report() const;
    virtual void setReport(const std::shared_ptr<PVReport>& report);

    // What the content occupies in a header or footer stack.
    double height() const { return height_; }
    void setHeight(double height) { height_ = height; }
    // Kept for the kinds of content that want it; the report never reads it.
    void setMinimumHeightNeeded(double height) { storedMinimumHeightNeeded_ = height; }

    virtual const char* className() const { return "PVReportContent"; }
    virtual std::string description() const { return baseDescription(); }

  protected:
    double storedMinimumHeightNeeded() const { return storedMinimumHeightNeeded_; }
    // "<Class: 0x…>", the start of every description.
    std::string baseDescription() const;

  private:
    std::weak_ptr<PVReport> report_;
    double height_ = 0;
    double storedMinimumHeightNeeded_ = 0;
};
