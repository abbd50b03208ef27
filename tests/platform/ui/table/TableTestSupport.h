/*
 * Feeds a table view with data and records its side of the conversation, so that tests can compare
 * what it asked, showed and reported. A test fills a DataSource, sets the callbacks it needs and
 * calls show, which hands both objects to the table and lays it out; from there the table requests
 * cells, and the data source dequeues and fills them. A test keeps access to both objects, so it
 * can change data or callbacks later and read the logs. Time stands still until advance is called,
 * which also runs pending work and lays out again.
 */
#pragma once
// Helpers for the table tests: a data source of titled rows that records the
// edits the table asks for, a delegate that logs what it hears, a cell class
// that counts its live instances, a self-sizing cell made of constraints, and
// a fixture with a table filling a window on a manual clock.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Clock.h"
#include "base/Make.h"
#include "base/RunLoop.h"
#include "gfx/Geometry.h"
#include "support/UiTestSupport.h"
#include "ui/layout/LayoutAnchor.h"
#include "ui/layout/LayoutConstraint.h"
#include "ui/lists/TableView.h"
#include "ui/views/Window.h"

namespace table_test {

// A cell that counts how many of its kind are alive.
class CountedCell : public ui::TableViewCell {
  public:
    CountedCell(ui::TableViewCellStyle style, std::optional<std::string> identifier)
        : TableViewCell(style, std::move(identifier)) {
        ++live();
        ++made();
    }
    ~CountedCell() override { --live(); }
    std::string className() const override { return "CountedCell"; }
    // The counters outlive a single test within one process, so a test has to compare with an
    // earlier value or reset the count through the returned reference.
    static int& live() {
        static int count = 0;
        return count;
    }
    // Grows with each cell built and is not lowered by the destructor, so it shows reuse:
    // scrolling that gets by with existing cells leaves it unchanged.
    static int& made() {
        static int count = 0;
        return count;
    }
};

// A cell whose height comes from a wrapping label pinned to the content
// view's edges by constraints.
class SelfSizingCell : public CountedCell {
  public:
    using CountedCell::CountedCell;
    std::string className() const override { return "SelfSizingCell"; }
    // The label is null until this has run. It joins the content view before the constraints are
    // activated, so both ends belong to one view tree by then. The negative constants push the
    // trailing and bottom edges inwards: a content view 390 points wide leaves the label 390 - 32
    // = 358, and the height is the wrapped text plus 20.
    void didCreate() override {
        CountedCell::didCreate();
        label = base::make<ui::Label>();
        label->setTranslatesAutoresizingMaskIntoConstraints(false);
        label->setNumberOfLines(0);
        contentView()->addSubview(label);
        ui::LayoutConstraint::activateConstraints({
            label->leadingAnchor()->constraintEqualToAnchor(contentView()->leadingAnchor(), 16),
            label->trailingAnchor()->constraintEqualToAnchor(contentView()->trailingAnchor(), -16),
            label->topAnchor()->constraintEqualToAnchor(contentView()->topAnchor(), 10),
            label->bottomAnchor()->constraintEqualToAnchor(contentView()->bottomAnchor(), -10),
        });
    }
    std::shared_ptr<ui::Label> label;
};

// Sections of rows named by their texts; each edit the table asks for is
// logged, and the data changes only where a test says so.
class DataSource : public ui::TableViewDataSource {
  public:
    // Starts with one empty section, which rows relies on when it appends to sections[0].
    std::vector<std::vector<std::string>> sections = {{}};
    std::vector<std::optional<std::string>> headerTitles;
    std::vector<std::optional<std::string>> footerTitles;
    std::string identifier = "cell";
    // Answers for the editing questions (default: nothing editable or movable).
    std::function<bool(const ui::IndexPath&)> canEdit;
    std::function<bool(const ui::IndexPath&)> canMove;
    // Called from commitEditingStyle after it was logged.
    std::function<void(ui::TableView&, ui::TableViewCellEditingStyle, const ui::IndexPath&)>
        onCommit;
    // Applies a move to `sections` (true) or only logs it.
    bool applyMoves = true;

    struct Commit {
        ui::TableViewCellEditingStyle style;
        ui::IndexPath indexPath;
    };
    std::vector<Commit> commits;
    std::vector<std::pair<ui::IndexPath, ui::IndexPath>> moves;
    int cellRequests = 0;

    // rows(3) gives one section of Row 0, Row 1 and Row 2; a count of zero leaves that section in
    // place but empty.
    static DataSource rows(int count, const std::string& prefix = "Row ") {
        DataSource ds;
        for (int i = 0; i < count; ++i)
            ds.sections[0].push_back(prefix + std::to_string(i));
        return ds;
    }

    int64_t numberOfSectionsInTableView(ui::TableView&) override {
        return static_cast<int64_t>(sections.size());
    }
    int64_t numberOfRowsInSection(ui::TableView&, int64_t section) override {
        return static_cast<int64_t>(sections[static_cast<size_t>(section)].size());
    }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& table,
        const ui::IndexPath& indexPath) override {
        ++cellRequests;
        auto cell = table.dequeueReusableCellWithIdentifier(identifier, indexPath);
        const std::string& text =
            sections[static_cast<size_t>(indexPath.section)][static_cast<size_t>(indexPath.row)];
        // A dequeued cell may still hold the text of its former row, so the text is set on each
        // request. A self-sizing cell takes it in its own label, since that is the one that drives
        // its height.
        if (auto sizing = std::dynamic_pointer_cast<SelfSizingCell>(cell))
            sizing->label->setText(text);
        else
            cell->textLabel()->setText(text);
        return cell;
    }
    // The titles may be fewer than the sections: a section past the end of the list has no title,
    // so an empty list means none at all.
    std::optional<std::string> titleForHeaderInSection(ui::TableView&, int64_t section) override {
        return static_cast<size_t>(section) < headerTitles.size()
                   ? headerTitles[static_cast<size_t>(section)]
                   : std::nullopt;
    }
    std::optional<std::string> titleForFooterInSection(ui::TableView&, int64_t section) override {
        return static_cast<size_t>(section) < footerTitles.size()
                   ? footerTitles[static_cast<size_t>(section)]
                   : std::nullopt;
    }
    bool canEditRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) override {
        return canEdit ? canEdit(indexPath) : false;
    }
    bool canMoveRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath) override {
        return canMove ? canMove(indexPath) : false;
    }
    // The commit is logged before the callback runs, so the callback can already see it. The
    // sections stay as they are unless onCommit changes them; removing a deleted row is up to the
    // test.
    void commitEditingStyle(ui::TableView& table,
                            ui::TableViewCellEditingStyle style,
                            const ui::IndexPath& indexPath) override {
        commits.push_back({style, indexPath});
        if (onCommit)
            onCommit(table, style, indexPath);
    }
    void moveRowAtIndexPath(ui::TableView&,
                            const ui::IndexPath& from,
                            const ui::IndexPath& to) override {
        moves.emplace_back(from, to);
        if (!applyMoves)
            return;
        auto& source = sections[static_cast<size_t>(from.section)];
        // The text is copied because erase destroys the original. The target row counts positions
        // after the removal: moving row 0 to row 2 in A, B, C first leaves B, C, and inserting at
        // 2 gives B, C, A.
        std::string text = source[static_cast<size_t>(from.row)];
        source.erase(source.begin() + from.row);
        auto& target = sections[static_cast<size_t>(to.section)];
        target.insert(target.begin() + to.row, text);
    }
};

// Logs what the table tells its delegate; heights and answers are settable.
class Delegate : public ui::TableViewDelegate {
  public:
    std::vector<std::string> log;
    std::function<std::optional<ui::IndexPath>(const ui::IndexPath&)> willSelect;
    std::function<ui::IndexPath(const ui::IndexPath&, const ui::IndexPath&)> targetForMove;
    std::function<double(const ui::IndexPath&)> rowHeight;
    std::function<double(int64_t)> headerHeight;
    std::function<std::shared_ptr<ui::View>(int64_t)> headerView;
    std::function<std::shared_ptr<ui::SwipeActionsConfiguration>(const ui::IndexPath&)>
        trailingActions;
    std::function<ui::TableViewCellEditingStyle(const ui::IndexPath&)> editingStyle;
    std::map<ui::IndexPath, int> displayed;  // willDisplay minus didEndDisplaying

    // The section comes before the row: didSelect for row 2 of section 1 is logged as "didSelect
    // 1.2".
    static std::string name(const std::string& what, const ui::IndexPath& p) {
        return what + " " + std::to_string(p.section) + "." + std::to_string(p.row);
    }
    double heightForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& p) override {
        return rowHeight ? rowHeight(p) : TableViewDelegate::heightForRowAtIndexPath(table, p);
    }
    double heightForHeaderInSection(ui::TableView& table, int64_t section) override {
        return headerHeight ? headerHeight(section)
                            : TableViewDelegate::heightForHeaderInSection(table, section);
    }
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView&, int64_t section) override {
        return headerView ? headerView(section) : nullptr;
    }
    std::function<void(ui::TableView&, const ui::IndexPath&)> onWillDisplay;
    void willDisplayCell(ui::TableView& table,
                         ui::TableViewCell&,
                         const ui::IndexPath& p) override {
        // Counted rather than flagged, so a row whose new cell appears before the old one is gone
        // stays in the map. The count goes up before onWillDisplay is called, which can therefore
        // look at the new value.
        ++displayed[p];
        if (onWillDisplay)
            onWillDisplay(table, p);
    }
    void didEndDisplayingCell(ui::TableView&, ui::TableViewCell&, const ui::IndexPath& p) override {
        // Rows back at zero are removed, so balanced calls leave just the rows on show as keys. An
        // end without a matching start leaves -1 behind, which a test can detect.
        if (--displayed[p] == 0)
            displayed.erase(p);
    }
    std::optional<ui::IndexPath> willSelectRowAtIndexPath(ui::TableView&,
                                                          const ui::IndexPath& p) override {
        log.push_back(name("willSelect", p));
        return willSelect ? willSelect(p) : std::optional<ui::IndexPath>(p);
    }
    void didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& p) override {
        log.push_back(name("didSelect", p));
    }
    void didDeselectRowAtIndexPath(ui::TableView&, const ui::IndexPath& p) override {
        log.push_back(name("didDeselect", p));
    }
    void accessoryButtonTappedForRowWithIndexPath(ui::TableView&, const ui::IndexPath& p) override {
        log.push_back(name("accessory", p));
    }
    std::shared_ptr<ui::SwipeActionsConfiguration>
    trailingSwipeActionsConfigurationForRowAtIndexPath(ui::TableView&,
                                                       const ui::IndexPath& p) override {
        return trailingActions ? trailingActions(p) : nullptr;
    }
    ui::TableViewCellEditingStyle editingStyleForRowAtIndexPath(ui::TableView& table,
                                                                const ui::IndexPath& p) override {
        return editingStyle ? editingStyle(p)
                            : TableViewDelegate::editingStyleForRowAtIndexPath(table, p);
    }
    ui::IndexPath targetIndexPathForMoveFromRowAtIndexPath(ui::TableView&,
                                                           const ui::IndexPath& from,
                                                           const ui::IndexPath& proposed) override {
        return targetForMove ? targetForMove(from, proposed) : proposed;
    }
};

// A table filling a 390 x 844 window, its data source and delegate, on a
// manual clock.
class TableFixture : public ::testing::Test {
  protected:
    // Members are built in the order of their declaration, so the manual clock and the window
    // already exist when the table is made, although the initialiser list names the table alone.
    explicit TableFixture(ui::TableViewStyle style = ui::TableViewStyle::Plain)
        : table(base::make<ui::TableView>(gfx::Rect{0, 0, 390, 844}, style)) {
        // The window's safe area could otherwise shift the content, and the rows would not start
        // at the table's top edge.
        table->setContentInsetAdjustmentBehavior(
            ui::ScrollViewContentInsetAdjustmentBehavior::Never);
        table->registerCellClass<CountedCell>("cell");
        table->registerCellClass<SelfSizingCell>("sizing");
        window->addSubview(table);
    }

    // Sets the data and lays the table out.
    void show(DataSource data) {
        *dataSource = std::move(data);
        // The data was assigned into the existing object, so a pointer the table already holds
        // stays good. Callbacks that matter for the first layout, such as row heights, have to be
        // set before show is called.
        table->setDataSource(dataSource);
        table->setDelegate(delegate);
        layout();
    }
    void layout() { window->layoutIfNeeded(); }
    // Lets `seconds` pass (animations run, completions are called), then lays out.
    void advance(double seconds) {
        // The order matters: the clock has to move before the run loop can find timers due, and
        // the layout comes last to take in what they changed.
        clock->advance(seconds);
        base::RunLoop::main().runUntilIdle();
        layout();
    }
    // The texts of the visible cells, top to bottom.
    std::vector<std::string> visibleTexts() {
        std::vector<std::string> texts;
        for (const auto& cell : table->visibleCells()) {
            if (auto sizing = std::dynamic_pointer_cast<SelfSizingCell>(cell))
                texts.push_back(sizing->label->text());
            else
                texts.push_back(cell->textLabel()->text());
        }
        return texts;
    }
    // How many cells are subviews of the table now.
    size_t cellSubviews() const {
        size_t count = 0;
        for (const auto& v : table->subviews())
            count += std::dynamic_pointer_cast<ui::TableViewCell>(v) != nullptr;
        return count;
    }
    // A point in the window over the middle of a row.
    gfx::Point rowPoint(const ui::IndexPath& p, double x = 195) {
        // The row's rectangle is in the table's coordinates, which move with scrolling. With the
        // table scrolled by 50, a row from 88 to 132 has its middle at 110 and lands at 60 in the
        // window.
        gfx::Rect r = table->rectForRowAtIndexPath(p);
        return table->convertPointToView({x, r.midY()}, nullptr);
    }

    base::ScopedManualClock clock;
    std::shared_ptr<ui::Window> window = ui_test::makeWindow();
    std::shared_ptr<ui::TableView> table;
    std::shared_ptr<DataSource> dataSource = std::make_shared<DataSource>();
    std::shared_ptr<Delegate> delegate = std::make_shared<Delegate>();
};

}  // namespace table_test
