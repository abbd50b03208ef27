// A whole sample report as a real one would be made: a header, a "page N of
// M" footer and sections whose texts run in two columns across pages. It is
// written to test-output/reports/ in the build tree with its pages as PNG,
// for looking at.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "ReportTestSupport.h"
#include "Reports/PVReport.h"
#include "Reports/PVReportColumnsContentView.h"
#include "Reports/PVReportLabel.h"
#include "Reports/PVReportSectionContent.h"
#include "Reports/PVReportTextHelper.h"
#include "Reports/PVReportView.h"
#include "base/Make.h"
#include "support/TempDir.h"
#include "ui/text/Label.h"

using namespace report_test;

namespace {

// A section title: bold text inside the page margins, drawn as a view.
class TitleContent : public PVReportContent {
  public:
    // The height covers the label, which ends at 12 + 20 = 32.
    explicit TitleContent(std::string title) : title_(std::move(title)) { setHeight(34); }

    // The draw flag is ignored: both passes build the same view and hand it to drawView(), so
    // counting and drawing see the same height.
    void renderAndDraw(bool) override {
        auto report = this->report();
        double width = report->pageSize().width;
        auto view = base::make<PVReportView>(gfx::Rect{0, 0, width, height()});
        // Starting at 50 and 80 narrower than the page, the label leaves 30 points on the right:
        // 50 to 582 on a page 612 wide.
        auto label = base::make<ui::Label>(gfx::Rect{50, 12, width - 80, 20});
        label->setFont(gfx::Font::boldSystemFont(15));
        label->setTextColor(gfx::Color::black());
        label->setText(title_);
        view->addSubview(label);
        report->drawView(*view);
    }
    // A section needs room for its title and its first content together, so with the 80 of a
    // column text this makes 114 points; with less left, the section starts on a new page.
    double minimumHeightNeeded() const override { return height(); }

  private:
    std::string title_;
};

// A text in two columns: each page it reaches gets a pair of columns as tall
// as what is left there, the text running down the first and on into the
// second, then on to the next page. Made again for each pass.
class ColumnTextContent : public PVReportContent {
  public:
    ColumnTextContent(std::string heading, std::string text)
        : heading_(std::move(heading)), text_(std::move(text)) {}

    void renderAndDraw(bool) override {
        auto report = this->report();
        // Keeps the place reached in the text, so it lives outside the loop and carries on from
        // page to page. Being local to the call, it starts from the beginning again in the next
        // pass.
        PVReportTextHelper helper(text_, gfx::Font::systemFont(10));
        bool first = true;
        while (true) {
            auto view = base::make<PVReportColumnsContentView>(2);
            view->setFrame({0, 0, report->pageSize().width, 0});
            double top = view->layoutMargins().top;
            // In the sample below, a page of 792 less header 56, footer 40 and section title 34
            // leaves 662 points, from which the view's top margin also has to come off.
            double left = report->remainingPageContentHeight() - top;
            if (first) {
                auto heading = base::make<PVReportLabel>();
                heading->setTranslatesAutoresizingMaskIntoConstraints(false);
                heading->setFont(gfx::Font::boldSystemFont(11));
                heading->setTextColor(gfx::Color::black());
                heading->setText(heading_);
                view->addView(heading, 0, 1);
                view->addSpacerOnColumn(0);
                view->addSpacerOnColumn(1);
                // Measured once the heading and spacer are in but before any text is, so it is
                // exactly the space they use up. Both text columns are shortened by it and stay
                // equally tall.
                left -= view->heightOfColumn(0);
                first = false;
            }
            double width = view->widthOfColumn(0);
            // The order matters: each label takes the next stretch of text from the helper, so
            // column 0 has to be filled before column 1.
            for (size_t column = 0; column < 2; ++column)
                view->addView(helper.labelWithSize({width, left}), column);
            // The frame was set with no height; it gets its real one here, and this has to come
            // before the view is prepared and drawn.
            view->fitContents();
            report->prepareToDrawView(*view);
            report->drawView(*view);
            // The only way out of the loop. Every turn has to use up some text, so the room left
            // on a page must hold at least a line, or pages would be added without end.
            if (helper.allTextUsed())
                return;
            report->beginNextPage();
        }
    }
    // Room for the heading and a few lines.
    double minimumHeightNeeded() const override { return 80; }

  private:
    std::string heading_;
    std::string text_;
};

std::shared_ptr<PVReportSectionContent> section(
    const std::string& title,
    std::vector<std::shared_ptr<PVReportContent>> contents) {
    auto section = base::make<PVReportSectionContent>();
    section->setTitleContent(base::make<TitleContent>(title));
    section->setContents(std::move(contents));
    return section;
}

// Zero or fewer times gives an empty string.
std::string repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

// Each of these texts ends in a space, so that repeated copies do not run together, and contains
// the phrase counted at the end of the test exactly once. Editing that phrase changes the expected
// counts.
constexpr const char* kActivity =
    "Walking made up most of the active time this month. On weekdays the steps came in two "
    "blocks, one in the morning and one in the early evening, and the longest walks fell on "
    "Saturdays. The daily average rose by about nine hundred steps against the month before, "
    "and on twenty-two days the goal of eight thousand steps was reached. ";
constexpr const char* kHeart =
    "The resting heart rate moved between fifty-eight and sixty-six beats per minute, lowest "
    "after the rest days and highest in the week with the shortest nights. Walking heart rate "
    "averaged ninety-four beats per minute. No readings fell outside the usual range. ";
constexpr const char* kSleep =
    "Time asleep averaged seven hours and six minutes. Bedtimes kept within forty minutes of "
    "eleven o'clock on most nights, and the nights before early starts were the shortest. ";

TEST(ReportSampleTest, WritesASampleReportToLookAt) {
    auto report = PVReport::reportWithLetterPageSize();
    report->setDocumentInfo({.title = "Monthly Health Summary",
                             .author = "Health",
                             .subject = "Activity, heart and sleep",
                             .keywords = "steps, heart rate, sleep",
                             .creator = "Health report kit"});
    auto header = PVReportBlockContent::blockContentWithName("header");
    header->setHeight(56);
    header->setRenderHandler([](PVReport& r, PVReportBlockContent& content, bool draw) {
        // context() fails outside the drawing pass, so everything that touches it stays behind
        // this check.
        if (draw) {
            gfx::TextLayout title(gfx::AttributedText(
                "Monthly Health Summary",
                gfx::TextAttributes::of(gfx::Font::boldSystemFont(18), gfx::Color::black())));
            title.draw(r.context(), gfx::Point{50, 22});
            r.context().setFillColor(gfx::Color::lightGray());
            r.context().fillRect({50, 50, r.pageSize().width - 80, 1});
        }
        // Outside the check on purpose: the counting pass has to move down by the same 56 points,
        // or the two passes would place the body differently.
        r.moveCursorDown(content.height());
    });
    report->pushHeaderContent(header);
    auto footer = PVReportBlockContent::blockContentWithName("footer");
    footer->setHeight(40);
    footer->setRenderHandler([](PVReport& r, PVReportBlockContent& content, bool draw) {
        if (draw) {
            // currentPage() starts at 0, hence the + 1. The total is already known here because
            // counting comes before drawing. Half of the width left over on either side centres
            // the text.
            gfx::TextLayout text(gfx::AttributedText(
                "page " + std::to_string(r.currentPage() + 1) + " of " +
                    std::to_string(r.totalPages()),
                gfx::TextAttributes::of(gfx::Font::systemFont(9), gfx::Color::darkGray())));
            text.draw(r.context(), gfx::Point{(r.pageSize().width - text.size().width) / 2, 14});
        }
        r.moveCursorDown(content.height());
    });
    report->unshiftFooterContent(footer);

    report->addContent(section(
        "Activity", {base::make<ColumnTextContent>("Steps and walking", repeated(kActivity, 5)),
                     base::make<ColumnTextContent>("Stand hours", repeated(kActivity, 3))}));
    report->addContent(section(
        "Heart",
        {base::make<ColumnTextContent>("Resting and walking heart rate", repeated(kHeart, 18))}));
    report->addContent(
        section("Sleep", {base::make<ColumnTextContent>("Time asleep", repeated(kSleep, 6)),
                          base::make<ColumnTextContent>("Bedtimes", repeated(kSleep, 2))}));

    // Taken before generating, so the PDF's own page count and the footers are compared with the
    // figure from the counting pass.
    int64_t pages = report->totalPages();
    EXPECT_GE(pages, 3);
    Generated out = generate(*report);
    ASSERT_FALSE(out.error.has_value()) << out.error->localizedDescription();

    auto folder = testing_support::binaryDir() / "test-output" / "reports";
    // Clears the pages of an earlier run, which could have had more of them; a folder that does
    // not exist is no error.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    auto pdf = folder / "sample-report.pdf";
    writeFile(pdf, out.data);
    std::string info = pdfinfo(pdf);
    EXPECT_NE(info.find("Pages:           " + std::to_string(pages)), std::string::npos) << info;
    EXPECT_NE(info.find("Title:           Monthly Health Summary"), std::string::npos) << info;
    std::string text = pdftotext(pdf);
    for (int64_t page = 1; page <= pages; ++page) {
        EXPECT_NE(text.find("page " + std::to_string(page) + " of " + std::to_string(pages)),
                  std::string::npos);
    }
    for (const char* heading : {"Steps and walking", "Stand hours",
                                "Resting and walking heart rate", "Time asleep", "Bedtimes"}) {
        EXPECT_NE(text.find(heading), std::string::npos) << heading;
    }
    // Every sentence is there as often as it was written (pdftotext gives
    // the columns one after the other).
    std::string plain = runTool("pdftotext", {pdf.string(), "-"});
    // Line breaks become spaces because a phrase may be wrapped, and "nine" and "hundred" on two
    // lines would otherwise not be found.
    std::string flat;
    for (char ch : plain)
        flat += ch == '\n' ? ' ' : ch;
    auto count = [&flat](const std::string& needle) {
        size_t n = 0;
        for (size_t at = flat.find(needle); at != std::string::npos; at = flat.find(needle, at + 1))
            ++n;
        return n;
    };
    // One hit per copy written: 5 + 3 for the activity texts, 18 for the heart text, 6 + 2 for the
    // sleep texts. Text lost or repeated at a column or page break would change these numbers.
    EXPECT_EQ(count("nine hundred"), 8u);
    EXPECT_EQ(count("No readings fell"), 18u);
    EXPECT_EQ(count("forty minutes"), 8u);

    (void)runTool("pdftoppm",
                  {"-png", "-r", "72", pdf.string(), (folder / "sample-page").string()});
    // pdftoppm pads page numbers to the width of the last one, so this name holds for up to nine
    // pages; from ten on the first would end in -01.
    EXPECT_TRUE(std::filesystem::exists(folder / "sample-page-1.png"));
}

}  // namespace
