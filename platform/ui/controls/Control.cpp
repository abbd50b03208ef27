/*
 * Turns the course of one touch into control events and runs the actions registered for them.
 * touchesBegan adopts a touch; the moved, ended and cancelled handlers ignore touch sets that lack
 * it, and each lets a tracking hook run before sendActionsForControlEvents calls the targets. When
 * a touch ends or is cancelled, stopTracking comes before the events, so the actions meet a
 * control that has already let go. The state setters return early when nothing changes, else they
 * ask for a redraw and call stateDidChange.
 */
#include "ui/controls/Control.h"

#include <algorithm>
#include <cmath>

#include "base/Assert.h"
#include "ui/views/Event.h"
#include "ui/views/Touch.h"

namespace ui {

Control::Control() = default;

Control::Control(const gfx::Rect& frame) : View(frame) {}

Control::~Control() = default;

// --- State ---------------------------------------------------------------------------------

void Control::setEnabled(bool enabled) {
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    // A touch under way is given up here: the hook gets a null event, no TouchCancel is sent, and
    // later moves or the end of that touch are ignored because tracking_ is off.
    if (!enabled_ && tracking_) {
        cancelTracking(nullptr);
        stopTracking();
    }
    // Set directly, not through setHighlighted, so a control highlighted without a touch gets one
    // stateDidChange for both changes.
    if (!enabled_)
        highlighted_ = false;
    setNeedsDisplay();
    stateDidChange();
}

void Control::setSelected(bool selected) {
    if (selected == selected_)
        return;
    selected_ = selected;
    setNeedsDisplay();
    stateDidChange();
}

void Control::setHighlighted(bool highlighted) {
    if (highlighted == highlighted_)
        return;
    highlighted_ = highlighted;
    setNeedsDisplay();
    stateDidChange();
}

// A disabled and selected control gives 2 | 4 = 6, a combination that is a state of its own to
// anything keyed by state.
ControlState Control::state() const {
    ControlState s = ControlStateNormal;
    if (highlighted_)
        s |= ControlStateHighlighted;
    if (!enabled_)
        s |= ControlStateDisabled;
    if (selected_)
        s |= ControlStateSelected;
    return s;
}

void Control::setContentHorizontalAlignment(ControlContentHorizontalAlignment alignment) {
    if (alignment == hAlign_)
        return;
    hAlign_ = alignment;
    setNeedsLayout();
    setNeedsDisplay();
}

ControlContentHorizontalAlignment Control::effectiveContentHorizontalAlignment() const {
    bool rtl = effectiveUserInterfaceLayoutDirection() == UserInterfaceLayoutDirection::RightToLeft;
    switch (hAlign_) {
        case ControlContentHorizontalAlignment::Leading:
            return rtl ? ControlContentHorizontalAlignment::Right
                       : ControlContentHorizontalAlignment::Left;
        case ControlContentHorizontalAlignment::Trailing:
            return rtl ? ControlContentHorizontalAlignment::Left
                       : ControlContentHorizontalAlignment::Right;
        default:
            return hAlign_;
    }
}

void Control::setContentVerticalAlignment(ControlContentVerticalAlignment alignment) {
    if (alignment == vAlign_)
        return;
    vAlign_ = alignment;
    setNeedsLayout();
    setNeedsDisplay();
}

// --- Target-action ---------------------------------------------------------------------------

int Control::addTarget(std::weak_ptr<const void> owner, Action action, ControlEvents events) {
    BASE_ASSERT(action != nullptr);
    Target t;
    t.id = nextTargetId_++;
    t.owned = true;
    t.owner = std::move(owner);
    t.action = std::move(action);
    t.events = events;
    targets_.push_back(std::move(t));
    // Ids count up from 1 and are not handed out again after a removal, so an old id cannot remove
    // a newer entry.
    return targets_.back().id;
}

int Control::addTarget(Action action, ControlEvents events) {
    BASE_ASSERT(action != nullptr);
    Target t;
    t.id = nextTargetId_++;
    t.action = std::move(action);
    t.events = events;
    targets_.push_back(std::move(t));
    return targets_.back().id;
}

void Control::removeTarget(int id) {
    std::erase_if(targets_, [id](const Target& t) { return t.id == id; });
}

// Takes the event bits away first and then drops entries left with none: an entry for TouchDown
// and ValueChanged outlives the removal of TouchDown. Entries without an owner match only a null
// `owner`.
void Control::removeTarget(const void* owner, ControlEvents events) {
    for (Target& t : targets_) {
        bool match = owner == nullptr || (t.owned && t.owner.lock().get() == owner);
        if (match)
            t.events &= ~events;
    }
    std::erase_if(targets_, [](const Target& t) { return t.events == 0; });
}

void Control::removeAllTargets() {
    targets_.clear();
}

ControlEvents Control::allControlEvents() const {
    ControlEvents all = 0;
    for (const Target& t : targets_) {
        // Entries of dead owners stay in the list until the next send, so they are skipped here.
        if (!t.owned || !t.owner.expired())
            all |= t.events;
    }
    return all;
}

void Control::sendActionsForControlEvents(ControlEvents events) {
    // The control may lose its last owner in an action; keep it to the end.
    std::shared_ptr<View> keep = weak_from_this().lock();
    std::erase_if(targets_, [](const Target& t) { return t.owned && t.owner.expired(); });
    // The bit order fixes the order of events: a button's TouchUpInside (bit 6) runs before its
    // PrimaryActionTriggered (bit 13).
    for (int bit = 0; bit < 64; ++bit) {
        ControlEvents event = ControlEvents{1} << bit;
        if (!(events & event))
            continue;
        // Actions may add or remove targets: run a copy of the current list.
        std::vector<Target> current = targets_;
        // Because of the copy, a target removed by an action still runs for this event, and one
        // added waits for a later event.
        for (const Target& t : current) {
            if (!(t.events & event))
                continue;
            // Held until the action returns, so the owner cannot die during its own action. An
            // earlier action may have released it since the purge above, hence the second check.
            std::shared_ptr<const void> owner;
            if (t.owned) {
                owner = t.owner.lock();
                if (!owner)
                    continue;
            }
            t.action(*this);
        }
    }
}

// --- Tracking -----------------------------------------------------------------------------

bool Control::beginTracking(const Touch&, const Event*) {
    return true;
}

bool Control::continueTracking(const Touch&, const Event*) {
    return true;
}

void Control::endTracking(const Touch*, const Event*) {}

void Control::cancelTracking(const Event*) {}

bool Control::isPointInsideForTracking(gfx::Point point) const {
    return bounds().insetBy(-TrackingSlop, -TrackingSlop).contains(point);
}

std::shared_ptr<Touch> Control::trackedTouchIn(const TouchSet& touches) const {
    auto tracked = trackingTouch_.lock();
    if (!tracked)
        return nullptr;
    for (const auto& t : touches) {
        if (t == tracked)
            return t;
    }
    return nullptr;
}

// The highlight goes last, so stateDidChange already sees the tracking fields cleared.
void Control::stopTracking() {
    tracking_ = false;
    touchInside_ = false;
    trackingTouch_.reset();
    setHighlighted(false);
}

std::shared_ptr<View> Control::hitTest(gfx::Point point, const Event* event) {
    // A disabled control lets touches through to what lies behind it.
    if (!enabled_)
        return nullptr;
    return View::hitTest(point, event);
}

bool Control::pointInside(gfx::Point point, const Event*) const {
    return chargedHitBounds().contains(point);
}

// NaN would pass through std::clamp unchanged and spoil the hit area, so a charge that is not
// finite becomes 0.
void Control::setTouchCharge(double charge) {
    touchCharge_ = std::isfinite(charge) ? std::clamp(charge, -1.0, 1.0) : 0.0;
}

gfx::Rect Control::chargedHitBounds() const {
    const gfx::Rect b = bounds();
    if (touchCharge_ == 0)
        return b;
    // Shrinking stops at the centre, so a pushed-away control never turns inside out.
    double dx = -touchCharge_ * TouchChargeSlop;
    double dy = dx;
    // With a charge of 1 both start at −20. A control 30 wide and 60 high gets dx = −15 and dy =
    // −20, which leaves an area 0 wide and 20 high around its centre.
    dx = std::max(dx, -b.size.width / 2);
    dy = std::max(dy, -b.size.height / 2);
    return {b.origin.x - dx, b.origin.y - dy, b.size.width + 2 * dx, b.size.height + 2 * dy};
}

// Adopts the first touch of the set; others are ignored while it is tracked.
void Control::touchesBegan(const TouchSet& touches, const Event& event) {
    if (!enabled_ || tracking_ || touches.empty())
        return;
    std::shared_ptr<View> keep = weak_from_this().lock();
    const auto& touch = touches.front();
    trackingTouch_ = touch;
    // The fields are set before beginTracking, so the hook meets a tracking, highlighted control.
    // If it answers false they are undone and no event is sent.
    tracking_ = true;
    touchInside_ = true;
    setHighlighted(true);
    if (!beginTracking(*touch, &event)) {
        stopTracking();
        return;
    }
    ControlEvents events = ControlEventTouchDown;
    if (touch->tapCount() > 1)
        events |= ControlEventTouchDownRepeat;
    sendActionsForControlEvents(events);
}

void Control::touchesMoved(const TouchSet& touches, const Event& event) {
    auto touch = trackedTouchIn(touches);
    if (!tracking_ || !touch)
        return;
    std::shared_ptr<View> keep = weak_from_this().lock();
    bool wasInside = touchInside_;
    touchInside_ = isPointInsideForTracking(touch->locationInView(this));
    setHighlighted(touchInside_);
    if (!continueTracking(*touch, &event)) {
        stopTracking();
        return;
    }
    ControlEvents events = 0;
    // Crossing the slop edge adds an enter or exit event to the drag event. As lower bits go
    // first, DragOutside runs before DragExit, and DragInside before DragEnter.
    if (touchInside_ != wasInside) {
        events |= touchInside_ ? ControlEventTouchDragEnter : ControlEventTouchDragExit;
    }
    events |= touchInside_ ? ControlEventTouchDragInside : ControlEventTouchDragOutside;
    sendActionsForControlEvents(events);
}

void Control::touchesEnded(const TouchSet& touches, const Event& event) {
    auto touch = trackedTouchIn(touches);
    if (!tracking_ || !touch)
        return;
    std::shared_ptr<View> keep = weak_from_this().lock();
    // Tested again, since the touch may end at another point than its last move.
    touchInside_ = isPointInsideForTracking(touch->locationInView(this));
    // Copied because stopTracking clears touchInside_ before the event is chosen.
    bool inside = touchInside_;
    endTracking(touch.get(), &event);
    stopTracking();
    sendActionsForControlEvents(inside ? touchUpInsideEvents() : ControlEventTouchUpOutside);
}

void Control::touchesCancelled(const TouchSet& touches, const Event& event) {
    auto touch = trackedTouchIn(touches);
    if (!tracking_ || !touch)
        return;
    std::shared_ptr<View> keep = weak_from_this().lock();
    cancelTracking(&event);
    stopTracking();
    sendActionsForControlEvents(ControlEventTouchCancel);
}

AccessibilityTraits Control::accessibilityTraits() const {
    AccessibilityTraits traits = View::accessibilityTraits();
    if (!enabled_)
        traits |= AccessibilityTraitNotEnabled;
    if (selected_)
        traits |= AccessibilityTraitSelected;
    return traits;
}

}  // namespace ui
