/*
 * Checks the layout of report columns and the flow of text through report labels. The column tests
 * stack blocks of known height in a view of known width and compare frames, heights and widths
 * with values worked out by hand, then ask for columns that do not exist. The text tests take
 * label after label from one helper, which remembers how much of its string is used, and compare
 * the joined pieces with the source. The last two draw the labels, one into a PDF that is read
 * back as text and one into a bitmap whose pixels are counted.
 */
#include "Reports/PVReportColumnsContentView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "ReportTestSupport.h"
#include "Reports/PVReportLabel.h"
#include "Reports/PVReportTextHelper.h"
#include "Reports/PVReportView.h"
#include "base/Locale.h"
#include "base/Make.h"
#include "support/TempDir.h"
#include "ui/layout/LayoutAnchor.h"
#include "ui/layout/LayoutConstraint.h"

using report_test::failureOf;

namespace {

// Two 100-point columns with the 18-point gap, inside the 50 + 30 margins.
std::shared_ptr<PVReportColumnsContentView> twoColumns(double columnWidth = 100) {
    auto view = base::make<PVReportColumnsContentView>(2);
    // With the default columns this is 50 + 200 + 18 + 30 = 298 points. The height starts at 0, as
    // fitContents() works it out from the columns.
    view->setFrame({0, 0, 50 + columnWidth * 2 + 18 + 30, 0});
    return view;
}

std::shared_ptr<PVReportView> block(double height) {
    auto view = base::make<PVReportView>();
    // Constraints made from the frame would compete with the height set below. The block gets no
    // width of its own, so its column or span decides that.
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    view->heightAnchor()->constraintEqualToConstant(height)->setActive(true);
    return view;
}

TEST(PVReportColumnsContentViewTest, ColumnsShareTheWidthAfterTheGaps) {
    auto view = twoColumns();
    EXPECT_EQ(view->numColumns(), 2u);
    EXPECT_EQ(view->layoutMargins(), (gfx::EdgeInsets{10, 50, 0, 30}));
    EXPECT_EQ(view->spacing(), 18);
    // 298 less the margins 50 and 30 leaves 218; less the gap of 18 that is 200, or 100 a column.
    // A span also takes in the gaps between its columns, hence 218 for both.
    EXPECT_EQ(view->widthOfColumn(0), 100);
    EXPECT_EQ(view->widthOfColumn(1), 100);
    EXPECT_EQ(view->widthFromColumn(0, 1), 218);
    const auto& columns = view->columnViews();
    EXPECT_EQ(columns[1]->frame().minX() - columns[0]->frame().maxX(), 18);
    EXPECT_EQ(view->columnContainerView()->frame().origin, (gfx::Point{50, 10}));
    ASSERT_EQ(view->spacerConstraints().size(), 1u);

    // Without the gap the 218 points split into 109 each. The frame is not set again, so the new
    // spacing alone has to bring about the new layout.
    view->setSpacing(0);
    EXPECT_EQ(view->widthOfColumn(0), 109);
    EXPECT_EQ(view->widthOfColumn(1), 109);
    EXPECT_EQ(columns[1]->frame().minX(), columns[0]->frame().maxX());

    auto three = base::make<PVReportColumnsContentView>(3);
    three->setFrame({0, 0, 50 + 3 * 60 + 2 * 18 + 30, 0});
    EXPECT_EQ(three->widthOfColumn(2), 60);
    // 60 + 18 + 60 = 138; the span over all three columns adds another 18 + 60 and reaches 216.
    EXPECT_EQ(three->widthFromColumn(1, 2), 138);
    EXPECT_EQ(three->widthFromColumn(0, 2), 216);
}

TEST(PVReportColumnsContentViewTest, ColumnsStackTheirViewsAndSpansGoAboveWhatFollows) {
    auto view = twoColumns();
    EXPECT_EQ(view->heightOfColumn(0), 0);
    view->addSpacerWithHeight(20, 0);
    view->addView(block(30), 0);
    EXPECT_EQ(view->heightOfColumn(0), 50);
    view->addSpacerOnColumn(1);
    EXPECT_EQ(view->heightOfColumn(1), 8);

    auto wide = block(40);
    // Column 0 is 50 high and column 1 only 8. The span starts below the taller one, at 50, and
    // both columns then end at 50 + 40 = 90, where the next views go.
    view->addView(wide, 0, 1);
    EXPECT_EQ(view->heightOfColumn(1), 90);  // the span counts in every column it covers
    EXPECT_EQ(wide->frame(), (gfx::Rect{0, 50, 218, 40}));
    auto right = block(15);
    view->addView(right, 1);
    auto left = block(25);
    view->addView(left, 0);
    view->fitContents();
    // Frames are relative to the view's own column, so x is 0 here although column 1 begins 118
    // points into the container.
    EXPECT_EQ(right->frame(), (gfx::Rect{0, 90, 100, 15}));
    EXPECT_EQ(left->frame(), (gfx::Rect{0, 90, 100, 25}));
    EXPECT_EQ(view->heightOfColumn(0), 115);
    EXPECT_EQ(view->heightOfColumn(1), 105);
    // The view is its tallest column and the top margin high.
    EXPECT_EQ(view->frame().size, (gfx::Size{298, 125}));
    // The spacer, the span and the right block: a span is listed under each column it covers, not
    // just the one it starts in.
    EXPECT_EQ(view->columnSubviews().at(view->columnViews()[1].get()).size(), 3u);

    // A width of its own wins over the frame's.
    view->setWidth(334);
    // 334 - 80 - 18 = 236, which gives 118 for each column.
    view->fitContents();
    EXPECT_EQ(view->frame().width(), 334);
    EXPECT_EQ(view->widthOfColumn(0), 118);
}

TEST(PVReportColumnsContentViewTest, OutOfRangeColumnsFailWithTheirMessages) {
    auto view = twoColumns();
    auto extra = block(10);
    std::string name =
        "<PVReportView: " + fmt::format("{}", static_cast<const void*>(extra.get())) + ">";
    struct Case {
        const char* name;
        std::function<void()> block;
        // Empty where the view in the message is created by the call itself: its address cannot be
        // known beforehand, so only the end of the message is compared.
        std::string message;
    } cases[] = {
        {"width", [&] { view->widthOfColumn(2); }, "Column index 2 is out of range"},
        {"height", [&] { view->heightOfColumn(7); }, "Column index 7 is out of range"},
        {"span start", [&] { view->widthFromColumn(2, 1); }, "Start column 2 is out of range"},
        {"span end", [&] { view->widthFromColumn(0, 2); }, "End column 2 is out of range"},
        {"span order", [&] { view->widthFromColumn(1, 1); },
         "Starting column must be before ending column"},
        {"add", [&] { view->addView(extra, 2); },
         "Can not add view " + name + " to out of range column 2"},
        {"add span start", [&] { view->addView(extra, 2, 3); },
         "Can not add view " + name + " starting at out of range column 2"},
        {"add span end", [&] { view->addView(extra, 0, 2); },
         "Can not add view " + name + " ending at out of range column 2"},
        {"add span order", [&] { view->addView(extra, 1, 1); },
         "Starting column must be before ending column"},
        {"spacer", [&] { view->addSpacerOnColumn(3); }, ""},
    };
    // The order of the checks shows in the messages: a span from 2 to 1 is reported for its start,
    // not for running backwards. Equal ends, as in 1 to 1, are refused too.
    for (const Case& c : cases) {
        std::string failure = failureOf(c.block);
        if (c.message.empty())
            EXPECT_NE(failure.find("to out of range column 3"), std::string::npos) << c.name;
        else
            EXPECT_EQ(failure, c.message) << c.name;
    }
    // A refused call must leave nothing behind, so the range has to be checked before a view is
    // attached.
    EXPECT_EQ(extra->superview(), nullptr);
    EXPECT_EQ(view->heightOfColumn(0), 0);
}

// MARK: - Text flow

constexpr const char* kEnglish =
    "Resting heart rate fell slowly over the month, from the high sixties in the first week to "
    "the low sixties by the end, while the daily step count rose on most weekdays. Sleep stayed "
    "near seven hours, with shorter nights before early meetings and longer ones at weekends. ";
// Letters such as ä and ß take two bytes in UTF-8, so a helper that confused byte offsets with
// character positions would lose or repeat text here.
constexpr const char* kGerman =
    "Die Ruhepulsfrequenz sank im Laufe des Monats langsam, während die tägliche Schrittzahl an "
    "den meisten Werktagen größer wurde. Der Schlaf blieb bei etwa sieben Stunden; vor frühen "
    "Terminen waren die Nächte kürzer, am Wochenende länger. Straße, Maß und Fuß. ";
constexpr const char* kArabic =
    "انخفض معدل ضربات القلب أثناء الراحة ببطء خلال الشهر، بينما ارتفع عدد الخطوات اليومية في "
    "معظم أيام الأسبوع. وبقي النوم قريبا من سبع ساعات، مع ليال أقصر قبل الاجتماعات المبكرة. ";

TEST(PVReportTextHelperTest, AShortTextFitsOneLabel) {
    PVReportTextHelper helper("Steps: 8,412", gfx::Font::systemFont(12));
    EXPECT_FALSE(helper.allTextUsed());
    auto first = helper.labelWithSize({200, 100});
    EXPECT_EQ(first->text(), "Steps: 8,412");
    EXPECT_EQ(first->numberOfLines(), 0);
    EXPECT_FALSE(first->translatesAutoresizingMaskIntoConstraints());
    EXPECT_TRUE(helper.allTextUsed());
    EXPECT_EQ(helper.usedLength(), 12u);
    EXPECT_GT(first->frame().height(), 0);
    EXPECT_LT(first->frame().width(), 200);
    // Once the text is used up the helper still returns a label, empty and of zero height, so
    // callers need no null check.
    auto second = helper.labelWithSize({200, 100});
    EXPECT_EQ(second->text(), "");
    EXPECT_EQ(second->frame().height(), 0);
    EXPECT_EQ(second->heightConstraint()->constant(), 0);

    PVReportTextHelper none(std::nullopt, gfx::Font::systemFont(12));
    EXPECT_EQ(none.string(), "");
    EXPECT_TRUE(none.allTextUsed());
    EXPECT_EQ(none.labelWithSize({100, 100})->text(), "");
}

TEST(PVReportTextHelperTest, ALongTextPouredThroughLabelsLosesAndRepeatsNothing) {
    struct Case {
        const char* locale;
        std::string text;
    } cases[] = {
        {"en_US", std::string(kEnglish) + kEnglish + kEnglish},
        {"de_DE", std::string(kGerman) + kGerman + kGerman},
        {"ar", std::string(kArabic) + kArabic + kArabic},
    };
    // The sizes are used in turn, so the width changes from label to label and lines must be
    // broken afresh. The last one is too low for a line.
    const gfx::Size sizes[] = {{150, 40}, {220, 75}, {90, 200}, {300, 30}, {120, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        base::Locale::setCurrent(base::Locale(c.locale));
        PVReportTextHelper helper(c.text, gfx::Font::systemFont(13));
        std::string poured;
        size_t used = 0;
        int labels = 0;
        // The limit ends the loop if the helper stops advancing. One label without progress is
        // normal because of the low container, which is also why the used length may stay equal
        // below.
        for (; !helper.allTextUsed() && labels < 200; ++labels) {
            gfx::Size size = sizes[labels % std::size(sizes)];
            auto label = helper.labelWithSize(size);
            poured += label->text();
            EXPECT_GE(helper.usedLength(), used);
            used = helper.usedLength();
            gfx::Rect bounding = label->flowLayout()->boundingRect();
            EXPECT_LE(bounding.height(), size.height) << labels;
            EXPECT_LE(bounding.maxX(), size.width + 0.5) << labels;
            // The height is rounded up to whole points, so 31.2 would become 32. As the container
            // heights are whole numbers, the rounded height still fits.
            EXPECT_EQ(label->heightConstraint()->constant(), std::ceil(bounding.height()))
                << labels;
            EXPECT_EQ(label->frame().height(), label->heightConstraint()->constant()) << labels;
            EXPECT_TRUE(label->heightConstraint()->isActive());
            // A container too low for a line takes nothing.
            if (size.height < 15) {
                EXPECT_EQ(label->text(), "") << labels;
            }
        }
        EXPECT_TRUE(helper.allTextUsed());
        // At least five labels means that each of the five sizes was tried at least once.
        EXPECT_GT(labels, 4);
        EXPECT_EQ(poured, c.text);
        EXPECT_EQ(helper.labelWithSize({300, 300})->text(), "");
    }
    // The current locale is shared by the whole process. The checks above do not end the test
    // early, so it is set back even after a failure.
    base::Locale::setCurrent(base::Locale("en_US"));
}

TEST(PVReportTextHelperTest, ALabelDrawsTheLinesItWasMeasuredWith) {
    PVReportTextHelper helper(std::string(kEnglish), gfx::Font::systemFont(13));
    auto label = helper.labelWithSize({200, 60});
    EXPECT_FALSE(helper.allTextUsed());
    auto report = base::make<PVReport>(gfx::Size{300, 200});
    auto content = PVReportBlockContent::blockContentWithName("label");
    content->setRenderHandler(
        [&label](PVReport& r, PVReportBlockContent&, bool) { r.drawView(*label); });
    report->addContent(content);
    report_test::LogCatcher log;
    auto out = report_test::generate(*report);
    ASSERT_FALSE(out.error.has_value());
    EXPECT_EQ(log.all(), "");  // no layout conflict from the label's own height
    testing_support::TempDir dir;
    report_test::writeFile(dir / "label.pdf", out.data);
    std::string text = report_test::runTool("pdftotext", {(dir / "label.pdf").string(), "-"});
    std::string expected = label->text();
    // pdftotext ends each line with a newline where the label broke it.
    for (char& ch : text) {
        if (ch == '\n')
            ch = ' ';
    }
    // The last character is left out: at a cut between words it is a space, which need not survive
    // at the end of a line in the extracted text.
    EXPECT_NE(text.find(expected.substr(0, expected.size() - 1)), std::string::npos) << text;
    EXPECT_EQ(label->flowLayout()->lineCount(), 3);
}

TEST(PVReportTextHelperTest, PouredLinesKeepToTheirSideInAWiderLabel) {
    struct Case {
        const char* name;
        std::string text;
        bool inkOnTheRight;
    } cases[] = {
        {"left to right", "Steps rose.", false},
        {"right to left", "ارتفع عدد الخطوات.", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PVReportTextHelper helper(c.text, gfx::Font::systemFont(13));
        auto label = helper.labelWithSize({300, 40});
        // The ink must fit in one half of the widened label, or the count by halves below would
        // prove nothing.
        ASSERT_LT(label->frame().width(), 150);
        // As wide as its container, as in a column.
        label->setFrame({0, 0, 300, label->frame().height()});
        // At scale 1 a pixel is a point, so x = 150 is the middle of the 300-point label.
        auto image = label->snapshotImage(1);
        int leftInk = 0;
        int rightInk = 0;
        for (int y = 0; y < image->pixelHeight(); ++y) {
            for (int x = 0; x < image->pixelWidth(); ++x) {
                if (image->bitmap().rgba8(x, y).a > 0)
                    ++(x < 150 ? leftInk : rightInk);
            }
        }
        EXPECT_GT(c.inkOnTheRight ? rightInk : leftInk, 0);
        EXPECT_EQ(c.inkOnTheRight ? leftInk : rightInk, 0);
    }
}

}  // namespace
