// The auto layout members of View: installing constraints, anchors and
// guides, priorities, fitting sizes, ambiguity, and the hooks through which
// the layout pass and the tree reach the constraint engine
// (layout/LayoutEngine).

#include <algorithm>

#include "base/Assert.h"
#include "ui/layout/ConstraintStorage.h"
#include "ui/layout/LayoutAnchor.h"
#include "ui/layout/LayoutConstraint.h"
#include "ui/layout/LayoutEngine.h"
#include "ui/layout/LayoutGuide.h"
#include "ui/views/View.h"

namespace ui {

namespace {

// Storage is created on first use, so the guide and anchor accessors can count on having it. Code
// that should not create it reads constraintStorage() and handles null, as
// intrinsicContentSizeDidChange() does.
View::ConstraintStorage& storageOf(View& view) {
    if (!view.constraintStorage()) {
        view.setConstraintStorage(std::make_shared<View::ConstraintStorage>());
    }
    return *view.constraintStorage();
}

// Something the engine reads changed: it looks at the tree again next pass.
void engineNeedsSync(const View& view) {
    // A view whose tree has no engine yet has nothing to mark, so the change is skipped here.
    if (auto* engine = layout::LayoutEngine::existingEngineFor(view))
        engine->setNeedsSync();
}

// Asks for a pass that reaches the engine: the superview lays out this view.
void needsLayoutAround(View& view) {
    engineNeedsSync(view);
    // A view's frame is set by whoever lays out its superview, so the request goes one level up. A
    // root has no superview and has to ask for its own pass.
    if (auto superview = view.superview()) {
        superview->setNeedsLayout();
    } else {
        view.setNeedsLayout();
    }
}

// Compares identities, so a guide matches only constraints that name the guide itself, not those
// that name its owning view.
bool references(const LayoutConstraint& c, const void* identity) {
    return c.firstItem().identity() == identity || c.secondItem().identity() == identity;
}

// Returns the view's one anchor for an attribute, creating it on the first request. The view must
// already be owned by a shared_ptr, because shared_from_this() is called on it.
template <class Anchor>
std::shared_ptr<Anchor> anchorOf(View& view, LayoutAttribute attribute) {
    auto& slot = storageOf(view).anchors[static_cast<int>(attribute)];
    if (!slot)
        slot = std::make_shared<Anchor>(LayoutItem(view.shared_from_this()), attribute);
    // The cast is unchecked. It holds because the accessors below ask for each attribute with one
    // Anchor type; asking for Width as a LayoutXAxisAnchor, say, would hand back an object of the
    // wrong type.
    return std::static_pointer_cast<Anchor>(slot);
}

}  // namespace

void View::setTranslatesAutoresizingMaskIntoConstraints(bool translates) {
    if (translates == translatesAutoresizingMaskIntoConstraints_)
        return;
    translatesAutoresizingMaskIntoConstraints_ = translates;
    needsLayoutAround(*this);
}

// --- Installing constraints ---------------------------------------------------------------

void View::addConstraint(const std::shared_ptr<LayoutConstraint>& constraint) {
    BASE_ASSERT(constraint);
    // Adding a constraint that is already installed here changes nothing and asks for no pass.
    // Both the holder and the list have to agree before it counts as installed.
    if (constraint->holder().get() == this &&
        std::find(constraints_.begin(), constraints_.end(), constraint) != constraints_.end()) {
        return;
    }
    // A constraint may only relate items inside the view that holds it.
    for (const LayoutItem* item : {&constraint->firstItem(), &constraint->secondItem()}) {
        // One side may be empty, as in a width set to a constant, and an empty side has no owner
        // to check.
        if (item->isNull())
            continue;
        // An item whose owning view no longer exists gives null here and fails the assertion, just
        // as one outside this view does.
        auto owner = item->owningView();
        bool itemInsideHolder = owner && owner->isDescendantOfView(this);
        BASE_ASSERT(itemInsideHolder);
    }
    // A constraint sits in one view's list at a time. The old holder is asked for before
    // didInstall() names this view, and it takes the constraint out through its own
    // removeConstraint(), so that view is also marked for layout.
    if (auto previous = constraint->holder())
        previous->removeConstraint(constraint);
    constraints_.push_back(constraint);
    constraint->didInstall(shared_from_this());
    engineNeedsSync(*this);
    setNeedsLayout();
}

void View::addConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints) {
    for (const auto& c : constraints)
        addConstraint(c);
}

// Removing null or a constraint this view does not hold is a quiet no-op. The argument must not be
// a reference into constraints_ itself, since the erase would leave it naming another element or
// none; callers in this file pass an element of a copy.
void View::removeConstraint(const std::shared_ptr<LayoutConstraint>& constraint) {
    if (!constraint)
        return;
    auto found = std::find(constraints_.begin(), constraints_.end(), constraint);
    if (found == constraints_.end())
        return;
    constraints_.erase(found);
    // The constraint is told only if it still names this view as its holder, so a holder set
    // elsewhere is not cleared by mistake.
    if (constraint->holder().get() == this)
        constraint->didUninstall();
    engineNeedsSync(*this);
    setNeedsLayout();
}

// The list passed in must be separate from constraints_, because each removal erases from that
// vector while this loop runs.
void View::removeConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints) {
    for (const auto& c : constraints)
        removeConstraint(c);
}

// --- Priorities and alignment ---------------------------------------------------------------

LayoutPriority View::contentHuggingPriority(LayoutConstraintAxis axis) const {
    return huggingPriority_[static_cast<int>(axis)];
}

// The axis's integer value is the array index, here and in the compression resistance pair below.
// Setting the value already in place returns early, so repeated calls cost no layout pass.
void View::setContentHuggingPriority(LayoutPriority priority, LayoutConstraintAxis axis) {
    if (huggingPriority_[static_cast<int>(axis)] == priority)
        return;
    huggingPriority_[static_cast<int>(axis)] = priority;
    needsLayoutAround(*this);
}

LayoutPriority View::contentCompressionResistancePriority(LayoutConstraintAxis axis) const {
    return compressionResistancePriority_[static_cast<int>(axis)];
}

void View::setContentCompressionResistancePriority(LayoutPriority priority,
                                                   LayoutConstraintAxis axis) {
    if (compressionResistancePriority_[static_cast<int>(axis)] == priority)
        return;
    compressionResistancePriority_[static_cast<int>(axis)] = priority;
    needsLayoutAround(*this);
}

void View::setAlignmentRectInsets(const gfx::EdgeInsets& insets) {
    if (insets == alignmentRectInsets_)
        return;
    alignmentRectInsets_ = insets;
    needsLayoutAround(*this);
}

// --- Guides -----------------------------------------------------------------------------------

void View::addLayoutGuide(const std::shared_ptr<LayoutGuide>& guide) {
    BASE_ASSERT(guide);
    if (guide->owningView().get() == this)
        return;
    // Moving a guide goes through the old owner's removeLayoutGuide(), which also drops the
    // constraints that name the guide there and above. They are not carried over to the new view.
    if (auto previous = guide->owningView())
        previous->removeLayoutGuide(guide);
    layoutGuides_.push_back(guide);
    guide->setOwningView(shared_from_this());
    engineNeedsSync(*this);
}

void View::removeLayoutGuide(const std::shared_ptr<LayoutGuide>& guide) {
    auto found = std::find(layoutGuides_.begin(), layoutGuides_.end(), guide);
    if (found == layoutGuides_.end())
        return;
    // Constraints on the guide go with it; they are held here or above.
    for (View* v = this; v; v = v->superview().get()) {
        // The list is copied because removeConstraint() erases from v->constraints_, which would
        // invalidate a loop running over it directly. The copy also keeps each constraint alive
        // during its removal.
        auto held = v->constraints_;
        for (const auto& c : held) {
            if (references(*c, guide.get()))
                v->removeConstraint(c);
        }
    }
    layoutGuides_.erase(found);
    guide->setOwningView(nullptr);
    engineNeedsSync(*this);
    setNeedsLayout();
}

namespace {

// Creates the guide on the first request and then returns the same object from the slot. The slot
// is filled before addLayoutGuide() runs, and a filled slot is returned as it is, without adding
// the guide again.
std::shared_ptr<LayoutGuide> systemGuide(View& view,
                                         std::shared_ptr<LayoutGuide>& slot,
                                         LayoutGuide::Kind kind,
                                         const char* identifier) {
    if (!slot) {
        slot = std::make_shared<LayoutGuide>(kind);
        slot->setIdentifier(identifier);
        view.addLayoutGuide(slot);
    }
    return slot;
}

}  // namespace

std::shared_ptr<LayoutGuide> View::layoutMarginsGuide() {
    return systemGuide(*this, storageOf(*this).layoutMarginsGuide, LayoutGuide::Kind::LayoutMargins,
                       "ViewLayoutMarginsGuide");
}

std::shared_ptr<LayoutGuide> View::safeAreaLayoutGuide() {
    return systemGuide(*this, storageOf(*this).safeAreaGuide, LayoutGuide::Kind::SafeArea,
                       "ViewSafeAreaLayoutGuide");
}

std::shared_ptr<LayoutGuide> View::readableContentGuide() {
    return systemGuide(*this, storageOf(*this).readableContentGuide,
                       LayoutGuide::Kind::ReadableContent, "ViewReadableContentGuide");
}

// --- Anchors ----------------------------------------------------------------------------------

std::shared_ptr<LayoutXAxisAnchor> View::leadingAnchor() {
    return anchorOf<LayoutXAxisAnchor>(*this, LayoutAttribute::Leading);
}
std::shared_ptr<LayoutXAxisAnchor> View::trailingAnchor() {
    return anchorOf<LayoutXAxisAnchor>(*this, LayoutAttribute::Trailing);
}
std::shared_ptr<LayoutXAxisAnchor> View::leftAnchor() {
    return anchorOf<LayoutXAxisAnchor>(*this, LayoutAttribute::Left);
}
std::shared_ptr<LayoutXAxisAnchor> View::rightAnchor() {
    return anchorOf<LayoutXAxisAnchor>(*this, LayoutAttribute::Right);
}
std::shared_ptr<LayoutXAxisAnchor> View::centerXAnchor() {
    return anchorOf<LayoutXAxisAnchor>(*this, LayoutAttribute::CenterX);
}
std::shared_ptr<LayoutYAxisAnchor> View::topAnchor() {
    return anchorOf<LayoutYAxisAnchor>(*this, LayoutAttribute::Top);
}
std::shared_ptr<LayoutYAxisAnchor> View::bottomAnchor() {
    return anchorOf<LayoutYAxisAnchor>(*this, LayoutAttribute::Bottom);
}
std::shared_ptr<LayoutYAxisAnchor> View::centerYAnchor() {
    return anchorOf<LayoutYAxisAnchor>(*this, LayoutAttribute::CenterY);
}
std::shared_ptr<LayoutYAxisAnchor> View::firstBaselineAnchor() {
    return anchorOf<LayoutYAxisAnchor>(*this, LayoutAttribute::FirstBaseline);
}
std::shared_ptr<LayoutYAxisAnchor> View::lastBaselineAnchor() {
    return anchorOf<LayoutYAxisAnchor>(*this, LayoutAttribute::LastBaseline);
}
std::shared_ptr<LayoutDimension> View::widthAnchor() {
    return anchorOf<LayoutDimension>(*this, LayoutAttribute::Width);
}
std::shared_ptr<LayoutDimension> View::heightAnchor() {
    return anchorOf<LayoutDimension>(*this, LayoutAttribute::Height);
}

// --- Update-constraints pass -------------------------------------------------------------------

void View::updateConstraints() {
    // Clearing the flag here is what ends the request. If it stayed set,
    // updateConstraintsIfNeeded() would call this again each time it reached the view.
    needsUpdateConstraints_ = false;
}

void View::setNeedsUpdateConstraints() {
    needsUpdateConstraints_ = true;
    // The climb stops at the first marked ancestor, because a marked view's ancestors were marked
    // along with it. With root, A and B nested, a request on B marks all three; a later one on A's
    // other child C marks only C.
    for (View* v = this; v && !v->subtreeNeedsUpdateConstraints_; v = v->superview().get()) {
        v->subtreeNeedsUpdateConstraints_ = true;
    }
}

void View::updateConstraintsIfNeeded() {
    if (!subtreeNeedsUpdateConstraints_ && !needsUpdateConstraints_)
        return;
    // Cleared before the children are visited, so a request made during the walk marks this view
    // again and is kept for the next pass.
    subtreeNeedsUpdateConstraints_ = false;
    // Children first: a parent's constraints may depend on its children's.
    auto children = subviews_;
    // Loops over a copy, since a child's update may add or remove subviews. Unmarked children
    // return at once, which keeps the walk on the marked branches.
    for (const auto& child : children)
        child->updateConstraintsIfNeeded();
    // Tested after the children, so if a child's update sets this view's flag, the request is met
    // in the same call.
    if (needsUpdateConstraints_)
        updateConstraints();
}

// --- Measuring and diagnostics -------------------------------------------------------------------

gfx::Size View::systemLayoutSizeFittingSize(gfx::Size targetSize,
                                            LayoutPriority horizontalFittingPriority,
                                            LayoutPriority verticalFittingPriority) {
    // Pending constraint updates run first, so the measurement sees the current constraints.
    updateConstraintsIfNeeded();
    // Measures with a local engine rooted at this view, separate from the one engineFor() returns
    // and gone when the call ends.
    layout::LayoutEngine engine(*this,
                                layout::LayoutEngine::Fitting{targetSize, horizontalFittingPriority,
                                                              verticalFittingPriority});
    return engine.fittingSize();
}

bool View::hasAmbiguousLayout() const {
    // engineFor() takes a mutable view, so this const query has to cast;
    // ambiguousLayoutVariables() does the same.
    View& self = const_cast<View&>(*this);
    return layout::LayoutEngine::engineFor(self).isAmbiguous(*this);
}

std::vector<LayoutVariableKind> View::ambiguousLayoutVariables() const {
    View& self = const_cast<View&>(*this);
    return layout::LayoutEngine::engineFor(self).ambiguousVariableKinds(*this);
}

bool View::exerciseAmbiguityInLayout() {
    auto& engine = layout::LayoutEngine::engineFor(*this);
    if (!engine.exerciseAmbiguity(*this))
        return false;
    // The other solution is laid out right away instead of waiting for the next pass.
    engine.layout();
    return true;
}

// Walks from this view up to the root, because a constraint on it may be held by the view or by an
// ancestor. The result is therefore ordered from the nearest holder outwards.
std::vector<std::shared_ptr<LayoutConstraint>> View::constraintsAffectingLayoutForAxis(
    LayoutConstraintAxis axis) const {
    // Each side is judged by its own attribute. If this view's width is tied to another view's
    // height, the constraint is listed for Horizontal here and for Vertical when the other view is
    // asked.
    auto onAxis = [axis](LayoutAttribute a) {
        if (a == LayoutAttribute::NotAnAttribute)
            return false;
        if (axis == LayoutConstraintAxis::Horizontal) {
            return LayoutConstraint::isHorizontal(a) || a == LayoutAttribute::Width;
        }
        return LayoutConstraint::isVertical(a) || a == LayoutAttribute::Height;
    };
    std::vector<std::shared_ptr<LayoutConstraint>> result;
    for (const View* v = this; v; v = v->superview().get()) {
        for (const auto& c : v->constraints_) {
            if (!c->isActive())
                continue;
            // Only sides naming this view itself count; a constraint that reaches just one of its
            // guides is not listed. One that matches on both sides is added once.
            bool first = c->firstItem().identity() == this && onAxis(c->firstAttribute());
            bool second = c->secondItem().identity() == this && onAxis(c->secondAttribute());
            if (first || second)
                result.push_back(c);
        }
    }
    return result;
}

// --- Hooks from the layout pass and the tree
// ------------------------------------------------------

void View::applyConstraintLayout() {
    layout::LayoutEngine& engine = layout::LayoutEngine::engineFor(*this);
    auto& storage = storageOf(*this);
    // A root that joined another tree keeps no engine of its own.
    if (storage.engine && superview())
        storage.engine.reset();

    // What the engine cannot hear about: views that moved into this one, and
    // insets, margins and directions that changed since it last looked.
    bool stale = storage.seenByEngine != engine.id();
    // A direct subview with no storage, or with another engine's id, has not been read by this
    // engine yet.
    for (const auto& sub : subviews_) {
        const auto& s = sub->constraintStorage();
        if (!s || s->seenByEngine != engine.id())
            stale = true;
    }
    // Safe area and margins are compared only when a constraint depends on them through a guide of
    // this view, so other views can change theirs without forcing a sync.
    if (storage.ownsReferencedGuide &&
        (safeAreaInsets() != storage.seenSafeArea || layoutMargins() != storage.seenMargins)) {
        stale = true;
    }
    if (storage.participates && effectiveUserInterfaceLayoutDirection() != storage.seenDirection) {
        stale = true;
    }
    // The flag goes up before layout(), so this same pass works from the new values.
    if (stale)
        engine.setNeedsSync();
    engine.layout();
}

// Must run while superview() still points to the old parent, because the walk starts there.
// Constraints held inside the leaving subtree are not touched and travel with it.
void View::constraintsWillLeaveSuperview() {
    // Constraints held above this view that reach into it go away with it.
    std::vector<std::pair<View*, std::shared_ptr<LayoutConstraint>>> leaving;
    for (View* holder = superview().get(); holder; holder = holder->superview().get()) {
        for (const auto& c : holder->constraints_) {
            for (const LayoutItem* item : {&c->firstItem(), &c->secondItem()}) {
                if (item->isNull())
                    continue;
                auto owner = item->owningView();
                if (owner && owner->isDescendantOfView(this)) {
                    // Matches are collected first and removed afterwards, since removal changes
                    // the list being walked. The break keeps a constraint with both items inside
                    // the subtree from being collected twice.
                    leaving.emplace_back(holder, c);
                    break;
                }
            }
        }
    }
    for (auto& [holder, c] : leaving)
        holder->removeConstraint(c);
    // Done before the view is detached, so the engine found is that of the tree it is leaving.
    engineNeedsSync(*this);
}

void View::constraintsDidMoveToWindow() {
    engineNeedsSync(*this);
}

void View::intrinsicContentSizeDidChange() {
    const auto& storage = constraintStorage();
    // A view the engine does not use can change its content size without causing a sync.
    if (storage && storage->participates)
        engineNeedsSync(*this);
}

void View::constraintGeometryDidChange() {
    const auto& storage = constraintStorage();
    // An id of 0 is taken to mean that no engine has read this view, so its frame matters to none.
    if (!storage || storage->seenByEngine == 0)
        return;
    // A subview outside the constraint system is ignored, but a root goes on even if it takes no
    // part itself, as its size can bear on the views inside it.
    if (!storage->participates && superview())
        return;
    // A frame set by hand: an autoresizing frame feeds the engine, a frame the
    // constraints own is put back by the next pass.
    needsLayoutAround(*this);
}

}  // namespace ui
