/*
 * Lays out contents on pages of a fixed size and writes them to a PDF in memory. The body is
 * walked twice, first without drawing to count the pages and then with the PDF open, so contents
 * must take the same heights in both walks for the count to hold. The report is handed to its
 * contents, and its methods let them reserve height, draw and move the cursor, starting new pages
 * as needed. Headers and footers are rendered again on each page. The completion handler gets the
 * data and any error at the end.
 */
#include "Reports/PVReport.h"

#include <fmt/core.h>

#include <exception>
#include <string>
#include <utility>

#include "Reports/PVReportContent.h"
#include "base/Assert.h"
#include "base/Make.h"
#include "gfx/Context.h"
#include "health/PVLogging.h"
#include "ui/views/View.h"
#include "ui/views/ViewRenderer.h"

namespace {

// What failed, without the source place an assertion adds.
std::string failureMessage(const std::exception& failure) {
    std::string text = failure.what();
    if (auto* assertion = dynamic_cast<const base::AssertionFailure*>(&failure)) {
        std::string place =
            " (" + assertion->file() + ":" + std::to_string(assertion->line()) + ")";
        // Cuts the place only where the text really ends with it: "Too tall (a.cpp:12)" becomes
        // "Too tall", and other texts stay whole.
        if (text.ends_with(place))
            text.resize(text.size() - place.size());
    }
    return text;
}

base::Error reportError(const std::exception& failure) {
    return base::Error::withDescription(kPVReportErrorDomain, kPVReportErrorInconsistency,
                                        failureMessage(failure));
}

}  // namespace

PVReport::PVReport(gfx::Size pageSize) : pageSize_(pageSize), pdfData_(std::make_shared<Data>()) {}

PVReport::~PVReport() = default;

std::shared_ptr<PVReport> PVReport::reportWithLetterPageSize() {
    // US Letter, 8.5 by 11 inches at 72 points an inch.
    return base::make<PVReport>(gfx::Size{612, 792});
}

void PVReport::addContent(const std::shared_ptr<PVReportContent>& content) {
    // The flag goes up when generation starts and endDocument leaves it up, so contents cannot be
    // added afterwards either.
    BASE_ASSERT(!currentlyGenerating_,
                "All content must be added before calling `createReportWithCompletionHandler:`");
    content->setReport(shared_from_this());
    contents_.push_back(content);
}

void PVReport::pushHeaderContent(const std::shared_ptr<PVReportContent>& content) {
    // The report is set before the height is asked for, so a height that depends on the report can
    // be worked out.
    content->setReport(shared_from_this());
    BASE_ASSERT(content->height() > 0, "Header content must have a non-zero height");
    headerContents_.push_back(content);
}

void PVReport::popHeaderContent() {
    BASE_ASSERT(!headerContents_.empty(), "Can not pop, header contents is empty");
    headerContents_.pop_back();
}

void PVReport::unshiftFooterContent(const std::shared_ptr<PVReportContent>& content) {
    content->setReport(shared_from_this());
    BASE_ASSERT(content->height() > 0, "Footer content must have a non-zero height");
    // Footers are kept from top to bottom: the newest goes in front and is drawn above the others,
    // and shiftFooterContent takes that one off first. Headers grow at the other end, the newest
    // lowest.
    footerContents_.insert(footerContents_.begin(), content);
}

void PVReport::shiftFooterContent() {
    BASE_ASSERT(!footerContents_.empty(), "Can not shift, footer contents is empty");
    footerContents_.erase(footerContents_.begin());
}

void PVReport::setDocumentInfo(const gfx::PDFDocumentInfo& info) {
    BASE_ASSERT(!isDrawing_, "Document info has already been applied to the PDF");
    documentInfo_ = info;
}

gfx::Context& PVReport::context() {
    BASE_ASSERT(isDrawing_ && pdf_ && pdf_->isInPage(),
                "Drawing operations can only occur while drawing");
    return pdf_->context();
}

// MARK: - Generation

void PVReport::createReportWithCompletionHandler(CompletionHandler completionHandler) {
    BASE_ASSERT(completionHandler != nullptr);
    currentlyGenerating_ = true;
    completionHandler_ = std::move(completionHandler);
    // Counting comes first so that the total is known while the pages are drawn. If it fails, no
    // PDF is opened, but the handler is still called with the error.
    if (auto error = determineTotalPages()) {
        endDocument(error);
        return;
    }
    std::optional<base::Error> error;
    try {
        beginDocument();
        beginPage();
        renderBody(true);
        endPage();
    } catch (const std::exception& failure) {
        health::PVLogDefault().error(
            fmt::format("[Report] Error during generation: {}", failureMessage(failure)));
        error = reportError(failure);
    }
    endDocument(error);
}

std::optional<base::Error> PVReport::determineTotalPages() {
    // Set before the walk: a content that asks for totalPages() during it gets 1, where -1 would
    // start another count inside this one. It also stays the answer for an empty report or a
    // failed count.
    totalPages_ = 1;
    if (contents_.empty() || pageContentHeight() <= 0)
        return std::nullopt;
    try {
        beginPage();
        renderBody(false);
        endPage();
        // The page index counts from 0, so ending on index 2 means 3 pages. It then goes back to
        // -1 because beginPage adds one before the first page.
        totalPages_ = currentPage_ + 1;
        currentPage_ = -1;
    } catch (const std::exception& failure) {
        health::PVLogDefault().error(fmt::format("[Report] Error while determining total pages: {}",
                                                 failureMessage(failure)));
        currentPage_ = -1;
        return reportError(failure);
    }
    return std::nullopt;
}

int64_t PVReport::totalPages() {
    // -1 means not counted yet. An error is dropped here and leaves the total at 1.
    if (totalPages_ == -1)
        (void)determineTotalPages();
    return totalPages_;
}

void PVReport::renderBody(bool draw) {
    // A copy: a content may not add to the body, but must not be able to
    // break the walk either.
    auto contents = contents_;
    for (const auto& content : contents)
        content->renderAndDraw(draw);
}

void PVReport::beginDocument() {
    pdf_ = std::make_unique<gfx::PDFContext>(pdfData_, pageSize_);
    if (documentInfo_)
        pdf_->setDocumentInfo(*documentInfo_);
    // From here on beginPage and setCursor act on the PDF instead of only measuring.
    isDrawing_ = true;
    currentPage_ = -1;
}

void PVReport::endDocument(const std::optional<base::Error>& error) {
    std::optional<base::Error> failure = error;
    if (pdf_) {
        // Closing finishes the PDF, so it comes before the data is handed over. Its error is
        // reported only when generation had none of its own.
        auto closeError = pdf_->close();
        pdf_.reset();
        if (closeError && !failure)
            failure = closeError;
    }
    isDrawing_ = false;
    // The handler may let go of this report; keep both alive for the call.
    auto self = shared_from_this();
    auto handler = completionHandler_;
    handler(*pdfData_, failure);
}

// MARK: - Pages

void PVReport::beginPage() {
    ++currentPage_;
    // A new page starts with an untranslated context: no translation to undo.
    cursor_ = {0, 0};
    if (isDrawing_)
        pdf_->beginPage();
    // Walks a copy, since a header that pushes or pops headers while rendering would change the
    // list under the loop. The footers in endPage are copied for the same reason.
    auto headers = headerContents_;
    for (const auto& header : headers)
        header->renderAndDraw(isDrawing_);
}

void PVReport::endPage() {
    // Footers start at a fixed place however full the page is: at 742 on a page 792 high with
    // footers of 50.
    setCursor({0, pageSize_.height - footerContentHeight()});
    auto footers = footerContents_;
    for (const auto& footer : footers)
        footer->renderAndDraw(isDrawing_);
}

void PVReport::beginNextPage() {
    endPage();
    beginPage();
}

// MARK: - Heights and places

double PVReport::headerContentHeight() const {
    double height = 0;
    for (const auto& content : headerContents_)
        height += content->height();
    return height;
}

double PVReport::footerContentHeight() const {
    double height = 0;
    for (const auto& content : footerContents_)
        height += content->height();
    return height;
}

double PVReport::pageContentHeight() const {
    return pageSize_.height - headerContentHeight() - footerContentHeight();
}

double PVReport::remainingPageContentHeight() const {
    // Headers are not subtracted, as the cursor has already moved past them: at 700 on a page 792
    // high with footers of 50, 42 remain.
    return pageSize_.height - cursor_.y - footerContentHeight();
}

PVReportLocation PVReport::locationOfPoint(gfx::Point point) const {
    double header = headerContentHeight();
    double body = header + pageContentHeight();
    // Each lower edge belongs to the next area. With headers of 40 and footers of 50 on a page 792
    // high, 40 is body, 742 footer and 792 outside; x plays no part.
    if (point.y < header)
        return PVReportLocation::Header;
    if (point.y < body)
        return PVReportLocation::Body;
    if (point.y < body + footerContentHeight())
        return PVReportLocation::Footer;
    return PVReportLocation::Outside;
}

// MARK: - Cursor

bool PVReport::isCursorValid() const {
    return cursor_.x >= 0 && cursor_.x < pageSize_.width && cursor_.y >= 0 &&
           cursor_.y < pageSize_.height;
}

void PVReport::setCursor(gfx::Point point) {
    // The context keeps earlier translations, so only the difference is applied: going from y 100
    // to 150 shifts it by 50. While drawing, this needs an open page.
    if (isDrawing_)
        context().translateBy(point.x - cursor_.x, point.y - cursor_.y);
    cursor_ = point;
}

void PVReport::moveCursorDown(double dy) {
    setCursor({cursor_.x, cursor_.y + dy});
}

void PVReport::moveCursorRight(double dx) {
    setCursor({cursor_.x + dx, cursor_.y});
}

// MARK: - Fitting and drawing

void PVReport::prepareToDrawHeight(double height) {
    // A taller content would not fit on a fresh page either, so breaking the page could not help.
    // A height equal to what remains stays on the current page.
    BASE_ASSERT(height <= pageContentHeight(), "Can not draw content larger than the page");
    if (height > remainingPageContentHeight())
        beginNextPage();
}

void PVReport::prepareToDrawView(ui::View& view) {
    prepareToDrawHeight(view.frame().height());
}

void PVReport::drawView(ui::View& view) {
    // Layout runs before the height is read because it may change the frame.
    view.setNeedsLayout();
    view.layoutIfNeeded();
    double height = view.frame().height();
    BASE_ASSERT(height > 0, "Rendered views must never have 0 height");
    // The counting walk skips the rendering but moves the cursor by the same height, so both walks
    // break pages at the same places. No page is started here; prepareToDrawView does that
    // beforehand.
    if (isDrawing_)
        ui::ViewRenderer::renderRoot(context(), view);
    moveCursorDown(height);
}
