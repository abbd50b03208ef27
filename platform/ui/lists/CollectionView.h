#pragma once
// A collection view: items in sections, placed by a layout object (a flow of
// rows or columns, or any layout of one's own), scrolling as one content. The
// data source says how many sections and items there are and makes each
// item's cell and each supplementary view (headers, footers); the delegate
// hears about display, highlight and selection (and, for a flow layout, sizes
// things). Only the elements whose frames meet the visible bounds have views:
// one that scrolls away goes to the reuse pool of its identifier and comes
// back from dequeueReusableCellWithReuseIdentifier. Cells that size
// themselves (a layout with estimated sizes) are measured as they show.
// Inserts, deletes, moves and reloads of items and sections animate, from
// where the layout says appearing items start to where disappearing ones go,
// and are checked against the data source's counts as on the platform. The
// layout can be changed with an animation, or interactively through a
// transition layout whose progress the caller drives. Items can be moved
// interactively when the data source allows it. Create with base::make. Not
// a table: no editing, separators or swipe actions.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/Make.h"
#include "gfx/Geometry.h"
#include "ui/lists/BatchUpdatePlan.h"
#include "ui/lists/CollectionReusableView.h"
#include "ui/lists/CollectionViewCell.h"
#include "ui/lists/CollectionViewLayout.h"
#include "ui/lists/CollectionViewLayoutAttributes.h"
#include "ui/lists/IndexPath.h"
#include "ui/lists/ScrollView.h"

namespace ui {

class CollectionView;
class CollectionViewTransitionLayout;

// Where scrollToItemAtIndexPath puts the item: one vertical and one
// horizontal position may be combined. The platform's numbers.
using CollectionViewScrollPosition = unsigned;
enum : CollectionViewScrollPosition {
    CollectionViewScrollPositionNone = 0,
    CollectionViewScrollPositionTop = 1u << 0,
    CollectionViewScrollPositionCenteredVertically = 1u << 1,
    CollectionViewScrollPositionBottom = 1u << 2,
    CollectionViewScrollPositionLeft = 1u << 3,
    CollectionViewScrollPositionCenteredHorizontally = 1u << 4,
    CollectionViewScrollPositionRight = 1u << 5,
};

// What the collection view asks about its content. numberOfItemsInSection
// and cellForItemAtIndexPath are required; the rest answer the defaults.
class CollectionViewDataSource {
  public:
    virtual ~CollectionViewDataSource() = default;

    virtual int64_t numberOfItemsInSection(CollectionView& collectionView, int64_t section) = 0;
    // The cell for an item, from collectionView.dequeueReusableCellWithReuseIdentifier;
    // an item without a cell shows nothing.
    virtual std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(
        CollectionView& collectionView,
        const IndexPath& indexPath) = 0;
    // 1 by default.
    virtual int64_t numberOfSectionsInCollectionView(CollectionView& collectionView) {
        (void)collectionView;
        return 1;
    }
    // The view of a supplementary element the layout places (a header or a
    // footer of a flow layout), from dequeueReusableSupplementaryViewOfKind;
    // none by default (the element then shows nothing).
    virtual std::shared_ptr<CollectionReusableView> viewForSupplementaryElementOfKind(
        CollectionView& collectionView,
        const std::string& kind,
        const IndexPath& indexPath) {
        (void)collectionView;
        (void)kind;
        (void)indexPath;
        return nullptr;
    }
    // Whether an item may be moved interactively (no by default).
    virtual bool canMoveItemAtIndexPath(CollectionView& collectionView,
                                        const IndexPath& indexPath) {
        (void)collectionView;
        (void)indexPath;
        return false;
    }
    // An interactive move ended with the item at `destination`: the collection
    // view shows it there already; the data source moves it in its data.
    virtual void moveItemAtIndexPath(CollectionView& collectionView,
                                     const IndexPath& source,
                                     const IndexPath& destination) {
        (void)collectionView;
        (void)source;
        (void)destination;
    }
};

// Hears what happens to the collection view's elements; also its scroll view
// delegate. Every operation is optional.
class CollectionViewDelegate : public ScrollViewDelegate {
  public:
    // --- Highlight and selection -------------------------------------------------
    // Whether a touch on the item highlights it (yes).
    virtual bool shouldHighlightItemAtIndexPath(CollectionView& collectionView,
                                                const IndexPath& indexPath) {
        (void)collectionView;
        (void)indexPath;
        return true;
    }
    virtual void didHighlightItemAtIndexPath(CollectionView& collectionView,
                                             const IndexPath& indexPath) {
        (void)collectionView;
        (void)indexPath;
    }
    virtual void didUnhighlightItemAtIndexPath(CollectionView& collectionView,
                                               const IndexPath& indexPath) {
        (void)collectionView;
        (void)indexPath;
    }
    // Whether a tap selects the item (yes).
    virtual bool shouldSelectItemAtIndexPath(CollectionView& collectionView,
                                             const IndexPath& indexPath) {
        (void)collectionView;
        (void)indexPath;
        return true;
    }
    // Whether a tap on a selected item deselects it, with multiple selection (yes).
    virtual bool shouldDeselectItemAtIndexPath(CollectionView& collectionView,
                                               const IndexPath& indexPath) {
        (void)collectionView;
        (void)indexPath;
        return true;
    }
    virtual void didSelectItemAtIndexPath(CollectionView& collectionView,
                                          const IndexPath& indexPath) {
        (void)collectionView;
        (void)indexPath;
    }
    virtual void didDeselectItemAtIndexPath(CollectionView& collectionView,
                                            const IndexPath& indexPath) {
        (void)collectionView;
        (void)indexPath;
    }

    // --- Display -------------------------------------------------------------------
    // Before an element's view comes into view (it has its attributes), and
    // after it left (it is about to go back to its reuse pool).
    virtual void willDisplayCell(CollectionView& collectionView,
                                 CollectionViewCell& cell,
                                 const IndexPath& indexPath) {
        (void)collectionView;
        (void)cell;
        (void)indexPath;
    }
    virtual void didEndDisplayingCell(CollectionView& collectionView,
                                      CollectionViewCell& cell,
                                      const IndexPath& indexPath) {
        (void)collectionView;
        (void)cell;
        (void)indexPath;
    }
    virtual void willDisplaySupplementaryView(CollectionView& collectionView,
                                              CollectionReusableView& view,
                                              const std::string& kind,
                                              const IndexPath& indexPath) {
        (void)collectionView;
        (void)view;
        (void)kind;
        (void)indexPath;
    }
    virtual void didEndDisplayingSupplementaryView(CollectionView& collectionView,
                                                   CollectionReusableView& view,
                                                   const std::string& kind,
                                                   const IndexPath& indexPath) {
        (void)collectionView;
        (void)view;
        (void)kind;
        (void)indexPath;
    }

    // --- Layout changes and moves --------------------------------------------------
    // The transition layout of an interactive change of layouts (null: a plain
    // CollectionViewTransitionLayout).
    virtual std::shared_ptr<CollectionViewTransitionLayout> transitionLayoutForOldLayout(
        CollectionView& collectionView,
        const std::shared_ptr<CollectionViewLayout>& fromLayout,
        const std::shared_ptr<CollectionViewLayout>& toLayout) {
        (void)collectionView;
        (void)fromLayout;
        (void)toLayout;
        return nullptr;
    }
    // The item that keeps its place on screen when the layout changes (none:
    // the new layout's target offset for the current one decides).
    virtual std::optional<IndexPath> pivotIndexPathForLayoutTransition(
        CollectionView& collectionView,
        const std::shared_ptr<CollectionViewLayout>& fromLayout,
        const std::shared_ptr<CollectionViewLayout>& toLayout) {
        (void)collectionView;
        (void)fromLayout;
        (void)toLayout;
        return std::nullopt;
    }
    // Where an item moved interactively from `original` goes when it is over
    // `proposed` (there by default).
    virtual IndexPath targetIndexPathForMoveFromItemAtIndexPath(CollectionView& collectionView,
                                                                const IndexPath& original,
                                                                const IndexPath& proposed) {
        (void)collectionView;
        (void)original;
        return proposed;
    }
};

class CollectionView : public ScrollView {
  public:
    // Seconds that batch updates and animated layout changes take.
    static constexpr double UpdateAnimationDuration = 0.3;
    static constexpr double LayoutTransitionDuration = 0.3;

    using CellFactory = std::function<std::shared_ptr<CollectionViewCell>()>;
    using ReusableViewFactory = std::function<std::shared_ptr<CollectionReusableView>()>;
    using Completion = std::function<void(bool finished)>;
    using TransitionCompletion = std::function<void(bool completed, bool finished)>;

    // A layout is required (BASE_ASSERT).
    CollectionView(const gfx::Rect& frame, std::shared_ptr<CollectionViewLayout> layout);
    explicit CollectionView(std::shared_ptr<CollectionViewLayout> layout);
    ~CollectionView() override;
    void didCreate() override;

    std::string className() const override { return "CollectionView"; }

    // Held weakly. Setting either reloads.
    std::shared_ptr<CollectionViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(std::weak_ptr<CollectionViewDataSource> dataSource);
    // Also the scroll view's delegate.
    std::shared_ptr<CollectionViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<CollectionViewDelegate> delegate);

    // Behind the content, filling the visible area.
    const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<View> view);

    // --- Layout ------------------------------------------------------------------------
    // The layout in charge (a transition layout during an interactive change).
    const std::shared_ptr<CollectionViewLayout>& collectionViewLayout() const { return layout_; }
    // At once (BASE_ASSERT for null).
    void setCollectionViewLayout(std::shared_ptr<CollectionViewLayout> layout);
    // Animated: every element moves from where the current layout has it to
    // where the new one does, elements that come into view start where the
    // old layout had them, and those that leave go where the new one has
    // them; the content offset becomes the new layout's target offset.
    // `completion` runs once it is over (finished false when cut short).
    void setCollectionViewLayout(std::shared_ptr<CollectionViewLayout> layout,
                                 bool animated,
                                 Completion completion = nullptr);
    // Makes the delegate's transition layout (or a plain one) between the
    // current layout and `layout` and puts it in charge at progress 0; the
    // caller sets its transitionProgress and then finishes or cancels. A
    // second start while one runs answers the running transition layout.
    // `completion` runs after the finishing animation: completed says whether
    // the new layout took over.
    std::shared_ptr<CollectionViewTransitionLayout>
    startInteractiveTransitionToCollectionViewLayout(std::shared_ptr<CollectionViewLayout> layout,
                                                     TransitionCompletion completion = nullptr);
    // Animates from where the elements are now to the new layout (finish) or
    // back to the old one (cancel), then puts that layout in charge.
    void finishInteractiveTransition();
    void cancelInteractiveTransition();
    bool isInteractivelyTransitioning() const { return interactive_ != nullptr; }

    // --- Registration and reuse ---------------------------------------------------------
    // What makes a cell for an identifier (replacing an earlier registration).
    void registerCellClass(const std::string& identifier, CellFactory factory);
    template <class T>
    void registerCellClass(const std::string& identifier) {
        registerCellClass(identifier, [] { return base::make<T>(); });
    }
    void registerSupplementaryViewClass(const std::string& kind,
                                        const std::string& identifier,
                                        ReusableViewFactory factory);
    template <class T>
    void registerSupplementaryViewClass(const std::string& kind, const std::string& identifier) {
        registerSupplementaryViewClass(kind, identifier, [] { return base::make<T>(); });
    }
    // A view from the reuse pool (after its prepareForReuse), else a new one
    // from the registered factory. An identifier nobody registered is a
    // programming error (BASE_ASSERT names it). `indexPath` is the element's.
    std::shared_ptr<CollectionViewCell> dequeueReusableCellWithReuseIdentifier(
        const std::string& identifier,
        const IndexPath& indexPath);
    std::shared_ptr<CollectionReusableView> dequeueReusableSupplementaryViewOfKind(
        const std::string& kind,
        const std::string& identifier,
        const IndexPath& indexPath);

    // --- Data ----------------------------------------------------------------------------
    int64_t numberOfSections();
    // An out-of-range section is a programming error (BASE_ASSERT).
    int64_t numberOfItemsInSection(int64_t section);

    // Asks the data source again for everything: the views go back to their
    // pools and the selection is forgotten.
    void reloadData();
    // New cells for these items (or every element of these sections), animated.
    void reloadItemsAtIndexPaths(const std::vector<IndexPath>& indexPaths);
    void reloadSections(const std::set<int64_t>& sections);

    // Deleted, reloaded and moved-from places are where items were before the
    // updates; inserted and moved-to places where they are after. Outside a
    // batch each call is a batch of its own.
    void insertItemsAtIndexPaths(const std::vector<IndexPath>& indexPaths);
    void deleteItemsAtIndexPaths(const std::vector<IndexPath>& indexPaths);
    void moveItemAtIndexPath(const IndexPath& indexPath, const IndexPath& newIndexPath);
    void insertSections(const std::set<int64_t>& sections);
    void deleteSections(const std::set<int64_t>& sections);
    void moveSection(int64_t section, int64_t newSection);

    // The updates inside take effect together at the end, animated. There the
    // number of sections from the data source must equal the number before,
    // minus the deleted, plus the inserted ones, and every section's item
    // count its count before, minus its deletes, plus its inserts, plus the
    // items moved in, minus the items moved out, or BASE_ASSERT names the
    // section and both counts; index paths outside the counts before (or
    // after) stop in BASE_ASSERT naming the fault. `completion` runs once the
    // animations are over (finished false when something cut them short).
    // Before the first layout the updates simply reload.
    void performBatchUpdates(const std::function<void()>& updates, Completion completion = nullptr);

    // --- Geometry ------------------------------------------------------------------------
    // Of any item (visible or not), from the layout; BASE_ASSERT when out of range.
    CollectionViewLayoutAttributesPtr layoutAttributesForItemAtIndexPath(
        const IndexPath& indexPath);
    CollectionViewLayoutAttributesPtr layoutAttributesForSupplementaryElementOfKind(
        const std::string& kind,
        const IndexPath& indexPath);
    // The topmost item whose frame holds `point` (content coordinates).
    std::optional<IndexPath> indexPathForItemAtPoint(gfx::Point point);
    std::optional<IndexPath> indexPathForCell(const CollectionViewCell& cell) const;
    // The cell of a visible item (null otherwise; never makes one).
    std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(const IndexPath& indexPath) const;
    // In index path order.
    std::vector<std::shared_ptr<CollectionViewCell>> visibleCells() const;
    std::vector<IndexPath> indexPathsForVisibleItems() const;
    std::shared_ptr<CollectionReusableView> supplementaryViewForElementKind(
        const std::string& kind,
        const IndexPath& indexPath) const;
    std::vector<std::shared_ptr<CollectionReusableView>> visibleSupplementaryViewsOfKind(
        const std::string& kind) const;
    std::vector<IndexPath> indexPathsForVisibleSupplementaryElementsOfKind(
        const std::string& kind) const;

    // Scrolls so that the item sits at the position (None: as little as shows
    // it), within the scrollable range. BASE_ASSERT when out of range.
    void scrollToItemAtIndexPath(const IndexPath& indexPath,
                                 CollectionViewScrollPosition position,
                                 bool animated);

    // --- Selection ------------------------------------------------------------------------
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool allows) { allowsSelection_ = allows; }
    // Taps toggle items instead of replacing the selection.
    bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
    void setAllowsMultipleSelection(bool allows);
    // Sorted.
    std::vector<IndexPath> indexPathsForSelectedItems() const;
    // By code (the delegate is not told): without multiple selection the
    // others are deselected; nullopt deselects all. Then scrolls the item to
    // the position. BASE_ASSERT when out of range.
    void selectItemAtIndexPath(const std::optional<IndexPath>& indexPath,
                               bool animated,
                               CollectionViewScrollPosition scrollPosition);
    void deselectItemAtIndexPath(const IndexPath& indexPath, bool animated);

    // --- Interactive movement --------------------------------------------------------
    // Starts moving an item the data source lets move (false otherwise): its
    // cell follows updateInteractiveMovementTargetPosition (content
    // coordinates) and the other items make room where it would land; end
    // hands the move to the data source, cancel puts it back.
    bool beginInteractiveMovementForItemAtIndexPath(const IndexPath& indexPath);
    void updateInteractiveMovementTargetPosition(gfx::Point targetPosition);
    void endInteractiveMovement();
    void cancelInteractiveMovement();

    // --- For layouts ----------------------------------------------------------------------
    // While batch updates are being applied: where an item now at `indexPath`
    // was before (none when inserted or reloaded), and where one that was at
    // `indexPath` is after (none when deleted or reloaded). Outside updates
    // both answer `indexPath`.
    std::optional<IndexPath> indexPathBeforeUpdate(const IndexPath& indexPath) const;
    std::optional<IndexPath> indexPathAfterUpdate(const IndexPath& indexPath) const;
    // From CollectionViewLayout::invalidateLayoutWithContext.
    void layoutDidInvalidate(CollectionViewLayout& layout,
                             const CollectionViewLayoutInvalidationContext& context);

    // --- View --------------------------------------------------------------------------
    void layoutSubviews() override;
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;

  protected:
    // ScrollView:
    void contentOffsetDidChange() override;
    gfx::Point targetContentOffsetForProposedContentOffset(gfx::Point proposed,
                                                           gfx::Point velocity) override;

  private:
    // Which element a view shows.
    struct ElementKey {
        CollectionElementCategory category = CollectionElementCategory::Cell;
        std::string kind;  // empty for cells
        IndexPath indexPath;
        auto operator<=>(const ElementKey&) const = default;
        bool operator==(const ElementKey&) const = default;
        static ElementKey of(const CollectionViewLayoutAttributes& attributes);
    };
    using ReuseKey = std::tuple<CollectionElementCategory, std::string, std::string>;

    // A view on its way out at the end of an animation.
    struct Departure {
        std::shared_ptr<CollectionReusableView> view;
        ElementKey key;  // what it showed last, for didEndDisplaying
    };

    // The updates of a batch, as asked for.
    struct PendingUpdates {
        std::vector<IndexPath> insertedItems;
        std::vector<IndexPath> deletedItems;
        std::vector<IndexPath> reloadedItems;
        std::vector<std::pair<IndexPath, IndexPath>> movedItems;
        std::set<int64_t> insertedSections;
        std::set<int64_t> deletedSections;
        std::set<int64_t> reloadedSections;
        std::vector<std::pair<int64_t, int64_t>> movedSections;
        bool empty() const;
    };

    // Where everything goes in one batch (CollectionViewUpdates.cpp): the plan,
    // with reloaded sections and items taken out of the maps (-1, Nowhere) so
    // that no view or selection carries over to them, and what the layout hears.
    struct UpdateMapping : BatchUpdatePlan {
        explicit UpdateMapping(BatchUpdatePlan plan) : BatchUpdatePlan(std::move(plan)) {}
        std::vector<CollectionViewUpdateItem> items;
    };

    // The item updates that survive the place checks, sorted.
    struct CheckedItems {
        std::vector<IndexPath> deletes;
        std::vector<IndexPath> reloads;
        std::vector<IndexPath> inserts;
    };

    // An animated change of the displayed elements (CollectionViewUpdates.cpp).
    struct AnimatedChange {
        double duration = 0;
        // The key a displayed element has after the change (none: it goes).
        std::function<std::optional<ElementKey>(const ElementKey& old)> newKeyFor;
        // Where an element that comes into view starts, given where it ends.
        std::function<CollectionViewLayoutAttributesPtr(const ElementKey& key,
                                                        const CollectionViewLayoutAttributesPtr&)>
            startFor;
        // Where a displayed element that leaves goes: by its old key, its new
        // key (when it stays in the data), and where it is now.
        std::function<CollectionViewLayoutAttributesPtr(const ElementKey& old,
                                                        const std::optional<ElementKey>& now,
                                                        const CollectionViewLayoutAttributesPtr&)>
            endFor;
        gfx::Point contentOffset;
        Completion completion;
    };

    struct InteractiveTransition {
        std::shared_ptr<CollectionViewTransitionLayout> layout;
        TransitionCompletion completion;
    };

    // An interactive move: the data source still has the item at `original`;
    // it shows at `current`, its cell centred on `position`.
    struct Movement {
        IndexPath original;
        IndexPath current;
        std::optional<gfx::Point> position;
    };

    void commonInit();
    static void ensureDumpFieldProvider();
    void attachLayout(const std::shared_ptr<CollectionViewLayout>& layout);
    void detachLayout(const std::shared_ptr<CollectionViewLayout>& layout);

    // --- Data and tiling (CollectionView.cpp) ---
    void ensureCounts();
    int64_t dataSourceSections();
    int64_t dataSourceItems(int64_t section);
    void checkIndexPath(const IndexPath& indexPath, const char* what);
    // Counts loaded, layout prepared, content size set.
    void prepareLayoutForQueries();
    void checkBoundsChange();
    void tile();
    // Brings the displayed views to `targets`; answers the views it made.
    std::map<ElementKey, CollectionViewLayoutAttributesPtr> wantedElements(
        const std::vector<CollectionViewLayoutAttributesPtr>& targets) const;
    CollectionViewLayoutAttributesPtr adjustedForMovement(
        const CollectionViewLayoutAttributesPtr& attributes) const;
    std::vector<std::shared_ptr<CollectionReusableView>> reconcile(
        const std::vector<CollectionViewLayoutAttributesPtr>& targets);
    // Asks new views for their preferred attributes; whether the layout changed.
    bool applyPreferredAttributes(
        const std::vector<std::shared_ptr<CollectionReusableView>>& views);
    std::shared_ptr<CollectionReusableView> makeView(
        const ElementKey& key,
        const CollectionViewLayoutAttributesPtr& attrs);
    ReusableViewFactory decorationFactory(const std::string& kind) const;
    void willDisplay(const ElementKey& key, CollectionReusableView& view);
    void didEndDisplaying(const ElementKey& key, CollectionReusableView& view);
    void insertElementView(const std::shared_ptr<CollectionReusableView>& view);
    void orderElementViews();
    void recycle(const ElementKey& key, const std::shared_ptr<CollectionReusableView>& view);
    void enqueue(const std::shared_ptr<CollectionReusableView>& view);
    void recycleAllDisplayed();
    void finishDepartures();
    std::shared_ptr<CollectionReusableView> dequeue(const ReuseKey& key);
    void applyCellState(const IndexPath& indexPath, CollectionReusableView& view);
    std::shared_ptr<CollectionViewCell> cellAt(const IndexPath& indexPath) const;
    void setItemSelected(const IndexPath& indexPath, bool selected);
    void setHighlightedItem(const std::optional<IndexPath>& indexPath);
    std::optional<IndexPath> itemForTouchedView(const std::shared_ptr<View>& view) const;
    gfx::Point clampedOffset(gfx::Point offset) const;

    // --- Updates (CollectionViewUpdates.cpp) ---
    void addUpdates(const std::function<void(PendingUpdates&)>& add);
    // Checks the updates against the counts (the data source's, or the given
    // ones) and works out where everything goes.
    UpdateMapping mapUpdates(const PendingUpdates& updates,
                             const std::vector<int64_t>* newCounts = nullptr);
    // The same from the counts alone; it touches no view.
    static UpdateMapping planUpdates(const PendingUpdates& updates,
                                     std::vector<int64_t> oldCounts,
                                     std::vector<int64_t> newCounts);
    static void checkSectionPlaces(const PendingUpdates& updates,
                                   int64_t oldSections,
                                   int64_t newSections);
    static CheckedItems checkItemPlaces(const PendingUpdates& updates, const BatchUpdatePlan& plan);
    static std::vector<CollectionViewUpdateItem> layoutUpdateItems(const PendingUpdates& updates,
                                                                   const CheckedItems& kept,
                                                                   const BatchUpdatePlan& plan);
    void applyMapping(UpdateMapping& mapping, std::vector<Completion> completions);
    void runAnimatedChange(AnimatedChange change);
    IndexPath dataIndexPathDuringMovement(const IndexPath& shown) const;

    // --- Layout changes (CollectionViewTransitions.cpp) ---
    // The offset that keeps the delegate's pivot item in place, if it names one.
    std::optional<gfx::Point> pivotOffset(const std::shared_ptr<CollectionViewLayout>& from,
                                          const std::shared_ptr<CollectionViewLayout>& to);
    // Puts `to` in charge and moves the elements from `from`'s places to its
    // own; `done` runs after the animation.
    void changeLayout(std::shared_ptr<CollectionViewLayout> from,
                      std::shared_ptr<CollectionViewLayout> to,
                      bool animated,
                      Completion done);
    void endInteractiveTransition(bool complete);
    void moveInteractively(const IndexPath& to);
    void settleMovedItem();

    std::shared_ptr<CollectionViewLayout> layout_;
    std::weak_ptr<CollectionViewDataSource> dataSource_;
    std::weak_ptr<CollectionViewDelegate> delegate_;
    std::shared_ptr<View> backgroundView_;

    // Registration and reuse.
    std::unordered_map<std::string, CellFactory> cellFactories_;
    std::map<std::pair<std::string, std::string>, ReusableViewFactory> supplementaryFactories_;
    std::map<ReuseKey, std::vector<std::shared_ptr<CollectionReusableView>>> pool_;

    // Data.
    bool countsValid_ = false;
    std::vector<int64_t> counts_;

    // What shows.
    std::map<ElementKey, std::shared_ptr<CollectionReusableView>> displayed_;
    std::vector<Departure> departures_;
    gfx::Rect lastBounds_ = gfx::Rect::null();
    bool inLayout_ = false;
    bool tiling_ = false;
    int suppressTiling_ = 0;

    // Selection.
    bool allowsSelection_ = true;
    bool allowsMultipleSelection_ = false;
    std::set<IndexPath> selected_;
    std::optional<IndexPath> highlighted_;
    std::optional<IndexPath> touchedItem_;

    // Updates.
    int batchDepth_ = 0;
    PendingUpdates pending_;
    std::vector<Completion> pendingCompletions_;
    bool batchReloads_ = false;  // the batch started before the first load
    const UpdateMapping* mapping_ = nullptr;

    // Layout changes.
    std::unique_ptr<InteractiveTransition> interactive_;
    std::optional<Movement> movement_;
};

}  // namespace ui
