/*
 * Shows the elements a layout places inside the visible bounds, and handles reuse, selection,
 * touches and scrolling to items. A pass through tile reads the data source's counts if they are
 * stale, prepares the layout, then compares the wanted elements with displayed_, recycling views
 * that left and making views that appeared. Recycled views wait in pool_ until they are dequeued.
 * Selection and highlight are kept by index path, apart from the cells, and are put on a cell when
 * it is made. Invalidations and scrolling lead back to tile, with flags that stop it from running
 * inside itself.
 */
#include "ui/lists/CollectionView.h"

#include <algorithm>
#include <limits>

#include <nlohmann/json.hpp>

#include "base/Assert.h"
#include "base/Logger.h"
#include "base/SelfReference.h"
#include "gfx/Color.h"
#include "ui/lists/CollectionViewTransitionLayout.h"
#include "ui/views/DumpFields.h"
#include "ui/views/Touch.h"

namespace ui {

namespace {

base::Logger& logger() {
    static base::Logger log("ui", "CollectionView");
    return log;
}

// Counts instead of setting a flag, so nested scopes add up and the counter returns to its old
// value on every way out of the scope.
struct Guard {
    int& counter;
    explicit Guard(int& c) : counter(c) { ++counter; }
    ~Guard() { --counter; }
};

// Restores the value it found rather than false, so an inner guard on the same flag does not end
// the outer one early.
struct FlagGuard {
    bool& flag;
    bool old;
    explicit FlagGuard(bool& f) : flag(f), old(f) { flag = true; }
    ~FlagGuard() { flag = old; }
};

}  // namespace

// An element without a kind gets the empty string. The lookups for cells in displayed_ and pool_
// pass "" as the kind to match this.
CollectionView::ElementKey CollectionView::ElementKey::of(const CollectionViewLayoutAttributes& a) {
    return {a.representedElementCategory(), a.representedElementKind().value_or(""), a.indexPath()};
}

CollectionView::CollectionView(const gfx::Rect& frame, std::shared_ptr<CollectionViewLayout> layout)
    : ScrollView(frame), layout_(std::move(layout)) {
    commonInit();
}

CollectionView::CollectionView(std::shared_ptr<CollectionViewLayout> layout)
    : layout_(std::move(layout)) {
    commonInit();
}

CollectionView::~CollectionView() {
    // Others may still own these views after the collection view is gone, so their back references
    // are cleared here.
    for (auto& [key, view] : displayed_)
        view->setCollectionView({});
}

void CollectionView::commonInit() {
    BASE_ASSERT(layout_ != nullptr);
    setBackgroundColor(gfx::Color::systemBackground());
    ensureDumpFieldProvider();
}

// The layout is attached here and not in commonInit because attachLayout needs a shared pointer to
// this object, which does not exist yet while a constructor runs.
void CollectionView::didCreate() {
    ScrollView::didCreate();
    attachLayout(layout_);
}

void CollectionView::ensureDumpFieldProvider() {
    // The provider is registered once for the whole process, not per collection view. It captures
    // nothing and finds the collection view through the cell it is given.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    registerDumpFieldProvider([](const View& view, nlohmann::json& node) {
        auto cell = dynamic_cast<const CollectionViewCell*>(&view);
        if (!cell)
            return;
        auto collection = cell->collectionView();
        // A cell that is not a direct subview of its collection view gets no index path in the
        // dump.
        if (!collection || cell->superview() != collection)
            return;
        if (auto indexPath = collection->indexPathForCell(*cell))
            node["indexPath"] = {indexPath->section, indexPath->item()};
    });
}

void CollectionView::attachLayout(const std::shared_ptr<CollectionViewLayout>& layout) {
    if (!layout)
        return;
    layout->setCollectionView(base::sharedFrom(this));
    layout->setNeedsPrepare();
}

void CollectionView::detachLayout(const std::shared_ptr<CollectionViewLayout>& layout) {
    // A layout that has since been attached to another collection view keeps that one; only a link
    // back to this view is cut.
    if (layout && layout->collectionView().get() == this)
        layout->setCollectionView({});
}

void CollectionView::setDataSource(std::weak_ptr<CollectionViewDataSource> dataSource) {
    dataSource_ = std::move(dataSource);
    reloadData();
}

void CollectionView::setDelegate(std::weak_ptr<CollectionViewDelegate> delegate) {
    // The base class gets a copy first, because the next line moves the pointer away.
    ScrollView::setDelegate(delegate);
    delegate_ = std::move(delegate);
    // A flow layout's sizes come from the delegate.
    layout_->invalidateLayout();
}

void CollectionView::setBackgroundView(std::shared_ptr<View> view) {
    if (view == backgroundView_)
        return;
    // The old background is removed only if it is still a subview here; it may have been given
    // another parent in the meantime.
    if (backgroundView_ && backgroundView_->superview().get() == this)
        backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    if (backgroundView_) {
        backgroundView_->setFrame(bounds());
        // Index 0 puts the background below the element views, which are added on top of it.
        insertSubview(backgroundView_, 0);
    }
}

// --- Registration and reuse --------------------------------------------------------------

void CollectionView::registerCellClass(const std::string& identifier, CellFactory factory) {
    // An empty factory withdraws the registration. Views already in the pool can still be
    // dequeued, since the pool is searched before the factories.
    if (factory)
        cellFactories_[identifier] = std::move(factory);
    else
        cellFactories_.erase(identifier);
}

void CollectionView::registerSupplementaryViewClass(const std::string& kind,
                                                    const std::string& identifier,
                                                    ReusableViewFactory factory) {
    if (factory)
        supplementaryFactories_[{kind, identifier}] = std::move(factory);
    else
        supplementaryFactories_.erase({kind, identifier});
}

std::shared_ptr<CollectionReusableView> CollectionView::dequeue(const ReuseKey& key) {
    auto it = pool_.find(key);
    if (it == pool_.end() || it->second.empty())
        return nullptr;
    // Takes the view recycled last. prepareForReuse runs before the view is handed to the data
    // source, so leftovers of the previous element can be cleared before new content is set.
    auto view = std::move(it->second.back());
    it->second.pop_back();
    view->prepareForReuse();
    return view;
}

std::shared_ptr<CollectionViewCell> CollectionView::dequeueReusableCellWithReuseIdentifier(
    const std::string& identifier,
    const IndexPath& indexPath) {
    (void)indexPath;
    if (auto view = dequeue({CollectionElementCategory::Cell, "", identifier}))
        return std::static_pointer_cast<CollectionViewCell>(view);
    auto it = cellFactories_.find(identifier);
    if (it == cellFactories_.end()) {
        BASE_FAIL("could not dequeue a cell with identifier \"" + identifier +
                  "\": no cell class is registered for it");
    }
    auto cell = it->second();
    BASE_ASSERT(cell != nullptr);
    // The identifier is set on the new cell so that enqueue can later file it under the key this
    // method searches with.
    cell->setReuseIdentifier(identifier);
    return cell;
}

std::shared_ptr<CollectionReusableView> CollectionView::dequeueReusableSupplementaryViewOfKind(
    const std::string& kind,
    const std::string& identifier,
    const IndexPath& indexPath) {
    (void)indexPath;
    if (auto view = dequeue({CollectionElementCategory::SupplementaryView, kind, identifier}))
        return view;
    auto it = supplementaryFactories_.find({kind, identifier});
    if (it == supplementaryFactories_.end()) {
        BASE_FAIL("could not dequeue a supplementary view of kind \"" + kind +
                  "\" with identifier \"" + identifier + "\": no class is registered for it");
    }
    auto view = it->second();
    BASE_ASSERT(view != nullptr);
    view->setReuseIdentifier(identifier);
    return view;
}

void CollectionView::enqueue(const std::shared_ptr<CollectionReusableView>& view) {
    const auto& attributes = view->layoutAttributes();
    // Without an identifier or attributes there is no key to file the view under, so it is dropped
    // instead of pooled. The attributes are still those of the element it last showed, as
    // recycling does not clear them.
    if (!view->reuseIdentifier() || !attributes)
        return;
    ReuseKey key{attributes->representedElementCategory(),
                 attributes->representedElementKind().value_or(""), *view->reuseIdentifier()};
    pool_[key].push_back(view);
}

// --- Data -------------------------------------------------------------------------------

int64_t CollectionView::dataSourceSections() {
    auto ds = dataSource();
    // No data source, or a negative answer, counts as zero, so the cast to size_t in ensureCounts
    // gets no negative number.
    return ds ? std::max<int64_t>(0, ds->numberOfSectionsInCollectionView(*this)) : 0;
}

int64_t CollectionView::dataSourceItems(int64_t section) {
    auto ds = dataSource();
    return ds ? std::max<int64_t>(0, ds->numberOfItemsInSection(*this, section)) : 0;
}

void CollectionView::ensureCounts() {
    if (countsValid_)
        return;
    // Set before the data source is asked, so a data source that asks for the counts from within
    // its own answer gets those gathered so far instead of starting an endless recursion.
    countsValid_ = true;
    counts_.clear();
    int64_t sections = dataSourceSections();
    counts_.reserve(static_cast<size_t>(sections));
    for (int64_t s = 0; s < sections; ++s)
        counts_.push_back(dataSourceItems(s));
}

int64_t CollectionView::numberOfSections() {
    ensureCounts();
    return static_cast<int64_t>(counts_.size());
}

int64_t CollectionView::numberOfItemsInSection(int64_t section) {
    ensureCounts();
    if (section < 0 || section >= static_cast<int64_t>(counts_.size())) {
        BASE_FAIL("section " + std::to_string(section) +
                  " is out of range: the collection view has " + std::to_string(counts_.size()) +
                  " sections");
    }
    return counts_[static_cast<size_t>(section)];
}

// `what` is the verb of the failure message, as in "attempt to select item". The section is tested
// first because the item limit is read from counts_ with it.
void CollectionView::checkIndexPath(const IndexPath& indexPath, const char* what) {
    ensureCounts();
    int64_t sections = static_cast<int64_t>(counts_.size());
    if (indexPath.section < 0 || indexPath.section >= sections) {
        BASE_FAIL(std::string("attempt to ") + what + " item " + indexPath.description() +
                  " in section " + std::to_string(indexPath.section) + ", but there are only " +
                  std::to_string(sections) + " sections");
    }
    int64_t items = counts_[static_cast<size_t>(indexPath.section)];
    if (indexPath.item() < 0 || indexPath.item() >= items) {
        BASE_FAIL(std::string("attempt to ") + what + " item " + indexPath.description() +
                  ", but section " + std::to_string(indexPath.section) + " has only " +
                  std::to_string(items) + " items");
    }
}

void CollectionView::reloadData() {
    // The counts are only marked stale here and are read again on the next demand. Selection,
    // highlight, running touch and movement are dropped because their index paths refer to the old
    // data; the delegate is not told of the lost selection.
    countsValid_ = false;
    selected_.clear();
    highlighted_.reset();
    touchedItem_.reset();
    movement_.reset();
    // Both calls return views to the pool before the next tiling, so the data source can dequeue
    // them for the new content.
    finishDepartures();
    recycleAllDisplayed();
    auto context = layout_->makeInvalidationContext();
    context->setInvalidateEverything(true);
    context->setInvalidateDataSourceCounts(true);
    layout_->invalidateLayoutWithContext(*context);
    setNeedsLayout();
}

void CollectionView::recycleAllDisplayed() {
    // The map is emptied before the views are recycled, because recycle calls the delegate, which
    // may ask what is visible. It then finds nothing displayed rather than a half-cleared map. The
    // clear after the move is needed since a moved-from container has no promised content.
    auto displayed = std::move(displayed_);
    displayed_.clear();
    for (auto& [key, view] : displayed)
        recycle(key, view);
}

void CollectionView::finishDepartures() {
    // Taken out of the member first, for the same reason as in recycleAllDisplayed: recycle calls
    // out to the delegate.
    auto departures = std::move(departures_);
    departures_.clear();
    for (auto& departure : departures)
        recycle(departure.key, departure.view);
}

// --- Tiling -----------------------------------------------------------------------------

void CollectionView::prepareLayoutForQueries() {
    // The counts come first because a layout may ask for them while it prepares. The content size
    // is read last, when the layout is up to date, and is set only if it changed.
    ensureCounts();
    layout_->prepareIfNeeded();
    gfx::Size size = layout_->collectionViewContentSize();
    if (!(size == contentSize()))
        setContentSize(size);
}

void CollectionView::checkBoundsChange() {
    gfx::Rect now = bounds();
    if (now == lastBounds_)
        return;
    // The first bounds seen are just recorded: there is no earlier value to have changed from, so
    // the layout is not asked whether to invalidate.
    bool first = lastBounds_.isNull();
    lastBounds_ = now;
    if (first)
        return;
    if (layout_->shouldInvalidateLayoutForBoundsChange(now)) {
        auto context = layout_->invalidationContextForBoundsChange(now);
        layout_->invalidateLayoutWithContext(*context);
    }
}

void CollectionView::layoutSubviews() {
    ScrollView::layoutSubviews();
    // Keeps contentOffsetDidChange from starting a tile of its own while this pass is tiling.
    FlagGuard guard(inLayout_);
    tile();
}

void CollectionView::contentOffsetDidChange() {
    // Scrolling outside a layout pass tiles at once, so elements coming into view appear without
    // waiting for the next pass.
    if (!inLayout_)
        tile();
}

gfx::Point CollectionView::targetContentOffsetForProposedContentOffset(gfx::Point proposed,
                                                                       gfx::Point velocity) {
    return layout_->targetContentOffsetForProposedContentOffset(proposed, velocity);
}

void CollectionView::tile() {
    // Two separate reasons to stay out: suppressTiling_ is held by code that changes the offset in
    // mid-update, and tiling_ means a pass is already running further up the stack.
    if (suppressTiling_ > 0 || tiling_)
        return;
    FlagGuard guard(tiling_);
    // Has to precede the rounds, as it may invalidate the layout that prepareLayoutForQueries then
    // prepares.
    checkBoundsChange();
    // Cells that size themselves move the others: a few rounds settle it.
    for (int round = 0; round < 4; ++round) {
        // Each round prepares, reconciles, and asks the views just created for their preferred
        // size. An accepted size invalidates the layout and leads to another round, which may
        // bring in or push out elements. A round that creates nothing ends the loop, and the limit
        // stops sizes that keep changing from looping forever.
        prepareLayoutForQueries();
        auto created = reconcile(layout_->layoutAttributesForElementsInRect(bounds()));
        if (!applyPreferredAttributes(created))
            break;
    }
    // The origin of bounds() moves with the scroll offset, so setting the frame on each pass keeps
    // the background still while the content scrolls.
    if (backgroundView_)
        backgroundView_->setFrame(bounds());
}

std::map<CollectionView::ElementKey, CollectionViewLayoutAttributesPtr>
CollectionView::wantedElements(
    const std::vector<CollectionViewLayoutAttributesPtr>& targets) const {
    std::map<ElementKey, CollectionViewLayoutAttributesPtr> wanted;
    for (const auto& attributes : targets) {
        if (!attributes)
            continue;
        // emplace keeps the first attributes for a key, so an element the layout lists twice is
        // shown once.
        wanted.emplace(ElementKey::of(*attributes), adjustedForMovement(attributes));
    }
    return wanted;
}

CollectionViewLayoutAttributesPtr CollectionView::adjustedForMovement(
    const CollectionViewLayoutAttributesPtr& attributes) const {
    // The item being moved follows the finger, above everything.
    if (!movement_ || !movement_->position ||
        attributes->representedElementCategory() != CollectionElementCategory::Cell ||
        attributes->indexPath() != movement_->current) {
        return attributes;
    }
    // Works on a copy so that the layout's own attributes keep the place the item would have
    // without the finger. Without a position the item stays where the layout puts it.
    auto moved = attributes->copy();
    moved->setCenter(*movement_->position);
    moved->setZIndex(std::numeric_limits<int32_t>::max());
    return moved;
}

std::vector<std::shared_ptr<CollectionReusableView>> CollectionView::reconcile(
    const std::vector<CollectionViewLayoutAttributesPtr>& targets) {
    auto wanted = wantedElements(targets);
    // Views that left go first, so they are already in the pool when makeView asks the data source
    // for new ones further down.
    for (auto it = displayed_.begin(); it != displayed_.end();) {
        if (wanted.count(it->first)) {
            ++it;
            continue;
        }
        ElementKey key = it->first;
        // The view is taken out and its entry erased before recycle, so the delegate is called
        // when displayed_ no longer lists it.
        auto view = std::move(it->second);
        it = displayed_.erase(it);
        recycle(key, view);
    }
    std::vector<std::shared_ptr<CollectionReusableView>> created;
    bool reorder = false;
    for (const auto& [key, attributes] : wanted) {
        auto it = displayed_.find(key);
        if (it != displayed_.end()) {
            auto& view = it->second;
            const auto& old = view->layoutAttributes();
            if (!old || !old->isEqual(*attributes)) {
                // The z-index has to be compared before setLayoutAttributes, because `old` refers
                // to the view's own member, which that call overwrites.
                if (!old || old->zIndex() != attributes->zIndex())
                    reorder = true;
                view->setLayoutAttributes(attributes);
            }
            continue;
        }
        auto view = makeView(key, attributes);
        // A view that could not be made is left out of displayed_, so the next pass tries again.
        if (!view)
            continue;
        displayed_[key] = view;
        created.push_back(view);
        reorder = true;
    }
    // Sorting is needed only after a new view or a changed z-index; plain scrolling over the same
    // elements skips it.
    if (reorder)
        orderElementViews();
    return created;
}

bool CollectionView::applyPreferredAttributes(
    const std::vector<std::shared_ptr<CollectionReusableView>>& views) {
    bool invalidated = false;
    for (const auto& view : views) {
        // Held by value, as the view's own pointer may be replaced while it is asked for its size.
        // The check below passes over views that were recycled since they were created.
        auto original = view->layoutAttributes();
        if (!original || view->collectionView().get() != this)
            continue;
        CollectionViewLayoutAttributesPtr preferred;
        // Measuring may change the view, and those changes should not animate even when the tiling
        // runs inside an animation block.
        View::performWithoutAnimation(
            [&] { preferred = view->preferredLayoutAttributesFittingAttributes(original); });
        if (!preferred || preferred == original || preferred->isEqual(*original))
            continue;
        // The layout has the last word: if it declines, the view keeps the size it was given.
        if (!layout_->shouldInvalidateLayoutForPreferredLayoutAttributes(*preferred, *original))
            continue;
        auto context =
            layout_->invalidationContextForPreferredLayoutAttributes(*preferred, *original);
        layout_->invalidateLayoutWithContext(*context);
        invalidated = true;
    }
    return invalidated;
}

std::shared_ptr<CollectionReusableView> CollectionView::makeView(
    const ElementKey& key,
    const CollectionViewLayoutAttributesPtr& attributes) {
    std::shared_ptr<CollectionReusableView> view;
    auto ds = dataSource();
    switch (key.category) {
        case CollectionElementCategory::Cell: {
            if (!ds)
                return nullptr;
            IndexPath dataPath = key.indexPath;
            // During a movement the place on screen and the place in the data can differ. The data
            // source is asked with the mapped path, while selection state, attributes and delegate
            // calls below keep using the path on screen.
            if (movement_)
                dataPath = dataIndexPathDuringMovement(key.indexPath);
            view = ds->cellForItemAtIndexPath(*this, dataPath);
            break;
        }
        case CollectionElementCategory::SupplementaryView:
            if (!ds)
                return nullptr;
            view = ds->viewForSupplementaryElementOfKind(*this, key.kind, key.indexPath);
            break;
        case CollectionElementCategory::DecorationView: {
            // The kind doubles as the reuse identifier, matching setReuseIdentifier below, so that
            // enqueue and this lookup build the same key.
            view = dequeue({key.category, key.kind, key.kind});
            if (!view) {
                auto factory = decorationFactory(key.kind);
                if (!factory) {
                    // A missing registration is logged and the element left out, unlike an unknown
                    // cell identifier, which fails.
                    logger().error("no decoration view is registered for the kind " + key.kind);
                    return nullptr;
                }
                view = factory();
                if (!view)
                    return nullptr;
                view->setReuseIdentifier(key.kind);
            }
            break;
        }
    }
    if (!view)
        return nullptr;
    view->setCollectionView(base::sharedFrom(this));
    // A reused view still has the geometry of its last element. Without this, a view made inside
    // an animation block would fly in from there.
    View::performWithoutAnimation([&] {
        view->removeAllAnimations();
        // State and attributes are set before willDisplay, so the delegate sees the cell as it
        // will appear and can still adjust it before it joins the view tree.
        if (key.category == CollectionElementCategory::Cell)
            applyCellState(key.indexPath, *view);
        view->setLayoutAttributes(attributes);
        willDisplay(key, *view);
        addSubview(view);
    });
    return view;
}

CollectionView::ReusableViewFactory CollectionView::decorationFactory(
    const std::string& kind) const {
    if (auto factory = layout_->decorationViewFactory(kind))
        return factory;
    // A transition layout may have no factory of its own for a kind, so the layout being left is
    // asked next and then the one being entered.
    if (auto transition = std::dynamic_pointer_cast<CollectionViewTransitionLayout>(layout_)) {
        if (auto factory = transition->currentLayout()->decorationViewFactory(kind))
            return factory;
        return transition->nextLayout()->decorationViewFactory(kind);
    }
    return nullptr;
}

void CollectionView::willDisplay(const ElementKey& key, CollectionReusableView& view) {
    auto d = delegate();
    if (!d)
        return;
    if (key.category == CollectionElementCategory::Cell) {
        if (auto cell = dynamic_cast<CollectionViewCell*>(&view))
            d->willDisplayCell(*this, *cell, key.indexPath);
    } else if (key.category == CollectionElementCategory::SupplementaryView) {
        // Decoration views are not reported: they belong to the layout, and neither this method
        // nor didEndDisplaying has a branch for them.
        d->willDisplaySupplementaryView(*this, view, key.kind, key.indexPath);
    }
}

void CollectionView::didEndDisplaying(const ElementKey& key, CollectionReusableView& view) {
    auto d = delegate();
    if (!d)
        return;
    if (key.category == CollectionElementCategory::Cell) {
        if (auto cell = dynamic_cast<CollectionViewCell*>(&view))
            d->didEndDisplayingCell(*this, *cell, key.indexPath);
    } else if (key.category == CollectionElementCategory::SupplementaryView) {
        d->didEndDisplayingSupplementaryView(*this, view, key.kind, key.indexPath);
    }
}

void CollectionView::orderElementViews() {
    // Remembers which subview positions the element views occupy. Sorting only permutes the views
    // among these positions, so the background and other subviews keep theirs.
    std::vector<size_t> slots;
    std::vector<std::shared_ptr<View>> views;
    const auto& subs = subviews();
    for (size_t i = 0; i < subs.size(); ++i) {
        auto element = dynamic_cast<CollectionReusableView*>(subs[i].get());
        if (element && element->layoutAttributes() && element->collectionView().get() == this) {
            slots.push_back(i);
            views.push_back(subs[i]);
        }
    }
    auto zIndex = [](const std::shared_ptr<View>& v) {
        return static_cast<CollectionReusableView&>(*v).layoutAttributes()->zIndex();
    };
    auto lower = [&](const std::shared_ptr<View>& a, const std::shared_ptr<View>& b) {
        return zIndex(a) < zIndex(b);
    };
    // Usually nothing has to move, and leaving here avoids touching the view tree.
    if (std::is_sorted(views.begin(), views.end(), lower))
        return;
    // Stable, so views of equal z-index keep their present order. With z-indexes 0, 2, 1 at
    // positions 1, 3, 4, the view with 1 goes to position 3 and the one with 2 to position 4.
    std::stable_sort(views.begin(), views.end(), lower);
    for (size_t k = 0; k < views.size(); ++k) {
        // subviews() is read afresh at each step because an earlier insertion has shifted the
        // views behind it.
        if (subviews()[slots[k]] != views[k])
            insertSubview(views[k], slots[k]);
    }
}

void CollectionView::recycle(const ElementKey& key,
                             const std::shared_ptr<CollectionReusableView>& view) {
    // The delegate is told first, while the view still has its parent and its collection view.
    didEndDisplaying(key, *view);
    view->removeAllAnimations();
    // The view may have been given another parent in the meantime, and then it is left there.
    if (view->superview().get() == this)
        view->removeFromSuperview();
    view->setCollectionView({});
    enqueue(view);
}

// --- Selection and highlight ----------------------------------------------------------

void CollectionView::applyCellState(const IndexPath& indexPath, CollectionReusableView& view) {
    auto cell = dynamic_cast<CollectionViewCell*>(&view);
    if (!cell)
        return;
    // Reused cells still carry the state of their last item, so both flags are set either way. An
    // empty highlighted_ compares unequal to any path.
    cell->setSelected(selected_.count(indexPath) > 0);
    cell->setHighlighted(highlighted_ == indexPath);
}

std::shared_ptr<CollectionViewCell> CollectionView::cellAt(const IndexPath& indexPath) const {
    auto it = displayed_.find({CollectionElementCategory::Cell, "", indexPath});
    if (it == displayed_.end())
        return nullptr;
    return std::dynamic_pointer_cast<CollectionViewCell>(it->second);
}

void CollectionView::setItemSelected(const IndexPath& indexPath, bool selected) {
    // selected_ is the record and the cell only mirrors it. An item off screen has no cell here
    // and gets its state from applyCellState when it is shown.
    if (selected)
        selected_.insert(indexPath);
    else
        selected_.erase(indexPath);
    if (auto cell = cellAt(indexPath))
        cell->setSelected(selected);
}

void CollectionView::setHighlightedItem(const std::optional<IndexPath>& indexPath) {
    if (highlighted_ == indexPath)
        return;
    // At most one item is highlighted, so the old cell is cleared before highlighted_ changes.
    if (highlighted_) {
        if (auto cell = cellAt(*highlighted_))
            cell->setHighlighted(false);
    }
    highlighted_ = indexPath;
    if (highlighted_) {
        if (auto cell = cellAt(*highlighted_))
            cell->setHighlighted(true);
    }
}

void CollectionView::setAllowsMultipleSelection(bool allows) {
    allowsMultipleSelection_ = allows;
    if (!allows && selected_.size() > 1) {
        // Of several selected items the last in index path order stays: from {0,1}, {0,4} and
        // {2,0} it is {2,0}, whichever was selected last.
        IndexPath keep = *selected_.rbegin();
        // Loops over a copy, since setItemSelected erases from selected_ and would invalidate the
        // iterator.
        for (auto path : std::vector<IndexPath>(selected_.begin(), selected_.end())) {
            if (path != keep)
                setItemSelected(path, false);
        }
    }
}

std::vector<IndexPath> CollectionView::indexPathsForSelectedItems() const {
    return {selected_.begin(), selected_.end()};
}

void CollectionView::selectItemAtIndexPath(const std::optional<IndexPath>& indexPath,
                                           bool animated,
                                           CollectionViewScrollPosition scrollPosition) {
    // No path means clear the selection. Selecting from code does not call the delegate, here or
    // below; the touch handling does that itself.
    if (!indexPath) {
        for (auto path : std::vector<IndexPath>(selected_.begin(), selected_.end()))
            setItemSelected(path, false);
        return;
    }
    checkIndexPath(*indexPath, "select");
    if (!allowsMultipleSelection_) {
        for (auto path : std::vector<IndexPath>(selected_.begin(), selected_.end())) {
            if (path != *indexPath)
                setItemSelected(path, false);
        }
    }
    setItemSelected(*indexPath, true);
    if (scrollPosition != CollectionViewScrollPositionNone)
        scrollToItemAtIndexPath(*indexPath, scrollPosition, animated);
}

void CollectionView::deselectItemAtIndexPath(const IndexPath& indexPath, bool animated) {
    (void)animated;
    checkIndexPath(indexPath, "deselect");
    setItemSelected(indexPath, false);
}

std::optional<IndexPath> CollectionView::itemForTouchedView(
    const std::shared_ptr<View>& view) const {
    // Climbs to the ancestor that is a direct subview here, so a touch deep inside a cell finds
    // the cell. A header, the background or the collection view itself gives no item.
    for (auto v = view; v; v = v->superview()) {
        if (v->superview().get() != this)
            continue;
        auto cell = std::dynamic_pointer_cast<CollectionViewCell>(v);
        if (!cell)
            return std::nullopt;
        return indexPathForCell(*cell);
    }
    return std::nullopt;
}

void CollectionView::touchesBegan(const TouchSet& touches, const Event& event) {
    (void)event;
    // One finger at a time: a second touch during a running one is ignored, and so are touches
    // while an item is being moved.
    if (touches.size() != 1 || touchedItem_ || !allowsSelection_ || movement_)
        return;
    auto item = itemForTouchedView(touches.front()->view());
    if (!item)
        return;
    auto d = delegate();
    // Refusing the highlight also rules out selection, because touchedItem_ stays empty and
    // touchesEnded returns at once.
    if (d && !d->shouldHighlightItemAtIndexPath(*this, *item))
        return;
    touchedItem_ = item;
    setHighlightedItem(item);
    if (d)
        d->didHighlightItemAtIndexPath(*this, *item);
}

// Moving the finger changes nothing here; the highlight stays and touchesEnded decides by where
// the finger is lifted.
void CollectionView::touchesMoved(const TouchSet& touches, const Event& event) {
    (void)touches;
    (void)event;
}

void CollectionView::touchesEnded(const TouchSet& touches, const Event& event) {
    (void)event;
    if (!touchedItem_)
        return;
    // Copied and cleared before the delegate is called, so a callback that reloads or starts
    // something new finds no touch in progress.
    IndexPath item = *touchedItem_;
    touchedItem_.reset();
    auto d = delegate();
    if (highlighted_ == item) {
        setHighlightedItem(std::nullopt);
        if (d)
            d->didUnhighlightItemAtIndexPath(*this, item);
    }
    // Lifted outside the item: no selection.
    auto cell = cellAt(item);
    // The cell was looked up after the unhighlight callback, so one that was scrolled away or
    // reloaded by now ends the touch without a selection.
    if (!cell || touches.empty() ||
        !cell->pointInside(touches.front()->locationInView(cell.get()), nullptr)) {
        return;
    }
    // With multiple selection a tap toggles. With single selection a tap on the selected item goes
    // on below and is reported as selected once more.
    if (allowsMultipleSelection_ && selected_.count(item)) {
        if (d && !d->shouldDeselectItemAtIndexPath(*this, item))
            return;
        setItemSelected(item, false);
        if (d)
            d->didDeselectItemAtIndexPath(*this, item);
        return;
    }
    // Asked before the old selection is cleared, so a refusal leaves everything as it was.
    if (d && !d->shouldSelectItemAtIndexPath(*this, item))
        return;
    if (!allowsMultipleSelection_) {
        // A copy again, both because setItemSelected erases from the set and because the delegate
        // may change the selection between two steps.
        for (auto path : std::vector<IndexPath>(selected_.begin(), selected_.end())) {
            if (path == item)
                continue;
            setItemSelected(path, false);
            if (d)
                d->didDeselectItemAtIndexPath(*this, path);
        }
    }
    setItemSelected(item, true);
    if (d)
        d->didSelectItemAtIndexPath(*this, item);
}

void CollectionView::touchesCancelled(const TouchSet& touches, const Event& event) {
    (void)touches;
    (void)event;
    if (!touchedItem_)
        return;
    IndexPath item = *touchedItem_;
    touchedItem_.reset();
    // A cancelled touch takes back the highlight and leaves the selection alone.
    if (highlighted_ == item) {
        setHighlightedItem(std::nullopt);
        if (auto d = delegate())
            d->didUnhighlightItemAtIndexPath(*this, item);
    }
}

// --- Geometry ---------------------------------------------------------------------------

CollectionViewLayoutAttributesPtr CollectionView::layoutAttributesForItemAtIndexPath(
    const IndexPath& indexPath) {
    // Preparing first brings counts and layout up to date, so the answer is right even before the
    // next tiling, and checkIndexPath tests against the same counts.
    prepareLayoutForQueries();
    checkIndexPath(indexPath, "get the layout attributes of");
    return layout_->layoutAttributesForItemAtIndexPath(indexPath);
}

CollectionViewLayoutAttributesPtr CollectionView::layoutAttributesForSupplementaryElementOfKind(
    const std::string& kind,
    const IndexPath& indexPath) {
    prepareLayoutForQueries();
    return layout_->layoutAttributesForSupplementaryViewOfKind(kind, indexPath);
}

std::optional<IndexPath> CollectionView::indexPathForItemAtPoint(gfx::Point point) {
    prepareLayoutForQueries();
    std::optional<IndexPath> found;
    int64_t foundZ = 0;
    // Asks the layout and not displayed_, so points outside the visible part work too. The small
    // rectangle only gathers candidates; the frame test below decides.
    for (const auto& a : layout_->layoutAttributesForElementsInRect({point, {1, 1}})) {
        if (!a || a->representedElementCategory() != CollectionElementCategory::Cell ||
            a->isHidden() || !a->frame().contains(point)) {
            continue;
        }
        // The highest z-index wins, and on a tie the later one in the layout's order. Of items
        // with 1, 3 and 3 the third is found.
        if (!found || a->zIndex() >= foundZ) {
            found = a->indexPath();
            foundZ = a->zIndex();
        }
    }
    return found;
}

std::optional<IndexPath> CollectionView::indexPathForCell(const CollectionViewCell& cell) const {
    const auto& attributes = cell.layoutAttributes();
    if (!attributes || attributes->representedElementCategory() != CollectionElementCategory::Cell)
        return std::nullopt;
    auto it = displayed_.find(ElementKey::of(*attributes));
    // A recycled cell keeps its last attributes, and another cell may now show that item.
    // Comparing the pointers keeps such a cell from claiming the path.
    if (it == displayed_.end() || it->second.get() != &cell)
        return std::nullopt;
    return attributes->indexPath();
}

std::shared_ptr<CollectionViewCell> CollectionView::cellForItemAtIndexPath(
    const IndexPath& indexPath) const {
    return cellAt(indexPath);
}

std::vector<std::shared_ptr<CollectionViewCell>> CollectionView::visibleCells() const {
    std::vector<std::shared_ptr<CollectionViewCell>> cells;
    // Reads what the last tiling left in displayed_ and does not prepare the layout, so changes
    // since then do not show yet. The same holds for the other visible queries below.
    for (const auto& [key, view] : displayed_) {
        if (key.category != CollectionElementCategory::Cell)
            continue;
        if (auto cell = std::dynamic_pointer_cast<CollectionViewCell>(view))
            cells.push_back(cell);
    }
    return cells;
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems() const {
    std::vector<IndexPath> paths;
    for (const auto& [key, view] : displayed_) {
        if (key.category == CollectionElementCategory::Cell)
            paths.push_back(key.indexPath);
    }
    return paths;
}

std::shared_ptr<CollectionReusableView> CollectionView::supplementaryViewForElementKind(
    const std::string& kind,
    const IndexPath& indexPath) const {
    auto it = displayed_.find({CollectionElementCategory::SupplementaryView, kind, indexPath});
    return it == displayed_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<CollectionReusableView>>
CollectionView::visibleSupplementaryViewsOfKind(const std::string& kind) const {
    std::vector<std::shared_ptr<CollectionReusableView>> views;
    for (const auto& [key, view] : displayed_) {
        if (key.category == CollectionElementCategory::SupplementaryView && key.kind == kind)
            views.push_back(view);
    }
    return views;
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleSupplementaryElementsOfKind(
    const std::string& kind) const {
    std::vector<IndexPath> paths;
    for (const auto& [key, view] : displayed_) {
        if (key.category == CollectionElementCategory::SupplementaryView && key.kind == kind)
            paths.push_back(key.indexPath);
    }
    return paths;
}

gfx::Point CollectionView::clampedOffset(gfx::Point offset) const {
    return clampedContentOffset(offset);
}

void CollectionView::scrollToItemAtIndexPath(const IndexPath& indexPath,
                                             CollectionViewScrollPosition position,
                                             bool animated) {
    prepareLayoutForQueries();
    checkIndexPath(indexPath, "scroll to");
    auto attributes = layout_->layoutAttributesForItemAtIndexPath(indexPath);
    if (!attributes)
        return;
    gfx::Rect frame = attributes->frame();
    gfx::Rect b = bounds();
    gfx::EdgeInsets inset = adjustedContentInset();
    gfx::Point offset = contentOffset();

    // One axis: where the offset puts [lo, hi] at the start, middle or end of
    // the visible stretch, or (no position given) as little as shows it.
    auto place = [](double current, double lo, double hi, double length, double before,
                    double after, bool start, bool middle, bool end) {
        // Take a length of 400, `before` 50, `after` 0 and an item from 900 to 1000. Start gives
        // 850, middle 950 - 50 - 175 = 725, and end 600. If several are asked for, start goes
        // before middle and middle before end.
        double visible = length - before - after;
        if (start)
            return lo - before;
        if (middle)
            return (lo + hi) / 2 - before - visible / 2;
        if (end)
            return hi - length + after;
        // An item longer than the visible stretch cannot fit, so its start is shown.
        if (lo < current + before || hi - lo > visible)
            return lo - before;
        // With the same numbers and an offset of 300, the visible stretch ends at 700, so the item
        // is brought in at the end with 600. An item already in full view leaves the offset alone.
        if (hi > current + length - after)
            return hi - length + after;
        return current;
    };
    offset.y = place(offset.y, frame.minY(), frame.maxY(), b.height(), inset.top, inset.bottom,
                     position & CollectionViewScrollPositionTop,
                     position & CollectionViewScrollPositionCenteredVertically,
                     position & CollectionViewScrollPositionBottom);
    // The axes are independent: with just a vertical position given, x still moves as little as it
    // takes to show the item.
    offset.x = place(offset.x, frame.minX(), frame.maxX(), b.width(), inset.left, inset.right,
                     position & CollectionViewScrollPositionLeft,
                     position & CollectionViewScrollPositionCenteredHorizontally,
                     position & CollectionViewScrollPositionRight);
    // Clamped last, because the first or last items often cannot reach the wanted position without
    // scrolling past the content.
    setContentOffset(clampedOffset(offset), animated);
}

// --- For layouts ------------------------------------------------------------------------

void CollectionView::layoutDidInvalidate(CollectionViewLayout& layout,
                                         const CollectionViewLayoutInvalidationContext& context) {
    // The call can come from a layout other than the current one, which then has to prepare again
    // as well.
    if (&layout != layout_.get())
        layout_->setNeedsPrepare();
    gfx::Point offsetAdjustment = context.contentOffsetAdjustment();
    if (offsetAdjustment.x != 0 || offsetAdjustment.y != 0) {
        // Setting the offset would otherwise tile at once through contentOffsetDidChange, before
        // the adjusted content size below is in place.
        Guard guard(suppressTiling_);
        setContentOffset(contentOffset() + offsetAdjustment);
    }
    gfx::Size sizeAdjustment = context.contentSizeAdjustment();
    if (sizeAdjustment.width != 0 || sizeAdjustment.height != 0) {
        gfx::Size size = contentSize();
        setContentSize({size.width + sizeAdjustment.width, size.height + sizeAdjustment.height});
    }
    // During a pass the rounds in tile pick up the invalidation themselves, so no further layout
    // is requested.
    if (!tiling_)
        setNeedsLayout();
}

}  // namespace ui
