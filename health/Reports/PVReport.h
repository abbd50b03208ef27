#pragma once
// A document laid out over pages of one size and written as PDF data: a stack
// of header contents at the top of every page, a stack of footer contents at
// its bottom, and body contents one after another between them, a new page
// beginning when the next does not fit. Generation runs the contents twice:
// a layout pass that only counts pages (so a footer can say "page 2 of 5"),
// then a drawing pass into a PDF context. Used from one thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "base/Error.h"
#include "gfx/Geometry.h"
#include "gfx/PDFContext.h"

namespace gfx {
class Context;
}
namespace ui {
class View;
}
class PVReportContent;

// The failures that end a generation: a broken precondition of the kit or of
// a content (code 1), its message as the description.
inline constexpr const char* kPVReportErrorDomain = "PVReportErrorDomain";
inline constexpr int64_t kPVReportErrorInconsistency = 1;

// Where a point lies on a page, by its y alone.
enum class PVReportLocation : int64_t { Outside = 0, Header = 1, Body = 2, Footer = 3 };

class PVReport : public std::enable_shared_from_this<PVReport> {
  public:
    using Data = gfx::PDFContext::Data;
    // The PDF data and, when a failure ended the generation early, that
    // failure: the data then holds the pages drawn so far, or nothing when
    // the layout pass failed.
    using CompletionHandler =
        std::function<void(const Data& pdfData, const std::optional<base::Error>& error)>;

    explicit PVReport(gfx::Size pageSize);
    PVReport(const PVReport&) = delete;
    PVReport& operator=(const PVReport&) = delete;
    ~PVReport();

    // 612 x 792 points.
    static std::shared_ptr<PVReport> reportWithLetterPageSize();

    void addContent(const std::shared_ptr<PVReportContent>& content);
    void pushHeaderContent(const std::shared_ptr<PVReportContent>& content);
    void popHeaderContent();
    void unshiftFooterContent(const std::shared_ptr<PVReportContent>& content);
    void shiftFooterContent();

    // Lays out and draws the report, then calls `completionHandler` once,
    // before returning.
    void createReportWithCompletionHandler(CompletionHandler completionHandler);

    const std::optional<gfx::PDFDocumentInfo>& documentInfo() const { return documentInfo_; }
    // Only before the drawing pass opens the PDF.
    void setDocumentInfo(const gfx::PDFDocumentInfo& info);

    // The current page's drawing context; only while drawing.
    gfx::Context& context();

    // Runs the layout pass first when the pages have not been counted yet.
    int64_t totalPages();
    void setTotalPages(int64_t pages) { totalPages_ = pages; }
    void beginNextPage();

    double headerContentHeight() const;
    double footerContentHeight() const;
    double pageContentHeight() const;
    double remainingPageContentHeight() const;
    PVReportLocation locationOfPoint(gfx::Point point) const;

    bool isCursorValid() const;
    gfx::Point cursor() const { return cursor_; }
    // While drawing, the page's context moves with the cursor, so that what
    // a content draws at the context's origin lands at the cursor.
    void setCursor(gfx::Point point);
    void moveCursorDown(double dy);
    void moveCursorRight(double dx);

    // Begins a new page when `height` does not fit in what is left of this
    // one; a height larger than a whole page's content height fails.
    void prepareToDrawHeight(double height);
    void prepareToDrawView(ui::View& view);
    // Lays the view out, draws it at the cursor while drawing, and moves the
    // cursor down by its height. Does not break pages.
    void drawView(ui::View& view);

    const std::vector<std::shared_ptr<PVReportContent>>& contents() const { return contents_; }
    const std::vector<std::shared_ptr<PVReportContent>>& headerContents() const {
        return headerContents_;
    }
    const std::vector<std::shared_ptr<PVReportContent>>& footerContents() const {
        return footerContents_;
    }
    gfx::Size pageSize() const { return pageSize_; }
    int64_t currentPage() const { return currentPage_; }
    void setCurrentPage(int64_t page) { currentPage_ = page; }
    const Data& pdfData() const { return *pdfData_; }
    void setPdfData(Data data) { *pdfData_ = std::move(data); }
    const CompletionHandler& completionHandler() const { return completionHandler_; }
    void setCompletionHandler(CompletionHandler handler) {
        completionHandler_ = std::move(handler);
    }
    bool isDrawing() const { return isDrawing_; }
    void setIsDrawing(bool drawing) { isDrawing_ = drawing; }
    bool currentlyGenerating() const { return currentlyGenerating_; }
    void setCurrentlyGenerating(bool generating) { currentlyGenerating_ = generating; }

  private:
    // The layout pass; a failure is logged and answered.
    std::optional<base::Error> determineTotalPages();
    void beginDocument();
    void endDocument(const std::optional<base::Error>& error);
    void beginPage();
    void endPage();
    void renderBody(bool draw);

    gfx::Size pageSize_;
    std::optional<gfx::PDFDocumentInfo> documentInfo_;
    std::shared_ptr<Data> pdfData_;
    std::vector<std::shared_ptr<PVReportContent>> contents_;
    std::vector<std::shared_ptr<PVReportContent>> headerContents_;
    std::vector<std::shared_ptr<PVReportContent>> footerContents_;
    gfx::Point cursor_;
    int64_t currentPage_ = -1;
    int64_t totalPages_ = -1;
    bool isDrawing_ = false;
    bool currentlyGenerating_ = false;
    CompletionHandler completionHandler_;
    std::unique_ptr<gfx::PDFContext> pdf_;
};
