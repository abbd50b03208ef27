// The table's model of sections and heights, the tiling of cells, headers and
// footers in the visible area, reuse and geometry queries. Selection, touches
// and scrolling to rows live in TableViewSelection.cpp, updates in
// TableViewUpdates.cpp, editing in TableViewEditing.cpp.

#include "ui/lists/TableView.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "base/Assert.h"
#include "base/SelfReference.h"
#include "ui/views/DumpFields.h"

namespace ui {

namespace {

// Heights of section titles and of the gaps between grouped sections.
constexpr double kPlainTitleHeight = 28;
constexpr double kGroupedTitleHeaderHeight = 38;
constexpr double kGroupedGap = 18;
// Takes the place of kGroupedGap above section 0 when that section has no header title.
constexpr double kGroupedFirstGap = 35;
// The reuse identifier of the views the table makes for section titles.
const char* const kTitleViewIdentifier = "\x1fTableViewTitle";

// A negative height asks for self-sizing. Zero is a real height, so a delegate that returns 0
// hides the row instead of having it measured.
bool isAutomatic(double height) {
    return height < 0;
}

// Whether the table made the view for a section title.
bool isTitleView(const View& view) {
    auto titleView = dynamic_cast<const TableViewHeaderFooterView*>(&view);
    return titleView && titleView->reuseIdentifier() == kTitleViewIdentifier;
}

}  // namespace

// --- Delegate defaults ---------------------------------------------------------------------

double TableViewDelegate::heightForRowAtIndexPath(TableView& tableView, const IndexPath&) {
    // A delegate that does not override a height gets the table's own property, which is also what
    // explicitRowHeight and its siblings use when there is no delegate at all.
    return tableView.rowHeight();
}

double TableViewDelegate::estimatedHeightForRowAtIndexPath(TableView& tableView, const IndexPath&) {
    return tableView.estimatedRowHeight();
}

double TableViewDelegate::heightForHeaderInSection(TableView& tableView, int64_t) {
    return tableView.sectionHeaderHeight();
}

double TableViewDelegate::heightForFooterInSection(TableView& tableView, int64_t) {
    return tableView.sectionFooterHeight();
}

double TableViewDelegate::estimatedHeightForHeaderInSection(TableView& tableView, int64_t) {
    return tableView.estimatedSectionHeaderHeight();
}

double TableViewDelegate::estimatedHeightForFooterInSection(TableView& tableView, int64_t) {
    return tableView.estimatedSectionFooterHeight();
}

bool TableView::PendingUpdates::empty() const {
    return insertedRows.empty() && deletedRows.empty() && reloadedRows.empty() &&
           movedRows.empty() && insertedSections.empty() && deletedSections.empty() &&
           reloadedSections.empty() && movedSections.empty();
}

// --- Life ----------------------------------------------------------------------------------

TableView::TableView(TableViewStyle style) : style_(style) {
    commonInit();
}

TableView::TableView(const gfx::Rect& frame, TableViewStyle style)
    : ScrollView(frame), style_(style) {
    commonInit();
}

TableView::~TableView() = default;

void TableView::commonInit() {
    separatorColor_ = gfx::Color::separator();
    setBackgroundColor(style_ == TableViewStyle::Plain ? gfx::Color::systemBackground()
                                                       : gfx::Color::systemGroupedBackground());
    setAlwaysBounceVertical(true);
    setShowsHorizontalScrollIndicator(false);
    ensureDumpFieldProvider();
}

void TableView::didCreate() {
    ScrollView::didCreate();
    installEditingRecognizers();
}

void TableView::ensureDumpFieldProvider() {
    // The provider is registered once for the process, not once per table; it finds the table
    // through the cell it is handed.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    registerDumpFieldProvider([](const View& view, nlohmann::json& node) {
        auto cell = dynamic_cast<const TableViewCell*>(&view);
        if (!cell)
            return;
        auto table = cell->tableView();
        // A cell may still refer to a table it has been taken out of, so the parent is compared as
        // well. indexPathForCell neither loads data nor lays out, so dumping the tree does not
        // change the table.
        if (!table || cell->superview() != table)
            return;
        if (auto indexPath = table->indexPathForCell(*cell))
            node["indexPath"] = {indexPath->section, indexPath->row};
    });
}

void TableView::setDataSource(std::weak_ptr<TableViewDataSource> dataSource) {
    dataSource_ = std::move(dataSource);
    // Before the first load there is nothing to throw away: the next layout pass loads the data
    // through ensureDataLoaded. Afterwards the counts and heights belong to the old source and are
    // read again.
    if (dataLoaded_)
        reloadData();
    else
        setNeedsLayout();
}

void TableView::setDelegate(std::weak_ptr<TableViewDelegate> delegate) {
    // The base class keeps its own reference for the scrolling callbacks. It has to be given the
    // pointer first, because the move on the next line empties the parameter.
    ScrollView::setDelegate(delegate);
    delegate_ = std::move(delegate);
    if (dataLoaded_)
        reloadData();
    else
        setNeedsLayout();
}

// --- Registration and reuse ------------------------------------------------------------------

void TableView::registerCellClass(const std::string& identifier, CellFactory factory) {
    cellFactories_[identifier] = std::move(factory);
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(
    const std::string& identifier,
    const IndexPath& indexPath) {
    (void)indexPath;
    // The index path plays no part in the choice of a cell. What sets this overload apart is that
    // it fails loudly where the other one returns null, be it for a missing factory or for a
    // factory that made nothing.
    if (auto cell = dequeueReusableCellWithIdentifier(identifier))
        return cell;
    BASE_FAIL("unable to dequeue a cell with identifier \"" + identifier +
              "\": no cell class is registered for the identifier");
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(
    const std::string& identifier) {
    // A pooled cell is preferred and the one put away last is taken first. prepareForReuse runs on
    // pooled cells but not on cells fresh from the factory.
    auto pool = cellPool_.find(identifier);
    if (pool != cellPool_.end() && !pool->second.empty()) {
        auto cell = std::move(pool->second.back());
        pool->second.pop_back();
        cell->prepareForReuse();
        return cell;
    }
    auto factory = cellFactories_.find(identifier);
    if (factory == cellFactories_.end() || !factory->second)
        return nullptr;
    auto cell = factory->second(identifier);
    // The identifier is the key under which enqueueCell files the cell later. A cell without one
    // would not come back to this pool.
    if (cell)
        cell->setReuseIdentifier(identifier);
    return cell;
}

void TableView::registerHeaderFooterViewClass(const std::string& identifier,
                                              HeaderFooterFactory factory) {
    headerFooterFactories_[identifier] = std::move(factory);
}

std::shared_ptr<TableViewHeaderFooterView> TableView::dequeueReusableHeaderFooterViewWithIdentifier(
    const std::string& identifier) {
    // Works as the cell version does: pool first, then factory, and null when neither can supply a
    // view. The table's own title views are kept in titleViewPool_ and do not turn up here.
    auto pool = headerFooterPool_.find(identifier);
    if (pool != headerFooterPool_.end() && !pool->second.empty()) {
        auto view = std::move(pool->second.back());
        pool->second.pop_back();
        view->prepareForReuse();
        return view;
    }
    auto factory = headerFooterFactories_.find(identifier);
    if (factory == headerFooterFactories_.end() || !factory->second)
        return nullptr;
    auto view = factory->second(identifier);
    if (view)
        view->setReuseIdentifier(identifier);
    return view;
}

// Detaches a cell and files it for reuse without telling the delegate; recycleCell adds that step
// for cells that were on screen. A cell without a reuse identifier is not pooled and lives on only
// as long as somebody else holds it.
void TableView::enqueueCell(const std::shared_ptr<TableViewCell>& cell) {
    if (cell->superview())
        cell->removeFromSuperview();
    // The next row to use the cell must not inherit its highlight, fade or transform, and
    // resetting them must not animate when this happens inside an update's animation block.
    View::performWithoutAnimation([&] {
        cell->setHighlighted(false, false);
        cell->setAlpha(1);
        cell->setTransform(gfx::AffineTransform::identity());
    });
    cell->removeAllAnimations();
    if (cell->reuseIdentifier())
        cellPool_[*cell->reuseIdentifier()].push_back(cell);
}

void TableView::recycleCell(const std::shared_ptr<TableViewCell>& cell,
                            const IndexPath& indexPath,
                            bool wasDisplayed) {
    // Pairs with willDisplayCell in placeCells, so a cell that was merely made for measuring goes
    // without this call. The delegate is told before the cell is detached and put into the pool.
    if (wasDisplayed) {
        if (auto d = delegate())
            d->didEndDisplayingCell(*this, *cell, indexPath);
    }
    enqueueCell(cell);
}

void TableView::recycleSupplementary(const std::shared_ptr<View>& view) {
    // A prepared view that was measured but not placed has not been added to the table, hence the
    // test of the parent.
    if (view->superview().get() == this)
        view->removeFromSuperview();
    view->removeAllAnimations();
    View::performWithoutAnimation([&] { view->setAlpha(1); });
    auto reusable = std::dynamic_pointer_cast<TableViewHeaderFooterView>(view);
    if (!reusable || !reusable->reuseIdentifier())
        return;
    // Title views get a pool of their own so that a client's dequeue cannot receive one. A view
    // that is no header-footer view, or has no identifier, has already been dropped by the return
    // above and is merely detached.
    if (*reusable->reuseIdentifier() == kTitleViewIdentifier)
        titleViewPool_.push_back(reusable);
    else
        headerFooterPool_[*reusable->reuseIdentifier()].push_back(reusable);
}

// --- Heights -------------------------------------------------------------------------------

void TableView::setRowHeight(double height) {
    // An unchanged value returns early because a reload is costly and not neutral: it also clears
    // the selection and the highlight. The other height setters follow the same pattern.
    if (height == rowHeight_)
        return;
    rowHeight_ = height;
    if (dataLoaded_)
        reloadData();
}

void TableView::setEstimatedRowHeight(double height) {
    if (height == estimatedRowHeight_)
        return;
    estimatedRowHeight_ = height;
    if (dataLoaded_)
        reloadData();
}

void TableView::setSectionHeaderHeight(double height) {
    if (height == sectionHeaderHeight_)
        return;
    sectionHeaderHeight_ = height;
    if (dataLoaded_)
        reloadData();
}

void TableView::setSectionFooterHeight(double height) {
    if (height == sectionFooterHeight_)
        return;
    sectionFooterHeight_ = height;
    if (dataLoaded_)
        reloadData();
}

void TableView::setEstimatedSectionHeaderHeight(double height) {
    if (height == estimatedSectionHeaderHeight_)
        return;
    estimatedSectionHeaderHeight_ = height;
    if (dataLoaded_)
        reloadData();
}

void TableView::setEstimatedSectionFooterHeight(double height) {
    if (height == estimatedSectionFooterHeight_)
        return;
    estimatedSectionFooterHeight_ = height;
    if (dataLoaded_)
        reloadData();
}

// The height the client states for a row: from the delegate if there is one, otherwise from the
// property. A negative result is passed on as it is, and the caller must test it with isAutomatic
// before using it as a length.
double TableView::explicitRowHeight(const IndexPath& indexPath) {
    auto d = delegate();
    return d ? d->heightForRowAtIndexPath(*this, indexPath) : rowHeight_;
}

// The sign of the estimate decides how initRowHeight treats the row: positive is used as a
// provisional height, zero asks for real heights at load, and negative leaves an automatic row to
// be measured when it becomes visible.
double TableView::rowEstimate(const IndexPath& indexPath) {
    auto d = delegate();
    return d ? d->estimatedHeightForRowAtIndexPath(*this, indexPath) : estimatedRowHeight_;
}

double TableView::explicitSupplementaryHeight(SupplementaryKind kind, int64_t section) {
    auto d = delegate();
    if (kind == SupplementaryKind::Header)
        return d ? d->heightForHeaderInSection(*this, section) : sectionHeaderHeight_;
    return d ? d->heightForFooterInSection(*this, section) : sectionFooterHeight_;
}

double TableView::supplementaryEstimate(SupplementaryKind kind, int64_t section) {
    auto d = delegate();
    double estimate;
    if (kind == SupplementaryKind::Header)
        estimate = d ? d->estimatedHeightForHeaderInSection(*this, section)
                     : estimatedSectionHeaderHeight_;
    else
        estimate = d ? d->estimatedHeightForFooterInSection(*this, section)
                     : estimatedSectionFooterHeight_;
    return estimate;
}

// The height of a header or footer for which nothing else gives one, and the least height of a
// title view. In the plain style it is 28 with a title and 0 without. In the grouped style a
// titled header gets 38 and a titled footer 28 + 8 = 36; without a title it is 18, or 35 for the
// header of section 0.
double TableView::defaultSupplementaryHeight(SupplementaryKind kind,
                                             int64_t section,
                                             const SectionData& data) const {
    bool titled = kind == SupplementaryKind::Header ? data.headerTitle.has_value()
                                                    : data.footerTitle.has_value();
    if (style_ == TableViewStyle::Plain)
        return titled ? kPlainTitleHeight : 0;
    if (kind == SupplementaryKind::Header) {
        if (titled)
            return kGroupedTitleHeaderHeight;
        return section == 0 ? kGroupedFirstGap : kGroupedGap;
    }
    return titled ? kPlainTitleHeight + 8 : kGroupedGap;
}

// Reads one section from the data source and gives it its first heights. The result is not yet in
// sections_, so nothing called from here may look the section up there; that is why data is passed
// along by reference. Without a data source the section is returned as constructed.
TableView::SectionData TableView::loadSection(int64_t section) {
    SectionData data;
    auto ds = dataSource();
    if (!ds)
        return data;
    // A negative count is treated as an empty section, since it would otherwise turn into a huge
    // size in the casts below.
    data.rowCount = std::max<int64_t>(0, ds->numberOfRowsInSection(*this, section));
    data.headerTitle = ds->titleForHeaderInSection(*this, section);
    data.footerTitle = ds->titleForFooterInSection(*this, section);
    data.rowHeights.assign(static_cast<size_t>(data.rowCount), 0);
    data.rowKnown.assign(static_cast<size_t>(data.rowCount), 0);
    for (int64_t row = 0; row < data.rowCount; ++row)
        initRowHeight(data, {section, row});
    initSupplementaryHeights(data, section);
    return data;
}

// Gives a row its first height and its state in rowKnown: 0 is provisional, 1 is final, 2 is to be
// measured during loading. An estimate of 50 gives 50 with state 0. An estimate of 0 with a stated
// height of 60 gives 60 with state 1. An estimate of 0 with an automatic height gives a
// placeholder with state 2.
void TableView::initRowHeight(SectionData& data, const IndexPath& indexPath) {
    auto r = static_cast<size_t>(indexPath.row);
    data.rowKnown[r] = 0;
    double estimate = rowEstimate(indexPath);
    // With an estimate the real height is not asked for yet, which spares a long table one
    // heightForRow call per row at load. resolveVisibleHeights asks once the row comes into view.
    if (estimate > 0) {
        data.rowHeights[r] = estimate;
        return;
    }
    double height = explicitRowHeight(indexPath);
    if (!isAutomatic(height)) {
        data.rowHeights[r] = height;
        data.rowKnown[r] = 1;
        return;
    }
    data.rowHeights[r] = isAutomatic(rowHeight_) ? DefaultRowHeight : rowHeight_;
    // 2: no estimates wanted, measured as soon as the section is loaded.
    data.rowKnown[r] = estimate == 0 ? 2 : 0;
}

void TableView::initSupplementaryHeights(SectionData& data, int64_t section) {
    // Follows the policy of initRowHeight, but the known flag is a bool and has no third state for
    // an eager measurement. resolveEagerly therefore asks for the estimate again to tell the two
    // unknown cases apart.
    for (SupplementaryKind kind : {SupplementaryKind::Header, SupplementaryKind::Footer}) {
        double& height = kind == SupplementaryKind::Header ? data.headerHeight : data.footerHeight;
        bool& known = kind == SupplementaryKind::Header ? data.headerKnown : data.footerKnown;
        double estimate = supplementaryEstimate(kind, section);
        known = false;
        if (estimate > 0) {
            height = estimate;
            continue;
        }
        double explicitHeight = explicitSupplementaryHeight(kind, section);
        if (!isAutomatic(explicitHeight)) {
            height = explicitHeight;
            known = true;
        } else {
            // Without estimates it is worked out right away (resolveEagerly).
            height = defaultSupplementaryHeight(kind, section, data);
        }
    }
}

// Measures what was left open by clients that want no estimates. It needs the section to be stored
// in sections_ already, because makeSupplementary reads the title from there and the client's
// callbacks may query the table.
void TableView::resolveEagerly(SectionData& data, int64_t section) {
    double width = bounds().width();
    for (int64_t row = 0; row < data.rowCount; ++row) {
        auto r = static_cast<size_t>(row);
        if (data.rowKnown[r] != 2)
            continue;
        IndexPath indexPath{section, row};
        double height = 0;
        if (auto cell = makeCell(indexPath)) {
            configureCell(*cell, indexPath);
            height = measureCell(*cell, width);
            // The cell goes back to the pool straight after measuring, so a data source that
            // dequeues can have a whole section measured with one cell per identifier. A row for
            // which no cell is made gets height 0.
            enqueueCell(cell);
        }
        data.rowHeights[r] = height;
        data.rowKnown[r] = 1;
    }
    for (SupplementaryKind kind : {SupplementaryKind::Header, SupplementaryKind::Footer}) {
        bool& known = kind == SupplementaryKind::Header ? data.headerKnown : data.footerKnown;
        double& height = kind == SupplementaryKind::Header ? data.headerHeight : data.footerHeight;
        // An estimate other than zero means that the stored height is good enough until the
        // section is visible.
        if (known || supplementaryEstimate(kind, section) != 0)
            continue;
        auto view = makeSupplementary(kind, section);
        height = view ? measureSupplementary(*view, width)
                      : defaultSupplementaryHeight(kind, section, data);
        // A title view is not allowed to be lower than the default for its kind: a title measured
        // at 20 in a plain table still gets 28. Views supplied by the delegate keep their measured
        // height.
        if (view && isTitleView(*view))
            height = std::max(height, defaultSupplementaryHeight(kind, section, data));
        if (view)
            recycleSupplementary(view);
        known = true;
    }
}

double TableView::measureCell(TableViewCell& cell, double width) {
    double height = 0;
    View::performWithoutAnimation([&] { height = cell.heightThatFits(width); });
    // Negative heights would break the searches in sectionsInRange and rowsInRange, which rely on
    // tops that do not decrease.
    return std::max(0.0, height);
}

double TableView::measureSupplementary(View& view, double width) {
    double height = 0;
    View::performWithoutAnimation([&] {
        if (auto headerFooter = dynamic_cast<TableViewHeaderFooterView*>(&view)) {
            height = headerFooter->heightThatFits(width);
        } else {
            // The view needs its real width before layout, so that wrapping text is measured at
            // the right number of lines. The height is kept at 1 or more because the view may not
            // have been given any size yet.
            view.setBounds({view.bounds().origin, {width, std::max(view.bounds().height(), 1.0)}});
            view.layoutIfNeeded();
            // The width is required while the height yields to the view's own constraints, so the
            // result is the smallest height that satisfies them at this width.
            height = view.systemLayoutSizeFittingSize({width, 0}, LayoutPriorityRequired,
                                                      LayoutPriorityFittingSizeLevel)
                         .height;
            // A view without constraints keeps the height it was given.
            if (height <= 0)
                height = view.frame().height();
        }
    });
    return std::max(0.0, height);
}

// --- Loading -------------------------------------------------------------------------------

void TableView::ensureDataLoaded() {
    if (!dataLoaded_)
        loadData();
}

void TableView::loadData() {
    // Set before the data source is asked, so that a query it makes on the table from one of its
    // callbacks does not start a second load through ensureDataLoaded.
    dataLoaded_ = true;
    sections_.clear();
    // Remembers the width that the eager heights are measured at; layoutContent compares it with
    // the current width and discards the heights if they differ.
    measuredWidth_ = bounds().width();
    auto ds = dataSource();
    int64_t count = ds ? std::max<int64_t>(0, ds->numberOfSectionsInTableView(*this)) : 0;
    sections_.reserve(static_cast<size_t>(count));
    for (int64_t s = 0; s < count; ++s)
        sections_.push_back(loadSection(s));
    // A second loop, because measuring calls the client for cells and views, and by now all
    // sections are in place for any question it asks about counts or positions.
    for (int64_t s = 0; s < count; ++s)
        resolveEagerly(sections_[static_cast<size_t>(s)], s);
    geometryDirty_ = true;
    setNeedsLayout();
}

void TableView::reloadData() {
    // Asked from a callback in the middle of laying out: the next pass reloads.
    if (inLayout_) {
        // Reloading at once would clear the maps that placeCells and placeSupplementaries are
        // walking and leave them with dead iterators.
        reloadPending_ = true;
        setNeedsLayout();
        return;
    }
    reloadPending_ = false;
    // The open swipe and the reordering refer to rows of the old data, so both are ended before
    // the cells are taken away and the sections replaced.
    closeSwipe(false, false);
    if (reorderCell_)
        finishReorder(true);
    for (auto& [indexPath, cell] : visibleCells_)
        recycleCell(cell, indexPath, true);
    visibleCells_.clear();
    // Prepared cells were made for measuring and not shown, so they go to the pool without a
    // didEndDisplayingCell call.
    for (auto& [indexPath, cell] : preparedCells_)
        enqueueCell(cell);
    preparedCells_.clear();
    for (auto* views : {&visibleHeaders_, &visibleFooters_, &preparedHeaders_, &preparedFooters_}) {
        for (auto& [section, view] : *views)
            recycleSupplementary(view);
        views->clear();
    }
    // Index paths name positions, not items. Kept across a reload, they could mark quite different
    // rows.
    highlighted_.reset();
    selected_.clear();
    loadData();
}

int64_t TableView::numberOfSections() {
    ensureDataLoaded();
    return static_cast<int64_t>(sections_.size());
}

int64_t TableView::numberOfRowsInSection(int64_t section) {
    ensureDataLoaded();
    checkSection(section, "request for the number of rows in");
    return sections_[static_cast<size_t>(section)].rowCount;
}

// Fails unless 0 <= section < the number of sections. The text in what opens the message, as in
// "request for the rect of section 5, but there are only 3 sections". Callers load the data first,
// since otherwise any section would be out of range.
void TableView::checkSection(int64_t section, const char* what) const {
    if (section < 0 || section >= static_cast<int64_t>(sections_.size())) {
        BASE_FAIL(std::string(what) + " section " + std::to_string(section) +
                  ", but there are only " + std::to_string(sections_.size()) + " sections");
    }
}

void TableView::checkIndexPath(const IndexPath& indexPath, const char* what) const {
    // The section is checked before the row because the row count is looked up in that section.
    if (indexPath.section < 0 || indexPath.section >= static_cast<int64_t>(sections_.size())) {
        BASE_FAIL(std::string(what) + " invalid index path " + indexPath.description() +
                  ": there are only " + std::to_string(sections_.size()) + " sections");
    }
    int64_t rows = sections_[static_cast<size_t>(indexPath.section)].rowCount;
    if (indexPath.row < 0 || indexPath.row >= rows) {
        BASE_FAIL(std::string(what) + " invalid index path " + indexPath.description() +
                  ": section " + std::to_string(indexPath.section) + " has only " +
                  std::to_string(rows) + " rows");
    }
}

// --- Geometry ------------------------------------------------------------------------------

void TableView::updateGeometry() {
    if (!geometryDirty_)
        return;
    geometryDirty_ = false;
    // The heights used are remembered because the two views can be resized from outside without
    // the table being told; layoutContent compares them on each pass.
    usedTableHeaderHeight_ = tableHeaderView_ ? tableHeaderView_->frame().height() : 0;
    usedTableFooterHeight_ = tableFooterView_ ? tableFooterView_->frame().height() : 0;
    double y = usedTableHeaderHeight_;
    for (SectionData& data : sections_) {
        data.top = y;
        // One entry more than there are rows: entry r is the top of row r below the section
        // header, and the last one is the bottom of the final row. Heights 44, 60 and 44 give 0,
        // 44, 104 and 148. An empty section has the single entry 0.
        data.rowTops.resize(static_cast<size_t>(data.rowCount) + 1);
        data.rowTops[0] = 0;
        for (size_t r = 0; r < static_cast<size_t>(data.rowCount); ++r)
            data.rowTops[r + 1] = data.rowTops[r] + data.rowHeights[r];
        y += data.height();
    }
    sectionsBottom_ = y;
    contentHeight_ = y + usedTableFooterHeight_;
}

// Expects a valid index path and an up-to-date geometry and checks neither; rectForRowAtIndexPath
// is the checked way in. With a section top of 100, a header of 28 and a row top of 44, the row
// starts at 172.
gfx::Rect TableView::rowRect(const IndexPath& indexPath) const {
    const SectionData& data = sections_[static_cast<size_t>(indexPath.section)];
    auto r = static_cast<size_t>(indexPath.row);
    return {0, data.top + data.headerHeight + data.rowTops[r], bounds().width(),
            data.rowHeights[r]};
}

gfx::Rect TableView::headerRect(int64_t section) const {
    const SectionData& data = sections_[static_cast<size_t>(section)];
    return {0, data.top, bounds().width(), data.headerHeight};
}

gfx::Rect TableView::footerRect(int64_t section) const {
    const SectionData& data = sections_[static_cast<size_t>(section)];
    return {0, data.top + data.headerHeight + data.rowsHeight(), bounds().width(),
            data.footerHeight};
}

// Finds the sections that overlap the range. Both ends are exclusive: a section that ends exactly
// at minY or starts exactly at maxY is left out. Sections lie in order from top to bottom, so the
// first one is found by binary search and the rest by walking on.
std::vector<int64_t> TableView::sectionsInRange(double minY, double maxY) const {
    std::vector<int64_t> result;
    // The first section that ends below minY.
    auto first =
        std::partition_point(sections_.begin(), sections_.end(),
                             [&](const SectionData& d) { return d.top + d.height() <= minY; });
    for (auto it = first; it != sections_.end() && it->top < maxY; ++it)
        result.push_back(it - sections_.begin());
    return result;
}

std::vector<IndexPath> TableView::rowsInRange(double minY, double maxY) const {
    std::vector<IndexPath> result;
    for (int64_t s : sectionsInRange(minY, maxY)) {
        const SectionData& data = sections_[static_cast<size_t>(s)];
        // rowTops counts from the bottom of the section header, so the limits of the range have to
        // be shifted by this amount.
        double origin = data.top + data.headerHeight;
        if (data.rowCount == 0)
            continue;
        // The first row whose bottom lies below minY.
        auto bottom = std::upper_bound(data.rowTops.begin() + 1, data.rowTops.end(), minY - origin);
        // The search ran over the row bottoms, which start at rowTops[1], so its distance from
        // there is the row number. With tops 0, 44, 104, 148, an origin of 128 and minY 200, it
        // looks for the first bottom above 72, finds 104 and yields row 1.
        auto row = static_cast<int64_t>(bottom - (data.rowTops.begin() + 1));
        for (; row < data.rowCount; ++row) {
            if (origin + data.rowTops[static_cast<size_t>(row)] >= maxY)
                break;
            result.push_back({s, row});
        }
    }
    return result;
}

std::optional<IndexPath> TableView::rowAtY(double y) const {
    // The upper end of a range is exclusive, so a range of no length would miss a row whose top is
    // exactly y. The tiny extension lets that row in, and the test below drops anything that does
    // not contain y.
    for (const IndexPath& indexPath : rowsInRange(y, y + 1e-9)) {
        gfx::Rect r = rowRect(indexPath);
        if (y >= r.minY() && y < r.maxY())
            return indexPath;
    }
    return std::nullopt;
}

gfx::Rect TableView::rectForSection(int64_t section) {
    // The order matters here and in the three queries below: the check needs the loaded sections,
    // and the rects need the tops that updateGeometry works out. For rows not yet seen the answer
    // may rest on estimated heights and change later.
    ensureDataLoaded();
    checkSection(section, "request for the rect of");
    updateGeometry();
    const SectionData& data = sections_[static_cast<size_t>(section)];
    return {0, data.top, bounds().width(), data.height()};
}

gfx::Rect TableView::rectForHeaderInSection(int64_t section) {
    ensureDataLoaded();
    checkSection(section, "request for the header rect of");
    updateGeometry();
    return headerRect(section);
}

gfx::Rect TableView::rectForFooterInSection(int64_t section) {
    ensureDataLoaded();
    checkSection(section, "request for the footer rect of");
    updateGeometry();
    return footerRect(section);
}

gfx::Rect TableView::rectForRowAtIndexPath(const IndexPath& indexPath) {
    ensureDataLoaded();
    checkIndexPath(indexPath, "request for the rect of");
    updateGeometry();
    return rowRect(indexPath);
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(gfx::Point point) {
    ensureDataLoaded();
    updateGeometry();
    if (point.x < 0 || point.x >= bounds().width())
        return std::nullopt;
    // Gives nothing for a point in a section header or footer, in the table's own header or
    // footer, or beyond the last row.
    return rowAtY(point.y);
}

std::vector<IndexPath> TableView::indexPathsForRowsInRect(const gfx::Rect& rect) {
    ensureDataLoaded();
    updateGeometry();
    // A rect without area contains no rows, although its vertical range alone could still meet
    // some.
    if (rect.isEmpty())
        return {};
    return rowsInRange(rect.minY(), rect.maxY());
}

// Looks for the very same object among the cells now shown, so a pooled or merely measured cell
// has no index path. It does not lay out first and is therefore usable from const code such as the
// dump field provider.
std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) const {
    for (const auto& [indexPath, shown] : visibleCells_) {
        if (shown.get() == &cell)
            return indexPath;
    }
    return std::nullopt;
}

std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(const IndexPath& indexPath) {
    // Brings the tiling up to date, so that a row just scrolled into view is found. Rows off
    // screen give null; no cell is made just to answer the question.
    updateVisibleCellsNow();
    auto it = visibleCells_.find(indexPath);
    return it == visibleCells_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() {
    updateVisibleCellsNow();
    std::vector<std::shared_ptr<TableViewCell>> result;
    result.reserve(visibleCells_.size());
    for (const auto& [indexPath, cell] : visibleCells_)
        result.push_back(cell);
    return result;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() {
    updateVisibleCellsNow();
    std::vector<IndexPath> result;
    result.reserve(visibleCells_.size());
    for (const auto& [indexPath, cell] : visibleCells_)
        result.push_back(indexPath);
    return result;
}

std::shared_ptr<View> TableView::headerViewForSection(int64_t section) {
    updateVisibleCellsNow();
    auto it = visibleHeaders_.find(section);
    return it == visibleHeaders_.end() ? nullptr : it->second;
}

std::shared_ptr<View> TableView::footerViewForSection(int64_t section) {
    updateVisibleCellsNow();
    auto it = visibleFooters_.find(section);
    return it == visibleFooters_.end() ? nullptr : it->second;
}

// Called before the queries for shown cells and views. During a layout pass it does nothing, so a
// client that asks from a callback sees the maps as far as they have been filled.
void TableView::updateVisibleCellsNow() {
    if (inLayout_)
        return;
    ensureDataLoaded();
    if (needsLayout())
        layoutIfNeeded();
}

// --- Appearance ------------------------------------------------------------------------------

void TableView::setSeparatorStyle(TableViewCellSeparatorStyle style) {
    if (style == separatorStyle_)
        return;
    separatorStyle_ = style;
    // Separators are set cell by cell in placeCells, so a new layout pass is enough and no data
    // has to be reloaded.
    setNeedsLayout();
}

void TableView::setSeparatorColor(const gfx::Color& color) {
    separatorColor_ = color;
    setNeedsLayout();
}

void TableView::setSeparatorInset(const gfx::EdgeInsets& inset) {
    if (inset == separatorInset_)
        return;
    separatorInset_ = inset;
    setNeedsLayout();
}

void TableView::setTableHeaderView(std::shared_ptr<View> view) {
    if (view == tableHeaderView_)
        return;
    // The old view may have been moved to another parent in the meantime, and then it is no longer
    // the table's to remove. The footer and background setters take the same care.
    if (tableHeaderView_ && tableHeaderView_->superview().get() == this)
        tableHeaderView_->removeFromSuperview();
    tableHeaderView_ = std::move(view);
    if (tableHeaderView_)
        addSubview(tableHeaderView_);
    // The first section starts below the header view, so all tops have to be worked out again.
    geometryDirty_ = true;
    setNeedsLayout();
}

void TableView::setTableFooterView(std::shared_ptr<View> view) {
    if (view == tableFooterView_)
        return;
    if (tableFooterView_ && tableFooterView_->superview().get() == this)
        tableFooterView_->removeFromSuperview();
    tableFooterView_ = std::move(view);
    if (tableFooterView_)
        addSubview(tableFooterView_);
    geometryDirty_ = true;
    setNeedsLayout();
}

void TableView::setHidesTableHeaderViewAutomatically(bool hides) {
    if (hides == hidesHeaderAutomatically_)
        return;
    hidesHeaderAutomatically_ = hides;
    setNeedsLayout();
}

// The distance to scroll to put the table header view out of sight, or 0 if that is not possible.
// With the top offset at 0 and a header of 50, the largest offset must be at least 50; with
// shorter content the table could not stay at the hidden position.
double TableView::hideableHeaderHeight() const {
    if (!hidesHeaderAutomatically_ || !tableHeaderView_ || usedTableHeaderHeight_ <= 0)
        return 0;
    double top = minimumContentOffset().y;
    return maximumContentOffset().y >= top + usedTableHeaderHeight_ ? usedTableHeaderHeight_ : 0;
}

// Scrolls the header out of sight once in the life of the table. Until the table is in a window
// and has enough content to scroll past the header, nothing is recorded and later layout passes
// try again.
void TableView::hideHeaderOnFirstShowing() {
    if (headerHiddenOnFirstShowing_ || !window())
        return;
    double height = hideableHeaderHeight();
    if (height <= 0)
        return;
    // Set before the position is looked at, so a table that was already scrolled at this moment
    // has used up its one chance and is not moved later.
    headerHiddenOnFirstShowing_ = true;
    // Only a table resting at its top: one the user or the code moved keeps its place.
    gfx::Point offset = contentOffset();
    double top = minimumContentOffset().y;
    if (isTracking() || isDecelerating() || isScrollAnimating() || std::abs(offset.y - top) > 0.5)
        return;
    setContentOffset({offset.x, top + height});
}

gfx::Point TableView::targetContentOffsetForProposedContentOffset(gfx::Point proposed,
                                                                  gfx::Point velocity) {
    proposed = ScrollView::targetContentOffsetForProposedContentOffset(proposed, velocity);
    double height = hideableHeaderHeight();
    // How far the proposed resting place cuts into the header. A position between 0 and the full
    // height would leave it partly visible, so it snaps to the nearer end: with a height of 50, 20
    // goes back to 0 and 30 goes on to 50. Exactly half goes on to the hidden position.
    double into = proposed.y - minimumContentOffset().y;
    if (height > 0 && into > 0 && into < height)
        proposed.y += into < height / 2 ? -into : height - into;
    return proposed;
}

void TableView::setBackgroundView(std::shared_ptr<View> view) {
    if (view == backgroundView_)
        return;
    if (backgroundView_ && backgroundView_->superview().get() == this)
        backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    if (backgroundView_) {
        // Index 0 puts it beneath everything else. placeCells counts on this and inserts new cells
        // at index 1 while the view is there.
        insertSubview(backgroundView_, 0);
        backgroundView_->setFrame(bounds());
    }
    setNeedsLayout();
}

// --- Tiling ----------------------------------------------------------------------------------

gfx::Rect TableView::visibleContentRect() const {
    // The bounds move with the content offset, so they can be compared directly with the rects of
    // rows and sections.
    return bounds();
}

void TableView::layoutSubviews() {
    ScrollView::layoutSubviews();
    layoutContent();
}

void TableView::contentOffsetDidChange() {
    ScrollView::contentOffsetDidChange();
    // A drag of the list closes an open swipe. The swipe's own tracking is left out, and offset
    // changes made by code do not count because nobody is dragging then.
    if (swipedRow_ && !swipeTracking_ && isDragging())
        closeSwipe(true, false);
}

void TableView::traitCollectionDidChange(const std::optional<TraitCollection>& previous) {
    ScrollView::traitCollectionDidChange(previous);
    if (!dataLoaded_)
        return;
    // Text sizes may have changed: self-sizing rows measure again.
    for (SectionData& data : sections_) {
        // State 0 keeps the old height as an estimate until the row is next visible. That avoids
        // measuring the whole table here, even for clients whose heights were resolved at load.
        std::fill(data.rowKnown.begin(), data.rowKnown.end(), 0);
        data.headerKnown = data.footerKnown = false;
    }
    geometryDirty_ = true;
    setNeedsLayout();
}

// One pass of the tiling. Heights in the visible area are settled first, because they decide the
// content size, the scroll range and which rows are wanted; the views are placed after that. The
// data source and the delegate are called in between, and inLayout_ keeps their queries and
// reloads from starting another pass inside this one.
void TableView::layoutContent() {
    if (inLayout_)
        return;
    // Has to come before inLayout_ is set, or reloadData would just postpone itself again.
    if (reloadPending_)
        reloadData();
    inLayout_ = true;
    // Clears the flag however the function is left, including by an exception from a client's
    // callback. A flag left set would block all later layout passes.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{inLayout_};

    ensureDataLoaded();
    double width = bounds().width();
    if (measuredWidth_ != width) {
        // Heights measured at another width no longer hold.
        measuredWidth_ = width;
        for (SectionData& data : sections_) {
            std::fill(data.rowKnown.begin(), data.rowKnown.end(), 0);
            data.headerKnown = data.footerKnown = false;
        }
        geometryDirty_ = true;
    }
    // A header or footer view that changed its own height does not announce it, so the frames are
    // compared with the heights used last time.
    double headerHeight = tableHeaderView_ ? tableHeaderView_->frame().height() : 0;
    double footerHeight = tableFooterView_ ? tableFooterView_->frame().height() : 0;
    if (headerHeight != usedTableHeaderHeight_ || footerHeight != usedTableFooterHeight_)
        geometryDirty_ = true;
    updateGeometry();
    resolveVisibleHeights();
    gfx::Size size = {width, contentHeight_};
    if (contentSize() != size)
        setContentSize(size);
    // Runs after the content size is set, since whether the header can be hidden depends on the
    // scroll range, and before the cells are placed, since it may move the offset and so the
    // visible area.
    hideHeaderOnFirstShowing();
    placeCells();
    placeSupplementaries(SupplementaryKind::Header);
    placeSupplementaries(SupplementaryKind::Footer);
    placeTableHeaderAndFooter();
    layoutSwipeActions();
    if (backgroundView_)
        View::performWithoutAnimation([&] { backgroundView_->setFrame(bounds()); });
}

// Replaces estimates with real heights for all that is in view. Cells and views made on the way
// are kept in the prepared maps, where placeCells and placeSupplementaries pick them up, so a
// newly revealed row need not be made twice.
void TableView::resolveVisibleHeights() {
    double width = bounds().width();
    // Real heights change which rows are in view. With 400 points visible and estimates of 100,
    // four rows are measured; if each turns out to be 40, ten rows fit and the next round has to
    // measure the other six. The loop ends when a round changes no height, and the limit stops
    // heights that keep changing.
    for (int round = 0; round < 16; ++round) {
        updateGeometry();
        gfx::Rect visible = visibleContentRect();
        std::vector<IndexPath> rows = rowsInRange(visible.minY(), visible.maxY());
        std::vector<int64_t> sections = sectionsInRange(visible.minY(), visible.maxY());
        // The row that stays put on screen: the first one already shown at its
        // real height (rows revealed above it are measured now).
        std::optional<IndexPath> anchor;
        double anchorTop = 0;
        for (const IndexPath& indexPath : rows) {
            if (sections_[static_cast<size_t>(indexPath.section)]
                    .rowKnown[static_cast<size_t>(indexPath.row)] == 1) {
                anchor = indexPath;
                break;
            }
        }
        // No row in view has its real height yet, so the topmost one serves as the anchor.
        if (!anchor && !rows.empty())
            anchor = rows.front();
        // Taken before any height changes; the difference from the position after updateGeometry
        // tells how far the row was pushed.
        if (anchor)
            anchorTop = rowRect(*anchor).minY();
        bool changed = false;
        for (const IndexPath& indexPath : rows) {
            SectionData& data = sections_[static_cast<size_t>(indexPath.section)];
            auto r = static_cast<size_t>(indexPath.row);
            if (data.rowKnown[r] == 1)
                continue;
            // The stated height is asked for first, and a cell is made only if the answer is
            // automatic.
            double height = explicitRowHeight(indexPath);
            if (isAutomatic(height)) {
                std::shared_ptr<TableViewCell> cell;
                if (auto it = visibleCells_.find(indexPath); it != visibleCells_.end()) {
                    // Shown already (a width change): measure a fresh cell.
                    cell = makeCell(indexPath);
                    if (cell) {
                        configureCell(*cell, indexPath);
                        height = measureCell(*cell, width);
                        enqueueCell(cell);
                    }
                } else {
                    auto prepared = preparedCells_.find(indexPath);
                    cell =
                        prepared != preparedCells_.end() ? prepared->second : makeCell(indexPath);
                    height = 0;
                    if (cell) {
                        // A prepared cell left from an earlier round may be used here, so the
                        // editing, selection and highlight state is set before measuring.
                        configureCell(*cell, indexPath);
                        height = measureCell(*cell, width);
                        preparedCells_[indexPath] = cell;
                    }
                }
                // Without a cell the height could still be the negative automatic value, which
                // must not reach rowHeights.
                if (!cell)
                    height = 0;
            }
            if (height != data.rowHeights[r])
                changed = true;
            // From here on the height is final: state 1 keeps the row from being measured again
            // until a change of width or traits sets it back to 0.
            data.rowHeights[r] = height;
            data.rowKnown[r] = 1;
        }
        for (int64_t s : sections) {
            SectionData& data = sections_[static_cast<size_t>(s)];
            for (SupplementaryKind kind : {SupplementaryKind::Header, SupplementaryKind::Footer}) {
                bool header = kind == SupplementaryKind::Header;
                bool& known = header ? data.headerKnown : data.footerKnown;
                if (known)
                    continue;
                // Sections are chosen by their whole extent, so the header may be in view while
                // the footer is far below. Its height is left as an estimate until it gets near.
                gfx::Rect rect = header ? headerRect(s) : footerRect(s);
                // An estimated header of zero height still has to be looked at.
                if (!(rect.maxY() >= visible.minY() && rect.minY() <= visible.maxY()))
                    continue;
                double height = explicitSupplementaryHeight(kind, s);
                if (isAutomatic(height)) {
                    auto& prepared = header ? preparedHeaders_ : preparedFooters_;
                    auto& shown = header ? visibleHeaders_ : visibleFooters_;
                    std::shared_ptr<View> view;
                    // A shown header or footer is measured itself, unlike a shown cell. Next come
                    // a view prepared in an earlier round and then a new one, which is noted in
                    // the prepared map so that it can be placed later.
                    if (auto it = shown.find(s); it != shown.end())
                        view = it->second;
                    else if (auto p = prepared.find(s); p != prepared.end())
                        view = p->second;
                    else if ((view = makeSupplementary(kind, s)))
                        prepared[s] = view;
                    height = view ? measureSupplementary(*view, width)
                                  : defaultSupplementaryHeight(kind, s, data);
                    if (view && isTitleView(*view))
                        height = std::max(height, defaultSupplementaryHeight(kind, s, data));
                }
                double& stored = header ? data.headerHeight : data.footerHeight;
                if (height != stored)
                    changed = true;
                stored = height;
                known = true;
            }
        }
        if (!changed)
            break;
        geometryDirty_ = true;
        updateGeometry();
        // Rows above the first visible one changed: keep that row where it was
        // on screen (unless the table rests at its top).
        if (anchor && contentOffset().y > minimumContentOffset().y + 0.5) {
            // If a row above the anchor was estimated at 50 and measures 80, the anchor moves down
            // by 30 and the offset follows by 30, so the anchor stays still on screen.
            double delta = rowRect(*anchor).minY() - anchorTop;
            if (std::abs(delta) > 1e-6) {
                View::performWithoutAnimation([&] {
                    // The content size goes first so that the new offset is set against the new
                    // height and not the old one.
                    setContentSize({width, contentHeight_});
                    setContentOffset({contentOffset().x, contentOffset().y + delta});
                });
            }
        }
    }
}

// Asks the data source for a cell and returns null if there is none. Animations are off because
// the table may be tiling inside an animated update, where the client's setup of a new cell would
// otherwise be animated. The caller still has to run configureCell.
std::shared_ptr<TableViewCell> TableView::makeCell(const IndexPath& indexPath) {
    auto ds = dataSource();
    if (!ds)
        return nullptr;
    std::shared_ptr<TableViewCell> cell;
    View::performWithoutAnimation([&] { cell = ds->cellForRowAtIndexPath(*this, indexPath); });
    return cell;
}

// A view from the delegate takes precedence over a title from the data source; with neither the
// result is null and the section has just a gap. The section must already be stored in sections_,
// because its titles are read from there.
std::shared_ptr<View> TableView::makeSupplementary(SupplementaryKind kind, int64_t section) {
    std::shared_ptr<View> view;
    auto d = delegate();
    View::performWithoutAnimation([&] {
        if (d) {
            view = kind == SupplementaryKind::Header ? d->viewForHeaderInSection(*this, section)
                                                     : d->viewForFooterInSection(*this, section);
        }
    });
    if (view)
        return view;
    const SectionData& data = sections_[static_cast<size_t>(section)];
    const auto& title = kind == SupplementaryKind::Header ? data.headerTitle : data.footerTitle;
    if (!title)
        return nullptr;
    std::shared_ptr<TableViewHeaderFooterView> titleView;
    if (!titleViewPool_.empty()) {
        titleView = std::move(titleViewPool_.back());
        titleViewPool_.pop_back();
    } else {
        titleView = base::make<TableViewHeaderFooterView>(std::string(kTitleViewIdentifier));
    }
    View::performWithoutAnimation([&] {
        // The style is applied on each use, since a title view from the pool may have served as a
        // header before and be wanted as a footer now.
        titleView->applyTitleStyle(kind == SupplementaryKind::Header
                                       ? TableViewHeaderFooterView::Role::Header
                                       : TableViewHeaderFooterView::Role::Footer,
                                   style_ == TableViewStyle::Grouped);
        titleView->textLabel()->setText(*title);
    });
    return titleView;
}

// Gives a cell the state that belongs to its row and not to its content. Selection and highlight
// are taken from the table's own records, so a reused cell does not carry over those of its former
// row.
void TableView::configureCell(TableViewCell& cell, const IndexPath& indexPath) {
    cell.setTableView(base::sharedFrom(this));
    View::performWithoutAnimation([&] {
        configureEditing(cell, indexPath, false);
        cell.setSelected(selected_.count(indexPath) > 0, false);
        cell.setHighlighted(highlighted_ == indexPath, false);
    });
}

// True for the row with an open swipe and the row being reordered. When neither is set both
// optionals are empty, and an empty optional equals no index path.
bool TableView::isPinned(const IndexPath& indexPath) const {
    return indexPath == swipedRow_ || indexPath == reorderRow_;
}

gfx::Rect TableView::displayedRowRect(const IndexPath& indexPath) const {
    gfx::Rect rect = rowRect(indexPath);
    // An open swipe moves the row to the left: with a swipeOffset_ of 80 its rect starts at x =
    // -80. The change affects this rect alone, so rowRect and the range queries still see the row
    // in its place.
    if (indexPath == swipedRow_)
        rect = rect.offsetBy(-swipeOffset_, 0);
    return rect;
}

void TableView::placeCells() {
    gfx::Rect visible = visibleContentRect();
    std::vector<IndexPath> rows = rowsInRange(visible.minY(), visible.maxY());
    std::set<IndexPath> wanted(rows.begin(), rows.end());
    // A swiped or carried row keeps its cell even after it has scrolled out of the visible area,
    // because the interaction is still attached to that cell. A cell that is not shown is not made
    // just for this.
    for (const auto& pinned : {swipedRow_, reorderRow_}) {
        if (pinned && visibleCells_.count(*pinned))
            wanted.insert(*pinned);
    }

    for (auto it = visibleCells_.begin(); it != visibleCells_.end();) {
        if (wanted.count(it->first)) {
            ++it;
            continue;
        }
        // Cell and index path are copied because erasing the entry destroys both. The entry goes
        // before the delegate hears of it, so a query from didEndDisplayingCell no longer finds
        // the row.
        auto cell = it->second;
        IndexPath indexPath = it->first;
        it = visibleCells_.erase(it);
        recycleCell(cell, indexPath, true);
    }

    bool grouped = style_ == TableViewStyle::Grouped;
    bool separators = separatorStyle_ != TableViewCellSeparatorStyle::None;
    auto d = delegate();
    for (const IndexPath& indexPath : wanted) {
        std::shared_ptr<TableViewCell> cell;
        bool isNew = false;
        if (auto it = visibleCells_.find(indexPath); it != visibleCells_.end()) {
            cell = it->second;
        } else {
            // Cells from resolveVisibleHeights are already configured and measured for this row;
            // the rest are made now. A row for which the data source gives no cell is skipped and
            // tried again on the next pass.
            if (auto prepared = preparedCells_.find(indexPath); prepared != preparedCells_.end()) {
                cell = prepared->second;
                preparedCells_.erase(prepared);
            } else {
                cell = makeCell(indexPath);
                if (cell)
                    configureCell(*cell, indexPath);
            }
            if (!cell)
                continue;
            isNew = true;
        }

        const SectionData& data = sections_[static_cast<size_t>(indexPath.section)];
        bool first = indexPath.row == 0;
        bool last = indexPath.row == data.rowCount - 1;
        // In the grouped style the first row gets a line above and the last row a line below, and
        // a row that is alone in its section gets both. Plain tables start with neither. The
        // cell's sectionLocation can override this for either style.
        bool topLine = grouped && first, bottomLine = grouped && last;
        switch (cell->sectionLocation()) {
            case TableViewCellSectionLocation::Automatic:
                break;
            case TableViewCellSectionLocation::Middle:
                topLine = bottomLine = false;
                break;
            case TableViewCellSectionLocation::Top:
                topLine = true;
                bottomLine = false;
                break;
            case TableViewCellSectionLocation::Edge:
                topLine = first;
                bottomLine = last;
                break;
            case TableViewCellSectionLocation::Alone:
                topLine = bottomLine = true;
                break;
        }
        // The bottom line can run the full width where it closes the section. Between rows the
        // table's inset applies whatever the cell asks for.
        gfx::EdgeInsets inset = bottomLine && cell->drawsFullLengthBottomSeparator()
                                    ? gfx::EdgeInsets{}
                                    : separatorInset_;
        double topLeft = cell->drawsFullLengthTopSeparator() ? 0 : separatorInset_.left;
        View::performWithoutAnimation([&] {
            // A style set on the cell wins over the table's, so a single row can show or hide its
            // separator. The colour works the same way.
            bool visible = cell->separatorStyle()
                               ? *cell->separatorStyle() != TableViewCellSeparatorStyle::None
                               : separators;
            gfx::Color color = cell->separatorColor().value_or(separatorColor_);
            cell->setSeparator(visible, inset, color);
            cell->setTopSeparator(visible && topLine, color, topLeft);
        });

        gfx::Rect frame = displayedRowRect(indexPath);
        if (isNew) {
            // New cells go in at the bottom, just above the background view if there is one, so
            // that they appear beneath the headers and other views already in place.
            size_t index = backgroundView_ && backgroundView_->superview().get() == this ? 1 : 0;
            insertSubview(cell, index);
            auto arrival = arrivals_.find(indexPath);
            if (arrival != arrivals_.end() && View::isInAnimationBlock()) {
                // An update brings the row in: from where it was, or as asked.
                gfx::Rect start = frame;
                double alpha = 1;
                // A known starting rect means that the row existed before and slides from there at
                // full opacity. Otherwise the requested row animation chooses the start: left and
                // right come in from one table width away, top and bottom from one row height away
                // while fading in.
                if (arrival->second.from) {
                    start = *arrival->second.from;
                } else {
                    switch (arrival->second.animation) {
                        case TableViewRowAnimation::Right:
                            start = frame.offsetBy(frame.width(), 0);
                            break;
                        case TableViewRowAnimation::Left:
                            start = frame.offsetBy(-frame.width(), 0);
                            break;
                        case TableViewRowAnimation::Top:
                            start = frame.offsetBy(0, -frame.height());
                            alpha = 0;
                            break;
                        case TableViewRowAnimation::Bottom:
                            start = frame.offsetBy(0, frame.height());
                            alpha = 0;
                            break;
                        case TableViewRowAnimation::None:
                            break;
                        default:
                            // The remaining animations have no direction here: the row fades in at
                            // its final place.
                            alpha = 0;
                            break;
                    }
                }
                // The starting state is set and laid out without animation. The setters that
                // follow run in the caller's animation block, so the change from this state to the
                // final frame is what gets animated.
                View::performWithoutAnimation([&] {
                    cell->setFrame(start);
                    cell->setAlpha(alpha);
                    cell->layoutIfNeeded();
                });
                // The frame of the row being reordered follows the drag, so tiling must not pull
                // it back to its slot. The same holds for the cells already shown further down.
                if (indexPath != reorderRow_)
                    cell->setFrame(frame);
                cell->setAlpha(1);
            } else {
                View::performWithoutAnimation([&] {
                    cell->setFrame(frame);
                    cell->setAlpha(1);
                });
            }
            // Entered before the delegate is called, so that indexPathForCell already works inside
            // willDisplayCell.
            visibleCells_[indexPath] = cell;
            if (d)
                d->willDisplayCell(*this, *cell, indexPath);
        } else if (indexPath != reorderRow_) {
            // Not wrapped in performWithoutAnimation, so rows that stay on screen slide to their
            // new places when the layout runs inside an animated update.
            cell->setFrame(frame);
        }
    }

    // These cells were measured, but their rows ended up outside the visible area once the heights
    // were settled. They were not displayed, so the delegate is not told.
    for (auto& [indexPath, cell] : preparedCells_)
        enqueueCell(cell);
    preparedCells_.clear();
    if (reorderCell_)
        bringSubviewToFront(reorderCell_);
}

// Places the headers or the footers of the sections in view, in the same steps as placeCells: work
// out what is wanted, recycle the rest, then move or add. The delegate gets no display callbacks
// for these views.
void TableView::placeSupplementaries(SupplementaryKind kind) {
    bool header = kind == SupplementaryKind::Header;
    auto& shown = header ? visibleHeaders_ : visibleFooters_;
    auto& prepared = header ? preparedHeaders_ : preparedFooters_;
    auto& arrivals = header ? headerArrivals_ : footerArrivals_;
    gfx::Rect visible = visibleContentRect();
    bool floats = header && style_ == TableViewStyle::Plain;
    // The top edge of the area not covered by insets. A header that floats rests here and not at
    // the top of the bounds.
    double floatTop = contentOffset().y + adjustedContentInset().top;

    std::map<int64_t, gfx::Rect> wanted;
    for (int64_t s : sectionsInRange(visible.minY(), visible.maxY())) {
        const SectionData& data = sections_[static_cast<size_t>(s)];
        gfx::Rect rect = header ? headerRect(s) : footerRect(s);
        // No view is made for a header or footer without height, so an untitled plain section
        // costs nothing here.
        if (rect.height() <= 0)
            continue;
        if (floats) {
            // Plain headers stay at the top while their rows pass under them.
            double limit = data.top + data.headerHeight + data.rowsHeight() - rect.height();
            // For a section at 100 with a header of 28 and rows of 148, the limit is 100 + 28 +
            // 148 - 28 = 248. With floatTop at 50 the header stays at 100, at 200 it floats at
            // 200, and at 260 it stops at 248 and is pushed out by the end of its rows.
            double y = std::max(rect.minY(), std::min(floatTop, limit));
            rect.origin.y = y;
        }
        // The section overlaps the visible area, but this rect need not: the header of a long
        // grouped section is gone while its rows are still passing.
        if (rect.maxY() <= visible.minY() || rect.minY() >= visible.maxY())
            continue;
        wanted[s] = rect;
    }

    for (auto it = shown.begin(); it != shown.end();) {
        if (wanted.count(it->first)) {
            ++it;
            continue;
        }
        // The view is recycled while the entry still holds it; erasing first would destroy the
        // pointer that is passed by reference.
        recycleSupplementary(it->second);
        it = shown.erase(it);
    }
    for (const auto& entry : wanted) {
        // Not a structured binding: the lambdas below capture the frame.
        const auto& section = entry.first;
        const auto& rect = entry.second;
        auto it = shown.find(section);
        if (it != shown.end()) {
            it->second->setFrame(rect);
            // Keeps headers and footers above the cells, which matters most for a floating header
            // with rows passing under it.
            bringSubviewToFront(it->second);
            continue;
        }
        std::shared_ptr<View> view;
        if (auto p = prepared.find(section); p != prepared.end()) {
            view = p->second;
            prepared.erase(p);
        } else {
            view = makeSupplementary(kind, section);
        }
        if (!view)
            continue;
        addSubview(view);
        auto arrival = arrivals.find(section);
        // During an animated update a new view slides from its former rect if it has one and
        // otherwise fades in at its place. Outside an animation block it is simply put there.
        if (arrival != arrivals.end() && View::isInAnimationBlock()) {
            View::performWithoutAnimation([&] {
                view->setFrame(arrival->second.from.value_or(rect));
                view->setAlpha(arrival->second.from ? 1 : 0);
                view->layoutIfNeeded();
            });
            view->setFrame(rect);
            view->setAlpha(1);
        } else {
            View::performWithoutAnimation([&] { view->setFrame(rect); });
        }
        shown[section] = view;
    }
    // Left over from measuring: views whose sections dropped out of sight once the real heights
    // were known. They return to their pools for the next section that needs one.
    for (auto& [section, view] : prepared)
        recycleSupplementary(view);
    prepared.clear();
}

// The table decides the position and the width of these two views, but their height remains their
// own. layoutContent reads that height on the next pass, so a view can grow by changing its frame.
// The footer starts where the last section ends.
void TableView::placeTableHeaderAndFooter() {
    double width = bounds().width();
    if (tableHeaderView_) {
        gfx::Rect f = tableHeaderView_->frame();
        tableHeaderView_->setFrame({0, 0, width, f.height()});
    }
    if (tableFooterView_) {
        gfx::Rect f = tableFooterView_->frame();
        tableFooterView_->setFrame({0, sectionsBottom_, width, f.height()});
    }
}

}  // namespace ui
