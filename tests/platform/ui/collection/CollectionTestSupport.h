/*
 * Gives each test a wired-up collection view whose input and output the test can reach. The test
 * edits the data source, tells the view, and calls layoutNow() to get cells or run() to let
 * animations play. The view then asks the data source for cells and reports to the delegate, which
 * keeps a log and counters to compare against. Lookups such as cell() and frameOf() see live cells
 * only, so they depend on what the last layout brought into view.
 */
#pragma once
// Helpers for the collection view tests: a data source of numbered items
// whose counts the test changes, a delegate that logs what it hears, a cell
// with a label, and a fixture with a flow-layout collection view inside a
// window (clear of the screen's safe area) on a manual clock.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/Clock.h"
#include "base/Make.h"
#include "gfx/Geometry.h"
#include "support/Finger.h"
#include "support/UiTestSupport.h"
#include "ui/lists/CollectionReusableView.h"
#include "ui/lists/CollectionView.h"
#include "ui/lists/CollectionViewCell.h"
#include "ui/lists/CollectionViewFlowLayout.h"
#include "ui/text/Label.h"
#include "ui/views/Window.h"

namespace collection_test {

// A cell that counts how often it was made and reused.
class TestCell : public ui::CollectionViewCell {
  public:
    std::string className() const override { return "TestCell"; }
    void prepareForReuse() override {
        CollectionViewCell::prepareForReuse();
        ++reuses;
    }
    // One count for the whole test program, which nothing here resets, so a test should compare it
    // with an earlier reading.
    static inline int made = 0;
    TestCell() { ++made; }
    int reuses = 0;
    std::string item;  // what the data source put in
};

class TestHeader : public ui::CollectionReusableView {
  public:
    std::string className() const override { return "TestHeader"; }
    std::string title;
};

// Sections of items named "s.i"; the test edits `items` before telling the
// collection view.
class DataSource : public ui::CollectionViewDataSource {
  public:
    // One section per count: {2, 1} gives "0.0", "0.1" and "1.0", and a count of 0 gives an empty
    // section. Assigning a new DataSource over the old one also resets the identifier, the flags,
    // the counters and configure.
    explicit DataSource(std::vector<int> counts = {20}) {
        for (size_t s = 0; s < counts.size(); ++s) {
            std::vector<std::string> section;
            for (int i = 0; i < counts[s]; ++i)
                section.push_back(std::to_string(s) + "." + std::to_string(i));
            items.push_back(section);
        }
    }

    int64_t numberOfSectionsInCollectionView(ui::CollectionView&) override {
        return static_cast<int64_t>(items.size());
    }
    int64_t numberOfItemsInSection(ui::CollectionView&, int64_t section) override {
        return static_cast<int64_t>(items[static_cast<size_t>(section)].size());
    }
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(
        ui::CollectionView& view,
        const ui::IndexPath& indexPath) override {
        ++cellRequests;
        // The class registered under `identifier` must derive from TestCell, since the cast is not
        // checked.
        auto cell = std::static_pointer_cast<TestCell>(
            view.dequeueReusableCellWithReuseIdentifier(identifier, indexPath));
        cell->item =
            items[static_cast<size_t>(indexPath.section)][static_cast<size_t>(indexPath.item())];
        // Runs last, so it finds `item` filled in and can override what was set.
        if (configure)
            configure(*cell, indexPath);
        return cell;
    }
    std::shared_ptr<ui::CollectionReusableView> viewForSupplementaryElementOfKind(
        ui::CollectionView& view,
        const std::string& kind,
        const ui::IndexPath& indexPath) override {
        if (!withSupplementaries)
            return nullptr;
        // Headers and footers share the identifier "Header"; the kind tells them apart, and the
        // fixture registers TestHeader for both.
        auto header = std::static_pointer_cast<TestHeader>(
            view.dequeueReusableSupplementaryViewOfKind(kind, "Header", indexPath));
        header->title = kind + " " + std::to_string(indexPath.section);
        return header;
    }
    bool canMoveItemAtIndexPath(ui::CollectionView&, const ui::IndexPath&) override {
        return movable;
    }
    void moveItemAtIndexPath(ui::CollectionView&,
                             const ui::IndexPath& from,
                             const ui::IndexPath& to) override {
        // Recorded before the items change, so the paths are those the view passed in.
        moves.emplace_back(from, to);
        auto& source = items[static_cast<size_t>(from.section)];
        // Copied before the erase, which would destroy it. `to` counts positions after the
        // removal: moving 0 to 2 in a, b, c, d first leaves b, c, d and then gives b, c, a, d.
        std::string item = source[static_cast<size_t>(from.item())];
        source.erase(source.begin() + from.item());
        auto& target = items[static_cast<size_t>(to.section)];
        target.insert(target.begin() + to.item(), item);
    }

    std::vector<std::vector<std::string>> items;
    std::string identifier = "Cell";
    bool withSupplementaries = false;
    bool movable = false;
    int cellRequests = 0;
    std::function<void(TestCell&, const ui::IndexPath&)> configure;
    std::vector<std::pair<ui::IndexPath, ui::IndexPath>> moves;
};

// Logs callbacks as "didSelect [0, 3]"; may refuse selection or size items.
class Delegate : public ui::CollectionViewDelegateFlowLayout {
  public:
    // The should… questions are not logged, so a refusal shows up as missing entries.
    bool shouldHighlightItemAtIndexPath(ui::CollectionView&, const ui::IndexPath& p) override {
        return !noHighlight.count(p);
    }
    void didHighlightItemAtIndexPath(ui::CollectionView&, const ui::IndexPath& p) override {
        add("didHighlight", p);
    }
    void didUnhighlightItemAtIndexPath(ui::CollectionView&, const ui::IndexPath& p) override {
        add("didUnhighlight", p);
    }
    bool shouldSelectItemAtIndexPath(ui::CollectionView&, const ui::IndexPath& p) override {
        return !noSelect.count(p);
    }
    void didSelectItemAtIndexPath(ui::CollectionView&, const ui::IndexPath& p) override {
        add("didSelect", p);
    }
    void didDeselectItemAtIndexPath(ui::CollectionView&, const ui::IndexPath& p) override {
        add("didDeselect", p);
    }
    void willDisplayCell(ui::CollectionView&,
                         ui::CollectionViewCell&,
                         const ui::IndexPath&) override {
        ++displayed;
    }
    void didEndDisplayingCell(ui::CollectionView&,
                              ui::CollectionViewCell&,
                              const ui::IndexPath&) override {
        ++endedDisplaying;
    }
    std::optional<gfx::Size> sizeForItemAtIndexPath(ui::CollectionView&,
                                                    ui::CollectionViewLayout&,
                                                    const ui::IndexPath& p) override {
        // With no function set, nullopt leaves the item at the layout's own size.
        if (sizeFor)
            return sizeFor(p);
        return std::nullopt;
    }

    std::vector<std::string> log;
    // Items listed here still highlight under a finger; those in noHighlight are neither
    // highlighted nor selected by a tap.
    std::set<ui::IndexPath> noSelect;
    std::set<ui::IndexPath> noHighlight;
    std::function<std::optional<gfx::Size>(const ui::IndexPath&)> sizeFor;
    int displayed = 0;
    int endedDisplaying = 0;

  private:
    void add(const std::string& what, const ui::IndexPath& p) {
        log.push_back(what + " " + p.description());
    }
};

// A 390 × 600 collection view at (0, 100) of a 390 × 844 window, with a
// vertical flow layout of 100 × 100 items, 10 points apart.
class CollectionFixture : public ::testing::Test {
  protected:
    // Three items fit a line, as four would need 430 of the 390 points. The 90 points left over
    // make two gaps of 45, so columns start at 0, 145 and 290 and lines at multiples of 110. Six
    // lines reach into the 600-point view, which makes 18 cells at the top.
    CollectionFixture() {
        layout->setItemSize({100, 100});
        layout->setMinimumLineSpacing(10);
        layout->setMinimumInteritemSpacing(10);
        view->registerCellClass<TestCell>("Cell");
        view->registerSupplementaryViewClass<TestHeader>(ui::CollectionElementKindSectionHeader,
                                                         "Header");
        view->registerSupplementaryViewClass<TestHeader>(ui::CollectionElementKindSectionFooter,
                                                         "Header");
        window->addSubview(view);
        view->setDataSource(data);
        view->setDelegate(delegate);
    }

    void layoutNow() { window->layoutIfNeeded(); }
    // Lets `seconds` of animation frames run.
    void run(double seconds) {
        // Small steps let animations pass through their intermediate frames instead of jumping to
        // the end. The time is rounded up to whole steps: 0.025 seconds takes three.
        for (double t = 0; t < seconds; t += 0.01)
            clock->advance(0.01);
    }
    // Null when the item has no live cell, as when it is scrolled out of view.
    std::shared_ptr<TestCell> cell(int64_t section, int64_t item) {
        return std::static_pointer_cast<TestCell>(view->cellForItemAtIndexPath({section, item}));
    }
    // In content coordinates, so scrolling does not change it. During an animation this is the
    // frame the cell is heading for; presentationFrame() tells where it appears.
    gfx::Rect frameOf(int64_t section, int64_t item) {
        auto c = cell(section, item);
        return c ? c->frame() : gfx::Rect::null();
    }
    // The cells that are the collection view's subviews now.
    int liveCells() const {
        int n = 0;
        // The cast leaves out headers, footers and other subviews.
        for (const auto& sub : view->subviews())
            n += dynamic_cast<ui::CollectionViewCell*>(sub.get()) != nullptr;
        return n;
    }
    // Down and up at one point with no move between, so it cannot turn into a drag.
    void tap(gfx::Point inWindow) {
        testing_support::Finger finger(*window, inWindow);
        finger.lift();
    }

    // Declared first, so the manual clock is in place before the window and views are built and
    // outlives them when the members are destroyed in reverse order.
    base::ScopedManualClock clock;
    std::shared_ptr<ui::Window> window = ui_test::makeWindow();
    // Must stay above `view`, whose initializer uses it.
    std::shared_ptr<ui::CollectionViewFlowLayout> layout =
        base::make<ui::CollectionViewFlowLayout>();
    std::shared_ptr<ui::CollectionView> view =
        base::make<ui::CollectionView>(gfx::Rect{0, 100, 390, 600}, layout);
    std::shared_ptr<DataSource> data = std::make_shared<DataSource>();
    std::shared_ptr<Delegate> delegate = std::make_shared<Delegate>();
};

// Compares side by side with a tolerance for rounding. A mismatch is reported at the lines below
// rather than at the caller's, so the side names help to read it, and the test carries on.
inline void expectRect(const gfx::Rect& actual,
                       const gfx::Rect& expected,
                       double tolerance = 1e-6) {
    EXPECT_NEAR(actual.x(), expected.x(), tolerance) << "x";
    EXPECT_NEAR(actual.y(), expected.y(), tolerance) << "y";
    EXPECT_NEAR(actual.width(), expected.width(), tolerance) << "width";
    EXPECT_NEAR(actual.height(), expected.height(), tolerance) << "height";
}

}  // namespace collection_test
