// Heights of rows, headers and footers: fixed, estimated until shown, and
// self-sizing through constraints (kept until a reload).

#include <gtest/gtest.h>

#include <optional>

#include <string>

#include "table/TableTestSupport.h"

using namespace ui;
using namespace table_test;

namespace {

// Checks where a table places its rows, headers, footers and separators by comparing the
// rectangles it reports with sums worked out by hand. A height can come from the table's settings,
// from the delegate, from an estimate that holds until the row shows, or from measuring the cell's
// constraints. Measured heights are kept, so new content needs a reload or an empty update before
// its height changes, and a layout call then brings the frames up to date. The sums rest on a
// table of 390 by 844 points with rows of 44 unless a test sets something else.
class TableHeightsTest : public TableFixture {};

class GroupedTableHeightsTest : public TableFixture {
  protected:
    // The style goes to the base fixture as it is constructed; show, layout and the other helpers
    // are shared with the plain-style tests.
    GroupedTableHeightsTest() : TableFixture(TableViewStyle::Grouped) {}
};

TEST_F(TableHeightsTest, ASelfSizingCellWithTwoLinesIsTallerThanOneWithOne) {
    auto data = DataSource::rows(0);
    data.identifier = "sizing";
    // rows(0) supplies one section without rows, filled here with a single line, a text with a
    // line break and one that has to wrap.
    data.sections[0] = {"One line", "First line\nSecond line",
                        "A label long enough to wrap onto a second line at the width of a phone "
                        "screen, and then onto a third"};
    // Both settings are needed: the identifier selects cells with constraints, and the automatic
    // height makes the table measure them instead of giving each row a fixed height.
    table->setRowHeight(RowHeightAutomatic);
    show(std::move(data));
    double one = table->rectForRowAtIndexPath({0, 0}).height();
    double two = table->rectForRowAtIndexPath({0, 1}).height();
    double wrapped = table->rectForRowAtIndexPath({0, 2}).height();
    // The label's line and its 10-point margins.
    EXPECT_GT(one, 30);
    // Less than the default row of 44, so this height can only have been measured.
    EXPECT_LT(one, 44);
    EXPECT_GT(two, one + 12);
    EXPECT_GT(wrapped, two);
    // Each cell is as tall as its row and its label fills it less the margins.
    for (int64_t r = 0; r < 3; ++r) {
        auto cell = std::dynamic_pointer_cast<SelfSizingCell>(table->cellForRowAtIndexPath({0, r}));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->frame(), table->rectForRowAtIndexPath({0, r})) << r;
        EXPECT_NEAR(cell->label->frame().height(), cell->frame().height() - 20, 0.01) << r;
    }
    // The sum matches exactly, so no row's share of the content height is still an estimate.
    EXPECT_EQ(table->contentSize().height, one + two + wrapped);
}

TEST_F(TableHeightsTest, StandardCellsSizeThemselvesFromTheirLabels) {
    table->registerCellClass("multi", [](const std::string& id) {
        auto cell = base::make<CountedCell>(TableViewCellStyle::Subtitle, id);
        // Zero lifts the limit on lines. With the default of one, the text with line breaks would
        // show a single line and its row would stay at the minimum.
        cell->textLabel()->setNumberOfLines(0);
        return cell;
    });
    auto data = DataSource::rows(0);
    data.identifier = "multi";
    data.sections[0] = {"Short", "One\nTwo\nThree"};
    table->setRowHeight(RowHeightAutomatic);
    table->setEstimatedRowHeight(0);  // every row measured when loaded
    show(std::move(data));
    // One line stays at the minimum; three lines need their height and margins.
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}).height(), TableViewCell::MinimumStandardHeight);
    double three = table->rectForRowAtIndexPath({0, 1}).height();
    // Three lines of at least 18 points and 22 points of margins come to 76.
    EXPECT_GT(three, 3 * 18 + 22);
    auto cell = table->cellForRowAtIndexPath({0, 1});
    EXPECT_EQ(cell->textLabel()->frame().height() + 22, three);
}

TEST_F(TableHeightsTest, MeasuredHeightsAreKeptUntilAReload) {
    auto data = DataSource::rows(3);
    data.identifier = "sizing";
    table->setRowHeight(RowHeightAutomatic);
    show(std::move(data));
    double one = table->rectForRowAtIndexPath({0, 1}).height();
    // Changes the data without telling the table. The one-point scroll below then causes a layout,
    // which must go on using the height measured earlier.
    dataSource->sections[0][1] = "Now\nthree\nlines";
    table->setContentOffset({0, 1});
    layout();
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 1}).height(), one) << "no reload, no new height";
    // Reloading this one row drops its kept height, so the next layout measures the new text.
    table->reloadRowsAtIndexPaths({{0, 1}}, TableViewRowAnimation::None);
    layout();
    double three = table->rectForRowAtIndexPath({0, 1}).height();
    EXPECT_GT(three, one + 30);
    dataSource->sections[0][1] = "Back to one";
    table->reloadData();
    layout();
    // A single line measures exactly as it did at the start, so nothing of the three-line height
    // is left after the full reload.
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 1}).height(), one);
}

TEST_F(TableHeightsTest, FixedHeightsComeFromTheTableOrTheDelegate) {
    table->setRowHeight(60);
    show(DataSource::rows(5));
    // Three rows of 60 lie above row 3, so it starts at 180.
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 3}), (gfx::Rect{0, 180, 390, 60}));
    // The delegate's answer wins over the table's fixed 60. The rows become 20, 30, 40, 50 and 60
    // points tall, once the reload below makes the table ask.
    delegate->rowHeight = [](const IndexPath& p) {
        return 20.0 + 10.0 * static_cast<double>(p.row);
    };
    table->reloadData();
    layout();
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 3}), (gfx::Rect{0, 20 + 30 + 40, 390, 50}));
    EXPECT_EQ(table->contentSize().height, 20 + 30 + 40 + 50 + 60);
    // Row 2 covers 50 to 90 and row 3 covers 90 to 140, so 89 and 95 fall on either side of their
    // border. The rows end at 200, so 201 hits none.
    EXPECT_EQ(table->indexPathForRowAtPoint({100, 95}), (IndexPath{0, 3}));
    EXPECT_EQ(table->indexPathForRowAtPoint({100, 89}), (IndexPath{0, 2}));
    EXPECT_EQ(table->indexPathForRowAtPoint({100, 201}), std::nullopt);
    // The rectangle spans y 45 to 95: the last 5 points of row 1, all of row 2 and the first 5 of
    // row 3. A partial overlap is enough to be listed.
    EXPECT_EQ(table->indexPathsForRowsInRect({0, 45, 10, 50}),
              (std::vector<IndexPath>{{0, 1}, {0, 2}, {0, 3}}));
}

TEST_F(TableHeightsTest, EstimatedRowsTakeTheirHeightsWhenTheyShow) {
    // The estimate is twice the real height, so a row's reported height tells whether the
    // delegate's value is in use for it yet.
    table->setEstimatedRowHeight(100);
    delegate->rowHeight = [](const IndexPath&) { return 50.0; };
    show(DataSource::rows(200));
    // The rows on screen are real, the rest estimated.
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}).height(), 50);
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 150}).height(), 100);
    size_t shown = table->indexPathsForVisibleRows().size();
    // The quotient is 16.88, and the row cut off by the bottom edge counts as visible, which makes
    // 17.
    EXPECT_EQ(shown, 17u);  // 844 / 50
    table->scrollToRowAtIndexPath({0, 150}, TableViewScrollPosition::Top, false);
    // The jump turns the target row's estimate into its real height. Where the row starts depends
    // on how many rows above are still estimated, so the offset is compared with its current
    // rectangle and not with a fixed number.
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 150}).height(), 50);
    EXPECT_EQ(table->indexPathsForVisibleRows().front(), (IndexPath{0, 150}));
    EXPECT_EQ(table->contentOffset().y, table->rectForRowAtIndexPath({0, 150}).minY());
}

TEST_F(TableHeightsTest, ScrollingUpOverEstimatedRowsKeepsTheVisibleRowsInPlace) {
    auto data = DataSource::rows(300);
    data.identifier = "sizing";
    table->setRowHeight(RowHeightAutomatic);
    table->setEstimatedRowHeight(80);
    show(std::move(data));
    table->scrollToRowAtIndexPath({0, 200}, TableViewScrollPosition::Top, false);
    ASSERT_EQ(table->indexPathsForVisibleRows().front(), (IndexPath{0, 200}));
    // Rows above get measured as they come in (smaller than estimated); the
    // first visible row stays where it is on screen.
    for (int step = 0; step < 20; ++step) {
        auto first = table->indexPathsForVisibleRows().front();
        // The place on screen is the position in the content less the offset. Measuring a row
        // above can change both numbers, so it is their difference that has to be followed.
        double onScreen = table->rectForRowAtIndexPath(first).minY() - table->contentOffset().y;
        // Starts from the table's present offset, because the table may have corrected it during
        // the previous step.
        table->setContentOffset({0, table->contentOffset().y - 20});
        layout();
        double after = table->rectForRowAtIndexPath(first).minY() - table->contentOffset().y;
        // Scrolling up by 20 moves a row down by 20 and no more. If a row coming in above measured
        // 40 instead of the estimated 80, everything below it would lie 40 points higher in the
        // content, and the offset would have to drop by the same 40.
        EXPECT_NEAR(after, onScreen + 20, 0.01) << "step " << step;
    }
}

TEST_F(TableHeightsTest, PlainHeadersAndFootersFromTitlesViewsAndTheDelegate) {
    auto data = DataSource::rows(2);
    data.sections.push_back({"A"});
    data.sections.push_back({"B"});
    data.headerTitles = {std::string("Title"), std::nullopt, std::string("Third")};
    data.footerTitles = {std::nullopt, std::string("Footer")};
    // Section 1 has a view of its own, sized by its constraints.
    delegate->headerView = [](int64_t section) -> std::shared_ptr<View> {
        // Null means the section has no view of its own. The table then falls back to the title,
        // as the check of section 0's text label shows.
        if (section != 1)
            return nullptr;
        auto header = base::make<TableViewHeaderFooterView>();
        auto label = base::make<Label>("Custom");
        // Otherwise the label's frame would be turned into constraints of its own, which would
        // conflict with the ones activated below.
        label->setTranslatesAutoresizingMaskIntoConstraints(false);
        header->contentView()->addSubview(label);
        // The top and bottom constraints form an unbroken chain of 30, the label and 30, from
        // which the header's height follows. Without one of them the label would not determine the
        // height.
        LayoutConstraint::activateConstraints({
            label->leadingAnchor()->constraintEqualToAnchor(header->contentView()->leadingAnchor(),
                                                            20),
            label->topAnchor()->constraintEqualToAnchor(header->contentView()->topAnchor(), 30),
            label->bottomAnchor()->constraintEqualToAnchor(header->contentView()->bottomAnchor(),
                                                           -30),
        });
        return header;
    };
    delegate->headerHeight = [](int64_t section) {
        // Section 2 has a title but still gets exactly 50. The automatic value leaves the other
        // sections to be sized from their title or their constraints.
        return section == 2 ? 50.0 : TableViewAutomaticDimension;
    };
    show(std::move(data));
    EXPECT_EQ(table->rectForHeaderInSection(0), (gfx::Rect{0, 0, 390, 28}));
    EXPECT_EQ(table->rectForFooterInSection(0).height(), 0);
    gfx::Rect custom = table->rectForHeaderInSection(1);
    // Above it lie section 0's header of 28, two rows of 44 and an empty footer, so it starts at
    // 116.
    EXPECT_EQ(custom.minY(), 28 + 88);
    EXPECT_GT(custom.height(), 60 + 15);  // the label's line and 30 above and below
    EXPECT_LT(custom.height(), 60 + 30);
    // A footer title: at least the plain title height, more for its line of text.
    double footer = table->rectForFooterInSection(1).height();
    EXPECT_GE(footer, 28);
    EXPECT_LT(footer, 40);
    EXPECT_EQ(table->rectForHeaderInSection(2).height(), 50);
    // Continues the sum downwards: 116 for section 0, then section 1's custom header, its one row
    // of 44 and its footer.
    EXPECT_EQ(table->rectForSection(2).minY(), 28 + 88 + custom.height() + 44 + footer);

    auto header =
        std::dynamic_pointer_cast<TableViewHeaderFooterView>(table->headerViewForSection(0));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->textLabel()->text(), "Title");
    EXPECT_EQ(table->headerViewForSection(1)->frame(), custom);
}

TEST_F(TableHeightsTest, PlainHeadersFloatWhileTheirRowsPassUnder) {
    auto data = DataSource::rows(40);
    data.sections.push_back({"Next"});
    data.headerTitles = {std::string("First"), std::string("Second")};
    show(std::move(data));
    table->setContentOffset({0, 300});
    layout();
    // The header's natural place is y 0, now out of sight, so its frame follows the offset while
    // its section still fills the top of the screen.
    EXPECT_EQ(table->headerViewForSection(0)->frame(), (gfx::Rect{0, 300, 390, 28}));
    // Near the section's end the next header pushes it up.
    double end = table->rectForSection(0).maxY();
    // The section ends at 28 + 40 * 44 = 1788, and the offset becomes 1778. The remaining 10
    // points cannot hold a header of 28, so it sits at 1760 to 1788 with its top 18 points above
    // the visible edge, instead of covering the next header.
    table->setContentOffset({0, end - 10});
    layout();
    EXPECT_EQ(table->headerViewForSection(0)->frame().maxY(), end);
    EXPECT_EQ(table->headerViewForSection(1)->frame().minY(), end);
}

TEST_F(TableHeightsTest, TableHeaderAndFooterViewsFrameTheSections) {
    // The width of 100 does not last: the table stretches both views to its own 390 points and
    // takes only their heights.
    auto header = base::make<View>(gfx::Rect{0, 0, 100, 120});
    auto footer = base::make<View>(gfx::Rect{0, 0, 100, 30});
    table->setTableHeaderView(header);
    table->setTableFooterView(footer);
    show(DataSource::rows(3));
    EXPECT_EQ(header->frame(), (gfx::Rect{0, 0, 390, 120}));
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}).minY(), 120);
    EXPECT_EQ(footer->frame(), (gfx::Rect{0, 120 + 132, 390, 30}));
    EXPECT_EQ(table->contentSize().height, 120 + 132 + 30);
    // A taller header view moves everything down at the next layout.
    header->setFrame({0, 0, 390, 200});
    // The test asks for the layout itself after resizing the header; the rows and the footer find
    // their new places in that pass.
    table->setNeedsLayout();
    layout();
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}).minY(), 200);
    EXPECT_EQ(footer->frame().minY(), 200 + 132);
}

TEST_F(GroupedTableHeightsTest, GroupedSectionsAreSeparatedByTheirHeadersAndFooters) {
    auto data = DataSource::rows(2);
    data.sections.push_back({"A"});
    data.sections.push_back({"B"});
    data.headerTitles = {std::nullopt, std::string("Titled")};
    data.footerTitles = {std::nullopt, std::nullopt,
                         std::string("A longer explanation below the "
                                     "last section, which wraps "
                                     "onto a second line here")};
    show(std::move(data));
    // An untitled first header is 35 points, while the untitled gaps further down are 18. Section
    // 2 has no entry in headerTitles and is treated as untitled, and the titled header of section
    // 1 needs 38.
    EXPECT_EQ(table->rectForHeaderInSection(0).height(), 35);
    EXPECT_EQ(table->rectForFooterInSection(0).height(), 18);
    EXPECT_EQ(table->rectForHeaderInSection(1).height(), 38);
    EXPECT_EQ(table->rectForHeaderInSection(2).height(), 18);
    // The footer text wraps: two lines of footnote text and the margins.
    EXPECT_GT(table->rectForFooterInSection(2).height(), 45);
    // A new footer height needs only a layout and no reload. Section 1's first row then starts at
    // 35 + 88 + 10 + 38 = 171.
    table->setSectionFooterHeight(10);
    layout();
    EXPECT_EQ(table->rectForFooterInSection(0).height(), 10);
    EXPECT_EQ(table->rectForRowAtIndexPath({1, 0}).minY(), 35 + 88 + 10 + 38);
}

}  // namespace

namespace {

// The separator view of a cell (a subview named for it).
std::shared_ptr<View> separatorOf(const std::shared_ptr<TableViewCell>& cell, bool top = false) {
    // A cell can hold two separator views of the same class, told apart by position alone. The
    // result is null when the wanted line is absent, while a hidden line is still returned.
    std::shared_ptr<View> found;
    for (const auto& v : cell->subviews()) {
        if (v->className() != "TableViewCellSeparatorView")
            continue;
        // One point is enough to tell them apart: a top line starts at the cell's upper edge,
        // while the bottom line of a 44-point cell starts at about 43.67.
        bool atTop = v->frame().minY() < 1;
        if (atTop == top)
            found = v;
    }
    return found;
}

TEST_F(TableHeightsTest, SeparatorsFollowTheInsetsTheColourAndTheStyle) {
    show(DataSource::rows(4));
    auto cell = table->cellForRowAtIndexPath({0, 1});
    auto line = separatorOf(cell);
    ASSERT_TRUE(line);
    double hairline = 1.0 / 3;  // the screen's scale is 3
    // One pixel at scale 3 is a third of a point, and the line lies inside the row, flush with its
    // bottom: from y 43.67 to 44.
    EXPECT_EQ(line->frame(), (gfx::Rect{16, 44 - hairline, 390 - 16, hairline}));
    EXPECT_FALSE(line->isHidden());
    EXPECT_EQ(line->backgroundColor(), gfx::Color::separator());

    table->setSeparatorInset({0, 40, 0, 10});
    table->setSeparatorColor(gfx::Color::systemRed());
    // An empty value makes the cell use the table's inset. The zero inset given to row 2 is a
    // value of its own and overrides the table's 40.
    cell->setSeparatorInset(std::nullopt);
    table->cellForRowAtIndexPath({0, 2})->setSeparatorInset(gfx::EdgeInsets{0, 0, 0, 0});
    layout();
    // Insets of 40 on the left and 10 on the right leave 340 points. The line view fetched at the
    // start is moved and recoloured in place, so it can be checked again here.
    EXPECT_EQ(line->frame(), (gfx::Rect{40, 44 - hairline, 390 - 50, hairline}));
    EXPECT_EQ(line->backgroundColor(), gfx::Color::systemRed());
    EXPECT_EQ(separatorOf(table->cellForRowAtIndexPath({0, 2}))->frame().minX(), 0);

    // Drawn: a red line of one pixel between rows 1 and 2, white above it.
    auto image = window->snapshot();
    // Row 1 ends at y 88 and its line covers 87.67 to 88, so half a hairline above 88 is the
    // middle of that pixel.
    EXPECT_TRUE(
        ui_test::isColor(ui_test::pixelAt(*image, 100, 88 - hairline / 2), 255, 59, 48, 40));
    EXPECT_TRUE(ui_test::isColor(ui_test::pixelAt(*image, 100, 87), 255, 255, 255));
    EXPECT_TRUE(ui_test::isColor(ui_test::pixelAt(*image, 20, 88 - hairline / 2), 255, 255, 255))
        << "the inset leaves the line's start empty";

    table->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    layout();
    // Turning the style off hides the existing view rather than requiring a new lookup; the
    // pointer from the start still refers to it.
    EXPECT_TRUE(line->isHidden());
}

TEST_F(GroupedTableHeightsTest, GroupedSectionsHaveFullWidthLinesAtTheirEdges) {
    show(DataSource::rows(3));
    auto first = table->cellForRowAtIndexPath({0, 0});
    auto last = table->cellForRowAtIndexPath({0, 2});
    // Lines at the section's edges run the full width, and the line below the first row starts at
    // the inset of 16. The last row has no top line of its own.
    ASSERT_TRUE(separatorOf(first, true));
    EXPECT_EQ(separatorOf(first, true)->frame().width(), 390);
    EXPECT_EQ(separatorOf(first)->frame().minX(), 16);
    EXPECT_EQ(separatorOf(last)->frame().minX(), 0);
    EXPECT_EQ(separatorOf(last, true), nullptr);
    EXPECT_EQ(table->backgroundColor(), gfx::Color::systemGroupedBackground());
}

// Each row of a three-row section given a location and the full-length flags:
// where its top line starts (none: absent) and where its bottom line starts.
TEST_F(GroupedTableHeightsTest, CellsChooseTheirSectionLinesAndTheirLength) {
    struct Case {
        const char* name;
        TableViewCellSectionLocation location;
        bool fullTop, fullBottom;
        // Only the top entries are optional, since a row may lack that line; a bottom line is
        // expected on each row in each case. A start of 0 means full length and 16 means inset.
        std::optional<double> top[3];
        double bottom[3];
    };
    using L = TableViewCellSectionLocation;
    const std::optional<double> none;
    // The flags affect only lines at a section edge. With Middle no row has such a line, so both
    // flags set still give 16 throughout. With Edge and both flags off, row 0's top and row 2's
    // bottom start at 16 instead of 0.
    const Case cases[] = {
        {"automatic", L::Automatic, true, true, {0.0, none, none}, {16, 16, 0}},
        {"middle", L::Middle, true, true, {none, none, none}, {16, 16, 16}},
        {"top", L::Top, true, true, {0.0, 0.0, 0.0}, {16, 16, 16}},
        {"edge", L::Edge, true, true, {0.0, none, none}, {16, 16, 0}},
        {"edge, inset lines", L::Edge, false, false, {16.0, none, none}, {16, 16, 16}},
        {"alone", L::Alone, true, true, {0.0, 0.0, 0.0}, {0, 0, 0}},
        {"alone, inset top", L::Alone, false, true, {16.0, 16.0, 16.0}, {0, 0, 0}},
    };
    show(DataSource::rows(3));
    for (const Case& c : cases) {
        for (int64_t row = 0; row < 3; ++row) {
            // The same cells serve every case, so all three settings are written each time; one
            // left out would carry over from the case before.
            auto cell = table->cellForRowAtIndexPath({0, row});
            cell->setSectionLocation(c.location);
            cell->setDrawsFullLengthTopSeparator(c.fullTop);
            cell->setDrawsFullLengthBottomSeparator(c.fullBottom);
        }
        layout();
        for (int64_t row = 0; row < 3; ++row) {
            auto cell = table->cellForRowAtIndexPath({0, row});
            auto top = separatorOf(cell, true);
            auto expectedTop = c.top[row];
            EXPECT_EQ(top != nullptr, expectedTop.has_value()) << c.name << " row " << row;
            // Positions are compared only when the line exists and was expected, so neither a null
            // view nor an empty optional is dereferenced after a failed presence check.
            if (top && expectedTop) {
                EXPECT_EQ(top->frame().minX(), *expectedTop) << c.name << " row " << row;
                EXPECT_EQ(top->frame().maxX(), 390) << c.name << " row " << row;
            }
            EXPECT_EQ(separatorOf(cell)->frame().minX(), c.bottom[row]) << c.name << " row " << row;
        }
    }
}

TEST_F(TableHeightsTest, TheSelectedBackgroundShowsBehindTheContent) {
    show(DataSource::rows(4));
    table->selectRowAtIndexPath(IndexPath{0, 1}, false, TableViewScrollPosition::None);
    layout();
    auto image = window->snapshot();
    // The samples lie at the middles of rows 1 and 2, at y 66 and 110, and far enough to the right
    // to miss the short texts.
    auto selected = ui_test::pixelAt(*image, 300, 66);
    auto plain = ui_test::pixelAt(*image, 300, 110);
    EXPECT_TRUE(ui_test::isColor(plain, 255, 255, 255));
    gfx::Color grey = gfx::Color::systemGray4().resolved(false);
    // Colour components run from 0 to 1. Adding 0.5 before the cast rounds to the nearest whole
    // value, where the cast alone would round down.
    EXPECT_TRUE(ui_test::isColor(selected, static_cast<int>(grey.redComponent() * 255 + 0.5),
                                 static_cast<int>(grey.greenComponent() * 255 + 0.5),
                                 static_cast<int>(grey.blueComponent() * 255 + 0.5)));
}

}  // namespace

TEST_F(TableHeightsTest, AnEmptyUpdatePassWithoutAnimationMeasuresRowsAgainAtOnce) {
    auto data = DataSource::rows(4);
    data.identifier = "sizing";
    table->setRowHeight(RowHeightAutomatic);
    show(std::move(data));
    double one = table->rectForRowAtIndexPath({0, 1}).height();
    double below = table->rectForRowAtIndexPath({0, 2}).minY();
    // The cell's own content grows, as a title being edited does.
    auto cell = std::dynamic_pointer_cast<SelfSizingCell>(table->cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(cell);
    // Changes the label and not the data source, so the table is not told, and a reload would
    // bring the old one-line text back.
    cell->label->setText("Now\nthree\nlines");
    // A baseline: with no animation present now, one found after the update could only have come
    // from the update itself.
    for (const auto& visible : table->visibleCells())
        EXPECT_FALSE(visible->hasAnimations()) << "before";
    View::performWithoutAnimation([&] {
        // The empty pair inserts and deletes nothing, but it makes the table measure its rows
        // again while the cells stay in use.
        table->beginUpdates();
        table->endUpdates();
    });
    layout();
    double three = table->rectForRowAtIndexPath({0, 1}).height();
    EXPECT_GT(three, one + 30);
    // The row below moves down by exactly the growth of row 1.
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 2}).minY(), below + three - one);
    EXPECT_EQ(cell->frame(), table->rectForRowAtIndexPath({0, 1}));
    for (const auto& visible : table->visibleCells())
        EXPECT_FALSE(visible->hasAnimations());
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 1}), cell) << "not reloaded";
}

TEST_F(TableHeightsTest, AnEmptyUpdateAsksTheDelegateAgainForItsHeights) {
    double tall = 60;
    // The height is captured by reference, so assigning to it later changes the delegate's answer
    // without installing a new function.
    delegate->rowHeight = [&](const IndexPath& p) { return p.row == 1 ? tall : 40.0; };
    show(DataSource::rows(3));
    auto cell = table->cellForRowAtIndexPath({0, 1});
    ASSERT_EQ(table->rectForRowAtIndexPath({0, 1}).height(), 60);
    tall = 150;  // the row grows, as a chart that shows a panel under it
    View::performWithoutAnimation([&] {
        table->beginUpdates();
        table->endUpdates();
    });
    layout();
    // Row 1 now runs from 40 to 190 and row 2 follows it, which gives a content height of 40 + 150
    // + 40 = 230.
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 1}), (gfx::Rect{0, 40, 390, 150}));
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 2}).minY(), 190);
    EXPECT_EQ(cell->frame(), table->rectForRowAtIndexPath({0, 1}));
    EXPECT_EQ(table->contentSize().height, 230);
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 1}), cell) << "not reloaded";
}
