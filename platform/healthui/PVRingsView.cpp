/*
 * Draws every ring as a faint full circle with a chain of short arcs over it, and runs a display
 * link only while one is needed. The link's callback does nothing but ask for a redraw; draw()
 * then paints the groups' current values and calls updateDisplayLink(), which keeps, starts or
 * drops the link. Each frame thus decides whether another follows, and the first one after the
 * last group settles ends the chain.
 */
#include "healthui/PVRingsView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "gfx/Context.h"
#include "gfx/Path.h"

namespace healthui {

namespace {

// Angles start on the x axis, so a quarter turn back puts the start of a ring at twelve o'clock
// where y grows downwards.
constexpr double kTop = -std::numbers::pi / 2;
constexpr double kTurn = 2 * std::numbers::pi;
// Arcs are drawn in short pieces so that the colour can follow the turn.
constexpr int kPiecesPerTurn = 72;

// Blends each component linearly: t = 0 gives a, 1 gives b. t is not clamped here, so callers cap
// it at 1 for rings past a full turn.
gfx::Color mix(const gfx::Color& a, const gfx::Color& b, double t) {
    return gfx::Color(a.redComponent() + (b.redComponent() - a.redComponent()) * t,
                      a.greenComponent() + (b.greenComponent() - a.greenComponent()) * t,
                      a.blueComponent() + (b.blueComponent() - a.blueComponent()) * t,
                      a.alphaComponent() + (b.alphaComponent() - a.alphaComponent()) * t);
}

}  // namespace

PVRingsView::~PVRingsView() {
    if (displayLink_)
        displayLink_->invalidate();
}

void PVRingsView::didCreate() {
    ui::View::didCreate();
    // Ring centres come from the bounds, so a resized view has to be drawn again rather than have
    // its old picture stretched.
    setContentMode(ui::ViewContentMode::Redraw);
}

void PVRingsView::setRingGroups(std::vector<std::shared_ptr<PVRingGroupController>> groups,
                                size_t numberOfRingsPerGroup) {
    groups_ = std::move(groups);
    ringsPerGroup_ = numberOfRingsPerGroup;
    // The link is left alone here: the redraw asked for ends in updateDisplayLink(), which looks
    // at the new groups.
    setNeedsDisplay();
}

void PVRingsView::setPaused(bool paused) {
    if (paused == paused_)
        return;
    paused_ = paused;
    // Pausing drops the link at once, and resuming starts it without waiting for a redraw.
    updateDisplayLink();
}

void PVRingsView::updateDisplayLink() {
    const bool animating =
        !paused_ && std::any_of(groups_.begin(), groups_.end(),
                                [](const auto& group) { return group && group->isAnimating(); });
    if (!animating) {
        if (displayLink_) {
            displayLink_->invalidate();
            displayLink_.reset();
        }
        return;
    }
    // draw() comes through here on each frame, so a running link is kept rather than joined by a
    // second one.
    if (displayLink_)
        return;
    // The view owns the link and the link owns this callback, so a strong pointer would keep both
    // alive for good.
    std::weak_ptr<ui::View> weak = weak_from_this();
    displayLink_ = ui::DisplayLink::displayLink([weak](ui::DisplayLink&) {
        if (auto self = std::static_pointer_cast<PVRingsView>(weak.lock()))
            self->setNeedsDisplay();
    });
}

void PVRingsView::draw(gfx::Context& context, const gfx::Rect& dirtyRect) {
    ui::View::draw(context, dirtyRect);
    const gfx::Rect b = bounds();
    const size_t count = groups_.size();
    for (size_t i = 0; i < count; ++i) {
        if (!groups_[i])
            continue;
        // A width of 300 with three groups gives slots of 100 and centres at 50, 150 and 250. A
        // null group leaves its slot empty, and the others stay in place.
        const double slot = b.width() / static_cast<double>(count);
        drawGroup(context, *groups_[i],
                  {b.minX() + slot * (static_cast<double>(i) + 0.5), b.midY()});
    }
    updateDisplayLink();
}

void PVRingsView::drawGroup(gfx::Context& context,
                            const PVRingGroupController& group,
                            gfx::Point center) const {
    const bool dark = traitCollection().userInterfaceStyle() == ui::UserInterfaceStyle::Dark;
    // Zero rings per group means all the group has; a larger number than that is cut to it, so
    // ring indexes stay in range.
    const size_t rings =
        std::min(ringsPerGroup_ ? ringsPerGroup_ : group.numberOfRings(), group.numberOfRings());
    gfx::StrokeStyle style;
    style.lineWidth = group.thickness();
    // Flat ends keep each piece from bulging over its neighbours; the round ends are added
    // separately below.
    style.lineCap = gfx::LineCap::Butt;
    for (size_t ring = 0; ring < rings; ++ring) {
        const double radius = group.radiusOfRing(ring);
        const double fraction = group.presentationPercentage(ring);
        // A negative fraction hides the ring, track included, while exactly zero still gets its
        // track.
        if (radius <= 0 || fraction < 0)
            continue;
        const gfx::Color top = group.topColor(ring).resolved(dark);
        const gfx::Color bottom = group.bottomColor(ring).resolved(dark);

        gfx::Path track;
        track.addArc(center, radius, 0, kTurn, true);
        context.setStrokeColor(bottom.withAlpha(bottom.alphaComponent() * 0.3));
        context.strokePath(track, style);
        if (fraction <= 0)
            continue;

        // The colour runs from top to bottom over the first turn and stays
        // there on later laps.
        const int pieces = std::max(1, static_cast<int>(std::ceil(fraction * kPiecesPerTurn)));
        // A fraction of 0.5 makes 36 pieces of 1/72 turn, and 0.01 makes a single piece of 0.01.
        // Dividing the fraction itself makes the last piece stop at the ring's end, not at a
        // multiple of 1/72.
        const double step = fraction / pieces;
        for (int piece = 0; piece < pieces; ++piece) {
            const double from = piece * step;
            const double to = from + step;
            gfx::Path arc;
            // A hair of overlap hides the seams between pieces.
            arc.addArc(center, radius, kTop + from * kTurn,
                       kTop + std::min(to + 0.002, fraction) * kTurn, true);
            context.setStrokeColor(mix(top, bottom, std::min(to, 1.0)));
            context.strokePath(arc, style);
        }
        // Round ends: the start in the top colour, the end in the colour it reached.
        const auto capAt = [&](double turn, const gfx::Color& color) {
            const double angle = kTop + turn * kTurn;
            const gfx::Point p{center.x + radius * std::cos(angle),
                               center.y + radius * std::sin(angle)};
            const double r = group.thickness() / 2;
            context.setFillColor(color);
            context.fillPath(gfx::Path::oval({p.x - r, p.y - r, 2 * r, 2 * r}));
        };
        capAt(0, top);
        // Drawn last, so at a full turn, where both ends meet, the end colour covers the start
        // cap.
        capAt(fraction, mix(top, bottom, std::min(fraction, 1.0)));
    }
}

}  // namespace healthui
