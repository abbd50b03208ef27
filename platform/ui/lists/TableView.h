#pragma once
// A table view: a vertically scrolling list of rows in sections, each section
// with an optional header and footer, in the plain style (headers float at the
// top while their section scrolls) or the grouped style. The data source tells
// it how many sections and rows there are and makes each row's cell; the
// delegate sizes rows, headers and footers and hears about display, selection
// and editing. Only the rows in view (and what is being animated) have cells:
// a cell that scrolls away goes to the reuse pool of its identifier and comes
// back from dequeueReusableCellWithIdentifier. Heights are fixed, estimated
// until the row shows, or automatic (the cell sizes itself through its
// constraints; measured heights are kept until a reload). Updates (insert,
// delete, move and reload of rows and sections) animate and are checked
// against the data source's counts, as batch updates are on the platform.
// Editing shows delete and reorder controls; a left swipe on a row reveals
// its delete button or trailing actions; dragging a reorder control moves a
// row. Create with base::make. Not a collection view: one column of rows.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/Make.h"
#include "gfx/Color.h"
#include "gfx/Geometry.h"
#include "ui/controls/ContextualAction.h"
#include "ui/lists/BatchUpdatePlan.h"
#include "ui/lists/IndexPath.h"
#include "ui/lists/ScrollView.h"
#include "ui/lists/TableViewCell.h"
#include "ui/lists/TableViewHeaderFooterView.h"

namespace ui {

class PanGestureRecognizer;
class TableView;

// The platform's numbers.
enum class TableViewStyle { Plain = 0, Grouped = 1 };

enum class TableViewScrollPosition { None = 0, Top = 1, Middle = 2, Bottom = 3 };

// How inserted rows come in and deleted rows go: they fade, slide in from or
// out to a side, or just appear and disappear (None). Automatic fades.
enum class TableViewRowAnimation {
    Fade = 0,
    Right = 1,
    Left = 2,
    Top = 3,
    Bottom = 4,
    None = 5,
    Middle = 6,
    Automatic = 100,
};

// A height that the table works out itself: rows and headers size themselves
// (through the cell's constraints, or the title's text); as an estimate, the
// table picks one.
inline constexpr double TableViewAutomaticDimension = -1;
inline constexpr double RowHeightAutomatic = TableViewAutomaticDimension;

// What the table asks about its content. numberOfRowsInSection and
// cellForRowAtIndexPath are required; the rest answer the defaults.
class TableViewDataSource {
  public:
    virtual ~TableViewDataSource() = default;

    virtual int64_t numberOfRowsInSection(TableView& tableView, int64_t section) = 0;
    // The cell for a row, usually from tableView.dequeueReusableCellWithIdentifier;
    // a row without a cell shows nothing.
    virtual std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView,
                                                                 const IndexPath& indexPath) = 0;
    // 1 by default.
    virtual int64_t numberOfSectionsInTableView(TableView& tableView) {
        (void)tableView;
        return 1;
    }
    virtual std::optional<std::string> titleForHeaderInSection(TableView& tableView,
                                                               int64_t section) {
        (void)tableView;
        (void)section;
        return std::nullopt;
    }
    virtual std::optional<std::string> titleForFooterInSection(TableView& tableView,
                                                               int64_t section) {
        (void)tableView;
        (void)section;
        return std::nullopt;
    }

    // Editing. Rows are neither editable nor movable unless the data source
    // says so (override these together with commitEditingStyle and moveRow).
    virtual bool canEditRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
        (void)tableView;
        (void)indexPath;
        return false;
    }
    virtual bool canMoveRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
        (void)tableView;
        (void)indexPath;
        return false;
    }
    // The user tapped a row's delete button (or its insert control). The data
    // source changes its data and then deletes (or inserts) the row.
    virtual void commitEditingStyle(TableView& tableView,
                                    TableViewCellEditingStyle editingStyle,
                                    const IndexPath& indexPath) {
        (void)tableView;
        (void)editingStyle;
        (void)indexPath;
    }
    // The user dropped a row elsewhere; the table has already moved it.
    virtual void moveRowAtIndexPath(TableView& tableView,
                                    const IndexPath& sourceIndexPath,
                                    const IndexPath& destinationIndexPath) {
        (void)tableView;
        (void)sourceIndexPath;
        (void)destinationIndexPath;
    }
};

// Sizes the table's parts and hears what happens to them; also the table's
// scroll view delegate. Every operation is optional.
class TableViewDelegate : public ScrollViewDelegate {
  public:
    // --- Heights -------------------------------------------------------------------------
    // The defaults answer the table's rowHeight, estimatedRowHeight,
    // sectionHeaderHeight … (TableViewAutomaticDimension: self-sizing, or for an
    // estimate the table's own guess; an estimate of 0 turns estimating off, so
    // every height is worked out when the table loads).
    virtual double heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath);
    virtual double estimatedHeightForRowAtIndexPath(TableView& tableView,
                                                    const IndexPath& indexPath);
    virtual double heightForHeaderInSection(TableView& tableView, int64_t section);
    virtual double heightForFooterInSection(TableView& tableView, int64_t section);
    virtual double estimatedHeightForHeaderInSection(TableView& tableView, int64_t section);
    virtual double estimatedHeightForFooterInSection(TableView& tableView, int64_t section);

    // Custom header and footer views (null: the title's, if any). Dequeue them
    // with dequeueReusableHeaderFooterViewWithIdentifier to have them reused.
    virtual std::shared_ptr<View> viewForHeaderInSection(TableView& tableView, int64_t section) {
        (void)tableView;
        (void)section;
        return nullptr;
    }
    virtual std::shared_ptr<View> viewForFooterInSection(TableView& tableView, int64_t section) {
        (void)tableView;
        (void)section;
        return nullptr;
    }

    // --- Display ---------------------------------------------------------------------------
    // Before a cell comes into view (it has its frame), and after it left.
    virtual void willDisplayCell(TableView& tableView,
                                 TableViewCell& cell,
                                 const IndexPath& indexPath) {
        (void)tableView;
        (void)cell;
        (void)indexPath;
    }
    virtual void didEndDisplayingCell(TableView& tableView,
                                      TableViewCell& cell,
                                      const IndexPath& indexPath) {
        (void)tableView;
        (void)cell;
        (void)indexPath;
    }

    // --- Selection ----------------------------------------------------------------------
    // Whether a touch on the row highlights it (true).
    virtual bool shouldHighlightRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
        (void)tableView;
        (void)indexPath;
        return true;
    }
    // The row that a tap selects: the tapped one, another, or none.
    virtual std::optional<IndexPath> willSelectRowAtIndexPath(TableView& tableView,
                                                              const IndexPath& indexPath) {
        (void)tableView;
        return indexPath;
    }
    virtual void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
        (void)tableView;
        (void)indexPath;
    }
    virtual void didDeselectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) {
        (void)tableView;
        (void)indexPath;
    }
    // The detail button of a row's accessory was tapped.
    virtual void accessoryButtonTappedForRowWithIndexPath(TableView& tableView,
                                                          const IndexPath& indexPath) {
        (void)tableView;
        (void)indexPath;
    }

    // --- Editing ---------------------------------------------------------------------------
    // The control an editable row shows while editing (Delete).
    virtual TableViewCellEditingStyle editingStyleForRowAtIndexPath(TableView& tableView,
                                                                    const IndexPath& indexPath) {
        (void)tableView;
        (void)indexPath;
        return TableViewCellEditingStyle::Delete;
    }
    // The delete button's title (absent: "Delete").
    virtual std::optional<std::string> titleForDeleteConfirmationButtonForRowAtIndexPath(
        TableView& tableView,
        const IndexPath& indexPath) {
        (void)tableView;
        (void)indexPath;
        return std::nullopt;
    }
    // The buttons a left swipe reveals (null: the delete button, for a row
    // whose editing style is Delete; a configuration without actions: none).
    virtual std::shared_ptr<SwipeActionsConfiguration>
    trailingSwipeActionsConfigurationForRowAtIndexPath(TableView& tableView,
                                                       const IndexPath& indexPath) {
        (void)tableView;
        (void)indexPath;
        return nullptr;
    }
    virtual bool shouldIndentWhileEditingRowAtIndexPath(TableView& tableView,
                                                        const IndexPath& indexPath) {
        (void)tableView;
        (void)indexPath;
        return true;
    }
    // Where a row being dragged from `source` lands when the finger is over
    // `proposed` (the proposed place by default).
    virtual IndexPath targetIndexPathForMoveFromRowAtIndexPath(TableView& tableView,
                                                               const IndexPath& source,
                                                               const IndexPath& proposed) {
        (void)tableView;
        (void)source;
        return proposed;
    }
};

class TableView : public ScrollView {
  public:
    // The height rows have unless told otherwise.
    static constexpr double DefaultRowHeight = 44;
    // How long inserted, deleted and moved rows take.
    static constexpr double UpdateAnimationDuration = 0.3;

    using CellFactory =
        std::function<std::shared_ptr<TableViewCell>(const std::string& identifier)>;
    using HeaderFooterFactory =
        std::function<std::shared_ptr<TableViewHeaderFooterView>(const std::string& identifier)>;

    explicit TableView(TableViewStyle style = TableViewStyle::Plain);
    TableView(const gfx::Rect& frame, TableViewStyle style);
    ~TableView() override;
    void didCreate() override;

    std::string className() const override { return "TableView"; }

    TableViewStyle style() const { return style_; }

    // Held weakly. Setting either reloads.
    std::shared_ptr<TableViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(std::weak_ptr<TableViewDataSource> dataSource);
    // Also the scroll view's delegate.
    std::shared_ptr<TableViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TableViewDelegate> delegate);

    // --- Cells and reuse ---------------------------------------------------------------
    // Registers what makes a cell for an identifier (replacing an earlier one).
    void registerCellClass(const std::string& identifier, CellFactory factory);
    template <class T>
    void registerCellClass(const std::string& identifier) {
        registerCellClass(identifier, [](const std::string& id) {
            return base::make<T>(TableViewCellStyle::Default, id);
        });
    }
    // A cell from the reuse pool (after its prepareForReuse), else a new one from
    // the registered factory. An identifier nobody registered is a programming
    // error (BASE_ASSERT). `indexPath` is the row it is for.
    std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier,
                                                                     const IndexPath& indexPath);
    // The old form: a pooled cell, else a new one when the identifier is
    // registered, else null (the caller makes the cell).
    std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);

    void registerHeaderFooterViewClass(const std::string& identifier, HeaderFooterFactory factory);
    // A pooled header or footer view, else a registered one, else null.
    std::shared_ptr<TableViewHeaderFooterView> dequeueReusableHeaderFooterViewWithIdentifier(
        const std::string& identifier);

    // --- Heights -------------------------------------------------------------------------
    // Row heights (DefaultRowHeight; TableViewAutomaticDimension sizes rows
    // from their cells).
    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double height);
    // The height rows are taken to have until they show (automatic: the row
    // height, or DefaultRowHeight for self-sizing rows; 0: no estimates).
    double estimatedRowHeight() const { return estimatedRowHeight_; }
    void setEstimatedRowHeight(double height);
    // Headers and footers (automatic: the style's height for a title, and
    // self-sizing for a view).
    double sectionHeaderHeight() const { return sectionHeaderHeight_; }
    void setSectionHeaderHeight(double height);
    double sectionFooterHeight() const { return sectionFooterHeight_; }
    void setSectionFooterHeight(double height);
    double estimatedSectionHeaderHeight() const { return estimatedSectionHeaderHeight_; }
    void setEstimatedSectionHeaderHeight(double height);
    double estimatedSectionFooterHeight() const { return estimatedSectionFooterHeight_; }
    void setEstimatedSectionFooterHeight(double height);

    // --- Data ------------------------------------------------------------------------------
    // Asks the data source again for everything: visible cells go back to the
    // pool, measured heights and the selection are forgotten.
    void reloadData();
    // Reload these rows (or sections) with an animation: new cells, new heights.
    void reloadRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths,
                                TableViewRowAnimation animation);
    void reloadSections(const std::set<int64_t>& sections, TableViewRowAnimation animation);

    // Inserts, deletes and moves. Deleted, reloaded and moved-from places are
    // where rows were before the updates; inserted and moved-to places where
    // they are after. Outside a batch each call is a batch of its own.
    void insertRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths,
                                TableViewRowAnimation animation);
    void deleteRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths,
                                TableViewRowAnimation animation);
    void moveRowAtIndexPath(const IndexPath& indexPath, const IndexPath& newIndexPath);
    void insertSections(const std::set<int64_t>& sections, TableViewRowAnimation animation);
    void deleteSections(const std::set<int64_t>& sections, TableViewRowAnimation animation);
    void moveSection(int64_t section, int64_t newSection);

    // Batches: the updates inside take effect together at the end, animated.
    // There every section's row count from the data source must equal its count
    // before, minus its deletes, plus its inserts, plus the rows moved in, minus
    // the rows moved out (and the number of sections likewise), or BASE_ASSERT
    // names the section and both counts. `completion` runs once the animations
    // are over (finished false when something cut them short).
    void performBatchUpdates(const std::function<void()>& updates,
                             std::function<void(bool finished)> completion = nullptr);
    void beginUpdates();
    void endUpdates();

    int64_t numberOfSections();
    int64_t numberOfRowsInSection(int64_t section);

    // --- Geometry --------------------------------------------------------------------------
    // In the table's content coordinates. Out-of-range sections and rows are
    // programming errors (BASE_ASSERT).
    gfx::Rect rectForSection(int64_t section);
    gfx::Rect rectForHeaderInSection(int64_t section);
    gfx::Rect rectForFooterInSection(int64_t section);
    gfx::Rect rectForRowAtIndexPath(const IndexPath& indexPath);
    // The row at a point of the content (none over headers, footers and empty space).
    std::optional<IndexPath> indexPathForRowAtPoint(gfx::Point point);
    std::vector<IndexPath> indexPathsForRowsInRect(const gfx::Rect& rect);
    std::optional<IndexPath> indexPathForCell(const TableViewCell& cell) const;
    // The cell of a visible row (null otherwise; never makes one).
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(const IndexPath& indexPath);
    // The visible rows' cells and index paths, top to bottom.
    std::vector<std::shared_ptr<TableViewCell>> visibleCells();
    std::vector<IndexPath> indexPathsForVisibleRows();
    // The header or footer view of a visible section.
    std::shared_ptr<View> headerViewForSection(int64_t section);
    std::shared_ptr<View> footerViewForSection(int64_t section);

    // Scrolls so that the row is at the top, middle or bottom of the visible
    // area (None: as little as shows it), within the scrollable range.
    void scrollToRowAtIndexPath(const IndexPath& indexPath,
                                TableViewScrollPosition position,
                                bool animated);
    void scrollToNearestSelectedRow(TableViewScrollPosition position, bool animated);

    // --- Selection ---------------------------------------------------------------------------
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool allows);
    bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
    void setAllowsMultipleSelection(bool allows);
    bool allowsSelectionDuringEditing() const { return allowsSelectionDuringEditing_; }
    void setAllowsSelectionDuringEditing(bool allows) { allowsSelectionDuringEditing_ = allows; }
    // Selects by code (the delegate is not told), deselecting the others
    // without multiple selection, then scrolls the row to the position.
    void selectRowAtIndexPath(const std::optional<IndexPath>& indexPath,
                              bool animated,
                              TableViewScrollPosition scrollPosition);
    void deselectRowAtIndexPath(const IndexPath& indexPath, bool animated);
    std::optional<IndexPath> indexPathForSelectedRow() const;
    // Sorted.
    std::vector<IndexPath> indexPathsForSelectedRows() const;

    // --- Editing ------------------------------------------------------------------------------
    bool isEditing() const { return editing_; }
    void setEditing(bool editing) { setEditing(editing, false); }
    // Shows the editable rows' editing controls and the movable rows' reorder
    // controls (and closes a swiped row).
    virtual void setEditing(bool editing, bool animated);
    // The row whose delete button or swipe actions show, if any.
    std::optional<IndexPath> indexPathForSwipedRow() const;
    // Closes a swiped row.
    void hideSwipeActions(bool animated);
    // The row being dragged by its reorder control.
    std::optional<IndexPath> indexPathForReorderingRow() const;

    // --- Appearance ----------------------------------------------------------------------------
    TableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
    void setSeparatorStyle(TableViewCellSeparatorStyle style);
    gfx::Color separatorColor() const { return separatorColor_; }
    void setSeparatorColor(const gfx::Color& color);
    // Left and right insets of the separators ({0, 16, 0, 0} by default); cells
    // may have their own.
    const gfx::EdgeInsets& separatorInset() const { return separatorInset_; }
    void setSeparatorInset(const gfx::EdgeInsets& inset);

    // Views above the first and below the last section, as tall as their frames
    // (they are as wide as the table).
    const std::shared_ptr<View>& tableHeaderView() const { return tableHeaderView_; }
    void setTableHeaderView(std::shared_ptr<View> view);
    const std::shared_ptr<View>& tableFooterView() const { return tableFooterView_; }
    void setTableFooterView(std::shared_ptr<View> view);
    // Off by default. On: the header view stays out of sight until the user
    // pulls the content down to it. The table first shows in a window scrolled
    // just past it, and a drag or flick that would come to rest with it partly
    // in view rests with it fully shown or fully gone, whichever is nearer.
    // Nothing changes while the content is too short to scroll it away.
    bool hidesTableHeaderViewAutomatically() const { return hidesHeaderAutomatically_; }
    void setHidesTableHeaderViewAutomatically(bool hides);
    // Behind the content, filling the visible area.
    const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<View> view);

    // --- View ------------------------------------------------------------------------------------
    void layoutSubviews() override;
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;
    void traitCollectionDidChange(const std::optional<TraitCollection>& previous) override;

  protected:
    // ScrollView:
    void contentOffsetDidChange() override;
    gfx::Point targetContentOffsetForProposedContentOffset(gfx::Point proposed,
                                                           gfx::Point velocity) override;

  private:
    friend class TableViewCell;
    class SwipePanGestureRecognizer;
    class SwipeActionsView;

    // One section's rows and heights.
    struct SectionData {
        int64_t rowCount = 0;
        std::optional<std::string> headerTitle;
        std::optional<std::string> footerTitle;
        double headerHeight = 0;
        double footerHeight = 0;
        bool headerKnown = true;  // false: an estimate, worked out when it shows
        bool footerKnown = true;
        std::vector<double> rowHeights;
        std::vector<uint8_t> rowKnown;
        // Tops of the rows below the header, from 0 (rowCount + 1 entries).
        std::vector<double> rowTops;
        double top = 0;  // the content y of the header
        double rowsHeight() const { return rowTops.empty() ? 0 : rowTops.back(); }
        double height() const { return headerHeight + rowsHeight() + footerHeight; }
    };

    enum class SupplementaryKind { Header, Footer };

    // A view that an update takes away: it animates out, then leaves (a cell
    // goes back to the reuse pool, after the delegate heard it ended displaying).
    struct Departure {
        std::shared_ptr<View> view;
        std::optional<IndexPath> endDisplaying;
        TableViewRowAnimation animation = TableViewRowAnimation::Fade;
        std::optional<gfx::Rect> to;  // a kept row that moves out of view goes there
    };

    // The updates of a batch, as asked for.
    struct PendingUpdates {
        std::vector<std::pair<IndexPath, TableViewRowAnimation>> insertedRows;
        std::vector<std::pair<IndexPath, TableViewRowAnimation>> deletedRows;
        std::vector<std::pair<IndexPath, TableViewRowAnimation>> reloadedRows;
        std::vector<std::pair<IndexPath, IndexPath>> movedRows;
        std::vector<std::pair<int64_t, TableViewRowAnimation>> insertedSections;
        std::vector<std::pair<int64_t, TableViewRowAnimation>> deletedSections;
        std::vector<std::pair<int64_t, TableViewRowAnimation>> reloadedSections;
        std::vector<std::pair<int64_t, int64_t>> movedSections;
        std::vector<std::function<void(bool)>> completions;
        bool empty() const;
    };

    // What a batch does, worked out from the counts before any view moves
    // (TableViewUpdates.cpp): the updates that survive the place checks, with
    // their animations, and where each section and row goes.
    struct UpdatePlan {
        explicit UpdatePlan(BatchUpdatePlan layout_) : layout(std::move(layout_)) {}
        BatchUpdatePlan layout;
        std::map<int64_t, TableViewRowAnimation> deletedSections;
        std::map<int64_t, TableViewRowAnimation> insertedSections;
        std::map<int64_t, TableViewRowAnimation> reloadedSections;
        std::map<int64_t, int64_t> movedSections;  // old -> new
        std::map<IndexPath, TableViewRowAnimation> deletedRows;
        std::map<IndexPath, TableViewRowAnimation> insertedRows;
        std::map<IndexPath, TableViewRowAnimation> reloadedRows;
        std::map<IndexPath, IndexPath> movedRows;  // old -> new

        // The old row whose cell and height a new row keeps (none: new content).
        std::optional<IndexPath> keptFrom(const IndexPath& now) const;
        // The new row that keeps an old row's cell.
        std::optional<IndexPath> keptAt(const IndexPath& old) const;
        bool animates() const;
        // How an old row that keeps no cell leaves.
        TableViewRowAnimation departure(const IndexPath& old) const;
        BatchUpdates updates() const;
    };

    void commonInit();

    // --- Data and geometry (TableView.cpp) ---
    void ensureDataLoaded();
    void loadData();
    SectionData loadSection(int64_t section);
    void initRowHeight(SectionData& data, const IndexPath& indexPath);
    void initSupplementaryHeights(SectionData& data, int64_t section);
    void resolveEagerly(SectionData& data, int64_t section);
    double defaultSupplementaryHeight(SupplementaryKind kind,
                                      int64_t section,
                                      const SectionData& data) const;
    double explicitRowHeight(const IndexPath& indexPath);
    double explicitSupplementaryHeight(SupplementaryKind kind, int64_t section);
    double rowEstimate(const IndexPath& indexPath);
    double supplementaryEstimate(SupplementaryKind kind, int64_t section);
    void updateGeometry();
    void markGeometryDirty() { geometryDirty_ = true; }
    double contentHeight() const { return contentHeight_; }
    gfx::Rect rowRect(const IndexPath& indexPath) const;
    gfx::Rect headerRect(int64_t section) const;
    gfx::Rect footerRect(int64_t section) const;
    // Sections and rows that meet [minY, maxY).
    std::vector<IndexPath> rowsInRange(double minY, double maxY) const;
    std::vector<int64_t> sectionsInRange(double minY, double maxY) const;
    std::optional<IndexPath> rowAtY(double y) const;
    void checkSection(int64_t section, const char* what) const;
    void checkIndexPath(const IndexPath& indexPath, const char* what) const;
    double measureCell(TableViewCell& cell, double width);
    double measureSupplementary(View& view, double width);

    // --- Tiling (TableView.cpp) ---
    gfx::Rect visibleContentRect() const;
    void layoutContent();
    void resolveVisibleHeights();
    std::shared_ptr<TableViewCell> makeCell(const IndexPath& indexPath);
    std::shared_ptr<View> makeSupplementary(SupplementaryKind kind, int64_t section);
    void placeCells();
    void placeSupplementaries(SupplementaryKind kind);
    void configureCell(TableViewCell& cell, const IndexPath& indexPath);
    void recycleCell(const std::shared_ptr<TableViewCell>& cell,
                     const IndexPath& indexPath,
                     bool wasDisplayed);
    void enqueueCell(const std::shared_ptr<TableViewCell>& cell);
    void recycleSupplementary(const std::shared_ptr<View>& view);
    void placeTableHeaderAndFooter();
    // The auto-hiding header's height when the content can scroll it away, else 0.
    double hideableHeaderHeight() const;
    void hideHeaderOnFirstShowing();
    void updateVisibleCellsNow();
    bool isPinned(const IndexPath& indexPath) const;
    gfx::Rect displayedRowRect(const IndexPath& indexPath) const;
    static void ensureDumpFieldProvider();

    // --- Selection and touches (TableView.cpp) ---
    bool canSelectNow() const;
    void highlightRow(const std::optional<IndexPath>& indexPath);
    void userSelectRow(const IndexPath& indexPath);
    void setRowSelected(const IndexPath& indexPath, bool selected, bool animated);

    // --- Updates (TableViewUpdates.cpp) ---
    void addUpdates(const std::function<void(PendingUpdates&)>& add);
    void commitUpdates(PendingUpdates updates);
    // An empty pass: the visible self-sizing rows measured again as they are now.
    bool remeasureVisibleRows();
    // The checks and the plan, from the row counts before and after; they
    // touch no view. Updates inside deleted sections and rows are dropped.
    static UpdatePlan planUpdates(const PendingUpdates& updates,
                                  std::vector<int64_t> oldRows,
                                  std::vector<int64_t> newRows);
    static void keepSectionUpdates(const PendingUpdates& updates, UpdatePlan& plan);
    static void checkNewSectionPlaces(const UpdatePlan& plan);
    static void keepRowUpdates(const PendingUpdates& updates, UpdatePlan& plan);
    static void checkNewRowPlaces(const UpdatePlan& plan);
    // Applying a plan: the new model, the views that follow their rows (and
    // those that leave), where rows arrive from, and the animation.
    std::vector<SectionData> sectionsAfter(const UpdatePlan& plan,
                                           const std::vector<SectionData>& old);
    std::vector<Departure> carryOverViews(const UpdatePlan& plan,
                                          const std::vector<SectionData>& sections);
    void planArrivals(const UpdatePlan& plan, const std::vector<SectionData>& old);
    void animateUpdate(std::vector<Departure> departures,
                       std::vector<std::function<void(bool)>> completions,
                       bool animated);
    static void runCompletions(std::vector<std::function<void(bool)>> completions);
    void finishDepartures(const std::vector<Departure>& departures);
    static void departTo(View& view, TableViewRowAnimation animation);

    // --- Editing (TableViewEditing.cpp) ---
    void installEditingRecognizers();
    bool isRowEditable(const IndexPath& indexPath);
    bool isRowMovable(const IndexPath& indexPath);
    TableViewCellEditingStyle editingStyleForRow(const IndexPath& indexPath);
    std::vector<std::shared_ptr<ContextualAction>> trailingActionsForRow(const IndexPath& indexPath,
                                                                         bool& fullSwipe);
    std::shared_ptr<ContextualAction> deleteActionForRow(const IndexPath& indexPath);
    void configureEditing(TableViewCell& cell, const IndexPath& indexPath, bool animated);
    bool swipeCanBegin(gfx::Point translation, gfx::Point location);
    void handleSwipePan(PanGestureRecognizer& pan);
    void openSwipe(const IndexPath& indexPath,
                   std::vector<std::shared_ptr<ContextualAction>> actions,
                   bool fullSwipe);
    void setSwipeOffset(double offset, bool animated);
    void closeSwipe(bool animated, bool rowDeleted);
    // Forgets the swiped row at once and hands over its buttons' view (still a
    // subview) for the caller to take away; null when no row is swiped.
    std::shared_ptr<View> detachSwipeActions();
    void swipeActionTapped(size_t index);
    void performSwipeAction(const std::shared_ptr<ContextualAction>& action, View& source);
    void layoutSwipeActions();
    void editControlTapped(TableViewCell& cell);
    void accessoryButtonTapped(TableViewCell& cell);
    void reorderPanned(TableViewCell& cell, PanGestureRecognizer& pan);
    IndexPath proposedReorderTarget(double centerY) const;
    void moveRowInModel(const IndexPath& from, const IndexPath& to);
    void finishReorder(bool cancelled);

    TableViewStyle style_;
    std::weak_ptr<TableViewDataSource> dataSource_;
    std::weak_ptr<TableViewDelegate> delegate_;

    // Registration and reuse.
    std::unordered_map<std::string, CellFactory> cellFactories_;
    std::unordered_map<std::string, HeaderFooterFactory> headerFooterFactories_;
    std::unordered_map<std::string, std::vector<std::shared_ptr<TableViewCell>>> cellPool_;
    std::unordered_map<std::string, std::vector<std::shared_ptr<TableViewHeaderFooterView>>>
        headerFooterPool_;
    std::vector<std::shared_ptr<TableViewHeaderFooterView>> titleViewPool_;

    // Heights.
    double rowHeight_ = DefaultRowHeight;
    double estimatedRowHeight_ = TableViewAutomaticDimension;
    double sectionHeaderHeight_ = TableViewAutomaticDimension;
    double sectionFooterHeight_ = TableViewAutomaticDimension;
    double estimatedSectionHeaderHeight_ = TableViewAutomaticDimension;
    double estimatedSectionFooterHeight_ = TableViewAutomaticDimension;

    // Model.
    bool dataLoaded_ = false;
    std::vector<SectionData> sections_;
    bool geometryDirty_ = true;
    double contentHeight_ = 0;
    double sectionsBottom_ = 0;  // where the table footer view starts
    double usedTableHeaderHeight_ = 0;
    double usedTableFooterHeight_ = 0;
    double measuredWidth_ = -1;  // the width measured heights belong to

    // What shows.
    std::map<IndexPath, std::shared_ptr<TableViewCell>> visibleCells_;
    std::map<IndexPath, std::shared_ptr<TableViewCell>> preparedCells_;
    std::map<int64_t, std::shared_ptr<View>> visibleHeaders_;
    std::map<int64_t, std::shared_ptr<View>> visibleFooters_;
    std::map<int64_t, std::shared_ptr<View>> preparedHeaders_;
    std::map<int64_t, std::shared_ptr<View>> preparedFooters_;
    std::vector<std::shared_ptr<View>> departing_;
    bool inLayout_ = false;
    bool reloadPending_ = false;

    // An update's animation in progress (set while placing inside it).
    struct Arrival {
        TableViewRowAnimation animation = TableViewRowAnimation::None;
        std::optional<gfx::Rect> from;  // where a kept row was before
    };
    std::map<IndexPath, Arrival> arrivals_;
    std::map<int64_t, Arrival> headerArrivals_;
    std::map<int64_t, Arrival> footerArrivals_;
    int updateDepth_ = 0;
    PendingUpdates pending_;

    // Selection and touches.
    bool allowsSelection_ = true;
    bool allowsMultipleSelection_ = false;
    bool allowsSelectionDuringEditing_ = false;
    std::set<IndexPath> selected_;
    std::optional<IndexPath> highlighted_;
    bool touchConsumed_ = false;

    // Editing.
    bool editing_ = false;
    std::shared_ptr<SwipePanGestureRecognizer> swipePan_;
    std::optional<IndexPath> swipedRow_;
    std::shared_ptr<SwipeActionsView> swipeActionsView_;
    std::vector<std::shared_ptr<ContextualAction>> swipeActions_;
    bool swipeFullSwipe_ = false;
    double swipeOffset_ = 0;
    double swipeStartOffset_ = 0;
    bool swipeTracking_ = false;
    std::optional<IndexPath> reorderSource_;
    std::optional<IndexPath> reorderRow_;  // where the dragged row is now
    std::shared_ptr<TableViewCell> reorderCell_;
    double reorderGrabOffset_ = 0;

    // Appearance.
    TableViewCellSeparatorStyle separatorStyle_ = TableViewCellSeparatorStyle::SingleLine;
    gfx::Color separatorColor_;
    gfx::EdgeInsets separatorInset_ = {0, 16, 0, 0};
    std::shared_ptr<View> tableHeaderView_;
    std::shared_ptr<View> tableFooterView_;
    std::shared_ptr<View> backgroundView_;
    bool hidesHeaderAutomatically_ = false;
    bool headerHiddenOnFirstShowing_ = false;
};

}  // namespace ui
