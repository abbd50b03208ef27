/*
 * Checks the geometry of the flow layout: where items, headers, footers and decoration views go,
 * which of them a rectangle meets, and how pinned headers and a new width change the result. The
 * tests set up the fixture's data source and layout, run a layout pass, and then compare the
 * layout's attributes or the frames of the real views with numbers worked out by hand. Frames are
 * in content coordinates, so scrolling alone does not move an item. A subclass of the layout
 * supplies backgrounds, to show that a layout can add views the data source knows nothing of.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "collection/CollectionTestSupport.h"
#include "ui/lists/CollectionViewFlowLayout.h"

using namespace ui;
using collection_test::expectRect;

namespace {

class FlowLayoutTest : public collection_test::CollectionFixture {};

// One row of the table. The items need not all be listed, only those worth checking; each
// supplementary entry pairs a kind with its section and frame. A null setup keeps the defaults.
struct FrameCase {
    std::string name;
    std::vector<int> counts;
    std::function<void(CollectionViewFlowLayout&, collection_test::Delegate&)> setup;
    std::vector<std::pair<IndexPath, gfx::Rect>> items;
    std::vector<std::pair<std::string, std::pair<int64_t, gfx::Rect>>> supplementaries;
    gfx::Size contentSize;
};

}  // namespace

// The collection view is 390 × 600; items are 100 × 100, 10 apart, unless a
// row says otherwise.
TEST_F(FlowLayoutTest, FramesOfItemsHeadersAndFooters) {
    // In the first row three items fit across 390 points, and the 90 left over make two gaps of
    // 45, so x is 0, 145 and 290. The last line has two items and takes over the 45 instead of
    // spreading to the edge.
    const std::vector<FrameCase> cases = {
        {"full lines spread, the last keeps their gaps",
         {8},
         nullptr,
         {{{0, 0}, {0, 0, 100, 100}},
          {{0, 1}, {145, 0, 100, 100}},
          {{0, 2}, {290, 0, 100, 100}},
          {{0, 3}, {0, 110, 100, 100}},
          {{0, 6}, {0, 220, 100, 100}},
          {{0, 7}, {145, 220, 100, 100}}},
         {},
         {390, 320}},
        {"a single line keeps the minimum spacing",
         {2},
         nullptr,
         {{{0, 0}, {0, 0, 100, 100}}, {{0, 1}, {110, 0, 100, 100}}},
         {},
         {390, 100}},
        {"spacings and section insets",
         {5},
         [](CollectionViewFlowLayout& l, collection_test::Delegate&) {
             // The insets, given as top, left, bottom, right, leave 360 points across. Three items
             // leave 60, so the gaps are 30, not the minimum 5. The height is 20 + 100 + 20 + 100
             // + 30 = 270.
             l.setMinimumLineSpacing(20);
             l.setMinimumInteritemSpacing(5);
             l.setSectionInset({20, 15, 30, 15});
         },
         {{{0, 0}, {15, 20, 100, 100}},
          {{0, 1}, {145, 20, 100, 100}},
          {{0, 2}, {275, 20, 100, 100}},
          {{0, 3}, {15, 140, 100, 100}},
          {{0, 4}, {145, 140, 100, 100}}},
         {},
         {390, 270}},
        {"an item alone in a full line is centred, and so is the last one",
         {2},
         [](CollectionViewFlowLayout& l, collection_test::Delegate&) {
             // Two items would need 250 + 10 + 250 points, so each has a line to itself and starts
             // at (390 - 250) / 2 = 70.
             l.setItemSize({250, 50});
         },
         {{{0, 0}, {70, 0, 250, 50}}, {{0, 1}, {70, 60, 250, 50}}},
         {},
         {390, 110}},
        {"headers and footers span the width around the insets",
         {2, 1},
         [](CollectionViewFlowLayout& l, collection_test::Delegate&) {
             // The width of 0 is ignored, as headers and footers take the view's width. Section 0
             // ends at 40 + 10 + 100 + 10 + 25 = 185, where the header of section 1 starts. The
             // lone item there stays at the left inset because a second one would have fitted
             // beside it.
             l.setHeaderReferenceSize({0, 40});
             l.setFooterReferenceSize({0, 25});
             l.setSectionInset({10, 20, 10, 20});
         },
         {{{0, 0}, {20, 50, 100, 100}},
          {{0, 1}, {130, 50, 100, 100}},
          {{1, 0}, {20, 235, 100, 100}}},
         {{CollectionElementKindSectionHeader, {0, {0, 0, 390, 40}}},
          {CollectionElementKindSectionFooter, {0, {0, 160, 390, 25}}},
          {CollectionElementKindSectionHeader, {1, {0, 185, 390, 40}}},
          {CollectionElementKindSectionFooter, {1, {0, 345, 390, 25}}}},
         {390, 370}},
        {"sizes from the delegate break lines and centre across them; the last line keeps the gap",
         {4},
         [](CollectionViewFlowLayout&, collection_test::Delegate& d) {
             // The third item does not fit after 150 + 10 + 150, so the first line has a gap of 90
             // and is 80 tall, which puts the 40 tall item at y 20. The second line starts at 90
             // and keeps that gap, so its last item is at x 200 + 90 = 290 and y 90 + 5.
             d.sizeFor = [](const IndexPath& p) -> std::optional<gfx::Size> {
                 const gfx::Size sizes[] = {{150, 40}, {150, 80}, {200, 60}, {50, 50}};
                 return sizes[p.item()];
             };
         },
         {{{0, 0}, {0, 20, 150, 40}},
          {{0, 1}, {240, 0, 150, 80}},
          {{0, 2}, {0, 90, 200, 60}},
          {{0, 3}, {290, 95, 50, 50}}},
         {},
         {390, 150}},
        {"horizontal: columns of items, headers as tall as the view",
         {7},
         [](CollectionViewFlowLayout& l, collection_test::Delegate&) {
             // The axes swap: five items fit in 600 points of height, and the 100 left over make
             // four gaps of 25. The header keeps its width of 30, while its height of 999 gives
             // way to the view's 600.
             l.setScrollDirection(CollectionViewScrollDirection::Horizontal);
             l.setHeaderReferenceSize({30, 999});
         },
         {{{0, 0}, {30, 0, 100, 100}},
          {{0, 1}, {30, 125, 100, 100}},
          {{0, 4}, {30, 500, 100, 100}},
          {{0, 5}, {140, 0, 100, 100}},
          {{0, 6}, {140, 125, 100, 100}}},
         {{CollectionElementKindSectionHeader, {0, {0, 0, 30, 600}}}},
         {240, 600}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto flow = base::make<CollectionViewFlowLayout>();
        flow->setItemSize({100, 100});
        // The delegate is shared by all rows, so a size function left by an earlier one would
        // override the item size set above. The layout is new for each row and needs no such
        // reset.
        delegate->sizeFor = nullptr;
        if (c.setup)
            c.setup(*flow, *delegate);
        *data = collection_test::DataSource(c.counts);
        view->setCollectionViewLayout(flow);
        view->reloadData();
        layoutNow();
        for (const auto& [path, frame] : c.items) {
            SCOPED_TRACE(path.description());
            auto attributes = view->layoutAttributesForItemAtIndexPath(path);
            ASSERT_TRUE(attributes);
            expectRect(attributes->frame(), frame);
            // The cell on screen sits there too.
            expectRect(frameOf(path.section, path.item()), frame);
        }
        for (const auto& [kind, where] : c.supplementaries) {
            SCOPED_TRACE(kind + " " + std::to_string(where.first));
            auto attributes =
                view->layoutAttributesForSupplementaryElementOfKind(kind, {where.first, 0});
            ASSERT_TRUE(attributes);
            expectRect(attributes->frame(), where.second);
        }
        EXPECT_EQ(view->contentSize(), c.contentSize);
    }
}

TEST_F(FlowLayoutTest, ElementsInARectAreThoseThatMeetIt) {
    *data = collection_test::DataSource({30});
    layout->setHeaderReferenceSize({0, 40});
    view->reloadData();
    layoutNow();
    auto paths = [&](const gfx::Rect& rect) {
        std::vector<std::string> found;
        for (const auto& a : layout->layoutAttributesForElementsInRect(rect)) {
            // Headers get an "h" so that they cannot be mistaken for the item with the same index
            // path.
            found.push_back((a->representedElementKind() ? "h" : "") +
                            a->indexPath().description());
        }
        std::sort(found.begin(), found.end());
        return found;
    };
    // Rows: header 0…40, then rows at 40, 150, 260 … (100 tall, 10 apart).
    EXPECT_EQ(paths({0, 0, 390, 30}), (std::vector<std::string>{"h[0, 0]"}));
    EXPECT_EQ(paths({0, 142, 10, 6}), (std::vector<std::string>{}));  // in the gap
    // The rectangle ends at y 260, exactly where the next row starts. Touching an edge does not
    // count as meeting, so item 7 is left out.
    EXPECT_EQ(paths({140, 160, 10, 100}), (std::vector<std::string>{"[0, 4]"}));
    EXPECT_EQ(paths({0, 240, 390, 30}).size(), 6u);  // rows 1 and 2
    EXPECT_TRUE(paths({0, 5000, 390, 100}).empty());
}

TEST_F(FlowLayoutTest, PinnedHeadersStayAtTheTopUntilTheirSectionEnds) {
    *data = collection_test::DataSource({9, 9});
    data->withSupplementaries = true;
    layout->setHeaderReferenceSize({0, 40});
    layout->setSectionHeadersPinToVisibleBounds(true);
    view->reloadData();
    layoutNow();
    // Section 0 runs from 0 to 40 + 3 rows (320) = 360; section 1 from 360.
    auto header = [&](int64_t section) {
        // A header that is not on screen answers the null rectangle, so a missing view fails the
        // frame comparison instead of crashing the test.
        auto v =
            view->supplementaryViewForElementKind(CollectionElementKindSectionHeader, {section, 0});
        return v ? v->frame() : gfx::Rect::null();
    };
    expectRect(header(0), {0, 0, 390, 40});
    view->setContentOffset({0, 100});
    layoutNow();
    expectRect(header(0), {0, 100, 390, 40});
    view->setContentOffset({0, 340});  // pushed up by the end of its section
    layoutNow();
    // Pinned at 340 the header would reach 380, past the end of its section at 360, so it stops at
    // 360 - 40 = 320.
    expectRect(header(0), {0, 320, 390, 40});
    expectRect(header(1), {0, 360, 390, 40});
    view->setContentOffset({0, 500});
    layoutNow();
    expectRect(header(1), {0, 500, 390, 40});
    // Above the cells it covers.
    auto headerView =
        view->supplementaryViewForElementKind(CollectionElementKindSectionHeader, {1, 0});
    // Later subviews are drawn over earlier ones, so the header needs the higher index. Item 3 of
    // section 1 starts at 510, under the header's 500 to 540.
    const auto& subs = view->subviews();
    auto headerIndex = std::find(subs.begin(), subs.end(), headerView) - subs.begin();
    auto cellIndex = std::find(subs.begin(), subs.end(), cell(1, 3)) - subs.begin();
    EXPECT_GT(headerIndex, cellIndex);
}

TEST_F(FlowLayoutTest, AWidthChangeReflowsTheLines) {
    *data = collection_test::DataSource({6});
    layoutNow();
    expectRect(frameOf(0, 3), {0, 110, 100, 100});
    // Only the frame changes, with no reload, so the new width by itself has to bring about the
    // new lines. Two items leave 250 - 200 = 50 between them.
    view->setFrame({0, 100, 250, 600});
    layoutNow();
    // Two a line now.
    expectRect(frameOf(0, 1), {150, 0, 100, 100});
    expectRect(frameOf(0, 3), {150, 110, 100, 100});
    EXPECT_EQ(view->contentSize(), (gfx::Size{250, 320}));
}

namespace {

class SectionBackground : public CollectionReusableView {
  public:
    std::string className() const override { return "SectionBackground"; }
    // Counts constructions and is never lowered, so a test sets it to 0 and later reads how many
    // views were really made.
    static inline int made = 0;
    SectionBackground() { ++made; }
};

// A flow layout with a decoration view behind each section's items.
class BackgroundLayout : public CollectionViewFlowLayout {
  public:
    BackgroundLayout() { registerDecorationViewClass<SectionBackground>("background"); }
    std::vector<CollectionViewLayoutAttributesPtr> layoutAttributesForElementsInRect(
        const gfx::Rect& rect) override {
        // Keeps what the flow layout answers and adds the background of each section that meets
        // the rectangle.
        auto all = CollectionViewFlowLayout::layoutAttributesForElementsInRect(rect);
        auto view = collectionView();
        for (int64_t s = 0; s < view->numberOfSections(); ++s) {
            auto a = layoutAttributesForDecorationViewOfKind("background", {s, 0});
            if (a && a->frame().intersects(rect))
                all.push_back(a);
        }
        return all;
    }
    CollectionViewLayoutAttributesPtr layoutAttributesForDecorationViewOfKind(
        const std::string& kind,
        const IndexPath& indexPath) override {
        auto view = collectionView();
        int64_t count = view->numberOfItemsInSection(indexPath.section);
        // An empty section has no first or last item to measure, and count - 1 would be -1, so
        // this has to come before the lookups below.
        if (kind != "background" || count == 0)
            return nullptr;
        gfx::Rect first = layoutAttributesForItemAtIndexPath({indexPath.section, 0})->frame();
        gfx::Rect last =
            layoutAttributesForItemAtIndexPath({indexPath.section, count - 1})->frame();
        auto a = makeLayoutAttributes(CollectionElementCategory::DecorationView, kind, indexPath);
        // Runs from the top of the first item to the bottom of the last, leaving out the insets:
        // with two lines and a top inset of 20 that is y 20 to 230.
        a->setFrame({0, first.minY(), 390, last.maxY() - first.minY()});
        a->setZIndex(-1);
        return a;
    }
};

}  // namespace

TEST_F(FlowLayoutTest, DecorationViewsComeFromTheLayoutBelowTheCells) {
    auto decorated = base::make<BackgroundLayout>();
    decorated->setItemSize({100, 100});
    decorated->setSectionInset({20, 0, 20, 0});
    *data = collection_test::DataSource(std::vector<int>(30, 4));
    view->setCollectionViewLayout(decorated);
    view->reloadData();
    // Reset before the first layout pass, so that the backgrounds made for the opening screen
    // count towards the limit below.
    SectionBackground::made = 0;
    layoutNow();
    auto backgrounds = [&] {
        std::vector<std::shared_ptr<View>> found;
        for (const auto& sub : view->subviews()) {
            if (dynamic_cast<SectionBackground*>(sub.get()))
                found.push_back(sub);
        }
        return found;
    };
    // Sections are 20 + 210 + 20 tall: three show in 600 points.
    ASSERT_EQ(backgrounds().size(), 3u);
    expectRect(backgrounds()[0]->frame(), {0, 20, 390, 210});
    const auto& subs = view->subviews();
    auto firstCell = std::find_if(subs.begin(), subs.end(), [](const std::shared_ptr<View>& v) {
        return dynamic_cast<CollectionViewCell*>(v.get()) != nullptr;
    });
    auto lastBackground = std::find(subs.begin(), subs.end(), backgrounds().back());
    EXPECT_LT(lastBackground - subs.begin(), firstCell - subs.begin());
    // Thirty sections of 250 points make 7500, so the scroll never runs past the end.
    for (double y = 0; y < 5000; y += 40) {
        view->setContentOffset({0, y});
        layoutNow();
    }
    // Backgrounds are 210 tall and 40 apart, so 600 points can meet four but not five. The limit
    // of 5 leaves one spare over the whole scroll.
    EXPECT_LE(SectionBackground::made, 5);
    EXPECT_GE(backgrounds().size(), 3u);
    EXPECT_LE(backgrounds().size(), 4u);
}
