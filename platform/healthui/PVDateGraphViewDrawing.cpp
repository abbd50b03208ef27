// The date graph's drawing: tiles per stack, the y-axis boxes, legends, the
// date band and the chevrons toward data out of view.

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/Clock.h"
#include "base/DateFormatter.h"
#include "base/DispatchQueue.h"
#include "base/SelfReference.h"
#include "gfx/ImageContext.h"
#include "gfx/TextLayout.h"
#include "healthui/PVCacheBackedChartSeriesDataSource.h"
#include "healthui/PVDateGraphView.h"
#include "healthui/PVGraphZoomLevelConfiguration.h"
#include "healthui/PVLineSeries.h"

namespace healthui {

namespace {

// Room above and below the plot's data inside a tile, for markers and strokes.
constexpr double kPlotVerticalInset = 8;

gfx::Color axisGray() {
    return gfx::Color::dynamic(gfx::Color::fromWhite(0.55), gfx::Color::fromWhite(0.6));
}

// dateBandLabels measures its text with this font and drawDateBand draws with it. The two must
// agree, or the step chosen between ticks no longer fits the labels.
gfx::Font dateBandFont() {
    return gfx::Font::systemFont(11);
}

// Draws one text with its top at origin.y. Alignment 1 centres it in the width, 2 ends it at the
// width's far edge; otherwise it starts at origin.x and the width plays no part. With origin 10,
// width 60 and a text 20 wide, x becomes 30 for 1 and 50 for 2.
void drawText(gfx::Context& context,
              const std::string& text,
              const gfx::Font& font,
              gfx::Color color,
              gfx::Point origin,
              int64_t horizontalAlignment,
              double width) {
    gfx::TextAttributes attributes;
    attributes.font = font;
    attributes.color = color;
    auto layout = gfx::TextLayout::cached(gfx::AttributedText(text, attributes));
    const gfx::Size size = layout->size();
    double x = origin.x;
    if (horizontalAlignment == 1)
        x += (width - size.width) / 2;
    else if (horizontalAlignment == 2)
        x += width - size.width;
    layout->draw(context, gfx::Point{x, origin.y});
}

}  // namespace

void PVDateGraphView::dropAllTiles() {
    tiles_.clear();
}

// Takes seconds since the reference date and erases matching tiles in whichever stack they belong
// to. The ceiling less one keeps an end that falls on a tile edge from counting the tile after it:
// with a span of 10, data from 20 to 40 touches tiles 2 and 3, and 1 to 4 are erased.
void PVDateGraphView::dropTilesOverlapping(double minX, double maxX) {
    const double span = tileSpan();
    const auto first = static_cast<int64_t>(std::floor(minX / span));
    const auto last = static_cast<int64_t>(std::ceil(maxX / span)) - 1;
    // The tiles next to the span join its points to their lines.
    for (auto it = tiles_.begin(); it != tiles_.end();) {
        if (it->first.index >= first - 1 && it->first.index <= last + 1)
            it = tiles_.erase(it);
        else
            ++it;
    }
}

// Compares with the presentation range, not the target, so while a y animation runs a tile goes
// stale as soon as the range moves. A stale entry stays in the map; null only tells tile() to
// replace it.
PVDateGraphView::Tile* PVDateGraphView::currentTile(int64_t stackIndex, int64_t index, bool dark) {
    auto it = tiles_.find({stackIndex, index});
    if (it == tiles_.end())
        return nullptr;
    Tile& tile = it->second;
    const bool current =
        tile.yRange == presentationYRange(stacks_[static_cast<size_t>(stackIndex)]) &&
        tile.selectionGeneration == selectionGeneration_ && tile.dark == dark;
    return current ? &tile : nullptr;
}

// Returns a cached tile that has the looks asked for, or draws what is missing and stores it. The
// pointer leads into tiles_, so it holds until that entry is erased. Null means the tile would
// have no area. The stack index must be valid; it is not checked.
const PVDateGraphView::Tile* PVDateGraphView::tile(int64_t stackIndex,
                                                   int64_t index,
                                                   double scale,
                                                   bool dark,
                                                   bool needsActive,
                                                   bool needsInactive,
                                                   bool ahead) {
    const Stack& stack = stacks_[static_cast<size_t>(stackIndex)];
    const PVNumberRange yRange = presentationYRange(stack);
    const bool dims = std::any_of(stack.series.begin(), stack.series.end(),
                                  [](const auto& s) { return s->dimsOutsideActiveRange(); });
    // Without a dimming series both looks would be identical, so the active image serves
    // everywhere and the second is never drawn.
    if (!dims) {
        needsActive = true;
        needsInactive = false;
    }
    const TileKey key{stackIndex, index};
    Tile* cached = currentTile(stackIndex, index, dark);
    // A look is drawn only once a frame shows it (or is about to).
    if (cached && (!needsActive || cached->image) &&
        (!needsInactive || !cached->dims || cached->inactiveImage))
        return cached;
    const double span = tileSpan();
    const double pps = pointsPerSecond();
    const double minX = static_cast<double>(index) * span;
    const double maxX = minX + span;
    const gfx::Size size{span * pps, stack.plotRect.size.height};
    // Written as a negated comparison so that a width or height that is not a number is turned
    // away as well as zero and negative ones.
    if (!(size.width > 0) || !(size.height > 0))
        return nullptr;

    // The transform maps data straight to device pixels, with the scale already multiplied in,
    // because the render step below resets cairo's matrix. Its origin is the tile's own start,
    // which makes an image independent of the scroll offset and reusable while scrolling.
    PVGraphSeriesTransform transform;
    transform.xOrigin = minX;
    transform.pixelsPerX = pps * scale;
    transform.yMinimum = yRange.minValue().value_or(0);
    transform.yMaximum = yRange.maxValue().value_or(1);
    // A quarter of the height caps the inset so that low plots keep room for data: 100 points high
    // gives 8 above and below and 84 between, 20 points high gives 5 and 10. drawStack, the axis
    // labels and the annotations use the same formula; change them together or values stop lining
    // up.
    const double inset = std::min(kPlotVerticalInset, size.height / 4);
    transform.plotTop = inset * scale;
    transform.plotHeight = std::max(1.0, (size.height - 2 * inset) * scale);
    transform.scale = scale;
    transform.dark = dark;

    PVGraphSeries::DrawState state;
    // Gathers the x values to highlight, for selections in this stack and points of the selected
    // series. Both ends of the selected range count, so a single point whose range starts and ends
    // on it is still found. A selection change reaches the image through selectionGeneration_,
    // which makes the older tiles stale.
    for (const PVGraphViewPointSelectionContext& context : selection_) {
        if (context.stackOffset != stackIndex)
            continue;
        const double low =
            context.selectedPointValueRange.startDate()->timeIntervalSinceReferenceDate();
        const double high =
            context.selectedPointValueRange.endDate()->timeIntervalSinceReferenceDate();
        for (const PVGraphSeriesPtr& series : stack.series) {
            if (series != context.selectedSeries)
                continue;
            for (const PVChartPointPtr& p : pointsOfSeries(*series, low, high, false)) {
                const double x = p->xValueAsGenericType();
                if (x >= low && x <= high)
                    state.selectedX.push_back(x);
            }
        }
    }

    std::vector<std::vector<PVChartPointPtr>> points;
    std::vector<std::optional<double>> extensions;
    // Points are fetched with their neighbours outside the tile so that lines run on across the
    // seams. lastValueExtension may add a carried point to the list just pushed, which is why it
    // gets points.back() and runs before anything is drawn. The two vectors stay parallel to
    // stack.series.
    for (const PVGraphSeriesPtr& series : stack.series) {
        points.push_back(pointsOfSeries(*series, minX, maxX, true));
        extensions.push_back(lastValueExtension(*series, points.back(), minX, maxX));
    }
    // On an opaque background the tiles are opaque too, with the grid drawn in:
    // compositing them is then a plain copy.
    const std::optional<gfx::Color> background =
        backgroundColor() && backgroundColor()->resolved(dark).alpha() >= 1
            ? std::optional<gfx::Color>(backgroundColor()->resolved(dark))
            : std::nullopt;
    // Series draw on a clear layer of their own only where one clears with a
    // blend mode: that stroke must show the background, not a hole in an
    // opaque tile. A layer is a tile-sized surface more to fill and composite.
    const bool layer =
        background && std::any_of(stack.series.begin(), stack.series.end(),
                                  [](const auto& s) { return s->drawsWithBlendModes(); });
    // Draws one look into a new image. The points, transform and selection are shared by both
    // looks; they differ in the inactive flag alone, which the series read from the draw state.
    const auto render = [&](bool inactive) {
        return gfx::ImageContext::render(
            size, scale, background.has_value(), [&](gfx::Context& ctx) {
                cairo_t* cr = ctx.native();
                cairo_save(cr);
                // Drops the context's own scaling, since the transform already yields device
                // pixels; keeping both would apply the scale twice.
                cairo_identity_matrix(cr);
                if (background) {
                    cairo_set_source_rgb(cr, background->redComponent(),
                                         background->greenComponent(), background->blueComponent());
                    cairo_paint(cr);
                    drawGridIntoTile(cr, stack, transform, size.width * scale);
                }
                PVGraphSeries::DrawState look = state;
                look.inactive = inactive;
                // The group sends the series' strokes to a transparent surface, so a clearing
                // blend mode erases earlier strokes there and leaves the background and grid
                // beneath untouched.
                if (layer)
                    cairo_push_group(cr);
                // The order of the series is the painting order, so later ones cover earlier ones.
                // The extension is set anew on every pass, because look is shared and would
                // otherwise carry one series' value into the next.
                for (size_t i = 0; i < stack.series.size(); ++i) {
                    look.extendLastValueToX = extensions[i];
                    if (!points[i].empty())
                        stack.series[i]->drawPoints(cr, points[i], transform, look);
                }
                // Composites the group over the background and grid. The push and pop must stay
                // paired under the same condition, before the restore that matches the save above.
                if (layer) {
                    cairo_pop_group_to_source(cr);
                    cairo_paint(cr);
                }
                cairo_restore(cr);
            });
    };
    // A current tile is kept and only gains its missing look; a stale or absent one is replaced by
    // an empty tile stamped with the state it is about to be drawn for. Those stamps are what
    // currentTile compares later, so anything new that changes the pixels needs a stamp too, or an
    // explicit drop.
    Tile& made =
        cached ? *cached
               : (tiles_[key] = Tile{nullptr, nullptr, yRange, selectionGeneration_, dark, dims});
    // looksThisFrame_ counts images, while the counters below count calls: a tile that needs both
    // looks adds two here and one there. draw() reads it to tell whether the frame had drawing
    // work.
    if (needsActive && !made.image) {
        made.image = render(false);
        ++looksThisFrame_;
    }
    if (dims && needsInactive && !made.inactiveImage) {
        made.inactiveImage = render(true);
        ++looksThisFrame_;
    }
    ++(ahead ? aheadRenders_ : tileRenders_);
    return &made;
}

// Tiles are numbered from the reference date, not from the axis start, so an index keeps its
// meaning when the axis range changes. With an axis start of 250, an offset of 100, 2 points a
// second and a view 320 wide, the view shows 300 to 460; a span of 100 gives tiles 3 and 4. The
// axis range must have a start.
std::pair<int64_t, int64_t> PVDateGraphView::tilesInView() const {
    const double offset = scroll_->contentOffset().x;
    const double span = tileSpan();
    const double pps = pointsPerSecond();
    const double axisStart = effectiveAxisRange().startDate()->timeIntervalSinceReferenceDate();
    // The data x at the plot's left edge and right edge (the y-axis box included).
    const double leftX = axisStart + offset / pps;
    const double rightX = axisStart + (offset + bounds().size.width) / pps;
    return {static_cast<int64_t>(std::floor(leftX / span)),
            static_cast<int64_t>(std::floor(rightX / span))};
}

// Tries the tile just outside the view on the side the content moves toward, then the one on the
// other side, then those in view, and stops after the first one that had something to draw. draw()
// calls it only after a frame that rendered nothing.
bool PVDateGraphView::drawOneLookAhead(double scale, bool dark) {
    // New tiles cost a few milliseconds a look: drawn in frames with time to
    // spare, a scroll never has to draw more than one in a frame.
    const double offset = scroll_->contentOffset().x;
    // An offset smaller than at the previous look-ahead means older dates are coming in from the
    // left. An unchanged offset counts as moving toward newer dates.
    const bool towardOlder = offset < lastDrawnOffset_;
    lastDrawnOffset_ = offset;
    const auto [first, last] = tilesInView();
    std::vector<int64_t> order{towardOlder ? first - 1 : last + 1,
                               towardOlder ? last + 1 : first - 1};
    // Tiles in view come last: what they show is drawn already, but a dimming tile may still lack
    // the look it will need once the active range moves. With tiles 5 to 7 in view and newer dates
    // coming, the order is 8, 4, 5, 6, 7.
    for (int64_t i = first; i <= last; ++i)
        order.push_back(i);
    const double span = tileSpan();
    const double axisStart = axisRange_.startDate()->timeIntervalSinceReferenceDate();
    const double axisEnd = axisRange_.endDate()->timeIntervalSinceReferenceDate();
    for (int64_t s = 0; s < stackCount(); ++s) {
        if (stacks_[static_cast<size_t>(s)].plotRect.isEmpty())
            continue;
        for (int64_t index : order) {
            const double minX = static_cast<double>(index) * span;
            // A tile wholly before or after the axis range can never scroll into the plot; one
            // that overlaps an end is still drawn.
            if (minX >= axisEnd || minX + span <= axisStart)
                continue;
            const Tile* cached = currentTile(s, index, dark);
            // At most one of the two is set, which holds the cost to one image a call. The active
            // look goes first; a later frame finds it cached and asks for the inactive one.
            const bool needsActive = !cached || !cached->image;
            const bool needsInactive = !needsActive && cached->dims && !cached->inactiveImage;
            if (!needsActive && !needsInactive)
                continue;
            tile(s, index, scale, dark, needsActive, needsInactive, true);
            // The count is tested rather than the returned pointer, since tile() can come back
            // without having drawn; the search then goes on to the next candidate.
            if (looksThisFrame_ > 0)
                return true;
        }
    }
    return false;
}

// Returns the x up to which the last value is carried within this tile, or nothing. It may also
// append an older point to the caller's list, so that a tile without data of its own has a value
// to draw from.
std::optional<double> PVDateGraphView::lastValueExtension(const PVGraphSeries& series,
                                                          std::vector<PVChartPointPtr>& points,
                                                          double minX,
                                                          double maxX) const {
    const auto* line = dynamic_cast<const PVLineSeries*>(&series);
    if (!line || !line->extendLastValue() || !axisRange_.endDate())
        return std::nullopt;
    // The line runs on to the newest data: the axis's end, never past now.
    const double end = std::min({maxX, axisRange_.endDate()->timeIntervalSinceReferenceDate(),
                                 base::Clock::current().now().timeIntervalSinceReferenceDate()});
    if (!points.empty() && points.back()->xValueAsGenericType() >= maxX)
        return std::nullopt;  // later data follows in the next tile
    if (points.empty()) {
        // Look back through the blocks at hand for the last value to carry.
        const auto& source = series.dataSource();
        if (!source)
            return std::nullopt;
        const auto* backed = dynamic_cast<const PVCacheBackedChartSeriesDataSource*>(source.get());
        // The search starts one block before the one holding the tile's start, because the tile's
        // own points have already been looked up and came back empty.
        int64_t index =
            PVGraphSeriesDataBlockPathContainingDate(base::Date(minX), dateZoom_).index - 1;
        const int64_t oldest =
            PVGraphSeriesDataBlockPathContainingDate(*axisRange_.startDate(), dateZoom_).index;
        // Walks from newer to older blocks and ends at the first usable point, at the block
        // holding the axis start or after 64 blocks, which bounds the work per tile when data is
        // sparse.
        for (int guard = 0; guard < 64 && index >= oldest && points.empty(); ++guard, --index) {
            const PVGraphSeriesDataBlockPath path{index, dateZoom_};
            // For a cache-backed source the cache is asked first, and a block it does not hold is
            // passed over, not waited for. The search then continues with older blocks.
            if (backed &&
                (!backed->chartCache() || !backed->chartCache()->hasCachedBlockForPath(path)))
                continue;
            auto block = source->cachedBlockForPath(path, {});
            if (!block)
                continue;
            const auto& blockPoints = block->chartPoints();
            for (auto it = blockPoints.rbegin(); it != blockPoints.rend(); ++it) {
                // Points without a value are passed over, as there is nothing to carry from them.
                // The point must lie before the tile, so that the line enters at its left edge.
                if ((*it)->yValueForKey({}) && (*it)->xValueAsGenericType() < minX) {
                    points.push_back(*it);
                    break;
                }
            }
        }
        if (points.empty())
            return std::nullopt;
    }
    // The end can lie at or before the last point, for instance when that point is later than now;
    // the line then has nowhere to run. With a tile ending at 300, an axis ending at 500, now at
    // 260 and the last point at 220, the value is carried to 260.
    if (end <= points.back()->xValueAsGenericType())
        return std::nullopt;
    return end;
}

// Expects a context in device pixels, as render sets it up, and the width in the same unit. Only
// the first series decides: without a y axis, or with horizontal rows, the stack has no grid,
// whatever the other series have.
void PVDateGraphView::drawGridIntoTile(cairo_t* cr,
                                       const Stack& stack,
                                       const PVGraphSeriesTransform& transform,
                                       double width) const {
    if (stack.series.empty() || !stack.series.front()->yAxis() ||
        stack.series.front()->isHorizontal())
        return;
    const PVNumericAxis& axis = *stack.series.front()->yAxis();
    if (!axis.preferredStyle().showGridLines)
        return;
    const PVStrokeStyle& grid = axis.preferredStyle().gridLineStyle;
    const gfx::Color c = grid.strokeColor().resolved(transform.dark);
    cairo_save(cr);
    cairo_set_source_rgba(cr, c.redComponent(), c.greenComponent(), c.blueComponent(), c.alpha());
    cairo_set_line_width(cr, std::max(1.0, grid.lineWidth() * transform.scale));
    for (const auto& tick : axis.ticksForRange(transform.yMinimum, transform.yMaximum)) {
        // Rounding and adding a half puts the line through the middle of a pixel row, so a
        // one-pixel line stays sharp instead of being smeared over two: 20.6 becomes 21.5.
        const double y = std::round(transform.y(tick.value)) + 0.5;
        cairo_move_to(cr, 0, y);
        cairo_line_to(cr, width, y);
    }
    cairo_stroke(cr);
    cairo_restore(cr);
}

// Paints one frame: the margin colour, the stacks from first to last, then the band along the
// bottom. Tiles are rendered on demand on the way, so the first frame after an invalidation is the
// costly one.
void PVDateGraphView::draw(gfx::Context& context, const gfx::Rect& dirtyRect) {
    View::draw(context, dirtyRect);
    if (topMarginColor_ && !stacks_.empty()) {
        context.setFillColor(*topMarginColor_);
        context.fillRect({0, 0, bounds().size.width, stacks_.front().plotRect.minY()});
    }
    // The geometry below dereferences the axis start without asking again, so nothing past this
    // point may run before a range is set.
    if (!axisRange_.startDate())
        return;
    looksThisFrame_ = 0;
    for (int64_t s = 0; s < stackCount(); ++s) {
        // The order matters: tiles reach under the y-axis box to the view's edge, so the box must
        // be painted after them, and the annotations after the box, whose tick labels they cover.
        drawStack(context, s);
        drawOffScreenIndicators(context, s);
        drawYAxisBox(context, s);
        drawAxisAnnotations(context, s);
        drawLegend(context, s);
    }
    // While the y range animates, an image made ahead would be stale by the next frame, so looking
    // ahead waits until the animation is over.
    if (looksThisFrame_ == 0 && !isAnimatingYAxis() &&
        drawOneLookAhead(std::max(1.0, context.baseScale()), context.isDark())) {
        // At rest too, the next frame draws the next look ahead, until none is left.
        std::weak_ptr<PVDateGraphView> weak = base::sharedFrom(this);
        // Asking through the main queue puts the request after the current drawing pass. The weak
        // reference lets the view go away while the block is still queued.
        base::DispatchQueue::main()->async([weak] {
            if (auto self = weak.lock())
                self->setNeedsDisplay();
        });
    }
    if (disableXAxis_)
        return;
    if (scalarXAxis_)
        drawScalarBand(context);
    else
        drawDateBand(context);
}

// Composites the stack's tiles at the current scroll offset, drawing those that are missing, and
// lays the active range's annotations on top. It also trims the tile cache, which otherwise would
// grow along the scrolled path.
void PVDateGraphView::drawStack(gfx::Context& context, int64_t stackIndex) {
    const Stack& stack = stacks_[static_cast<size_t>(stackIndex)];
    const gfx::Rect plot = stack.plotRect;
    if (plot.isEmpty())
        return;
    const bool dark = context.isDark();
    const double scale = std::max(1.0, context.baseScale());
    const PVNumberRange yRange = presentationYRange(stack);
    const double inset = std::min(kPlotVerticalInset, plot.size.height / 4);
    const double yMin = yRange.minValue().value_or(0);
    const double yMax = yRange.maxValue().value_or(1);
    // Maps a value to view points with the inset the tiles use. In a plot 100 high starting at 0
    // with a range of 0 to 50, the value 50 lands at 8, 25 at 50 and 0 at 92. A range without
    // height puts everything in the middle instead of dividing by zero.
    const auto yForValue = [&](double v) {
        const double t = yMax > yMin ? (v - yMin) / (yMax - yMin) : 0.5;
        return plot.minY() + inset + (1 - t) * (plot.size.height - 2 * inset);
    };

    // Grid lines of the primary series' axis (opaque tiles carry their own).
    const bool opaqueTiles = backgroundColor() && backgroundColor()->resolved(dark).alpha() >= 1;
    // The opacity test has to match the one in tile(): if they disagreed, the grid would be drawn
    // twice or not at all. Clear tiles go over the lines drawn here, so this comes before them.
    if (!opaqueTiles && !stack.series.empty() && stack.series.front()->yAxis() &&
        !stack.series.front()->isHorizontal()) {
        const PVNumericAxis& axis = *stack.series.front()->yAxis();
        if (axis.preferredStyle().showGridLines) {
            const PVStrokeStyle& grid = axis.preferredStyle().gridLineStyle;
            context.save();
            context.setStrokeColor(grid.strokeColor());
            context.setLineWidth(std::max(grid.lineWidth(), 1 / scale));
            for (const auto& tick : axis.ticksForRange(yMin, yMax)) {
                // The same half-pixel alignment as in the tiles, expressed in points: at scale 2,
                // y 10.3 is 20.6 pixels, rounds to 21 and ends at 10.75, the middle of that pixel
                // row.
                const double y = std::round(yForValue(tick.value) * scale) / scale + 0.5 / scale;
                context.strokeLine({plot.minX(), y}, {bounds().size.width, y});
            }
            context.restore();
        }
    }

    const double offset = scroll_->contentOffset().x;
    const double span = tileSpan();
    const double pps = pointsPerSecond();
    const double axisStart = effectiveAxisRange().startDate()->timeIntervalSinceReferenceDate();
    const auto [first, last] = tilesInView();
    // Tiles well out of view go: each holds a plot's worth of device pixels.
    for (auto it = tiles_.lower_bound({stackIndex, std::numeric_limits<int64_t>::min()});
         it != tiles_.end() && it->first.stack == stackIndex;) {
        // The margin of two must stay wider than the one tile drawOneLookAhead prepares on either
        // side. Were it zero, the next frame would throw that tile away and draw it again, and the
        // view would never come to rest.
        if (it->first.index < first - 2 || it->first.index > last + 2)
            it = tiles_.erase(it);
        else
            ++it;
    }
    context.save();
    context.clipToRect({plot.minX(), plot.minY(), bounds().size.width, plot.size.height});
    // The active range in view points, for tiles with an inactive look.
    const double activeLeft =
        activeRange_.startDate() ? viewXForDate(*activeRange_.startDate()) : 0;
    // Without a start or an end, the view's own edges stand in, so everything visible counts as
    // active.
    const double activeRight =
        activeRange_.endDate() ? viewXForDate(*activeRange_.endDate()) : bounds().size.width;
    for (int64_t index = first; index <= last; ++index) {
        // Whole device pixels keep the tiles' seams invisible.
        const double x =
            std::round(((static_cast<double>(index) * span - axisStart) * pps - offset) * scale) /
            scale;
        const double right = x + span * pps;
        // Both are true for a tile that an edge of the active range crosses, and then both looks
        // are needed. A tile from 200 to 400 with the range from 100 to 300 shows its active look
        // up to 300 and its inactive look from there.
        const bool active = right > activeLeft && x < activeRight;
        const bool inactive = x < activeLeft || right > activeRight;
        const Tile* made = tile(stackIndex, index, scale, dark, active, inactive);
        if (!made)
            continue;
        if (!made->dims) {
            if (made->image)
                context.drawImage(*made->image, gfx::Point{x, plot.minY()});
            continue;
        }
        // Each look only where it shows: the pixels copied follow the view, not the tiles.
        const auto drawPart = [&](const gfx::Image& image, double from, double to) {
            // Clamping to the tile lets the callers pass the range's edges as they are; a part
            // that lies wholly outside the tile comes out empty and is skipped.
            from = std::max(from, x);
            to = std::min(to, right);
            if (to <= from)
                return;
            context.save();
            context.clipToRect({from, plot.minY(), to - from, plot.size.height});
            context.drawImage(image, gfx::Point{x, plot.minY()});
            context.restore();
        };
        // The two calls cover what is left and right of the active range. The image is still
        // placed at the tile's own x and only the clip moves, so the looks meet without a shift.
        if (inactive && made->inactiveImage) {
            drawPart(*made->inactiveImage, x, activeLeft);
            drawPart(*made->inactiveImage, activeRight, right);
        }
        if (active && made->image)
            drawPart(*made->image, activeLeft, activeRight);
    }
    drawActiveRangeAnnotations(context, stackIndex);
    context.restore();
}

// Lets series draw what depends on the active range. This happens afresh on each frame and stays
// out of the tiles, which would otherwise have to be redrawn whenever the range scrolls. It runs
// inside drawStack's clip.
void PVDateGraphView::drawActiveRangeAnnotations(gfx::Context& context, int64_t stackIndex) {
    const Stack& stack = stacks_[static_cast<size_t>(stackIndex)];
    if (!activeRange_.startDate() || !activeRange_.endDate())
        return;
    const gfx::Rect plot = stack.plotRect;
    const PVNumberRange yRange = presentationYRange(stack);
    const double inset = std::min(kPlotVerticalInset, plot.size.height / 4);
    PVGraphSeriesTransform transform;
    // Unlike a tile's transform, this one works in view points: its origin is the date at the
    // view's left edge, so the scroll offset is already contained in it.
    transform.xOrigin = dateForViewX(0).timeIntervalSinceReferenceDate();
    transform.pixelsPerX = pointsPerSecond();
    transform.yMinimum = yRange.minValue().value_or(0);
    transform.yMaximum = yRange.maxValue().value_or(1);
    transform.plotTop = plot.minY() + inset;
    transform.plotHeight = std::max(1.0, plot.size.height - 2 * inset);
    transform.plotWidth = plot.size.width;
    transform.dark = context.isDark();
    const double minX = activeRange_.startDate()->timeIntervalSinceReferenceDate();
    const double maxX = activeRange_.endDate()->timeIntervalSinceReferenceDate();
    for (const PVGraphSeriesPtr& series : stack.series) {
        // The neighbours are included here so that a series can take account of data just outside
        // the range. A series may both observe and dim, in which case it gets both calls.
        if (series->observesActiveRange()) {
            auto points = pointsOfSeries(*series, minX, maxX, true);
            series->activeRangeWillDraw(points, transform, plot);
        }
        if (!series->dimsOutsideActiveRange())
            continue;
        auto points = pointsOfSeries(*series, minX, maxX, false);
        // The range is half open: a point exactly on its end belongs to the next period and must
        // not be annotated in this one.
        std::erase_if(points, [&](const PVChartPointPtr& p) {
            const double x = p->xValueAsGenericType();
            return x < minX || x >= maxX;
        });
        series->drawActiveRangeAnnotations(context, points, transform);
    }
}

// Draws chevrons for series that set an indicator colour. It compares with the presentation range,
// so a chevron can come and go while the y axis is still animating.
void PVDateGraphView::drawOffScreenIndicators(gfx::Context& context, int64_t stackIndex) {
    const Stack& stack = stacks_[static_cast<size_t>(stackIndex)];
    if (!activeRange_.startDate() || !activeRange_.endDate() || stack.plotRect.isEmpty())
        return;
    const double minX = activeRange_.startDate()->timeIntervalSinceReferenceDate();
    const double maxX = activeRange_.endDate()->timeIntervalSinceReferenceDate();
    const PVNumberRange yRange = presentationYRange(stack);
    for (const PVGraphSeriesPtr& series : stack.series) {
        if (!series->offScreenIndicatorColor())
            continue;
        // Data in view but above or below the axis range gets a chevron at that edge.
        const auto span = series->valueSpanOfPoints(pointsOfSeries(*series, minX, maxX, false));
        // A missing bound on either side of the comparison counts as nothing out of view. Both can
        // be true at once, when the data exceeds the range at both ends, and two chevrons are
        // drawn.
        const bool above = span.maximum && yRange.maxValue() && *span.maximum > *yRange.maxValue();
        const bool below = span.minimum && yRange.minValue() && *span.minimum < *yRange.minValue();
        if (!above && !below)
            continue;
        context.save();
        context.setStrokeColor(*series->offScreenIndicatorColor());
        context.setLineWidth(2);
        context.setLineCap(gfx::LineCap::Round);
        const double cx = stack.plotRect.midX();
        // The tip sits 4 points inside the plot's edge and the arms reach 5 points back, so an
        // upper chevron fills y 4 to 9 below the top. Series that overflow the same edge draw in
        // the same place, the last one on top.
        if (above) {
            const double y = stack.plotRect.minY() + 4;
            context.strokeLine({cx - 5, y + 5}, {cx, y});
            context.strokeLine({cx, y}, {cx + 5, y + 5});
        }
        if (below) {
            const double y = stack.plotRect.maxY() - 4;
            context.strokeLine({cx - 5, y - 5}, {cx, y});
            context.strokeLine({cx, y}, {cx + 5, y - 5});
        }
        context.restore();
    }
}

// Fills the box opaquely first, because the tiles run on beneath it. The first series' axis sets
// the label style, and a stack without series gets no box.
void PVDateGraphView::drawYAxisBox(gfx::Context& context, int64_t stackIndex) {
    const Stack& stack = stacks_[static_cast<size_t>(stackIndex)];
    const gfx::Rect box = stack.axisRect;
    if (box.isEmpty() || stack.series.empty())
        return;
    const PVNumericAxis* axis = stack.series.front()->yAxis().get();
    static const PVNumericAxis kPlainAxis;
    // A first series without an axis still gets labels, with the default axis' ticks and style.
    // yAxisLabelsForStack makes the same substitution, so positions and style come from like axes.
    if (!axis)
        axis = &kPlainAxis;
    const PVAxisStyle& style = axis->preferredStyle();
    const gfx::Color background =
        gfx::Color::dynamic(gfx::Color::white(), gfx::Color::fromWhite(0.07));
    context.setFillColor(background);
    context.fillRect(box);
    context.setStrokeColor(axisGray().multipliedAlpha(0.5));
    context.setLineWidth(1 / std::max(1.0, context.baseScale()));
    context.strokeLine({box.minX(), box.minY()}, {box.minX(), box.maxY()});

    const gfx::Color color = style.labelStyle.color;
    // Labels give their middle, while text is placed by its top, hence half a line height is taken
    // off.
    for (const YAxisLabel& label : yAxisLabelsForStack(stackIndex))
        drawText(context, label.text, style.labelStyle.font, color,
                 {box.minX() + 4, label.y - style.labelStyle.font.lineHeight() / 2}, 0,
                 box.size.width - 8);
}

// Places a label at each tick's height within the axis box. The result matches the grid lines as
// long as the box has the same top and height as the plot, since the inset and mapping are the
// same.
std::vector<PVDateGraphView::YAxisLabel> PVDateGraphView::yAxisLabelsForStack(
    int64_t stackIndex) const {
    std::vector<YAxisLabel> labels;
    if (stackIndex < 0 || stackIndex >= stackCount())
        return labels;
    const Stack& stack = stacks_[static_cast<size_t>(stackIndex)];
    const gfx::Rect box = stack.axisRect;
    // Rows of periods have no scale to label.
    if (box.isEmpty() || std::all_of(stack.series.begin(), stack.series.end(),
                                     [](const auto& s) { return s->isHorizontal(); }))
        return labels;
    static const PVNumericAxis kPlainAxis;
    // The first series can be taken unchecked: for an empty stack the test above is true as well,
    // so it has already returned.
    const PVNumericAxis* axis = stack.series.front()->yAxis().get();
    if (!axis)
        axis = &kPlainAxis;
    const PVNumberRange yRange = presentationYRange(stack);
    const double yMin = yRange.minValue().value_or(0);
    const double yMax = yRange.maxValue().value_or(1);
    const double inset = std::min(kPlotVerticalInset, box.size.height / 4);
    for (const auto& tick : axis->ticksForRange(yMin, yMax)) {
        const double t = yMax > yMin ? (tick.value - yMin) / (yMax - yMin) : 0.5;
        labels.push_back(
            {tick.label, box.minY() + inset + (1 - t) * (box.size.height - 2 * inset)});
    }
    // A short plot has no room for every tick: keep every other one (the
    // lowest stays) until the labels clear each other.
    const double lineHeight = axis->preferredStyle().labelStyle.font.lineHeight();
    auto crowded = [&] {
        for (size_t i = 1; i < labels.size(); ++i)
            if (std::abs(labels[i].y - labels[i - 1].y) < lineHeight)
                return true;
        return false;
    };
    // Halving keeps indices 0, 2, 4 and so on, which doubles the distance between even ticks.
    // Labels 6 points apart with a line height of 15 go to 12, still too close, and then to 24.
    // The loop ends at the latest with a single label, which has no neighbour to collide with.
    while (labels.size() > 1 && crowded()) {
        std::vector<YAxisLabel> kept;
        for (size_t i = 0; i < labels.size(); i += 2)
            kept.push_back(std::move(labels[i]));
        labels = std::move(kept);
    }
    return labels;
}

// Writes the current value of line series onto the y-axis box. Series that are not lines, or whose
// styles carry no annotation style, are left out.
void PVDateGraphView::drawAxisAnnotations(gfx::Context& context, int64_t stackIndex) {
    const Stack& stack = stacks_[static_cast<size_t>(stackIndex)];
    const gfx::Rect box = stack.axisRect;
    if (box.isEmpty() || !activeRange_.startDate() || !activeRange_.endDate())
        return;
    // A selection anywhere in the stack switches its line series to their selected styles,
    // including those that are not the selected series.
    const bool selected = std::any_of(selection_.begin(), selection_.end(),
                                      [&](const auto& c) { return c.stackOffset == stackIndex; });
    const double minX = activeRange_.startDate()->timeIntervalSinceReferenceDate();
    const double maxX = activeRange_.endDate()->timeIntervalSinceReferenceDate();
    const PVNumberRange yRange = presentationYRange(stack);
    const double yMin = yRange.minValue().value_or(0);
    const double yMax = yRange.maxValue().value_or(1);
    const double inset = std::min(kPlotVerticalInset, box.size.height / 4);
    for (const PVGraphSeriesPtr& series : stack.series) {
        const auto* line = dynamic_cast<const PVLineSeries*>(series.get());
        if (!line)
            continue;
        const auto& styles =
            selected ? line->selectedPresentationStyles() : line->unhighlightedPresentationStyles();
        // The first style with an annotation style wins, so the order of the styles in the list
        // matters.
        auto style = std::find_if(styles.begin(), styles.end(),
                                  [](const auto& s) { return s.axisAnnotationStyle.has_value(); });
        if (style == styles.end())
            continue;
        // The newest value in view (or carried into it) stands on the axis.
        std::optional<double> value;
        const auto points = pointsOfSeries(*series, minX, maxX, true);
        // Goes from the newest point back. Points at or past the range's end belong to the next
        // period and are skipped, as are points before its start unless the line carries its last
        // value.
        for (auto it = points.rbegin(); it != points.rend() && !value; ++it) {
            const double x = (*it)->xValueAsGenericType();
            if (x >= maxX || (x < minX && !line->extendLastValue() && !line->flatLastValue()))
                continue;
            value = (*it)->yValueForKey({});
            // Only the nearest point before the range may be carried in. If it has no value the
            // search stops, rather than bring in something older. Inside the range, points without
            // a value are simply passed over.
            if (x < minX && !value)
                break;
        }
        if (!value)
            continue;
        const PVAxisLabelStyle& label = *style->axisAnnotationStyle;
        std::optional<std::string> text;
        if (label.numberFormatter)
            text = label.numberFormatter->stringFromNumber(*value, nullptr, nullptr);
        // Without a formatter, or when it yields nothing, the default axis' wording is used, so a
        // value that was found is still shown.
        if (!text)
            text = PVNumericAxis().labelForValue(*value);
        gfx::TextAttributes attributes;
        attributes.font = label.font;
        attributes.color = label.color;
        auto layout = gfx::TextLayout::cached(gfx::AttributedText(*text, attributes));
        const gfx::Size size = layout->size();
        const double t = yMax > yMin ? (*value - yMin) / (yMax - yMin) : 0.5;
        const double y = std::clamp(box.minY() + inset + (1 - t) * (box.size.height - 2 * inset),
                                    box.minY() + size.height / 2, box.maxY() - size.height / 2);
        double x = box.minX() + 4;
        if (label.horizontalAlignment == 1)
            x = box.midX() - size.width / 2;
        else if (label.horizontalAlignment == 2)
            x = box.maxX() - 4 - size.width;
        // The value covers the tick labels it would run into.
        context.setFillColor(gfx::Color::dynamic(gfx::Color::white(), gfx::Color::fromWhite(0.07)));
        // Starts one point in from the box's edge so that the separator line stays visible. The
        // colours are those drawYAxisBox fills with; if they differed, a patch would show around
        // the value.
        context.fillRect({box.minX() + 1, y - size.height / 2, box.size.width - 1, size.height});
        layout->draw(context, gfx::Point{x, y - size.height / 2});
    }
}

// The band for numeric x axes. Ticks come from the entire axis range, which is in view at once in
// this mode, and not from a calendar.
void PVDateGraphView::drawScalarBand(gfx::Context& context) {
    const gfx::Rect band = dateBandRect();
    if (band.isEmpty() || !axisRange_.startDate() || !axisRange_.endDate())
        return;
    const gfx::Font font = gfx::Font::systemFont(11);
    const gfx::Color color = axisGray();
    context.setStrokeColor(color.multipliedAlpha(0.5));
    context.setLineWidth(1 / std::max(1.0, context.baseScale()));
    context.strokeLine({0, band.minY()}, {bounds().size.width, band.minY()});
    const double low = axisRange_.startDate()->timeIntervalSinceReferenceDate();
    const double high = axisRange_.endDate()->timeIntervalSinceReferenceDate();
    const PVNumericAxis axis;
    // About one label per 60 points.
    const int count = std::max(2, static_cast<int>(xAxisSpace() / 60));
    // The count is a request for about that many ticks, with two as the least: a plot 330 wide
    // asks for 5, one 100 wide for 2.
    for (const auto& tick : axis.ticksForRange(low, high, count)) {
        // On a scalar axis a plain number takes the place of seconds since the reference date, so
        // the date geometry serves it unchanged.
        const double x = viewXForDate(base::Date(tick.value));
        if (x < 0 || x > xAxisSpace())
            continue;
        context.strokeLine({x, band.minY()}, {x, band.minY() + 4});
        drawText(context, tick.label, font, color, {x + 3, band.minY() + 6}, 0, 60);
    }
}

// Lays the entries of the stack's series out in one row from left to right. The row is neither
// wrapped nor shortened, so long legends run on past the right edge.
void PVDateGraphView::drawLegend(gfx::Context& context, int64_t stackIndex) {
    const Stack& stack = stacks_[static_cast<size_t>(stackIndex)];
    const gfx::Rect rect = stack.legendRect;
    if (rect.isEmpty())
        return;
    const gfx::Font titleFont = gfx::Font::systemFont(12, gfx::FontWeight::Semibold);
    const gfx::Font detailFont = gfx::Font::systemFont(12);
    double x = rect.minX() + 8;
    const double midY = rect.midY();
    // Draws one entry and moves the shared x past it, so the calls must come in reading order. An
    // icon takes precedence over a dot; the dot is 8 wide with a gap of 4.
    const auto drawEntry = [&](const PVLegendEntry& entry, const gfx::Font& font) {
        if (entry.icon) {
            const gfx::Size size = entry.icon->size();
            context.drawImage(*entry.icon, {x, midY - size.height / 2, size.width, size.height});
            x += size.width + 4;
        } else if (entry.dotColor) {
            context.setFillColor(*entry.dotColor);
            context.fillEllipse({x, midY - 4, 8, 8});
            x += 12;
        }
        // An entry may consist of an icon or a dot alone. It then advances by its own width and
        // gap, without the 12 points that follow a title.
        if (entry.title.empty())
            return;
        gfx::TextAttributes attributes;
        attributes.font = font;
        attributes.color = entry.labelColor.value_or(axisGray());
        auto layout = gfx::TextLayout::cached(gfx::AttributedText(entry.title, attributes));
        layout->draw(context, gfx::Point{x, midY - layout->size().height / 2});
        x += layout->size().width + 12;
    };
    for (const PVGraphSeriesPtr& series : stack.series) {
        for (const PVLegendEntry& entry : series->titleLegendEntries())
            drawEntry(entry, titleFont);
        // A series' detail (a count, a value against its goal) follows its title.
        for (const PVLegendEntry& entry : series->detailLegendEntries())
            drawEntry(entry, detailFont);
    }
}

// Works out the ticks from the calendar on each call, starting with the unit that contains the
// view's left edge. The first label can therefore have a negative x.
std::vector<PVDateGraphView::DateBandLabel> PVDateGraphView::dateBandLabels() const {
    std::vector<DateBandLabel> labels;
    if (dateBandRect().isEmpty() || !axisRange_.startDate())
        return labels;
    const auto configuration = PVGraphZoomLevelConfiguration::configurationForZoomLevel(dateZoom_);
    const base::CalendarUnit tickUnit = configuration->majorTickCalendarUnit();
    static const char* const kTemplates[] = {"MMMMM", "d", "EEEEE", "j", "jmm"};
    base::DateFormatter formatter;
    formatter.setCalendar(calendar_);
    // The templates are picked by zoom level: narrow month, day of the month, narrow weekday,
    // hour, and hour with minutes. Levels outside 0 to 4 use the nearest end of the table.
    formatter.setLocalizedDateFormatFromTemplate(kTemplates[std::clamp<int64_t>(dateZoom_, 0, 4)]);

    base::Date date = dateForViewX(0);
    auto start = calendar_.startOfUnit(tickUnit, date);
    if (!start)
        return labels;
    date = *start;
    const double right = xAxisSpace();
    // Ticks far enough apart for their labels: the day's hours every few hours,
    // the month's days every week.
    int64_t step = 1;
    // Measures the first unit and the first label as samples for the whole band, and adds 8 points
    // of room to the text. If the calendar cannot name a next date, the step stays 1.
    if (auto next = calendar_.dateByAddingUnit(tickUnit, 1, date)) {
        const double width = next->timeIntervalSince(date) * pointsPerSecond();
        gfx::TextAttributes attributes;
        attributes.font = dateBandFont();
        const double label =
            gfx::TextLayout::cached(gfx::AttributedText(formatter.stringFromDate(date), attributes))
                ->size()
                .width +
            8;
        static const int64_t kSteps[] = {1, 2, 3, 6, 7, 12, 14, 24};
        // Takes the first step wide enough for the label. With hours 14 points wide and a label of
        // 30, steps 1 and 2 give 14 and 28, and 3 gives 42 and is taken. At zoom 1, steps other
        // than 1 must be whole weeks. If none fits, the last candidate, 24, remains.
        for (int64_t candidate : kSteps) {
            step = candidate;
            if (width * static_cast<double>(candidate) >= label &&
                (dateZoom_ != 1 || candidate == 1 || candidate % 7 == 0))
                break;
        }
    }
    // The bound ends the loop even if dates fail to advance across the plot, for instance when the
    // plot's scale is close to zero.
    for (int guard = 0; guard < 400; ++guard) {
        const double x = viewXForDate(date);
        // A tick on the plot's trailing edge starts the period after the
        // visible one: a week of seven days has seven labels, not eight.
        if (x >= right - 0.5)
            break;
        // Stepping through the calendar and not by a fixed number of seconds keeps ticks on real
        // boundaries when months differ in length or a day has 23 or 25 hours. The label widths
        // vary accordingly.
        auto next = calendar_.dateByAddingUnit(tickUnit, step, date);
        if (!next)
            break;
        const double nextX = viewXForDate(*next);
        // A tick left of the view is kept as long as its period reaches into it; one that ends at
        // or before the left edge is dropped.
        if (nextX > 0)
            labels.push_back({x, nextX - x, formatter.stringFromDate(date)});
        date = *next;
    }
    return labels;
}

// Draws the separator and then the ticks and texts that dateBandLabels worked out, so what that
// method reports is what appears on screen.
void PVDateGraphView::drawDateBand(gfx::Context& context) {
    const gfx::Rect band = dateBandRect();
    if (band.isEmpty() || !axisRange_.startDate())
        return;
    const gfx::Color color = axisGray();
    context.setStrokeColor(color.multipliedAlpha(0.5));
    context.setLineWidth(1 / std::max(1.0, context.baseScale()));
    context.strokeLine({0, band.minY()}, {bounds().size.width, band.minY()});
    for (const DateBandLabel& label : dateBandLabels()) {
        context.strokeLine({label.x, band.minY()}, {label.x, band.minY() + 4});
        drawText(context, label.text, dateBandFont(), color, {label.x + 3, band.minY() + 6}, 0,
                 label.width);
    }
}

}  // namespace healthui
