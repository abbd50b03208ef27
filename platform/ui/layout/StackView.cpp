/*
 * Turns a list of views and a few settings into layout constraints, and keeps those constraints
 * current. Changes to the list or the settings mark the arrangement dirty and request new passes.
 * The constraint, layout and draw passes then call refreshIfStale, which rebuilds when that mark
 * is set or when the visible views no longer match the signature recorded at the last build. A
 * rebuild drops the old constraints and spacer guides, collects new ones along and across the
 * axis, and activates them together. The baseline queries read frames, so they reflect the last
 * layout rather than pending changes.
 */
#include "ui/layout/StackView.h"

#include <algorithm>

#include "base/Assert.h"
#include "ui/layout/LayoutAnchor.h"

namespace ui {

namespace {

// Below every hugging and compression priority a view has by default: only
// settles what those leave open.
constexpr LayoutPriority kTieBreakPriority = 1;
// Keeps a view without an intrinsic size from growing across the axis for
// nothing, and the stack hugging its content.
constexpr LayoutPriority kAmbiguitySuppressionPriority = 25;
// One step below required: the ends and gaps, which are required, hold exactly, and the
// proportional sizes give way when they conflict with them or with a required size set by hand.
constexpr LayoutPriority kProportionalPriority = LayoutPriorityRequired - 1;

// The attributes of one direction, so that rebuildArrangement can be written once for rows and
// columns.
struct Attributes {
    LayoutAttribute lead, trail, size, center;
};

Attributes alongAttributes(LayoutConstraintAxis axis) {
    if (axis == LayoutConstraintAxis::Horizontal) {
        return {LayoutAttribute::Leading, LayoutAttribute::Trailing, LayoutAttribute::Width,
                LayoutAttribute::CenterX};
    }
    return {LayoutAttribute::Top, LayoutAttribute::Bottom, LayoutAttribute::Height,
            LayoutAttribute::CenterY};
}

// The attributes of the other axis: for a row, lead is Top and size is Height.
Attributes acrossAttributes(LayoutConstraintAxis axis) {
    return alongAttributes(axis == LayoutConstraintAxis::Horizontal
                               ? LayoutConstraintAxis::Vertical
                               : LayoutConstraintAxis::Horizontal);
}

// A negative intrinsic size counts as 0, so such a view cannot lower the total that the
// proportional shares are divided by.
double intrinsicAlong(const View& view, LayoutConstraintAxis axis) {
    gfx::Size s = view.intrinsicContentSize();
    double v = axis == LayoutConstraintAxis::Horizontal ? s.width : s.height;
    return std::max(0.0, v);
}

}  // namespace

StackView::StackView() = default;

StackView::StackView(std::vector<std::shared_ptr<View>> arrangedSubviews)
    : arranged_(std::move(arrangedSubviews)) {}

void StackView::didCreate() {
    View::didCreate();
    // Views given to the constructor join now that the stack can own them.
    auto pending = std::move(arranged_);
    // A moved-from vector has no guaranteed content, and the loop below appends to this one, so it
    // is emptied explicitly.
    arranged_.clear();
    for (const auto& v : pending)
        addArrangedSubview(v);
}

// --- Arranged subviews ------------------------------------------------------------------

void StackView::addArrangedSubview(const std::shared_ptr<View>& view) {
    insertArrangedSubview(view, arranged_.size());
}

// The index refers to the list as it was before the call. Moving A to index 2 in [A, B, C] first
// erases A, which shifts C down to 1, so the index drops to 1 as well and the result is [B, A, C],
// with A still just before C.
void StackView::insertArrangedSubview(const std::shared_ptr<View>& view, size_t index) {
    BASE_ASSERT(view != nullptr && view.get() != this);
    auto it = std::find(arranged_.begin(), arranged_.end(), view);
    if (it != arranged_.end()) {
        size_t old = static_cast<size_t>(it - arranged_.begin());
        arranged_.erase(it);
        if (old < index)
            --index;
    }
    // An index past the end appends.
    index = std::min(index, arranged_.size());
    arranged_.insert(arranged_.begin() + static_cast<long>(index), view);
    // Otherwise constraints derived from the view's autoresizing mask would compete with the ones
    // built here.
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    // A view that is already a subview is left where it is among the subviews; only its place in
    // the arrangement changes.
    if (view->superview().get() != this)
        addSubview(view);
    arrangementDidChange();
}

// Leaves the view in the hierarchy. The constraints built for it stay in arrangement_ until the
// next rebuild deactivates them. A view that is not arranged is ignored.
void StackView::removeArrangedSubview(const std::shared_ptr<View>& view) {
    auto it = std::find(arranged_.begin(), arranged_.end(), view);
    if (it == arranged_.end())
        return;
    arranged_.erase(it);
    arrangementDidChange();
}

// Keeps the arranged list a subset of the subviews when a view is removed directly. Subviews that
// were never arranged, or were unarranged earlier, need no rebuild.
void StackView::willRemoveSubview(View* subview) {
    View::willRemoveSubview(subview);
    auto it = std::find_if(arranged_.begin(), arranged_.end(),
                           [&](const auto& v) { return v.get() == subview; });
    if (it == arranged_.end())
        return;
    arranged_.erase(it);
    // Its constraints leave with it; the rest is rebuilt on the next pass.
    std::erase_if(arrangement_, [&](const auto& c) {
        // Either side can name the view: a neighbour's constraint has it as the second item.
        return c->firstItem().identity() == subview || c->secondItem().identity() == subview;
    });
    arrangementDidChange();
}

// --- Arrangement --------------------------------------------------------------------------

void StackView::setAxis(LayoutConstraintAxis axis) {
    if (axis == axis_)
        return;
    axis_ = axis;
    arrangementDidChange();
}

void StackView::setDistribution(StackViewDistribution distribution) {
    if (distribution == distribution_)
        return;
    distribution_ = distribution;
    arrangementDidChange();
}

void StackView::setAlignment(StackViewAlignment alignment) {
    if (alignment == alignment_)
        return;
    alignment_ = alignment;
    arrangementDidChange();
}

void StackView::setSpacing(double spacing) {
    if (spacing == spacing_)
        return;
    spacing_ = spacing;
    arrangementDidChange();
}

void StackView::setBaselineRelativeArrangement(bool relative) {
    if (relative == baselineRelative_)
        return;
    baselineRelative_ = relative;
    arrangementDidChange();
}

void StackView::setLayoutMarginsRelativeArrangement(bool relative) {
    if (relative == marginsRelative_)
        return;
    marginsRelative_ = relative;
    arrangementDidChange();
}

void StackView::layoutMarginsDidChange() {
    View::layoutMarginsDidChange();
    // The constraints refer to the margins guide rather than to margin values, so a new layout is
    // enough and nothing has to be rebuilt.
    if (marginsRelative_)
        setNeedsLayout();
}

// Defers the work: several setters called in a row cost one rebuild, done in the next pass that
// calls refreshIfStale.
void StackView::arrangementDidChange() {
    dirty_ = true;
    setNeedsUpdateConstraints();
    setNeedsLayout();
}

// Keeps the arranged order, so reordering changes the signature as well as hiding does. The
// pointers serve only for comparison. Intrinsic sizes are recorded only for the proportional
// distribution, because they enter its multipliers and constants; elsewhere a new intrinsic size
// needs no rebuild here.
StackView::Signature StackView::currentSignature() const {
    Signature s;
    for (const auto& v : arranged_) {
        if (v->isHidden())
            continue;
        s.visible.push_back(v.get());
        if (distribution_ == StackViewDistribution::FillProportionally) {
            s.proportions.push_back(intrinsicAlong(*v, axis_));
        }
    }
    return s;
}

// Two checks are needed: dirty_ covers settings the signature does not hold, such as spacing or
// alignment, while the signature catches views hidden, shown or resized intrinsically without the
// stack being told. A caller that gets true after laying out must lay out again.
bool StackView::refreshIfStale() {
    if (!dirty_ && currentSignature() == built_)
        return false;
    rebuildArrangement();
    return true;
}

// Refreshes before the base class runs, so that its pass already sees the new set.
void StackView::updateConstraints() {
    refreshIfStale();
    View::updateConstraints();
}

void StackView::layoutSubviews() {
    View::layoutSubviews();
    // An arranged view was hidden or shown since: lay out again with the new set.
    if (refreshIfStale())
        setNeedsLayout();
}

// In a column the first match is kept for the first baseline, and each later one replaces it for
// the last. In a row the flag plays no part: the tallest view wins, and the strict comparison
// keeps the earliest of equals, so heights 20, 40, 40 give the second view.
const View* StackView::baselineView(bool first) const {
    const View* found = nullptr;
    for (const auto& v : arranged_) {
        if (v->isHidden())
            continue;
        if (axis_ == LayoutConstraintAxis::Vertical) {
            if (!found || !first)
                found = v.get();
        } else if (!found || v->frame().height() > found->frame().height()) {
            found = v.get();
        }
    }
    return found;
}

double StackView::firstBaselineOffsetFromTop() const {
    const View* v = baselineView(true);
    // Moves the view's own offset into the stack's coordinates: a view at y 10 with its baseline
    // 12 below its top gives 22.
    return v ? v->frame().minY() + v->firstBaselineOffsetFromTop()
             : View::firstBaselineOffsetFromTop();
}

double StackView::lastBaselineOffsetFromBottom() const {
    const View* v = baselineView(false);
    // Measured up from the bottom edge: in a stack 100 high, a view ending at 90 with its baseline
    // 4 above its bottom gives 100 - 90 + 4 = 14.
    return v ? bounds().height() - v->frame().maxY() + v->lastBaselineOffsetFromBottom()
             : View::lastBaselineOffsetFromBottom();
}

void StackView::draw(gfx::Context& context, const gfx::Rect& dirtyRect) {
    View::draw(context, dirtyRect);
    // Hiding a view asks for no layout: catch it before the subviews are drawn.
    if (refreshIfStale()) {
        // The layout must be finished here, before the subviews are drawn, or they would appear in
        // their old places for this frame.
        setNeedsLayout();
        layoutIfNeeded();
    }
}

// Starts from scratch each time instead of patching the old set. Constraints are deactivated
// before the guides they refer to are removed. The dirty mark and the signature are settled before
// the early return for an empty stack, which would otherwise be rebuilt on every pass.
void StackView::rebuildArrangement() {
    LayoutConstraint::deactivateConstraints(arrangement_);
    arrangement_.clear();
    for (const auto& g : spacers_)
        removeLayoutGuide(g);
    spacers_.clear();
    dirty_ = false;
    built_ = currentSignature();

    std::vector<std::shared_ptr<View>> views;
    for (const auto& v : arranged_) {
        if (!v->isHidden())
            views.push_back(v);
    }
    // Needs the stack to be owned by a shared_ptr already, so this cannot run from a constructor.
    std::shared_ptr<View> self = shared_from_this();
    LayoutItem container = self;
    if (marginsRelative_)
        container = layoutMarginsGuide();
    const Attributes along = alongAttributes(axis_);
    const Attributes across = acrossAttributes(axis_);
    std::vector<std::shared_ptr<LayoutConstraint>> cs;
    // Only collects the constraint. Priorities are set before anything is activated, and the whole
    // set goes live at the end.
    auto add = [&](LayoutItem a, LayoutAttribute aa, LayoutRelation rel, LayoutItem b,
                   LayoutAttribute ba, double multiplier, double constant,
                   LayoutPriority priority = LayoutPriorityRequired) {
        auto c = LayoutConstraint::constraintWithItem(std::move(a), aa, rel, std::move(b), ba,
                                                      multiplier, constant);
        c->setPriority(priority);
        c->setIdentifier("StackView");
        cs.push_back(c);
    };
    auto equal = [&](LayoutItem a, LayoutAttribute aa, LayoutItem b, LayoutAttribute ba,
                     double constant = 0, LayoutPriority priority = LayoutPriorityRequired) {
        add(std::move(a), aa, LayoutRelation::Equal, std::move(b), ba, 1, constant, priority);
    };
    auto sizeIs = [&](LayoutItem a, LayoutAttribute size, LayoutRelation rel, double constant,
                      LayoutPriority priority) {
        add(std::move(a), size, rel, nullptr, LayoutAttribute::NotAnAttribute, 1, constant,
            priority);
    };

    if (views.empty()) {
        // An empty stack shrinks to nothing unless told otherwise.
        sizeIs(self, along.size, LayoutRelation::Equal, 0, kAmbiguitySuppressionPriority);
        // These sizes apply to the stack itself, not the margins guide, and are weak enough for a
        // size set from outside to win.
        sizeIs(self, across.size, LayoutRelation::Equal, 0, kAmbiguitySuppressionPriority);
        arrangement_ = cs;
        LayoutConstraint::activateConstraints(arrangement_);
        return;
    }

    // --- Along the axis: the ends meet the container, neighbours follow each other.
    const size_t n = views.size();
    // Both ends are required equalities, so the length of the container and the total length of
    // views and gaps determine each other.
    equal(views.front(), along.lead, container, along.lead);
    equal(views.back(), along.trail, container, along.trail);
    switch (distribution_) {
        case StackViewDistribution::Fill:
        case StackViewDistribution::FillEqually:
        case StackViewDistribution::FillProportionally: {
            // The gap then runs from baseline to baseline, so spacing_ includes the descent of one
            // view and the ascent of the next. In a row the flag has no effect here.
            const bool baselines = baselineRelative_ && axis_ == LayoutConstraintAxis::Vertical;
            for (size_t i = 1; i < n; ++i) {
                if (baselines)
                    equal(views[i], LayoutAttribute::FirstBaseline, views[i - 1],
                          LayoutAttribute::LastBaseline, spacing_);
                else
                    equal(views[i], along.lead, views[i - 1], along.trail, spacing_);
            }
            break;
        }
        case StackViewDistribution::EqualSpacing:
        case StackViewDistribution::EqualCentering: {
            bool centering = distribution_ == StackViewDistribution::EqualCentering;
            // An invisible guide spans each pair of neighbours. Making all guides equally long is
            // what evens out the gaps, or the distances between centres.
            for (size_t i = 1; i < n; ++i) {
                auto spacer = std::make_shared<LayoutGuide>();
                spacer->setIdentifier(centering ? "StackView-centering" : "StackView-spacing");
                addLayoutGuide(spacer);
                spacers_.push_back(spacer);
                equal(spacer, along.lead, views[i - 1], centering ? along.center : along.trail);
                equal(spacer, along.trail, views[i], centering ? along.center : along.lead);
                // The guide's position and size across the axis carry no meaning, but they are
                // fixed so that the layout is not ambiguous.
                equal(spacer, across.lead, container, across.lead);
                sizeIs(spacer, across.size, LayoutRelation::Equal, 0, LayoutPriorityRequired);
                // When centring, the guide runs from centre to centre and so includes half of each
                // view. The minimum gap must therefore be set between the edges: widths 40 and 60
                // with spacing 10 force the guide to at least 20 + 10 + 30 = 60.
                if (centering) {
                    add(views[i], along.lead, LayoutRelation::GreaterThanOrEqual, views[i - 1],
                        along.trail, 1, spacing_);
                } else {
                    sizeIs(spacer, along.size, LayoutRelation::GreaterThanOrEqual, spacing_,
                           LayoutPriorityRequired);
                }
                // The first guide is the reference the others are compared with, so it gets no
                // equality to itself.
                if (i > 1)
                    equal(spacer, along.size, spacers_.front(), along.size);
            }
            // With nothing fixing the stack's length, the gaps stay as small as allowed.
            sizeIs(spacers_.front(), along.size, LayoutRelation::Equal, centering ? 0 : spacing_,
                   kTieBreakPriority);
            break;
        }
    }

    if (distribution_ == StackViewDistribution::FillEqually) {
        for (size_t i = 1; i < n; ++i)
            equal(views[i], along.size, views.front(), along.size);
    } else if (distribution_ == StackViewDistribution::FillProportionally) {
        // The gaps are taken off before sharing: a view gets share * (length - gaps). For
        // intrinsic widths 50, 100 and 150 with spacing 10, total is 300 and gaps is 20; at length
        // 320 the first gets 320/6 - 20/6 = 50, its intrinsic width. If no view has an intrinsic
        // size, all get equal shares, which also avoids dividing by zero.
        double total = 0;
        for (const auto& v : views)
            total += intrinsicAlong(*v, axis_);
        double gaps = spacing_ * static_cast<double>(n - 1);
        for (const auto& v : views) {
            double share = total > 0 ? intrinsicAlong(*v, axis_) / total : 1.0 / n;
            add(v, along.size, LayoutRelation::Equal, container, along.size, share, -share * gaps,
                kProportionalPriority);
        }
    } else if (distribution_ == StackViewDistribution::Fill) {
        // When several views hug equally little, the first of them takes the
        // slack (and the others give way first when space runs short).
        LayoutPriority lowest = LayoutPriorityRequired;
        // Only the views with the lowest hugging priority compete for the slack. With priorities
        // 250, 250 and 750, lowest is 250, ties is 2 and the first view becomes the stretcher.
        for (const auto& v : views)
            lowest = std::min(lowest, v->contentHuggingPriority(axis_));
        std::shared_ptr<View> stretcher;
        int ties = 0;
        for (const auto& v : views) {
            if (v->contentHuggingPriority(axis_) == lowest) {
                if (!stretcher)
                    stretcher = v;
                ++ties;
            }
        }
        // A single lowest view needs no help, since hugging already singles it out. On a tie,
        // every view but the stretcher is pulled weakly towards zero, which makes growing the
        // stretcher the cheapest solution.
        if (ties > 1) {
            for (const auto& v : views) {
                if (v != stretcher) {
                    sizeIs(v, along.size, LayoutRelation::Equal, 0, kTieBreakPriority);
                }
            }
        }
    }

    // --- Across the axis.
    StackViewAlignment alignment = alignment_;
    // Works on a local copy, so the baseline setting survives and applies again if the axis is
    // turned back to horizontal.
    if (axis_ == LayoutConstraintAxis::Vertical) {
        if (alignment == StackViewAlignment::FirstBaseline)
            alignment = StackViewAlignment::Leading;
        if (alignment == StackViewAlignment::LastBaseline)
            alignment = StackViewAlignment::Trailing;
    }
    for (const auto& v : views) {
        switch (alignment) {
            case StackViewAlignment::Fill:
                equal(v, across.lead, container, across.lead);
                equal(v, across.trail, container, across.trail);
                break;
            case StackViewAlignment::Leading:
                equal(v, across.lead, container, across.lead);
                // The inequality lets the view be narrower than the container but never reach past
                // its far edge.
                add(v, across.trail, LayoutRelation::LessThanOrEqual, container, across.trail, 1,
                    0);
                break;
            case StackViewAlignment::Trailing:
                equal(v, across.trail, container, across.trail);
                add(v, across.lead, LayoutRelation::GreaterThanOrEqual, container, across.lead, 1,
                    0);
                break;
            case StackViewAlignment::Center:
                equal(v, across.center, container, across.center);
                // One inequality covers both sides: with the centres equal, a leading edge kept
                // inside keeps the trailing edge inside too.
                add(v, across.lead, LayoutRelation::GreaterThanOrEqual, container, across.lead, 1,
                    0);
                break;
            case StackViewAlignment::FirstBaseline:
            case StackViewAlignment::LastBaseline: {
                LayoutAttribute baseline = alignment == StackViewAlignment::FirstBaseline
                                               ? LayoutAttribute::FirstBaseline
                                               : LayoutAttribute::LastBaseline;
                // All views align with the first, which needs no constraint to itself.
                if (v != views.front())
                    equal(v, baseline, views.front(), baseline);
                // Aligned baselines put the tops and bottoms at different heights, so both edges
                // are bounded and the container must hold the highest top and the lowest bottom.
                add(v, across.lead, LayoutRelation::GreaterThanOrEqual, container, across.lead, 1,
                    0);
                add(v, across.trail, LayoutRelation::LessThanOrEqual, container, across.trail, 1,
                    0);
                // With room to spare the row keeps to the top.
                equal(v, across.lead, container, across.lead, 0, kAmbiguitySuppressionPriority);
                break;
            }
        }
        if (alignment != StackViewAlignment::Fill) {
            sizeIs(v, across.size, LayoutRelation::Equal, 0, kAmbiguitySuppressionPriority);
        }
    }
    // Without Fill, the views do not tie both edges of the container to themselves, so the stack
    // could grow freely across the axis. This weak pull makes it settle around its largest view.
    if (alignment != StackViewAlignment::Fill) {
        sizeIs(self, across.size, LayoutRelation::Equal, 0, kAmbiguitySuppressionPriority);
    }

    arrangement_ = cs;
    LayoutConstraint::activateConstraints(arrangement_);
}

}  // namespace ui
