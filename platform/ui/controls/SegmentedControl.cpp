/*
 * Keeps a row of segments with at most one selected, and turns touches into selection changes and
 * events. Widths aren't cached: drawing and hit testing both go through rectForSegmentAtIndex,
 * which works them out afresh from the current bounds, so the two always agree on where a segment
 * is. Tracking moves a temporary highlight from segment to segment, and only lifting on an enabled
 * one commits it and sends the actions. Selecting from code sends nothing. Edits that can alter
 * the size go through segmentsDidChange, and purely visual ones just ask for a redraw.
 */
#include "ui/controls/SegmentedControl.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "base/Assert.h"
#include "gfx/Path.h"
#include "gfx/TextLayout.h"
#include "ui/views/Touch.h"

namespace ui {

namespace {

constexpr double kCornerRadius = 4;
constexpr double kPadding = 10;  // each side of a segment's content
constexpr double kMinimumSegmentWidth = 44;
constexpr double kTitleSize = 13;

}  // namespace

// Not opaque, because draw leaves the corners outside the rounded border and the unselected
// segments unpainted.
SegmentedControl::SegmentedControl() {
    setOpaque(false);
    setIsAccessibilityElement(true);
}

SegmentedControl::SegmentedControl(const std::vector<std::string>& titles) : SegmentedControl() {
    for (const auto& t : titles)
        segments_.push_back(Segment{t, nullptr, true, 0});
}

// --- Segments -----------------------------------------------------------------------------

void SegmentedControl::insertSegment(Segment segment, int index) {
    // Clamping makes a negative index insert at the front and one past the end append, so the
    // iterator below stays in range.
    index = std::clamp(index, 0, numberOfSegments());
    segments_.insert(segments_.begin() + index, std::move(segment));
    // Keeps the same segment selected after the shift: with 1 selected, inserting at 1 moves the
    // selection to 2. NoSegment is -1, below any clamped index, so it is left alone.
    if (selected_ >= index)
        ++selected_;
    segmentsDidChange();
}

void SegmentedControl::insertSegmentWithTitle(const std::string& title, int index, bool) {
    insertSegment(Segment{title, nullptr, true, 0}, index);
}

void SegmentedControl::insertSegmentWithImage(std::shared_ptr<gfx::Image> image, int index, bool) {
    insertSegment(Segment{std::nullopt, std::move(image), true, 0}, index);
}

void SegmentedControl::removeSegmentAtIndex(int index, bool) {
    if (!valid(index))
        return;
    segments_.erase(segments_.begin() + index);
    // Removing the selected segment leaves nothing selected rather than passing the selection to a
    // neighbour. Removing an earlier one shifts the index down: with 2 selected, removing 0 gives
    // 1. No event is sent in either case.
    if (selected_ == index) {
        selected_ = NoSegment;
    } else if (selected_ > index) {
        --selected_;
    }
    segmentsDidChange();
}

void SegmentedControl::removeAllSegments() {
    segments_.clear();
    selected_ = NoSegment;
    segmentsDidChange();
}

// Drops the highlight as well, since after an insertion or removal its index could refer to a
// different segment. Every change that can affect widths must end here, or layout would keep the
// old intrinsic size.
void SegmentedControl::segmentsDidChange() {
    highlightedSegment_ = NoSegment;
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

void SegmentedControl::setTitle(std::optional<std::string> title, int segment) {
    // The setters require a valid index, while the matching getters answer an invalid one with an
    // empty value, false or 0.
    BASE_ASSERT(valid(segment));
    segments_[segment].title = std::move(title);
    // A segment holds a title or an image, not both, so setting one drops the other. Passing an
    // absent title clears only the title and leaves an image in place.
    if (segments_[segment].title)
        segments_[segment].image = nullptr;
    segmentsDidChange();
}

std::optional<std::string> SegmentedControl::titleForSegmentAtIndex(int segment) const {
    return valid(segment) ? segments_[segment].title : std::nullopt;
}

void SegmentedControl::setImage(std::shared_ptr<gfx::Image> image, int segment) {
    BASE_ASSERT(valid(segment));
    segments_[segment].image = std::move(image);
    if (segments_[segment].image)
        segments_[segment].title.reset();
    segmentsDidChange();
}

std::shared_ptr<gfx::Image> SegmentedControl::imageForSegmentAtIndex(int segment) const {
    return valid(segment) ? segments_[segment].image : nullptr;
}

void SegmentedControl::setEnabled(bool enabled, int segment) {
    BASE_ASSERT(valid(segment));
    segments_[segment].enabled = enabled;
    setNeedsDisplay();
}

bool SegmentedControl::isEnabledForSegmentAtIndex(int segment) const {
    return valid(segment) && segments_[segment].enabled;
}

void SegmentedControl::setWidth(double width, int segment) {
    BASE_ASSERT(valid(segment));
    // A negative width becomes 0, which means the segment shares the free width again.
    segments_[segment].width = std::max(0.0, width);
    segmentsDidChange();
}

double SegmentedControl::widthForSegmentAtIndex(int segment) const {
    return valid(segment) ? segments_[segment].width : 0;
}

void SegmentedControl::setApportionsSegmentWidthsByContent(bool byContent) {
    byContent_ = byContent;
    segmentsDidChange();
}

// --- Selection ----------------------------------------------------------------------------

void SegmentedControl::setSelectedSegmentIndex(int index) {
    BASE_ASSERT(index == NoSegment || valid(index));
    // Selecting the current segment again is a no-op. NoSegment is accepted and clears the
    // selection.
    if (index == selected_)
        return;
    selected_ = index;
    setNeedsDisplay();
}

void SegmentedControl::setMomentary(bool momentary) {
    momentary_ = momentary;
    setNeedsDisplay();
}

gfx::Color SegmentedControl::selectedSegmentTintColor() const {
    return selectedTint_.value_or(tintColor());
}

void SegmentedControl::setSelectedSegmentTintColor(std::optional<gfx::Color> color) {
    selectedTint_ = color;
    setNeedsDisplay();
}

// --- Geometry -----------------------------------------------------------------------------

gfx::Font SegmentedControl::titleFont(bool) const {
    // The font is the same whether or not the segment is selected, so a selection change cannot
    // alter content widths. If the two ever differ, changing the selection must also invalidate
    // the intrinsic size.
    return gfx::Font::systemFont(kTitleSize);
}

bool SegmentedControl::isRightToLeft() const {
    return effectiveUserInterfaceLayoutDirection() == UserInterfaceLayoutDirection::RightToLeft;
}

// A non-empty title takes precedence over the image, in the same order as draw. Padding is added
// on both sides and the result is at least 44: content 20 wide gives 40, raised to 44, while
// content 60 wide gives 80.
double SegmentedControl::contentWidth(const Segment& segment, bool selected) const {
    double w = 0;
    if (segment.title && !segment.title->empty()) {
        gfx::TextAttributes a;
        a.font = titleFont(selected);
        w = gfx::TextLayout::sizeThatFits(gfx::AttributedText(*segment.title, a), {0, 0}).width;
    } else if (segment.image) {
        w = segment.image->size().width;
    }
    return std::max(kMinimumSegmentWidth, w + 2 * kPadding);
}

// Works in two passes: the first adds up the fixed widths and the content of the flexible
// segments, the second divides what is left of the total among the flexible ones.
std::vector<double> SegmentedControl::segmentWidths(double total) const {
    std::vector<double> widths(segments_.size(), 0);
    double fixed = 0;
    double contentSum = 0;
    int flexible = 0;
    for (size_t i = 0; i < segments_.size(); ++i) {
        if (segments_[i].width > 0) {
            widths[i] = segments_[i].width;
            fixed += widths[i];
        } else {
            ++flexible;
            contentSum += contentWidth(segments_[i], static_cast<int>(i) == selected_);
        }
    }
    // When the fixed widths alone exceed the total, flexible segments get 0 and the fixed ones
    // keep their size, running past the bounds.
    double free = std::max(0.0, total - fixed);
    for (size_t i = 0; i < segments_.size(); ++i) {
        if (segments_[i].width > 0)
            continue;
        if (byContent_ && contentSum > 0) {
            // Shares in proportion to content: 300 free with contents of 50 and 100 gives 100 and
            // 200.
            widths[i] =
                free * contentWidth(segments_[i], static_cast<int>(i) == selected_) / contentSum;
        } else {
            // Cannot divide by zero: reaching this line means the first pass counted at least this
            // segment as flexible.
            widths[i] = free / flexible;
        }
    }
    return widths;
}

gfx::Rect SegmentedControl::rectForSegmentAtIndex(int segment) const {
    if (!valid(segment))
        return gfx::Rect::zero();
    gfx::Rect b = bounds();
    // Offsets are summed in index order and measured from the leading edge. With three equal
    // segments in 300, segment 0 starts at 0 left-to-right, but at 200 right-to-left.
    std::vector<double> widths = segmentWidths(b.width());
    double x = 0;
    for (int i = 0; i < segment; ++i)
        x += widths[i];
    double w = widths[segment];
    if (isRightToLeft())
        return {b.maxX() - x - w, b.minY(), w, b.height()};
    return {b.minX() + x, b.minY(), w, b.height()};
}

int SegmentedControl::segmentIndexAtPoint(gfx::Point point) const {
    if (!bounds().contains(point))
        return NoSegment;
    for (int i = 0; i < numberOfSegments(); ++i) {
        gfx::Rect r = rectForSegmentAtIndex(i);
        // The right edge is excluded, so a point on a shared boundary belongs to exactly one
        // segment. Points in the bounds beyond the last segment, possible when all widths are
        // fixed, fall through to NoSegment.
        if (point.x >= r.minX() && point.x < r.maxX())
            return i;
    }
    return NoSegment;
}

gfx::Size SegmentedControl::intrinsicContentSize() const {
    double width = 0;
    double widest = 0;
    int flexible = 0;
    for (size_t i = 0; i < segments_.size(); ++i) {
        const Segment& s = segments_[i];
        if (s.width > 0) {
            width += s.width;
            continue;
        }
        // Rounded up so that a title is not squeezed by a fraction of a unit.
        double c = std::ceil(contentWidth(s, static_cast<int>(i) == selected_));
        if (byContent_) {
            width += c;
        } else {
            widest = std::max(widest, c);
            ++flexible;
        }
    }
    // Equal sharing gives each flexible segment the same width, so all of them need room for the
    // widest. With one fixed at 60 and contents of 50 and 80, the result is 60 + 2 * 80 = 220,
    // which segmentWidths splits back into 80 each.
    width += widest * flexible;
    return {width, DefaultHeight};
}

gfx::Size SegmentedControl::sizeThatFits(gfx::Size) const {
    return intrinsicContentSize();
}

// --- Drawing ------------------------------------------------------------------------------

void SegmentedControl::draw(gfx::Context& context, const gfx::Rect&) {
    gfx::Rect b = bounds();
    if (b.isEmpty())
        return;
    gfx::Color tint = tintColor();
    gfx::Color fill = selectedSegmentTintColor();
    gfx::Rect outline = b.insetBy(0.5, 0.5);
    gfx::Path shape = gfx::Path::roundedRect(outline, kCornerRadius);
    // The segment drawn as selected. A momentary control shows none at rest and the one under the
    // finger while tracking; otherwise it is the real selection.
    int shown = selected_;
    if (momentary_ && !isTracking())
        shown = NoSegment;
    if (momentary_ && isTracking())
        shown = highlightedSegment_;

    context.save();
    if (!isEnabled())
        context.setAlpha(context.alpha() * 0.4);
    context.save();
    // The fills are plain rectangles, so the clip is what rounds the outer corners of the first
    // and last segments. It is lifted before the border is stroked, which would otherwise lose its
    // outer half.
    context.clip(shape);
    for (int i = 0; i < numberOfSegments(); ++i) {
        gfx::Rect r = rectForSegmentAtIndex(i);
        if (i == shown) {
            context.setFillColor(fill);
            context.fillRect(r);
        } else if (i == highlightedSegment_ && isTracking()) {
            // Reached only by a touched segment that isn't shown as selected, so touching the
            // selected one keeps its full fill.
            context.setFillColor(tint.multipliedAlpha(0.15));
            context.fillRect(r);
        }
    }
    context.restore();

    // Dividers between segments, then the border over everything.
    context.setStrokeColor(tint);
    context.setLineWidth(1);
    for (int i = 1; i < numberOfSegments(); ++i) {
        gfx::Rect r = rectForSegmentAtIndex(i);
        double x = isRightToLeft() ? r.maxX() : r.minX();
        x = std::round(x) + 0.5;
        context.strokeLine({x, b.minY()}, {x, b.maxY()});
    }
    gfx::StrokeStyle border;
    border.lineWidth = 1;
    context.strokePath(shape, border);

    for (int i = 0; i < numberOfSegments(); ++i) {
        const Segment& s = segments_[i];
        gfx::Rect r = rectForSegmentAtIndex(i);
        gfx::Color color = i == shown ? gfx::Color::white() : tint;
        if (!s.enabled)
            color = color.multipliedAlpha(0.3);
        if (s.title && !s.title->empty()) {
            gfx::TextAttributes a;
            a.font = titleFont(i == shown);
            a.color = color;
            gfx::TextLayoutOptions o;
            // Titles may use half of the padding on each side before being truncated: a segment
            // 100 wide gives 90, drawn from 5 in. The lower bound of 1 keeps the layout width
            // positive in very narrow segments.
            o.width = std::max(1.0, r.width() - 2 * kPadding / 2);
            o.numberOfLines = 1;
            o.paragraph.alignment = gfx::TextAlignment::Center;
            o.paragraph.lineBreakMode = gfx::LineBreakMode::TruncateTail;
            auto layout = gfx::TextLayout::cached(gfx::AttributedText(*s.title, a), o);
            double h = layout->size().height;
            layout->draw(context, gfx::Point{r.minX() + kPadding / 2, r.midY() - h / 2});
        } else if (s.image) {
            gfx::Size size = s.image->size();
            gfx::Rect ir{r.midX() - size.width / 2, r.midY() - size.height / 2, size.width,
                         size.height};
            gfx::ImageDrawOptions options;
            options.tintColor = color;
            context.drawImage(*s.image, ir, options);
        }
    }
    context.restore();
}

// --- Tracking -----------------------------------------------------------------------------

bool SegmentedControl::beginTracking(const Touch& touch, const Event*) {
    int segment = segmentIndexAtPoint(touch.locationInView(this));
    // Also refuses a touch outside every segment, because NoSegment is never enabled.
    if (!isEnabledForSegmentAtIndex(segment))
        return false;
    highlightedSegment_ = segment;
    setNeedsDisplay();
    return true;
}

bool SegmentedControl::continueTracking(const Touch& touch, const Event*) {
    int segment = segmentIndexAtPoint(touch.locationInView(this));
    // Sliding off the segments or onto a disabled one only removes the highlight. Tracking goes
    // on, so the finger can come back and choose another segment.
    highlightedSegment_ = isEnabledForSegmentAtIndex(segment) ? segment : NoSegment;
    setNeedsDisplay();
    return true;
}

void SegmentedControl::endTracking(const Touch* touch, const Event*) {
    int segment = NoSegment;
    // Without a touch the segment stays NoSegment, and the method ends with the highlight cleared
    // and no action sent.
    if (touch)
        segment = segmentIndexAtPoint(touch->locationInView(this));
    if (!isEnabledForSegmentAtIndex(segment))
        segment = NoSegment;
    // Cleared before the actions are sent, so handlers run with the highlight already gone.
    highlightedSegment_ = NoSegment;
    setNeedsDisplay();
    if (segment == NoSegment)
        return;
    if (momentary_) {
        // The action reads the segment that was tapped; nothing stays selected.
        selected_ = segment;
        sendActionsForControlEvents(ControlEventValueChanged | ControlEventPrimaryActionTriggered);
        selected_ = NoSegment;
    } else if (segment != selected_) {
        // Set before sending, so that handlers read the new index. Lifting on the segment already
        // selected sends nothing.
        selected_ = segment;
        sendActionsForControlEvents(ControlEventValueChanged | ControlEventPrimaryActionTriggered);
    }
}

void SegmentedControl::cancelTracking(const Event*) {
    highlightedSegment_ = NoSegment;
    setNeedsDisplay();
}

std::optional<std::string> SegmentedControl::accessibilityValue() const {
    // A value set on the control itself wins over the selected title. A selected image segment has
    // no title and so yields none.
    if (auto value = Control::accessibilityValue())
        return value;
    if (valid(selected_))
        return segments_[selected_].title;
    return std::nullopt;
}

}  // namespace ui
