/*
 * Arranges items in wrapped lines, section after section, along the scroll direction (main axis),
 * filling each line across it (cross axis). compute() turns the settings, the delegate's answers
 * and the measured sizes into sections_, a list of frames in content coordinates; layout queries
 * call ensureComputed() and then read those frames. Setters and invalidations raise dirty_, and
 * the pass runs at the next query or prepareLayout(). For self-sizing cells, sizes are recorded in
 * measured_ and used by the next pass. Each pass leaves the former frames in previous_, from which
 * batch updates take the places items come from.
 */
#include "ui/lists/CollectionViewFlowLayout.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// Slack for rounding: sizes that should add up to exactly the available space may exceed it by a
// tiny fraction in floating point, which must not wrap an item or ask for another pass.
constexpr double Epsilon = 1e-9;

}  // namespace

CollectionViewFlowLayout::CollectionViewFlowLayout() = default;

CollectionViewFlowLayout::~CollectionViewFlowLayout() = default;

// Shared tail of the setters. dirty_ is raised before invalidateLayout(), so a query made in
// response already computes afresh. The setters skip this for an equal value, which spares a pass.
void CollectionViewFlowLayout::changed() {
    dirty_ = true;
    invalidateLayout();
}

void CollectionViewFlowLayout::setScrollDirection(CollectionViewScrollDirection direction) {
    if (direction == scrollDirection_)
        return;
    scrollDirection_ = direction;
    changed();
}

void CollectionViewFlowLayout::setItemSize(gfx::Size size) {
    if (size == itemSize_)
        return;
    itemSize_ = size;
    changed();
}

void CollectionViewFlowLayout::setEstimatedItemSize(gfx::Size size) {
    if (size == estimatedItemSize_)
        return;
    estimatedItemSize_ = size;
    // Sizes measured so far are dropped with the old estimate; the emptied table makes the next
    // compute() rebuild it with the items unmeasured.
    measured_.clear();
    changed();
}

void CollectionViewFlowLayout::setMinimumLineSpacing(double spacing) {
    if (spacing == minimumLineSpacing_)
        return;
    minimumLineSpacing_ = spacing;
    changed();
}

void CollectionViewFlowLayout::setMinimumInteritemSpacing(double spacing) {
    if (spacing == minimumInteritemSpacing_)
        return;
    minimumInteritemSpacing_ = spacing;
    changed();
}

void CollectionViewFlowLayout::setSectionInset(const gfx::EdgeInsets& inset) {
    if (inset == sectionInset_)
        return;
    sectionInset_ = inset;
    changed();
}

void CollectionViewFlowLayout::setHeaderReferenceSize(gfx::Size size) {
    if (size == headerReferenceSize_)
        return;
    headerReferenceSize_ = size;
    changed();
}

void CollectionViewFlowLayout::setFooterReferenceSize(gfx::Size size) {
    if (size == footerReferenceSize_)
        return;
    footerReferenceSize_ = size;
    changed();
}

void CollectionViewFlowLayout::setSectionHeadersPinToVisibleBounds(bool pin) {
    if (pin == headersPin_)
        return;
    headersPin_ = pin;
    changed();
}

void CollectionViewFlowLayout::setSectionFootersPinToVisibleBounds(bool pin) {
    if (pin == footersPin_)
        return;
    footersPin_ = pin;
    changed();
}

// --- Computing ------------------------------------------------------------------------

double CollectionViewFlowLayout::crossExtent(const CollectionView& view) const {
    gfx::Rect b = view.bounds();
    gfx::EdgeInsets inset = view.adjustedContentInset();
    double extent = vertical() ? b.width() - inset.horizontal() : b.height() - inset.vertical();
    // Insets larger than the view give 0 rather than a negative extent, which also keeps -1 free
    // to mark "no view" in computedCross_.
    return std::max(0.0, extent);
}

void CollectionViewFlowLayout::prepareLayout() {
    CollectionViewLayout::prepareLayout();
    ensureComputed();
}

// Computes when dirty or when the cross size is no longer the one last used, for example when the
// width goes from 320 to 480. Exact comparison works because computedCross_ came from the same
// crossExtent(). Without a view only dirty_ counts.
void CollectionViewFlowLayout::ensureComputed() {
    auto view = collectionView();
    if (dirty_ || (view && crossExtent(*view) != computedCross_))
        compute();
}

void CollectionViewFlowLayout::compute() {
    // Keeps the frames being replaced, so that batch updates can tell where an item came from.
    previous_ = std::move(sections_);
    sections_.clear();
    // Cleared before the delegate is asked, so an invalidation raised during its calls stays
    // pending instead of being wiped at the end.
    dirty_ = false;
    auto view = collectionView();
    if (!view) {
        contentSize_ = {};
        // -1 never equals a crossExtent(), so the first query with a view attached computes.
        computedCross_ = -1;
        return;
    }
    CollectionView& cv = *view;
    const bool v = vertical();
    const double cross = crossExtent(cv);
    computedCross_ = cross;
    auto flow = std::dynamic_pointer_cast<CollectionViewDelegateFlowLayout>(cv.delegate());
    const int64_t sectionCount = cv.numberOfSections();

    // Measured sizes follow their items through batch updates (once: the
    // mapping holds until the updates are over).
    if (!estimating()) {
        measured_.clear();
    } else if (countsChanged_ || measured_.size() != static_cast<size_t>(sectionCount)) {
        // Each new position looks up where its item was: if {0, 1} was {0, 2} before the update,
        // it takes the size in measured_[0][2]. Items without a former position stay empty and so
        // use the estimate. Adding an item to a section leaves the section count equal, which is
        // why countsChanged_ is tested as well.
        std::vector<std::vector<std::optional<gfx::Size>>> measured(
            static_cast<size_t>(sectionCount));
        for (int64_t s = 0; s < sectionCount; ++s) {
            int64_t count = cv.numberOfItemsInSection(s);
            auto& row = measured[static_cast<size_t>(s)];
            row.resize(static_cast<size_t>(count));
            for (int64_t i = 0; i < count; ++i) {
                auto before = cv.indexPathBeforeUpdate({s, i});
                if (!before || before->section < 0 ||
                    before->section >= static_cast<int64_t>(measured_.size()))
                    continue;
                const auto& old = measured_[static_cast<size_t>(before->section)];
                if (before->item() >= 0 && before->item() < static_cast<int64_t>(old.size()))
                    row[static_cast<size_t>(i)] = old[static_cast<size_t>(before->item())];
            }
        }
        measured_ = std::move(measured);
    }
    countsChanged_ = false;

    // From here on the arithmetic is in main and cross terms, and these helpers map it to real
    // axes. rect(0, 50, 320, 40) is x 0, y 50, 320 wide and 40 tall when scrolling vertically, but
    // x 50, y 0, 40 wide and 320 tall when scrolling horizontally.
    auto mainOf = [v](gfx::Size s) { return v ? s.height : s.width; };
    auto crossOf = [v](gfx::Size s) { return v ? s.width : s.height; };
    auto rect = [v](double c, double m, double cs, double ms) {
        return v ? gfx::Rect{c, m, cs, ms} : gfx::Rect{m, c, ms, cs};
    };

    sections_.reserve(static_cast<size_t>(sectionCount));
    double main = 0;
    for (int64_t s = 0; s < sectionCount; ++s) {
        Section sec;
        gfx::EdgeInsets inset = sectionInset_;
        double lineSpacing = minimumLineSpacing_;
        double interitem = minimumInteritemSpacing_;
        gfx::Size headerSize = headerReferenceSize_;
        gfx::Size footerSize = footerReferenceSize_;
        if (flow) {
            // An empty answer from the delegate keeps the layout's own value for this section.
            inset = flow->insetForSectionAtIndex(cv, *this, s).value_or(inset);
            lineSpacing =
                flow->minimumLineSpacingForSectionAtIndex(cv, *this, s).value_or(lineSpacing);
            interitem =
                flow->minimumInteritemSpacingForSectionAtIndex(cv, *this, s).value_or(interitem);
            headerSize = flow->referenceSizeForHeaderInSection(cv, *this, s).value_or(headerSize);
            footerSize = flow->referenceSizeForFooterInSection(cv, *this, s).value_or(footerSize);
        }
        const double mainBefore = v ? inset.top : inset.left;
        const double mainAfter = v ? inset.bottom : inset.right;
        const double crossBefore = v ? inset.left : inset.top;
        const double crossAfter = v ? inset.right : inset.bottom;

        sec.start = main;
        // A header without main extent leaves sec.header at its default, which the queries treat
        // as no header. Footers work the same way.
        double headerMain = std::max(0.0, mainOf(headerSize));
        if (headerMain > 0)
            sec.header = rect(0, main, cross, headerMain);
        main += headerMain;
        // itemsStart is taken before the leading inset and itemsEnd after the trailing one, so
        // pinned headers and footers travel across the insets too.
        sec.itemsStart = main;
        main += mainBefore;

        const int64_t count = cv.numberOfItemsInSection(s);
        std::vector<gfx::Size> sizes(static_cast<size_t>(count));
        for (int64_t i = 0; i < count; ++i) {
            gfx::Size size = itemSize_;
            // While estimating, neither itemSize_ nor the delegate's item sizes are used. The
            // indexing needs one entry per item, hence the rebuild above when counts change.
            if (estimating()) {
                size = measured_[static_cast<size_t>(s)][static_cast<size_t>(i)].value_or(
                    estimatedItemSize_);
            } else if (flow) {
                size = flow->sizeForItemAtIndexPath(cv, *this, {s, i}).value_or(size);
            }
            sizes[static_cast<size_t>(i)] = {std::max(0.0, size.width), std::max(0.0, size.height)};
        }
        sec.items.resize(sizes.size());

        const double available = std::max(0.0, cross - crossBefore - crossAfter);
        size_t i = 0;
        size_t previousCount = 0;
        double previousGap = interitem;
        while (i < sizes.size()) {
            Section::Line line;
            line.first = i;
            // A line takes its first item unconditionally, so an item wider than the space is
            // still placed and the loop advances. Others join while they fit with the minimum gap:
            // with 320 available, items of 100 and a gap of 10, used goes 100, 210, 320, and the
            // fourth item (430) wraps.
            double used = crossOf(sizes[i]);
            size_t j = i + 1;
            while (j < sizes.size() &&
                   used + interitem + crossOf(sizes[j]) <= available + Epsilon) {
                used += interitem + crossOf(sizes[j]);
                ++j;
            }
            line.count = j - i;
            const bool last = j == sizes.size();
            double thickness = 0, sum = 0;
            for (size_t k = i; k < j; ++k) {
                thickness = std::max(thickness, mainOf(sizes[k]));
                sum += crossOf(sizes[k]);
            }
            // Spacing goes between lines only; the first line of a section starts right after the
            // inset.
            if (i > 0)
                main += lineSpacing;
            line.start = main;
            line.end = main + thickness;

            // Full lines spread to the section's width; the last line keeps
            // the gaps of the line before it.
            const size_t n = line.count;
            // Example with 320 available, items of 90 and a minimum gap of 10: three fit and leave
            // 320 - 270 = 50, so both gaps become 25. A last line of two has room for a gap of 140
            // but takes 25, which keeps its items in the columns above. A lone item in a line that
            // is not the last is centred: 200 wide starts at 60.
            double gap = interitem;
            double x = 0;
            if (!last) {
                if (n == 1)
                    x = (available - sum) / 2;
                else
                    gap = (available - sum) / static_cast<double>(n - 1);
            } else if (previousCount == 1 && n == 1) {
                // A lone last item is centred only when the line before it held one item too.
                // After a fuller line, or as the section's sole line, it starts at the leading
                // edge.
                x = (available - sum) / 2;
            } else if (previousCount > 1 && n > 1) {
                // The minimum stops wider items in the last line from running past the available
                // space when the earlier gap was larger.
                gap = std::min(previousGap, (available - sum) / static_cast<double>(n - 1));
            }
            for (size_t k = i; k < j; ++k) {
                double itemMain = mainOf(sizes[k]);
                // Items thinner than the line are centred in it: 40 in a line of 60 starts 10
                // further in.
                sec.items[k] = rect(crossBefore + x, line.start + (thickness - itemMain) / 2,
                                    crossOf(sizes[k]), itemMain);
                x += crossOf(sizes[k]) + gap;
            }
            if (n > 1)
                previousGap = gap;
            previousCount = n;
            sec.lines.push_back(line);
            main = line.end;
            i = j;
        }
        // Empty sections get here without any line, and still take up their header, insets and
        // footer.
        main += mainAfter;
        sec.itemsEnd = main;
        double footerMain = std::max(0.0, mainOf(footerSize));
        if (footerMain > 0)
            sec.footer = rect(0, main, cross, footerMain);
        main += footerMain;
        sec.end = main;
        sections_.push_back(std::move(sec));
    }
    contentSize_ = v ? gfx::Size{cross, main} : gfx::Size{main, cross};
}

// --- Answers --------------------------------------------------------------------------

gfx::Rect CollectionViewFlowLayout::pinnedFrame(const Section& section, bool header) const {
    // Sections store headers and footers at their resting places. The pinned position is worked
    // out from the current bounds at each call and not written back.
    gfx::Rect frame = header ? section.header : section.footer;
    auto view = collectionView();
    if (!view || !(header ? headersPin_ : footersPin_))
        return frame;
    const bool v = vertical();
    gfx::Rect b = view->bounds();
    gfx::EdgeInsets inset = view->adjustedContentInset();
    double offset = v ? b.y() : b.x();
    double length = v ? b.height() : b.width();
    double extent = v ? frame.height() : frame.width();
    double position;
    if (header) {
        double visibleStart = offset + (v ? inset.top : inset.left);
        // Follows the visible start but stays inside the section. With start 0, itemsEnd 500 and a
        // header of 40, a visible start of 100 gives 100, 480 gives 460 (the end of the section
        // pushes the header out) and -30 gives 0.
        position = std::max(section.start, std::min(visibleStart, section.itemsEnd - extent));
    } else {
        double visibleEnd = offset + length - (v ? inset.bottom : inset.right);
        // The mirror image for footers: with itemsStart 40, itemsEnd 500 and a footer of 30, a
        // visible end of 300 gives 270, 600 gives 500 (the resting place) and 50 gives 40.
        position = std::min(section.itemsEnd, std::max(visibleEnd - extent, section.itemsStart));
    }
    if (v)
        frame.origin.y = position;
    else
        frame.origin.x = position;
    return frame;
}

CollectionViewLayoutAttributesPtr CollectionViewFlowLayout::itemAttributes(
    const IndexPath& indexPath,
    const gfx::Rect& frame) const {
    auto attributes =
        makeLayoutAttributes(CollectionElementCategory::Cell, std::nullopt, indexPath);
    attributes->setFrame(frame);
    return attributes;
}

CollectionViewLayoutAttributesPtr CollectionViewFlowLayout::supplementaryAttributes(
    int64_t section,
    bool header) const {
    // The index is not checked here; callers pass a section they have already validated.
    const Section& sec = sections_[static_cast<size_t>(section)];
    auto attributes = makeLayoutAttributes(
        CollectionElementCategory::SupplementaryView,
        header ? CollectionElementKindSectionHeader : CollectionElementKindSectionFooter,
        {section, 0});
    attributes->setFrame(pinnedFrame(sec, header));
    // A pinned view can lie over the items of its section, so it gets its own z-index; one that is
    // not pinned keeps the default.
    if (header ? headersPin_ : footersPin_)
        attributes->setZIndex(PinnedZIndex);
    return attributes;
}

std::vector<CollectionViewLayoutAttributesPtr>
CollectionViewFlowLayout::layoutAttributesForElementsInRect(const gfx::Rect& rect) {
    ensureComputed();
    std::vector<CollectionViewLayoutAttributesPtr> result;
    if (rect.isNull())
        return result;
    const bool v = vertical();
    const double lo = v ? rect.minY() : rect.minX();
    const double hi = v ? rect.maxY() : rect.maxX();
    // Both binary searches need sections and lines in order along the main axis, as compute()
    // appends them. They skip what ends before lo, and the loops stop at what starts after hi, so
    // the cost follows the visible part and not the item count. Edges that merely touch pass here;
    // intersects() makes the final choice.
    auto first = std::lower_bound(sections_.begin(), sections_.end(), lo,
                                  [](const Section& s, double value) { return s.end < value; });
    for (auto it = first; it != sections_.end() && it->start <= hi; ++it) {
        const Section& sec = *it;
        int64_t s = it - sections_.begin();
        // Looking only at overlapping sections is enough for pinned views as well, since
        // pinnedFrame() holds them within their own section.
        if (!sec.header.isEmpty() && pinnedFrame(sec, true).intersects(rect))
            result.push_back(supplementaryAttributes(s, true));
        auto line =
            std::lower_bound(sec.lines.begin(), sec.lines.end(), lo,
                             [](const Section::Line& l, double value) { return l.end < value; });
        for (; line != sec.lines.end() && line->start <= hi; ++line) {
            for (size_t k = line->first; k < line->first + line->count; ++k) {
                if (sec.items[k].intersects(rect))
                    result.push_back(itemAttributes({s, static_cast<int64_t>(k)}, sec.items[k]));
            }
        }
        if (!sec.footer.isEmpty() && pinnedFrame(sec, false).intersects(rect))
            result.push_back(supplementaryAttributes(s, false));
    }
    return result;
}

CollectionViewLayoutAttributesPtr CollectionViewFlowLayout::layoutAttributesForItemAtIndexPath(
    const IndexPath& indexPath) {
    ensureComputed();
    // The range check has to follow ensureComputed(), which may change the number of sections.
    // Index paths outside the layout get null.
    if (indexPath.section < 0 || indexPath.section >= static_cast<int64_t>(sections_.size()))
        return nullptr;
    const Section& sec = sections_[static_cast<size_t>(indexPath.section)];
    if (indexPath.item() < 0 || indexPath.item() >= static_cast<int64_t>(sec.items.size()))
        return nullptr;
    return itemAttributes(indexPath, sec.items[static_cast<size_t>(indexPath.item())]);
}

CollectionViewLayoutAttributesPtr
CollectionViewFlowLayout::layoutAttributesForSupplementaryViewOfKind(const std::string& kind,
                                                                     const IndexPath& indexPath) {
    ensureComputed();
    // A section has at most one header and one footer, both addressed as item 0. An empty rect
    // means none was laid out.
    if (indexPath.item() != 0 || indexPath.section < 0 ||
        indexPath.section >= static_cast<int64_t>(sections_.size()))
        return nullptr;
    const Section& sec = sections_[static_cast<size_t>(indexPath.section)];
    if (kind == CollectionElementKindSectionHeader && !sec.header.isEmpty())
        return supplementaryAttributes(indexPath.section, true);
    if (kind == CollectionElementKindSectionFooter && !sec.footer.isEmpty())
        return supplementaryAttributes(indexPath.section, false);
    return nullptr;
}

gfx::Size CollectionViewFlowLayout::collectionViewContentSize() {
    ensureComputed();
    return contentSize_;
}

// --- Invalidation and self-sizing -------------------------------------------------------

void CollectionViewFlowLayout::invalidateLayoutWithContext(
    const CollectionViewLayoutInvalidationContext& context) {
    // Any context leads to a full pass, even one for a single measured cell. countsChanged_ is
    // only ever raised here: a later context without changed counts must not cancel it before
    // compute() has matched measured_ to the new items.
    dirty_ = true;
    if (context.invalidateDataSourceCounts())
        countsChanged_ = true;
    CollectionViewLayout::invalidateLayoutWithContext(context);
}

// Only the cross size decides how items wrap, so scrolling or a new main size alone leaves the
// stored frames in use. The clamp at 0 matches crossExtent(); without it, insets larger than the
// view would look like a change at each call.
bool CollectionViewFlowLayout::shouldInvalidateLayoutForBoundsChange(const gfx::Rect& newBounds) {
    auto view = collectionView();
    if (!view)
        return false;
    gfx::EdgeInsets inset = view->adjustedContentInset();
    double cross =
        vertical() ? newBounds.width() - inset.horizontal() : newBounds.height() - inset.vertical();
    return std::max(0.0, cross) != computedCross_;
}

bool CollectionViewFlowLayout::shouldInvalidateLayoutForPreferredLayoutAttributes(
    const CollectionViewLayoutAttributes& preferred,
    const CollectionViewLayoutAttributes& original) {
    (void)original;
    if (!estimating() || preferred.representedElementCategory() != CollectionElementCategory::Cell)
        return false;
    ensureComputed();
    const IndexPath& p = preferred.indexPath();
    if (p.section < 0 || p.section >= static_cast<int64_t>(sections_.size()))
        return false;
    const Section& sec = sections_[static_cast<size_t>(p.section)];
    if (p.item() < 0 || p.item() >= static_cast<int64_t>(sec.items.size()))
        return false;
    gfx::Size now = sec.items[static_cast<size_t>(p.item())].size;
    gfx::Size wanted = preferred.size();
    // Holds the cell to the cross size, just as invalidationContextForPreferredLayoutAttributes()
    // does before storing it. With 320 across, a cell that asks for 400 counts as 320; comparing
    // the raw 400 would request another pass each time.
    if (vertical())
        wanted.width = std::min(wanted.width, computedCross_);
    else
        wanted.height = std::min(wanted.height, computedCross_);
    return std::fabs(now.width - wanted.width) > Epsilon ||
           std::fabs(now.height - wanted.height) > Epsilon;
}

// Besides building the context, records the wanted size in measured_ for the next compute(). It
// does not compute by itself, so the item is checked against both measured_ and sections_; if the
// two do not match, the base context is returned and nothing is recorded.
std::shared_ptr<CollectionViewLayoutInvalidationContext>
CollectionViewFlowLayout::invalidationContextForPreferredLayoutAttributes(
    const CollectionViewLayoutAttributes& preferred,
    const CollectionViewLayoutAttributes& original) {
    auto context =
        CollectionViewLayout::invalidationContextForPreferredLayoutAttributes(preferred, original);
    const IndexPath& p = preferred.indexPath();
    if (!estimating() || p.section < 0 || p.section >= static_cast<int64_t>(measured_.size()) ||
        p.section >= static_cast<int64_t>(sections_.size())) {
        return context;
    }
    auto& row = measured_[static_cast<size_t>(p.section)];
    const Section& sec = sections_[static_cast<size_t>(p.section)];
    if (p.item() < 0 || p.item() >= static_cast<int64_t>(row.size()) ||
        row.size() != sec.items.size()) {
        return context;
    }
    const bool v = vertical();
    gfx::Size wanted = preferred.size();
    if (v)
        wanted.width = std::min(wanted.width, computedCross_);
    else
        wanted.height = std::min(wanted.height, computedCross_);

    // An item that starts above the visible area and grows its line pushes
    // what shows down: the offset follows, so the view does not jump. (Only
    // when its line keeps its items, that is, the item keeps its width.)
    const size_t item = static_cast<size_t>(p.item());
    auto mainOf = [v](gfx::Size size) { return v ? size.height : size.width; };
    auto crossOf = [v](gfx::Size size) { return v ? size.width : size.height; };
    // Sizes recorded since the last compute() take precedence over the laid-out ones, so cells of
    // one line do not count the same growth twice. In a line of 50s, one cell growing to 80 shifts
    // by 30, then another growing to 90 shifts by only 10 more.
    auto current = [&](size_t k) { return row[k].value_or(sec.items[k].size); };
    // Finds the first line that begins after the item; the line before it holds the item. With
    // lines starting at items 0, 3 and 6, item 4 finds the one at 6, and --line steps back to 3.
    auto line = std::upper_bound(sec.lines.begin(), sec.lines.end(), item,
                                 [](size_t i, const Section::Line& l) { return i < l.first; });
    auto view = collectionView();
    if (view && line != sec.lines.begin() && crossOf(current(item)) == crossOf(wanted)) {
        --line;
        gfx::Point offset = view->contentOffset();
        gfx::EdgeInsets inset = view->adjustedContentInset();
        double visibleStart = v ? offset.y + inset.top : offset.x + inset.left;
        if (line->start < visibleStart) {
            double before = 0, after = 0;
            // The largest item sets the line's thickness, so growth may shift nothing: in a line
            // of 50 and 80, going from 50 to 70 leaves it at 80.
            for (size_t k = line->first; k < line->first + line->count; ++k) {
                before = std::max(before, mainOf(current(k)));
                after = std::max(after, mainOf(k == item ? wanted : current(k)));
            }
            if (after != before) {
                gfx::Point shift = context->contentOffsetAdjustment();
                if (v)
                    shift.y += after - before;
                else
                    shift.x += after - before;
                context->setContentOffsetAdjustment(shift);
            }
        }
    }
    // Stored last, because current() reads this row and must still see the old size above.
    row[item] = wanted;
    return context;
}

// --- Batch updates ------------------------------------------------------------------------

void CollectionViewFlowLayout::finalizeCollectionViewUpdates() {
    CollectionViewLayout::finalizeCollectionViewUpdates();
    // The old frames serve only the update that ends here; the two methods below read them while
    // it runs.
    previous_.clear();
}

CollectionViewLayoutAttributesPtr
CollectionViewFlowLayout::initialLayoutAttributesForAppearingItemAtIndexPath(
    const IndexPath& indexPath) {
    auto view = collectionView();
    if (!view || !isApplyingUpdates())
        return nullptr;
    // Has to come before previous_ is read: it runs a pending compute(), which moves the old
    // frames there.
    auto final = layoutAttributesForItemAtIndexPath(indexPath);
    if (!final)
        return nullptr;
    auto before = view->indexPathBeforeUpdate(indexPath);
    if (!before) {
        // An inserted item has no earlier place, so it fades in at its final one.
        auto faded = final->copy();
        faded->setAlpha(0);
        return faded;
    }
    if (before->section < 0 || before->section >= static_cast<int64_t>(previous_.size()))
        return final;
    const Section& sec = previous_[static_cast<size_t>(before->section)];
    if (before->item() < 0 || before->item() >= static_cast<int64_t>(sec.items.size()))
        return final;
    // An item that existed before starts from its old frame under its new index path, and so moves
    // into place. When the old frame is not found, the checks above return the final attributes
    // and it starts where it ends.
    return itemAttributes(indexPath, sec.items[static_cast<size_t>(before->item())]);
}

CollectionViewLayoutAttributesPtr
CollectionViewFlowLayout::finalLayoutAttributesForDisappearingItemAtIndexPath(
    const IndexPath& indexPath) {
    auto view = collectionView();
    if (!view || !isApplyingUpdates())
        return nullptr;
    // indexPath is a position from before the update. A surviving item ends at its new place; a
    // deleted one goes on to fade out where it last stood, read from previous_, which holds the
    // old frames once the new layout has been computed.
    if (auto after = view->indexPathAfterUpdate(indexPath))
        return layoutAttributesForItemAtIndexPath(*after);
    if (indexPath.section < 0 || indexPath.section >= static_cast<int64_t>(previous_.size()))
        return nullptr;
    const Section& sec = previous_[static_cast<size_t>(indexPath.section)];
    if (indexPath.item() < 0 || indexPath.item() >= static_cast<int64_t>(sec.items.size()))
        return nullptr;
    auto faded = itemAttributes(indexPath, sec.items[static_cast<size_t>(indexPath.item())]);
    faded->setAlpha(0);
    return faded;
}

}  // namespace ui
