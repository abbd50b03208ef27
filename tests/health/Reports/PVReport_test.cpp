/*
 * Checks how a report places its contents on pages and turns them into a PDF. A counting pass runs
 * the contents with draw false to find the page total, then a drawing pass runs them again with
 * draw true; contents made by logged() note the page and y of each run in a vector that the tests
 * compare. Headers, footers and contents have to be in place before generate(), which hands back
 * the PDF data, the error if there was one and the number of callback calls. Page indexes start at
 * 0, and y is measured from the top of the page, header included.
 */
#include "Reports/PVReport.h"

#include <gtest/gtest.h>

#include <fmt/core.h>

#include <functional>
#include <string>
#include <vector>

#include "ReportTestSupport.h"
#include "Reports/PVReportSectionContent.h"
#include "Reports/PVReportSeparatorContent.h"
#include "Reports/PVReportSeparatorView.h"
#include "base/Assert.h"
#include "support/TempDir.h"

using namespace report_test;

namespace {

// Picks out the runs of one content in one pass: draw false for counting, true for drawing. The
// order is kept, so front() is the earliest run and back() the latest, which matters where titles
// are indexed or the last count is compared with the drawing. A content that never ran in that
// pass gives an empty vector.
std::vector<ContentRun> runsOf(const std::vector<ContentRun>& runs,
                               const std::string& name,
                               bool draw) {
    std::vector<ContentRun> out;
    for (const ContentRun& run : runs) {
        if (run.name == name && run.draw == draw)
            out.push_back(run);
    }
    return out;
}

TEST(PVReportTest, LetterPagesCountedFirstAndNumberedInTheFooter) {
    auto report = PVReport::reportWithLetterPageSize();
    EXPECT_EQ(report->pageSize(), (gfx::Size{612, 792}));
    EXPECT_EQ(report->totalPages(), 1);  // nothing added yet: one page
    // The call above settled on 1 for the empty report. Setting -1 drops that figure, so the call
    // made after the contents are added counts afresh and arrives at 3.
    report->setTotalPages(-1);
    report->setDocumentInfo({.title = "Weekly steps", .author = "Report Tester"});
    report->pushHeaderContent(textBlock("header", 30, [](PVReport&) { return "Step summary"; }));
    report->unshiftFooterContent(pageFooter());
    // The contents write here through the pointer they are given, so the vector has to stay alive
    // until generate() has returned.
    std::vector<ContentRun> runs;
    for (int i = 0; i < 5; ++i)
        report->addContent(logged("body " + std::to_string(i), 300, &runs));
    // Setting the information while drawing fails; it is already in the PDF.
    std::string lateInfo;
    auto late = PVReportBlockContent::blockContentWithName("late");
    // failureOf() takes up the failure inside the handler, so the drawing pass carries on and
    // out.error stays empty. The content has no height, so it does not push the page count up.
    late->setRenderHandler([&lateInfo](PVReport& r, PVReportBlockContent&, bool draw) {
        if (draw)
            lateInfo = failureOf([&] { r.setDocumentInfo({.title = "Changed"}); });
    });
    report->addContent(late);

    // 742 points between header and footer hold two bodies a page.
    EXPECT_EQ(report->totalPages(), 3);
    // Counting opens no page for good: the index is back at -1 afterwards, while generate() leaves
    // it on the last page, 2 of 0 to 2. One recorded run means that a count goes over the contents
    // once.
    EXPECT_EQ(report->currentPage(), -1);
    EXPECT_EQ(runsOf(runs, "body 4", false).size(), 1u);
    Generated out = generate(*report);
    EXPECT_EQ(out.calls, 1);
    EXPECT_FALSE(out.error.has_value());
    EXPECT_EQ(lateInfo, "Document info has already been applied to the PDF");
    EXPECT_FALSE(report->isDrawing());
    // This stays true after the PDF is finished, whereas isDrawing() goes back to false.
    EXPECT_TRUE(report->currentlyGenerating());
    EXPECT_EQ(report->currentPage(), 2);
    EXPECT_EQ(report->pdfData(), out.data);

    testing_support::TempDir dir;
    writeFile(dir / "report.pdf", out.data);
    std::string info = pdfinfo(dir / "report.pdf");
    // pdfinfo pads its labels to a fixed column, so the run of spaces is part of the match.
    EXPECT_NE(info.find("Pages:           3"), std::string::npos) << info;
    EXPECT_NE(info.find("Page size:       612 x 792 pts"), std::string::npos) << info;
    EXPECT_NE(info.find("Title:           Weekly steps"), std::string::npos) << info;
    EXPECT_NE(info.find("Author:          Report Tester"), std::string::npos) << info;
    std::string text = pdftotext(dir / "report.pdf");
    for (int page = 1; page <= 3; ++page)
        EXPECT_NE(text.find("page " + std::to_string(page) + " of 3"), std::string::npos) << text;
    EXPECT_NE(text.find("Step summary"), std::string::npos);
    EXPECT_NE(text.find("body 4"), std::string::npos);
    // Both passes placed each body alike.
    auto counted = runsOf(runs, "body 3", false);
    auto drawn = runsOf(runs, "body 3", true);
    ASSERT_EQ(drawn.size(), 1u);
    // back() takes the latest count, however many there were. Body 3 is the second on page index
    // 1, below the header and body 2: 30 + 300 = 330.
    EXPECT_EQ(drawn[0].page, counted.back().page);
    EXPECT_EQ(drawn[0].y, counted.back().y);
    EXPECT_EQ(drawn[0].page, 1);
    EXPECT_EQ(drawn[0].y, 330);
}

TEST(PVReportTest, ContentFitsWhenItsHeightIsWhatRemains) {
    // The page has 300 - 20 - 30 = 250 points for contents and "first" takes 110, leaving 140. A
    // second content of 140 therefore stays on page 0 at 20 + 110 = 130, while 141 moves to page
    // 1, right below the header at 20. At 250 it fills a fresh page completely and is still
    // accepted.
    struct Case {
        const char* name;
        double second;
        int64_t page;
        double y;
    } cases[] = {
        {"exactly the rest", 140, 0, 130},
        {"one point more", 141, 1, 20},
        {"a whole page", 250, 1, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto report = base::make<PVReport>(gfx::Size{200, 300});
        report->pushHeaderContent(textBlock("header", 20, [](PVReport&) { return "H"; }));
        report->unshiftFooterContent(pageFooter(30));
        std::vector<ContentRun> runs;
        report->addContent(logged("first", 110, &runs));
        report->addContent(logged("second", c.second, &runs));
        EXPECT_EQ(report->pageContentHeight(), 250);
        Generated out = generate(*report);
        EXPECT_FALSE(out.error.has_value());
        auto second = runsOf(runs, "second", true);
        ASSERT_EQ(second.size(), 1u);
        EXPECT_EQ(second[0].page, c.page);
        EXPECT_EQ(second[0].y, c.y);
        EXPECT_EQ(report->totalPages(), c.page + 1);
    }
}

// The footer leaves 270 points, so 271 is too tall even for a fresh page. The counting pass meets
// this first and generation ends there: one callback, with an error and no data, although "fits"
// alone could have been drawn.
TEST(PVReportTest, ContentLargerThanThePageFailsInTheLayoutPass) {
    auto report = base::make<PVReport>(gfx::Size{200, 300});
    report->unshiftFooterContent(pageFooter(30));
    std::vector<ContentRun> runs;
    report->addContent(logged("fits", 100, &runs));
    report->addContent(logged("too tall", 271, &runs));
    // Has to exist before generate(), since the error is logged during that call.
    LogCatcher log;
    Generated out = generate(*report);
    EXPECT_EQ(out.calls, 1);
    EXPECT_TRUE(out.data.empty());
    ASSERT_TRUE(out.error.has_value());
    EXPECT_EQ(out.error->domain(), kPVReportErrorDomain);
    EXPECT_EQ(out.error->localizedDescription(), "Can not draw content larger than the page");
    EXPECT_TRUE(log.contains(
        "[Report] Error while determining total pages: Can not draw content larger than the page"))
        << log.all();
    // No drawing pass.
    EXPECT_TRUE(runsOf(runs, "fits", true).empty());
    EXPECT_FALSE(report->isDrawing());
}

TEST(PVReportTest, SectionsStartWithTheirTitleAndRepeatItOnEveryPageTheyRunOnto) {
    // Page 300 high, no header or footer; filler leaves 50 points, less than
    // the section's title (20) and first content (60).
    struct Case {
        const char* name;
        double fourth;  // ends at 290 (10 left: a separator) or 295 (5 left: none)
        std::vector<double> separatorsAt;
    } cases[] = {
        {"room for the separator", 60, {80, 150, 220, 290}},
        {"too little room", 65, {80, 150, 220}},
    };
    // On page 1 the title takes 0 to 20, c1 20 to 80, a separator 80 to 90, c2 90 to 150, a
    // separator to 160, c3 160 to 220, a separator to 230, and c4 starts at 230. With 60 points c4
    // ends at 290 and a last separator just fits; with 65 it ends at 295 and the separator is left
    // out. Either way c5 goes to page 2.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto report = base::make<PVReport>(gfx::Size{200, 300});
        std::vector<ContentRun> runs;
        report->addContent(logged("filler", 250, &runs));
        auto section = base::make<PVReportSectionContent>();
        section->setTitleContent(logged("title", 20, &runs, false));
        section->setSeparatorContent(logged("separator", 10, &runs, false));
        section->setContents({logged("c1", 60, &runs), logged("c2", 60, &runs),
                              logged("c3", 60, &runs), logged("c4", c.fourth, &runs),
                              logged("c5", 60, &runs)});
        // Title 20 plus first content 60. Only 50 points are left below the filler, so the whole
        // section moves to page 1 and its title is not stranded at the foot of page 0.
        EXPECT_EQ(section->minimumHeightNeeded(), 80);
        report->addContent(section);
        report->addContent(logged("after", 40, &runs));
        report->addContent(logged("later", 200, &runs));
        Generated out = generate(*report);
        // The streamed part is evaluated only when the assertion fails, that is when there is an
        // error to dereference.
        ASSERT_FALSE(out.error.has_value()) << out.error->localizedDescription();

        auto titles = runsOf(runs, "title", true);
        ASSERT_EQ(titles.size(), 2u);
        EXPECT_EQ(titles[0].page, 1);  // once, as the header of the new page
        EXPECT_EQ(titles[0].y, 0);
        EXPECT_EQ(titles[1].page, 2);
        EXPECT_EQ(titles[1].y, 0);
        EXPECT_EQ(runsOf(runs, "c1", true)[0].y, 20);
        auto c5 = runsOf(runs, "c5", true);
        EXPECT_EQ(c5[0].page, 2);
        EXPECT_EQ(c5[0].y, 20);
        // After the section the title is gone: "later" opens page 3 bare.
        auto later = runsOf(runs, "later", true);
        // On page 2 c5 ends at 80 and "after" at 120, leaving 180 points, too few for the 200 of
        // "later". A title still held as header would have pushed it down to 20.
        EXPECT_EQ(later[0].page, 3);
        EXPECT_EQ(later[0].y, 0);
        EXPECT_TRUE(report->headerContents().empty());
        std::vector<double> separators;
        for (const ContentRun& run : runsOf(runs, "separator", true)) {
            EXPECT_EQ(run.page, 1);  // none after c5, the last
            separators.push_back(run.y);
        }
        EXPECT_EQ(separators, c.separatorsAt);
    }
}

TEST(PVReportTest, TheSeparatorLineRunsFromFiftyInToThirtyPastTheEdge) {
    auto report = PVReport::reportWithLetterPageSize();
    std::vector<ContentRun> runs;
    auto section = base::make<PVReportSectionContent>();
    section->setTitleContent(logged("title", 20, &runs, false));
    section->setContents({logged("c1", 60, &runs), logged("c2", 60, &runs)});
    // No separator was set, so this is the one the section supplies itself. The cast gives null
    // for another type, and the assertion then stops the test before the pointer is used.
    auto separator =
        std::dynamic_pointer_cast<PVReportSeparatorContent>(section->separatorContent());
    ASSERT_TRUE(separator);
    EXPECT_EQ(separator->height(), 10);
    report->addContent(section);
    Generated out = generate(*report);
    ASSERT_FALSE(out.error.has_value());
    EXPECT_EQ(runsOf(runs, "c2", true)[0].y, 90);  // c1 at 20, 60 high, then 10 of separator
    auto view = std::dynamic_pointer_cast<PVReportSeparatorView>(separator->view());
    ASSERT_TRUE(view);
    EXPECT_EQ(view->frame(), (gfx::Rect{0, 0, 612, 10}));
    // The line is half a point thick and starts at 9.5, so it ends at 10, flush with the bottom of
    // the view.
    EXPECT_EQ(view->lineView()->frame(), (gfx::Rect{50, 9.5, 612 + 30 - 50, 0.5}));
}

TEST(PVReportTest, HeadersAndFootersWithoutBody) {
    testing_support::TempDir dir;
    // No body: one page with its header and footer.
    {
        auto report = base::make<PVReport>(gfx::Size{300, 200});
        report->pushHeaderContent(textBlock("header", 30, [](PVReport&) { return "Only header"; }));
        report->unshiftFooterContent(pageFooter());
        Generated out = generate(*report);
        EXPECT_FALSE(out.error.has_value());
        writeFile(dir / "empty.pdf", out.data);
        EXPECT_NE(pdfinfo(dir / "empty.pdf").find("Pages:           1"), std::string::npos);
        std::string text = pdftotext(dir / "empty.pdf");
        EXPECT_NE(text.find("Only header"), std::string::npos) << text;
        EXPECT_NE(text.find("page 1 of 1"), std::string::npos) << text;
    }
    // Header and footer fill the page: one page counted, then the first body
    // content fails while drawing and the callback gets that page and the error.
    {
        // 120 + 80 uses up all 200 points. Counting passes over the body without running it, so
        // the failure comes only in the drawing pass, after the header is on the page, and is
        // logged with a different prefix from a counting failure. The body is refused before its
        // own code runs, which is why runs stays empty.
        auto report = base::make<PVReport>(gfx::Size{300, 200});
        report->pushHeaderContent(
            textBlock("header", 120, [](PVReport&) { return "Tall header"; }));
        report->unshiftFooterContent(pageFooter(80));
        std::vector<ContentRun> runs;
        report->addContent(logged("body", 10, &runs));
        EXPECT_EQ(report->pageContentHeight(), 0);
        LogCatcher log;
        Generated out = generate(*report);
        EXPECT_EQ(out.calls, 1);
        EXPECT_EQ(report->totalPages(), 1);
        ASSERT_TRUE(out.error.has_value());
        EXPECT_EQ(out.error->localizedDescription(), "Can not draw content larger than the page");
        EXPECT_TRUE(log.contains(
            "[Report] Error during generation: Can not draw content larger than the page"))
            << log.all();
        EXPECT_TRUE(runs.empty());
        writeFile(dir / "full.pdf", out.data);
        EXPECT_NE(pdfinfo(dir / "full.pdf").find("Pages:           1"), std::string::npos);
        EXPECT_NE(pdftotext(dir / "full.pdf").find("Tall header"), std::string::npos);
    }
}

// Two contents of 200 points cannot share a page of 300, so they take a page each, and the failing
// one, which has no height, follows on the second. Its assertion holds while draw is false, so
// counting succeeds and the error first appears in the drawing pass. The callback then gets both
// the error and a readable PDF of two pages.
TEST(PVReportTest, ADrawingPassFailureHandsOverThePagesDrawnSoFar) {
    auto report = base::make<PVReport>(gfx::Size{200, 300});
    std::vector<ContentRun> runs;
    report->addContent(logged("page one", 200, &runs));
    report->addContent(logged("page two", 200, &runs));
    auto failing = PVReportBlockContent::blockContentWithName("failing");
    failing->setRenderHandler(
        [](PVReport&, PVReportBlockContent&, bool draw) { BASE_ASSERT(!draw, "Out of ink"); });
    report->addContent(failing);
    Generated out = generate(*report);
    EXPECT_EQ(out.calls, 1);
    ASSERT_TRUE(out.error.has_value());
    EXPECT_EQ(out.error->localizedDescription(), "Out of ink");
    testing_support::TempDir dir;
    writeFile(dir / "partial.pdf", out.data);
    EXPECT_NE(pdfinfo(dir / "partial.pdf").find("Pages:           2"), std::string::npos);
    EXPECT_NE(pdftotext(dir / "partial.pdf").find("page two"), std::string::npos);
}

TEST(PVReportTest, PreconditionsFailWithTheirMessages) {
    auto report = base::make<PVReport>(gfx::Size{200, 300});
    auto flat = PVReportBlockContent::blockContentWithName("flat");
    auto block = PVReportBlockContent::blockContentWithName("block");
    // The variable may share its name with the namespace: before :: the language looks up only
    // namespaces and types, so base::make still resolves, here and below.
    auto base = base::make<PVReportContent>();
    // The last two messages contain text that depends on the object itself, such as its address,
    // so they are put together from the live objects and cannot be fixed strings.
    struct Case {
        const char* name;
        std::function<void()> block;
        std::string message;
    } cases[] = {
        {"header of no height", [&] { report->pushHeaderContent(flat); },
         "Header content must have a non-zero height"},
        {"footer of no height", [&] { report->unshiftFooterContent(flat); },
         "Footer content must have a non-zero height"},
        {"pop nothing", [&] { report->popHeaderContent(); },
         "Can not pop, header contents is empty"},
        {"shift nothing", [&] { report->shiftFooterContent(); },
         "Can not shift, footer contents is empty"},
        {"context outside drawing", [&] { report->context(); },
         "Drawing operations can only occur while drawing"},
        {"report not set", [&] { block->report(); }, "This report content's report was not set"},
        {"block has no minimum height", [&] { (void)block->minimumHeightNeeded(); },
         "<PVReportBlockContent: " + fmt::format("{}", static_cast<const void*>(block.get())) +
             "> name: 'block' must supply minimumHeightNeeded"},
        {"base content does not draw", [&] { base->renderAndDraw(true); },
         base->description() + " must supply renderAndDraw"},
    };
    // The cases share one report and run in order. "pop nothing" and "shift nothing" hold only
    // because the refused header and footer were not kept, and "report not set" needs a block that
    // was never added.
    for (const Case& c : cases)
        EXPECT_EQ(failureOf(c.block), c.message) << c.name;
    EXPECT_TRUE(report->headerContents().empty());
    EXPECT_TRUE(report->footerContents().empty());

    (void)generate(*report);
    // Generating closes the report to new contents, even when it had none, and the refused block
    // is not kept.
    EXPECT_EQ(failureOf([&] { report->addContent(block); }),
              "All content must be added before calling `createReportWithCompletionHandler:`");
    EXPECT_TRUE(report->contents().empty());
}

TEST(PVReportTest, PlacesOnThePageAndTheCursor) {
    auto report = base::make<PVReport>(gfx::Size{200, 300});
    report->pushHeaderContent(textBlock("header", 30, [](PVReport&) { return "H"; }));
    report->unshiftFooterContent(pageFooter(20));
    report->unshiftFooterContent(pageFooter(10));
    EXPECT_EQ(report->footerContentHeight(), 30);
    // The two footers stack to 20 + 10 = 30 points, so the body runs from 30 to 270. Each area
    // includes its top edge and excludes its bottom one: 30 is Body, 270 Footer and 300 Outside. A
    // negative y still counts as Header.
    struct Case {
        double y;
        PVReportLocation location;
    } cases[] = {
        {-1, PVReportLocation::Header},    {0, PVReportLocation::Header},
        {29.9, PVReportLocation::Header},  {30, PVReportLocation::Body},
        {269.9, PVReportLocation::Body},   {270, PVReportLocation::Footer},
        {299.9, PVReportLocation::Footer}, {300, PVReportLocation::Outside},
    };
    for (const Case& c : cases)
        EXPECT_EQ(report->locationOfPoint({10, c.y}), c.location) << c.y;
    EXPECT_TRUE(report->isCursorValid());
    report->setCursor({199, 100});
    EXPECT_TRUE(report->isCursorValid());
    // Measured down to the top of the footers: 270 - 100 = 170.
    EXPECT_EQ(report->remainingPageContentHeight(), 170);
    // A cursor on the right or bottom edge is already invalid: 199 + 1 reaches the width, 299 + 1
    // the height. Moves are not clamped, so the cursor keeps the value 300.
    report->moveCursorRight(1);
    EXPECT_FALSE(report->isCursorValid());
    report->setCursor({0, 299});
    report->moveCursorDown(1);
    EXPECT_FALSE(report->isCursorValid());
    EXPECT_EQ(report->cursor(), (gfx::Point{0, 300}));
}

}  // namespace
