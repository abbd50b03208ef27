/*
 * Projects a scrolling column of equal rows onto a drum and brings it to rest with a row in the
 * middle. An offset change leads to tile(), which turns a row's distance from the middle into an
 * angle, and that angle into a position, a vertical squash and an alpha. Listener reports the end
 * of drags, decelerations and animations to didSettle(), which either records the row in selected_
 * or starts a further turn to the nearest one. userInitiated_ is carried from the start of a turn
 * to its end and decides whether the settle handler is called.
 */
#include "ui/controls/PickerWheel.h"

#include <algorithm>
#include <cmath>

#include "ui/views/Touch.h"

namespace ui {

namespace {

constexpr double kHalfPi = 1.5707963267948966;
// Rows this close to the edge of the drum are out of sight.
constexpr double kHiddenAngle = kHalfPi - 0.02;
// An offset within this of a row's offset counts as resting on it.
constexpr double kOnRowTolerance = 0.5;
// A wheel is heavier than a page of content: it slows down sooner.
constexpr ScrollViewDecelerationRate kWheelDecelerationRate = 0.995;

}  // namespace

// Hears the wheel's own scrolling: the ends of drags, decelerations and animations.
class PickerWheel::Listener final : public ScrollViewDelegate {
  public:
    // Callbacks use this unchecked, so didCreate() fills it in before installing the listener as
    // delegate.
    PickerWheel* wheel = nullptr;

    void scrollViewWillBeginDragging(ScrollView&) override { wheel->userInitiated_ = true; }
    // When a deceleration follows, its own end callback does the settling; doing it here as well
    // would act on a wheel still moving.
    void scrollViewDidEndDragging(ScrollView&, bool willDecelerate) override {
        if (!willDecelerate)
            wheel->didSettle();
    }
    void scrollViewDidEndDecelerating(ScrollView&) override { wheel->didSettle(); }
    void scrollViewDidEndScrollingAnimation(ScrollView&) override { wheel->didSettle(); }
};

PickerWheel::PickerWheel() = default;

PickerWheel::~PickerWheel() = default;

void PickerWheel::didCreate() {
    ScrollView::didCreate();
    listener_ = std::make_shared<Listener>();
    listener_->wheel = this;
    setDelegate(listener_);
    // The insets are part of the row arithmetic: an outside adjustment would move the middle band
    // away from where contentOffsetForRow() expects it.
    setContentInsetAdjustmentBehavior(ScrollViewContentInsetAdjustmentBehavior::Never);
    setShowsVerticalScrollIndicator(false);
    setShowsHorizontalScrollIndicator(false);
    setScrollsToTop(false);
    setAlwaysBounceVertical(true);
    setClipsToBounds(true);
    setDecelerationRate(kWheelDecelerationRate);
}

// --- Geometry ---------------------------------------------------------------------------

double PickerWheel::radius() const {
    // Not less than one row height, which stays positive, so angleOfRow() can divide by it even
    // before layout, when the height is still 0.
    return std::max(bounds().size.height / 2, rowHeight_);
}

// Blank space above the first row and below the last, which lets both reach the middle. A height
// of 216 with rows of 32 gives (216 - 32) / 2 = 92.
double PickerWheel::middleInset() const {
    return std::max(0.0, (bounds().size.height - rowHeight_) / 2);
}

// Depends on the bounds, rowHeight_ and rows_, so it must run after a change to one of them and
// before an offset is computed for the new state.
void PickerWheel::updateInsets() {
    double inset = middleInset();
    setContentInset({inset, 0, inset, 0});
    setContentSize({bounds().size.width, static_cast<double>(rows_) * rowHeight_});
}

int64_t PickerWheel::clampRow(int64_t row) const {
    // Also keeps std::clamp from getting an upper bound below its lower one, which is undefined.
    if (rows_ <= 0)
        return -1;
    return std::clamp<int64_t>(row, 0, rows_ - 1);
}

// With an inset of 92 and rows of 32, row 0 rests at -92 and row 3 at 96 - 92 = 4. Negative rows
// count as row 0.
gfx::Point PickerWheel::contentOffsetForRow(int64_t row) const {
    return {0, static_cast<double>(std::max<int64_t>(row, 0)) * rowHeight_ - middleInset()};
}

int64_t PickerWheel::rowAtCenter() const {
    if (rows_ <= 0)
        return -1;
    // The inverse of contentOffsetForRow(): offset 25 with inset 92 gives 117 / 32 = 3.66, so row
    // 4. The clamp below covers offsets bounced past either end.
    double position = (contentOffset().y + middleInset()) / rowHeight_;
    return clampRow(static_cast<int64_t>(std::llround(position)));
}

double PickerWheel::angleOfRow(int64_t row) const {
    double middle = contentOffset().y + bounds().size.height / 2;
    double centre = (static_cast<double>(row) + 0.5) * rowHeight_;
    // The distance along the content is taken as arc length, so dividing by the radius gives
    // radians, negative above the middle. One row of 32 on a radius of 108 is about 0.296.
    return (centre - middle) / radius();
}

gfx::Rect PickerWheel::rectForRow(int64_t row) const {
    if (row < 0 || row >= rows_)
        return {};
    double angle = angleOfRow(row);
    if (std::abs(angle) >= kHiddenAngle)
        return {};
    double middle = bounds().size.height / 2;
    // Measured from the top of the visible area, without the content offset that tile() adds. For
    // a height of 216, the row after the middle one (0.296 radians) is centred at 108 + 31.5 =
    // 139.5 and is 30.6 tall instead of 32.
    double centre = middle + radius() * std::sin(angle);
    double height = rowHeight_ * std::cos(angle);
    return {0, centre - height / 2, bounds().size.width, height};
}

std::shared_ptr<View> PickerWheel::viewForRow(int64_t row) const {
    auto it = visible_.find(row);
    return it == visible_.end() ? nullptr : it->second;
}

// --- Rows ----------------------------------------------------------------------------------

void PickerWheel::setRowHeight(double height) {
    // Zero or less is refused because rowHeight_ is a divisor throughout.
    if (height <= 0 || height == rowHeight_)
        return;
    rowHeight_ = height;
    updateInsets();
    reloadRows();
    if (selected_ >= 0)
        ScrollView::setContentOffset(contentOffsetForRow(selected_), false);
}

void PickerWheel::setNumberOfRows(int64_t rows) {
    rows = std::max<int64_t>(rows, 0);
    rows_ = rows;
    updateInsets();
    // A wheel that had no rows starts on row 0; with row 9 selected, shrinking to 4 rows selects
    // row 3. The settle handler is not called for this.
    selected_ = rows_ == 0 ? -1 : clampRow(std::max<int64_t>(selected_, 0));
    // Moved before the reload, so that the provider is finally asked for the rows around the new
    // position.
    ScrollView::setContentOffset(contentOffsetForRow(std::max<int64_t>(selected_, 0)), false);
    reloadRows();
}

void PickerWheel::reloadRows() {
    View::performWithoutAnimation([&] {
        for (auto& [row, view] : visible_) {
            view->removeFromSuperview();
            reusable_.push_back(view);
        }
        visible_.clear();
    });
    tile();
}

void PickerWheel::selectRow(int64_t row, bool animated) {
    row = clampRow(row);
    if (row < 0)
        return;
    // Cleared first, so that a user's turn overtaken by this call does not reach the settle
    // handler. selected_ takes the target at once, even when the turn is animated.
    userInitiated_ = false;
    selected_ = row;
    ScrollView::setContentOffset(contentOffsetForRow(row), animated);
}

void PickerWheel::turnTo(int64_t row, bool userInitiated) {
    row = clampRow(row);
    if (row < 0)
        return;
    gfx::Point target = contentOffsetForRow(row);
    // A distance this small is closed at once and settled by hand, without relying on an animation
    // to report its end. Landing exactly on the target also keeps didSettle() from snapping again.
    if (std::abs(target.y - contentOffset().y) <= kOnRowTolerance) {
        ScrollView::setContentOffset(target, false);
        userInitiated_ = userInitiated;
        didSettle();
        return;
    }
    ScrollView::setContentOffset(target, true);
    // After setContentOffset: it clears nothing of ours, but keep the order obvious.
    userInitiated_ = userInitiated;
}

void PickerWheel::snapToNearestRow() {
    turnTo(rowAtCenter(), userInitiated_);
}

void PickerWheel::didSettle() {
    if (rows_ <= 0)
        return;
    int64_t row = rowAtCenter();
    if (std::abs(contentOffset().y - contentOffsetForRow(row).y) > kOnRowTolerance) {
        // Came to rest between rows (a bounce or a caught turn): finish on a row.
        snapToNearestRow();
        return;
    }
    // The flag is consumed and the selection stored before the handler runs, because the handler
    // may start a new turn on this wheel. It is called even if the row is the one selected before.
    bool user = userInitiated_;
    userInitiated_ = false;
    selected_ = row;
    if (user && settleHandler_)
        settleHandler_(row);
}

// --- Drawing the drum ----------------------------------------------------------------------

void PickerWheel::tile() {
    // Should the provider or a view change lead back here, the flag makes the inner call do
    // nothing, so visible_ is not altered under the loops below.
    if (tiling_ || !provider_)
        return;
    tiling_ = true;
    View::performWithoutAnimation([&] {
        double height = bounds().size.height;
        double width = bounds().size.width;
        double middle = contentOffset().y + height / 2;
        // How far along the content the visible half reaches: 108 * 1.5508 = 167.5 for a radius of
        // 108, more than half the wheel's height. With row 3 of 32-point rows in the middle (112),
        // the rounded range ends at row 9, yet row 9 lies at 1.78 radians and is skipped; row 8,
        // at 1.48, is shown.
        double reach = radius() * kHiddenAngle;
        int64_t first =
            rows_ <= 0 ? 0
                       : std::max<int64_t>(
                             0, static_cast<int64_t>(std::floor((middle - reach) / rowHeight_)));
        int64_t last =
            rows_ <= 0
                ? -1
                : std::min<int64_t>(rows_ - 1,
                                    static_cast<int64_t>(std::ceil((middle + reach) / rowHeight_)));

        // Rows leaving the drum are retired first, so their views can be refilled for rows
        // entering in the same pass.
        for (auto it = visible_.begin(); it != visible_.end();) {
            if (it->first < first || it->first > last ||
                std::abs(angleOfRow(it->first)) >= kHiddenAngle) {
                it->second->removeFromSuperview();
                reusable_.push_back(it->second);
                it = visible_.erase(it);
            } else {
                ++it;
            }
        }
        for (int64_t row = first; row <= last; ++row) {
            double angle = angleOfRow(row);
            if (std::abs(angle) >= kHiddenAngle)
                continue;
            // This inserts an empty slot for a new row. If the provider returns nothing the slot
            // must go again, since the loop above calls through each stored view.
            auto& view = visible_[row];
            if (!view) {
                std::shared_ptr<View> reusing;
                if (!reusable_.empty()) {
                    reusing = reusable_.back();
                    reusable_.pop_back();
                }
                view = provider_(row, reusing);
                if (!view) {
                    visible_.erase(row);
                    continue;
                }
                // Keeps touches with the wheel, whose touchesEnded() works out the tapped row from
                // its projection.
                view->setUserInteractionEnabled(false);
                addSubview(view);
            }
            double c = std::cos(angle);
            view->setBounds({0, 0, width, rowHeight_});
            // In content coordinates, which scroll with the offset, so the centre has to be
            // recomputed on each change of offset.
            view->setCenter({width / 2, middle + radius() * std::sin(angle)});
            view->setTransform(gfx::AffineTransform::scale(1, c));
            // The drum turns away from the light: rows fade towards the rim.
            view->setAlpha(std::clamp(0.25 + 0.75 * c * c, 0.0, 1.0));
        }
        // Nothing to reuse from a wheel that shrank for good.
        if (reusable_.size() > 8)
            reusable_.resize(8);
    });
    tiling_ = false;
}

void PickerWheel::contentOffsetDidChange() {
    tile();
}

gfx::Point PickerWheel::targetContentOffsetForProposedContentOffset(gfx::Point proposed,
                                                                    gfx::Point velocity) {
    (void)velocity;
    if (rows_ <= 0)
        return proposed;
    double position = (proposed.y + middleInset()) / rowHeight_;
    int64_t row = clampRow(static_cast<int64_t>(std::llround(position)));
    // Ending the deceleration exactly on a row spares didSettle() a second turn: a proposed 25
    // (inset 92, rows of 32) becomes row 4's offset, 36.
    return contentOffsetForRow(row);
}

void PickerWheel::layoutSubviews() {
    ScrollView::layoutSubviews();
    // Only a new size may reset the offset, and only on a wheel at rest; a moving one finds its
    // row through didSettle().
    if (bounds().size != laidOutSize_) {
        laidOutSize_ = bounds().size;
        updateInsets();
        if (!isDragging() && !isDecelerating() && !isScrollAnimating() && selected_ >= 0)
            ScrollView::setContentOffset(contentOffsetForRow(selected_), false);
    }
    tile();
}

// --- Taps -------------------------------------------------------------------------------------

void PickerWheel::touchesBegan(const TouchSet& touches, const Event& event) {
    (void)touches;
    (void)event;
}

void PickerWheel::touchesMoved(const TouchSet& touches, const Event& event) {
    (void)touches;
    (void)event;
}

void PickerWheel::touchesCancelled(const TouchSet& touches, const Event& event) {
    (void)touches;
    (void)event;
}

void PickerWheel::touchesEnded(const TouchSet& touches, const Event& event) {
    (void)event;
    // A drag cancels the touches, so this is a touch that did not move the wheel.
    if (touches.empty() || rows_ <= 0)
        return;
    int64_t centre = rowAtCenter();
    if (std::abs(contentOffset().y - contentOffsetForRow(centre).y) > kOnRowTolerance) {
        // Caught mid-turn and let go.
        turnTo(centre, true);
        return;
    }
    gfx::Point p = touches.front()->locationInView(this);
    // The location includes the scrolled bounds origin, while rectForRow() counts from the visible
    // top.
    p = {p.x - bounds().origin.x, p.y - bounds().origin.y};
    for (const auto& [row, view] : visible_) {
        (void)view;
        gfx::Rect r = rectForRow(row);
        if (!r.isEmpty() && p.y >= r.minY() && p.y < r.maxY()) {
            // A tap on the selected row is swallowed without calling the settle handler.
            if (row != selected_)
                turnTo(row, true);
            // turnTo() can retile and change visible_, so the loop must not go on with its
            // iterator.
            return;
        }
    }
}

}  // namespace ui
