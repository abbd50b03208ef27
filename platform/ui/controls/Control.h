#pragma once
// A control: a view that turns touches into control events (touch down, drags
// inside and outside, touch up inside…) and sends actions registered per event.
// It keeps the enabled, selected and highlighted states and tracks one touch at
// a time, counting a touch within 70 points outside the bounds as inside while
// tracking. The base of buttons, switches, sliders and the like; it draws
// nothing itself. Not a gesture recogniser: it works from its own touches.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/views/View.h"

namespace ui {

// Flags: Normal is the absence of the others.
using ControlState = unsigned;
enum : ControlState {
    ControlStateNormal = 0,
    ControlStateHighlighted = 1u << 0,
    ControlStateDisabled = 1u << 1,
    ControlStateSelected = 1u << 2,
    ControlStateFocused = 1u << 3,
};

using ControlEvents = uint64_t;
enum : ControlEvents {
    ControlEventTouchDown = 1u << 0,
    ControlEventTouchDownRepeat = 1u << 1,  // a touch down with a tap count above one
    ControlEventTouchDragInside = 1u << 2,
    ControlEventTouchDragOutside = 1u << 3,
    ControlEventTouchDragEnter = 1u << 4,
    ControlEventTouchDragExit = 1u << 5,
    ControlEventTouchUpInside = 1u << 6,
    ControlEventTouchUpOutside = 1u << 7,
    ControlEventTouchCancel = 1u << 8,
    ControlEventValueChanged = 1u << 12,
    ControlEventPrimaryActionTriggered = 1u << 13,
    ControlEventEditingDidBegin = 1u << 16,
    ControlEventEditingChanged = 1u << 17,
    ControlEventEditingDidEnd = 1u << 18,
    ControlEventEditingDidEndOnExit = 1u << 19,
    ControlEventAllTouchEvents = 0x00000FFFu,
    ControlEventAllEditingEvents = 0x000F0000u,
    ControlEventApplicationReserved = 0x0F000000u,
    ControlEventSystemReserved = 0xF0000000u,
    ControlEventAllEvents = 0xFFFFFFFFu,
};

enum class ControlContentHorizontalAlignment { Center, Left, Right, Fill, Leading, Trailing };
enum class ControlContentVerticalAlignment { Center, Top, Bottom, Fill };

class Control : public View {
  public:
    // An action gets the control that sent it.
    using Action = std::function<void(Control& sender)>;

    // How far outside the bounds a tracked touch still counts as inside.
    static constexpr double TrackingSlop = 70;

    Control();
    explicit Control(const gfx::Rect& frame);
    ~Control() override;

    std::string className() const override { return "Control"; }

    // --- State -------------------------------------------------------------------------
    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled);
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);
    // The flags above combined.
    ControlState state() const;

    ControlContentHorizontalAlignment contentHorizontalAlignment() const { return hAlign_; }
    void setContentHorizontalAlignment(ControlContentHorizontalAlignment alignment);
    // Leading and trailing resolved for the layout direction (Left, Right, Center or Fill).
    ControlContentHorizontalAlignment effectiveContentHorizontalAlignment() const;
    ControlContentVerticalAlignment contentVerticalAlignment() const { return vAlign_; }
    void setContentVerticalAlignment(ControlContentVerticalAlignment alignment);

    // --- Target-action -------------------------------------------------------------
    // Registers `action` for each of `events`. With an owner the action runs only
    // while the owner lives (it is held weakly and the entry goes once it is
    // gone). Answers an id for removeTarget. Actions run in the order added.
    int addTarget(std::weak_ptr<const void> owner, Action action, ControlEvents events);
    int addTarget(Action action, ControlEvents events);
    // Removes one registration, or takes `events` away from every action of an
    // owner (nullptr: of every action).
    void removeTarget(int id);
    void removeTarget(const void* owner, ControlEvents events);
    void removeAllTargets();
    // The events some action listens to.
    ControlEvents allControlEvents() const;
    // Runs the actions of each event in `events`, event by event (lowest bit
    // first); an action registered for two of them runs twice.
    void sendActionsForControlEvents(ControlEvents events);

    // --- Tracking ------------------------------------------------------------------
    bool isTracking() const { return tracking_; }
    // Whether the tracked touch is inside (with the slop).
    bool isTouchInside() const { return touchInside_; }
    // The touch being tracked, or null.
    std::shared_ptr<Touch> trackingTouch() const { return trackingTouch_.lock(); }

    // Hooks for subclasses: false from beginTracking or continueTracking stops
    // tracking (no further events for that touch).
    virtual bool beginTracking(const Touch& touch, const Event* event);
    virtual bool continueTracking(const Touch& touch, const Event* event);
    virtual void endTracking(const Touch* touch, const Event* event);
    virtual void cancelTracking(const Event* event);

    // Whether a point (bounds coordinates) counts as inside while tracking.
    bool isPointInsideForTracking(gfx::Point point) const;

    // --- Touch charge ----------------------------------------------------------------
    // A hit-slop weight in −1…1 (clamped; 0 by default) that grows or shrinks the
    // area a touch lands in, so small glyph buttons can be easy to hit without
    // being laid out larger. A negative charge draws touches in: the area grows by
    // −charge × TouchChargeSlop on every side, so −0.5 takes touches up to 10
    // points outside the bounds. A positive charge pushes them away: the area
    // shrinks by charge × TouchChargeSlop per side, never below the centre point.
    // Only where a touch lands changes; tracking keeps its own slop.
    static constexpr double TouchChargeSlop = 20;
    double touchCharge() const { return touchCharge_; }
    void setTouchCharge(double charge);
    // The bounds grown or shrunk by the charge.
    gfx::Rect chargedHitBounds() const;

    // --- View -------------------------------------------------------------------------
    std::shared_ptr<View> hitTest(gfx::Point point, const Event* event) override;
    bool pointInside(gfx::Point point, const Event* event) const override;
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;
    AccessibilityTraits accessibilityTraits() const override;

  protected:
    // Called after enabled, selected or highlighted changed.
    virtual void stateDidChange() {}
    // What a tap (touch up inside) sends; buttons add the primary action.
    virtual ControlEvents touchUpInsideEvents() const { return ControlEventTouchUpInside; }

  private:
    struct Target {
        int id = 0;
        bool owned = false;
        std::weak_ptr<const void> owner;
        Action action;
        ControlEvents events = 0;
    };

    std::shared_ptr<Touch> trackedTouchIn(const TouchSet& touches) const;
    void stopTracking();

    double touchCharge_ = 0;
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    ControlContentHorizontalAlignment hAlign_ = ControlContentHorizontalAlignment::Center;
    ControlContentVerticalAlignment vAlign_ = ControlContentVerticalAlignment::Center;
    std::vector<Target> targets_;
    int nextTargetId_ = 1;
    bool tracking_ = false;
    bool touchInside_ = false;
    std::weak_ptr<Touch> trackingTouch_;
};

}  // namespace ui
