/*
 * Turns a tree of views and its active constraints into linear equations and inequalities, has an
 * incremental solver solve them and writes the results back as centres and bounds. A sync collects
 * one record per requirement, compares the records with those installed under the same keys and
 * passes the differences to the solver. When the solver reports a conflict, one constraint is
 * marked broken and left out until a later change lets it fit again. Solver variables describe
 * alignment rectangles in the root's space, so alignment insets are added or removed wherever
 * frames are read or written. Frames are applied after a sync, and moved baselines ask for another
 * round.
 */
#include "ui/layout/LayoutEngine.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>

#include "base/Assert.h"
#include "base/Logger.h"
#include "ui/layout/ConstraintStorage.h"
#include "ui/layout/LayoutGuide.h"
#include "ui/views/View.h"

namespace ui {

// Answers for the whole tree that root belongs to: engineFor climbs to the topmost view and
// creates its engine if there is none yet.
std::vector<std::shared_ptr<View>> ambiguousViews(const std::shared_ptr<View>& root) {
    BASE_ASSERT(root);
    return layout::LayoutEngine::engineFor(*root).ambiguousViews();
}

namespace layout {

namespace {

const base::Logger& logger() {
    static const base::Logger log("ui", "layout");
    return log;
}

// Keeps a readable guide as wide as its margins allow, above any priority a
// constraint of the app can sensibly have.
constexpr double kReadableFillPriority = 999.9;

// Creates the storage on first use, so callers may write to it without a null check.
View::ConstraintStorage& storageOf(View& view) {
    if (!view.constraintStorage()) {
        view.setConstraintStorage(std::make_shared<View::ConstraintStorage>());
    }
    return *view.constraintStorage();
}

// The result is a plain reference; it relies on the tree keeping the topmost view alive.
View& topmost(View& view) {
    View* v = &view;
    while (auto s = v->superview())
        v = s.get();
    return *v;
}

// Equal leaves the switch and returns below, which gives the function a result on all paths
// without a default case.
Relation relationOf(LayoutRelation relation) {
    switch (relation) {
        case LayoutRelation::LessThanOrEqual:
            return Relation::LessOrEqual;
        case LayoutRelation::GreaterThanOrEqual:
            return Relation::GreaterOrEqual;
        case LayoutRelation::Equal:
            break;
    }
    return Relation::Equal;
}

const char* relationText(Relation relation) {
    switch (relation) {
        case Relation::LessOrEqual:
            return "<=";
        case Relation::GreaterOrEqual:
            return ">=";
        case Relation::Equal:
            break;
    }
    return "==";
}

// Solutions carry rounding noise; frames should not flicker by 1e-12.
double snap(double v) {
    // The grid is 1/1048576, about 0.00000095. Being a power of two it represents halves and
    // quarters exactly: 10.5 stays 10.5, while 99.9999999999 becomes 100.
    return std::round(v * 1048576.0) / 1048576.0;
}

// The address tells apart views of the same class in logs and variable names.
std::string nameOf(const View& view) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, ":%p", static_cast<const void*>(&view));
    return view.className() + buffer;
}

// Compares everything but the constant, so that syncRecords can keep an installed constraint and
// update its constant in place. Terms are compared position by position: the same terms in another
// order count as different, which costs a removal and a new installation but gives the same
// equation.
bool sameShape(const Expression& a, const Expression& b) {
    if (a.terms().size() != b.terms().size())
        return false;
    for (size_t i = 0; i < a.terms().size(); ++i) {
        if (!(a.terms()[i].variable == b.terms()[i].variable))
            return false;
        if (a.terms()[i].coefficient != b.terms()[i].coefficient)
            return false;
    }
    return true;
}

// The fractions of a superview's growth that go to the gap before the view and to the view itself.
// What remains falls to the gap after it, which no record refers to.
struct Shares {
    double lead = 0;
    double length = 0;
};

// How a superview's change of size spreads over the flexible parts of an
// axis, as View's autoresizing spreads it: in proportion to their lengths.
Shares sharesOf(double lead,
                bool leadFlex,
                double length,
                bool lengthFlex,
                double trail,
                bool trailFlex) {
    // With lead 10 and length 30 flexible and the trailing gap fixed, the total is 40 and the
    // shares are 0.25 and 0.75: a superview that grows by 40 moves the view by 10 and stretches it
    // by 30.
    int count = leadFlex + lengthFlex + trailFlex;
    // Nothing flexible: both shares are zero, so the view keeps its offset and its length.
    if (count == 0)
        return {};
    double total = (leadFlex ? lead : 0) + (lengthFlex ? length : 0) + (trailFlex ? trail : 0);
    auto share = [&](bool flex, double part) {
        if (!flex)
            return 0.0;
        // Flexible parts that add up to nothing cannot be split in proportion, so they share
        // equally: two of them get 0.5 each, and no division by zero occurs.
        return total > 0 ? part / total : 1.0 / count;
    };
    return {share(leadFlex, lead), share(lengthFlex, length)};
}

// Ids start at 1 and increase, so the seenByEngine mark left on a view tells one engine from
// another even if a later one reuses the address.
uint64_t nextEngineId() {
    static uint64_t last = 0;
    return ++last;
}

}  // namespace

// A view owns several keys that differ in role alone. Multiplying the role by an odd number maps
// different roles to different values, so keys of the same object do not share a hash.
size_t LayoutEngine::KeyHash::operator()(const Key& k) const {
    return std::hash<const void*>()(k.object) ^
           (static_cast<size_t>(k.role) * 0x9e3779b97f4a7c15ull);
}

LayoutEngine::LayoutEngine(View& root) : root_(root), id_(nextEngineId()) {}

// An engine made this way measures: the root's size becomes a wish at the given priorities instead
// of its bounds, and neither frames nor the bookkeeping kept on the views are written.
LayoutEngine::LayoutEngine(View& root, Fitting fitting)
    : root_(root), fitting_(fitting), id_(nextEngineId()) {}

// The engine lives in the storage of the topmost view, so views of one tree share it, and a view
// moved to another tree is answered by that tree's engine.
LayoutEngine& LayoutEngine::engineFor(View& view) {
    View& root = topmost(view);
    auto& storage = storageOf(root);
    if (!storage.engine)
        storage.engine = std::make_shared<LayoutEngine>(root);
    return *storage.engine;
}

// Never creates storage or an engine; returns null where engineFor would make one. The cast serves
// topmost, which changes nothing.
LayoutEngine* LayoutEngine::existingEngineFor(const View& view) {
    View& root = topmost(const_cast<View&>(view));
    const auto& storage = root.constraintStorage();
    return storage && storage->engine ? storage->engine.get() : nullptr;
}

// MARK: - Passes

void LayoutEngine::layout() {
    // A few rounds at most: baselines read from the views may move with the
    // frames they get, and frames set by autoresizing feed back.
    for (int round = 0; round < 4 && (needsSync_ || framesDirty_); ++round) {
        // A changed constant may have updated the solver already; then just framesDirty_ is set
        // and the pass goes straight to the frames.
        if (needsSync_)
            sync();
        // Must come before the baseline check, which asks the views for the baselines they have at
        // their new sizes.
        applyFrames();
        // If the baselines still move after the fourth round, the flag stays set and the next pass
        // carries on.
        if (baselinesMoved())
            needsSync_ = true;
    }
}

// For queries between passes: brings the solver up to date but leaves the views' frames alone.
// framesDirty_ stays set for the next layout.
void LayoutEngine::syncIfNeeded() {
    if (needsSync_)
        sync();
}

// Conflict messages are held back until the sync is done, because a constraint broken midway may
// fit again in retryBroken. Those noted by constraintConstantDidChange since the last sync are
// judged together with the new ones.
void LayoutEngine::sync() {
    std::vector<std::pair<Key, std::string>> conflicts = std::move(deferredConflicts_);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly.
    deferredConflicts_.clear();
    // Resets the pointer to the local list even when an exception leaves syncRecords; otherwise it
    // would dangle.
    struct Collecting {
        LayoutEngine& engine;
        ~Collecting() { engine.pendingConflicts_ = nullptr; }
    } collecting{*this};
    pendingConflicts_ = &conflicts;
    syncRecords();
    pendingConflicts_ = nullptr;
    for (auto& [key, text] : conflicts) {
        // A message is dropped when its constraint has been removed or is no longer broken.
        auto it = installed_.find(key);
        if (it != installed_.end() && it->second.broken)
            logger().error(text);
    }
}

void LayoutEngine::syncRecords() {
    // Cleared before collecting, so that a request for a new sync raised by a view's own code
    // during collection is not lost.
    needsSync_ = false;
    framesDirty_ = true;
    std::vector<Record> records;
    collect(records);
    // A view that answers a non-finite size or baseline would poison the
    // tableau; leave its constraint out.
    std::erase_if(records, [this](const Record& r) {
        if (std::isfinite(r.expression.constant()))
            return false;
        // describe takes an Installed but reads its record alone, so an empty Constraint will do.
        logger().fault("ignoring a constraint with a non-finite constant: " +
                       describe(Installed{r, Constraint(), false}));
        return true;
    });

    // Built after the filter above, so a record that has just become non-finite also loses the
    // version installed earlier.
    std::unordered_set<Key, KeyHash> wanted;
    wanted.reserve(records.size());
    for (const Record& r : records)
        wanted.insert(r.key);

    // Set when something left the solver or a constant changed, either of which may make room for
    // constraints broken earlier.
    bool loosened = false;
    // Outdated constraints leave before new ones enter; otherwise a replacement could conflict
    // with the very constraint it replaces.
    for (auto it = installed_.begin(); it != installed_.end();) {
        if (wanted.contains(it->first)) {
            ++it;
            continue;
        }
        // A broken constraint is not in the solver, so there is nothing to remove there.
        if (!it->second.broken)
            solver_.removeConstraint(it->second.constraint);
        // Needs the id held in the entry, so it must run before the entry is erased.
        keysBySolverConstraint_.erase(it->second.constraint.id());
        it = installed_.erase(it);
        loosened = true;
    }

    for (Record& record : records) {
        auto it = installed_.find(record.key);
        if (it != installed_.end()) {
            Installed& existing = it->second;
            // With relation, priority and terms unchanged, at most the constant differs, and the
            // solver can take that without a removal.
            if (existing.record.relation == record.relation &&
                existing.record.priority == record.priority &&
                sameShape(existing.record.expression, record.expression)) {
                double constant = record.expression.constant();
                bool changed = constant != existing.record.expression.constant();
                // Replaced even when the constant is equal, because the new record carries the
                // current userConstant, from which constraintConstantDidChange measures the next
                // change.
                existing.record = std::move(record);
                if (!changed)
                    continue;
                loosened = true;
                // A broken constraint has no place in the solver to update. It is rebuilt with the
                // new constant and filed under its new id, and retryBroken tries it at the end.
                if (existing.broken) {
                    keysBySolverConstraint_.erase(existing.constraint.id());
                    existing.constraint =
                        Constraint(existing.record.expression, existing.record.relation,
                                   existing.record.priority);
                    keysBySolverConstraint_[existing.constraint.id()] = existing.record.key;
                } else {
                    changeConstant(existing, constant);
                }
                continue;
            }
            if (!existing.broken)
                solver_.removeConstraint(existing.constraint);
            keysBySolverConstraint_.erase(existing.constraint.id());
            // Ends the life of existing, so the solver and the id map are dealt with first.
            installed_.erase(it);
            loosened = true;
        }
        // Copied because the record is moved into the entry next.
        Key key = record.key;
        Installed& fresh = installed_[key];
        fresh.record = std::move(record);
        fresh.constraint =
            Constraint(fresh.record.expression, fresh.record.relation, fresh.record.priority);
        // Entered before install, since a conflict names constraints by id and both the choice of
        // victim and the log look them up here.
        keysBySolverConstraint_[fresh.constraint.id()] = key;
        install(fresh, true);
    }

    // Waits until the new records are in, so a broken constraint is tried against the complete
    // set.
    if (loosened)
        retryBroken();
}

void LayoutEngine::retryBroken() {
    // Something gave way: constraints broken earlier may fit again, the
    // highest priority first, then in the order they were activated.
    std::vector<Installed*> broken;
    // The map has no useful order, so the broken entries are gathered first and then sorted.
    for (auto& [key, installed] : installed_) {
        if (installed.broken)
            broken.push_back(&installed);
    }
    std::sort(broken.begin(), broken.end(), [](const Installed* a, const Installed* b) {
        if (a->record.priority != b->record.priority)
            return a->record.priority > b->record.priority;
        // The engine's own records have no activation order and count as 0, ahead of app
        // constraints with a higher number at equal priority.
        uint64_t ao = a->record.user ? a->record.user->activationOrder() : 0;
        uint64_t bo = b->record.user ? b->record.user->activationOrder() : 0;
        return ao < bo;
    });
    for (Installed* installed : broken) {
        // Unlike install, a retry pushes nothing else out: on a conflict the constraint simply
        // stays broken, and nothing is logged.
        if (!solver_.addConstraint(installed->constraint))
            installed->broken = false;
    }
}

// Rebuilds the lists of participants, guides and baselines from nothing and describes the current
// state as records. It does not touch the solver; syncRecords works out the differences.
void LayoutEngine::collect(std::vector<Record>& records) {
    participants_.clear();
    participantSet_.clear();
    guides_.clear();
    baselineUses_.clear();

    // Shared pointers keep the views alive while their own code, such as intrinsicContentSize, is
    // called further down.
    std::vector<std::shared_ptr<View>> tree;
    std::vector<std::shared_ptr<View>> stack{root_.shared_from_this()};
    while (!stack.empty()) {
        std::shared_ptr<View> v = std::move(stack.back());
        stack.pop_back();
        const auto& subviews = v->subviews();
        // Pushed in reverse, because a stack returns the last one first. The result lists parents
        // before children and siblings in their own order.
        for (auto it = subviews.rbegin(); it != subviews.rend(); ++it)
            stack.push_back(*it);
        tree.push_back(std::move(v));
    }
    std::unordered_set<const View*> inTree;
    inTree.reserve(tree.size());
    for (const auto& v : tree)
        inTree.insert(v.get());

    // Who takes part: the root, every view that asked for constraints, every
    // item and holder of a constraint, and their ancestors (positions are
    // relative to the root, so the chain up to it must be known).
    std::unordered_set<const View*> marked;
    // Climbs until it meets a view already marked, whose ancestors are then marked too. In root >
    // A > B > C, marking C adds C, B and A; a later D under B adds itself and stops at B.
    auto mark = [&](View* v) {
        while (v && marked.insert(v).second && v != &root_)
            v = v->superview().get();
    };
    // Marked first, so the root takes part even in a tree without constraints.
    mark(&root_);
    for (const auto& v : tree) {
        if (!v->translatesAutoresizingMaskIntoConstraints())
            mark(v.get());
    }

    std::vector<std::shared_ptr<LayoutConstraint>> users;
    for (const auto& v : tree) {
        for (const auto& c : v->constraints()) {
            if (!c->isActive())
                continue;
            bool usable = true;
            // Both items must belong to views of this tree: a variable from elsewhere would have
            // no chain of positions leading to the root.
            for (const LayoutItem* item : {&c->firstItem(), &c->secondItem()}) {
                if (item->isNull())
                    continue;
                auto owner = item->owningView();
                if (!owner || !inTree.contains(owner.get()))
                    usable = false;
            }
            if (!usable)
                continue;  // an item went away
            users.push_back(c);
            // The holder takes part even when it is neither item, because attributeExpression
            // measures positions from its frame.
            mark(v.get());
            for (const LayoutItem* item : {&c->firstItem(), &c->secondItem()}) {
                if (item->isNull())
                    continue;
                mark(item->owningView().get());
                if (auto guide = item->guide()) {
                    // The linear search keeps each guide once, in the order first met.
                    if (std::find(guides_.begin(), guides_.end(), guide) == guides_.end()) {
                        guides_.push_back(guide);
                    }
                }
            }
        }
    }
    std::vector<std::shared_ptr<View>> participants;
    // Walking the tree again instead of the set gives the participants a stable order, parents
    // first. The member list is weak, as it outlives this call and must not keep views alive.
    for (const auto& v : tree) {
        if (marked.contains(v.get())) {
            participants.push_back(v);
            participants_.push_back(v);
            participantSet_.insert(v.get());
        }
    }

    // A measuring engine skips this: the marks describe what the tree's own engine saw, and a
    // measurement must not overwrite them.
    if (!fitting_) {
        for (const auto& v : tree) {
            auto& storage = storageOf(*v);
            storage.seenByEngine = id_;
            storage.participates = participantSet_.contains(v.get());
            // True for a participant whose frame is an input of the equations rather than a
            // result.
            storage.placedByFrame = storage.participates && v.get() != &root_ &&
                                    v->translatesAutoresizingMaskIntoConstraints();
            // Reset for the whole tree here, then set again below for owners of guides in use.
            storage.ownsReferencedGuide = false;
            if (storage.participates)
                storage.seenDirection = v->effectiveUserInterfaceLayoutDirection();
        }
        for (const auto& guide : guides_) {
            if (guide->kind() == LayoutGuide::Kind::Free)
                continue;
            auto owner = guide->owningView();
            auto& storage = storageOf(*owner);
            storage.ownsReferencedGuide = true;
            // The insets that addGuideRecords puts into the equations of this sync, kept for
            // comparison with later values.
            storage.seenSafeArea = owner->safeAreaInsets();
            storage.seenMargins = owner->layoutMargins();
        }
    }

    // The engine's own constraints go in before the app's, so that a conflict
    // among required constraints is settled against the app's.
    addRootRecords(records);
    // Kept apart so that sizes from content are added after the app's constraints.
    std::vector<Record> intrinsic;
    for (const auto& v : participants) {
        // The root's size is fixed by its bounds in a normal pass; its content size counts in a
        // measurement.
        if (v.get() == &root_) {
            if (fitting_)
                addIntrinsicRecords(*v, intrinsic);
        } else if (v->translatesAutoresizingMaskIntoConstraints()) {
            addFrameRecords(*v, records);
        } else {
            addIntrinsicRecords(*v, intrinsic);
        }
    }
    for (const auto& guide : guides_)
        addGuideRecords(*guide, records);
    // Activation order makes the newcomer in a tie the one activated later. The stable sort keeps
    // equal numbers in tree order.
    std::stable_sort(users.begin(), users.end(), [](const auto& a, const auto& b) {
        return a->activationOrder() < b->activationOrder();
    });
    for (const auto& c : users)
        addUserRecord(c, records);
    for (auto& r : intrinsic)
        records.push_back(std::move(r));
}

// MARK: - Records

void LayoutEngine::addRootRecords(std::vector<Record>& records) {
    // The root's frame origin is the zero point of all positions. With insets of 2 on the left and
    // 3 on the right and bounds 100 wide, x becomes 2 and the alignment width 95.
    ItemVariables& v = variablesOf(root_);
    gfx::EdgeInsets in = root_.alignmentRectInsets();
    auto add = [&](Role role, Expression e, double priority) {
        records.push_back(Record{Key{&root_, role}, e.reduced(), Relation::Equal, priority, nullptr,
                                 0, root_.weak_from_this()});
    };
    add(Role::RootX, Expression(v.x, 1, -in.left), kRequiredPriority);
    add(Role::RootY, Expression(v.y, 1, -in.top), kRequiredPriority);
    // Bounds are binding in a normal pass. In a measurement the target replaces them at its own
    // priorities, so content may push the root beyond a target that is not required.
    if (!fitting_) {
        gfx::Size s = root_.bounds().size;
        add(Role::RootW, Expression(v.w, 1, -(s.width - in.horizontal())), kRequiredPriority);
        add(Role::RootH, Expression(v.h, 1, -(s.height - in.vertical())), kRequiredPriority);
    } else {
        add(Role::RootW, Expression(v.w, 1, in.horizontal() - fitting_->target.width),
            fitting_->horizontal);
        add(Role::RootH, Expression(v.h, 1, in.vertical() - fitting_->target.height),
            fitting_->vertical);
    }
}

// Ties a view placed by its frame to its superview with required equations. It must not be called
// for the root, as the superview is dereferenced.
void LayoutEngine::addFrameRecords(View& view, std::vector<Record>& records) {
    auto superview = view.superview();
    ItemVariables& c = variablesOf(view);
    ItemVariables& p = variablesOf(*superview);
    gfx::Rect f = view.frame();
    // The superview's size as it is now, the "old width" of the formula below. The solver may
    // settle on another, and the shares then say how the view follows.
    gfx::Size s = superview->bounds().size;
    gfx::EdgeInsets ci = view.alignmentRectInsets();
    gfx::EdgeInsets pi = superview->alignmentRectInsets();
    // With autoresizing switched off in the superview the mask is empty and the shares are zero:
    // offset and size stay fixed.
    ViewAutoresizing mask = superview->autoresizesSubviews() ? view.autoresizingMask() : 0;

    // At x 20 and width 60 in a superview 200 wide, with width and right margin flexible, the
    // length share is 60 / (60 + 120), a third. If the solver makes the superview 260 wide, the
    // view becomes 80 wide and x stays 20.
    Shares h = sharesOf(f.minX(), mask & ViewAutoresizingFlexibleLeftMargin, f.width(),
                        mask & ViewAutoresizingFlexibleWidth, s.width - f.maxX(),
                        mask & ViewAutoresizingFlexibleRightMargin);
    Shares v = sharesOf(f.minY(), mask & ViewAutoresizingFlexibleTopMargin, f.height(),
                        mask & ViewAutoresizingFlexibleHeight, s.height - f.maxY(),
                        mask & ViewAutoresizingFlexibleBottomMargin);

    // frame.x = super.frameX + lead + share * (super.frameWidth - old width), and
    // frame.width = width + share * (super.frameWidth - old width), per axis.
    auto add = [&](Role role, Expression e) {
        records.push_back(Record{Key{&view, role}, e.reduced(), Relation::Equal, kRequiredPriority,
                                 nullptr, 0, view.weak_from_this()});
    };
    // The formula rewritten for alignment rectangles: a frame's x is c.x - ci.left, the
    // superview's is p.x - pi.left, and its frame width is p.w + pi.horizontal(). Everything is
    // brought to one side, so the expression equals zero.
    add(Role::FrameX, Expression(c.x) - p.x - h.lead * Expression(p.w) +
                          (pi.left - ci.left - f.minX() - h.lead * (pi.horizontal() - s.width)));
    add(Role::FrameW, Expression(c.w) - h.length * Expression(p.w) +
                          (ci.horizontal() - f.width() - h.length * (pi.horizontal() - s.width)));
    add(Role::FrameY, Expression(c.y) - p.y - v.lead * Expression(p.h) +
                          (pi.top - ci.top - f.minY() - v.lead * (pi.vertical() - s.height)));
    add(Role::FrameH, Expression(c.h) - v.length * Expression(p.h) +
                          (ci.vertical() - f.height() - v.length * (pi.vertical() - s.height)));
}

// Turns a content size into two inequalities per axis. With 80 wide content, hugging at 250 and
// resistance at 750, a width of 120 wanted at 500 stretches the view, while a width of 50 wanted
// at 500 leaves it at 80.
void LayoutEngine::addIntrinsicRecords(View& view, std::vector<Record>& records) {
    gfx::Size size = view.intrinsicContentSize();
    ItemVariables& v = variablesOf(view);
    auto add = [&](Role role, const Variable& var, double value, Relation relation,
                   LayoutPriority priority) {
        records.push_back(Record{Key{&view, role}, Expression(var, 1, -value), relation, priority,
                                 nullptr, 0, view.weak_from_this()});
    };
    // A negative size means the view has no natural size on this axis, and no record is made. The
    // value goes against the alignment width directly, without insets.
    if (size.width >= 0) {
        add(Role::HugW, v.w, size.width, Relation::LessOrEqual,
            view.contentHuggingPriority(LayoutConstraintAxis::Horizontal));
        add(Role::ResistW, v.w, size.width, Relation::GreaterOrEqual,
            view.contentCompressionResistancePriority(LayoutConstraintAxis::Horizontal));
    }
    if (size.height >= 0) {
        add(Role::HugH, v.h, size.height, Relation::LessOrEqual,
            view.contentHuggingPriority(LayoutConstraintAxis::Vertical));
        add(Role::ResistH, v.h, size.height, Relation::GreaterOrEqual,
            view.contentCompressionResistancePriority(LayoutConstraintAxis::Vertical));
    }
}

void LayoutEngine::addGuideRecords(LayoutGuide& guide, std::vector<Record>& records) {
    // A free guide gets its place from the app's constraints alone.
    if (guide.kind() == LayoutGuide::Kind::Free)
        return;
    auto owner = guide.owningView();
    ItemVariables& g = variablesOf(LayoutItem(guide.shared_from_this()));
    ItemVariables& o = variablesOf(*owner);
    gfx::EdgeInsets oi = owner->alignmentRectInsets();
    // The readable guide starts from the margins as well and is narrowed further below.
    gfx::EdgeInsets in = guide.kind() == LayoutGuide::Kind::SafeArea ? owner->safeAreaInsets()
                                                                     : owner->layoutMargins();
    auto add = [&](Role role, Expression e, Relation relation = Relation::Equal,
                   double priority = kRequiredPriority) {
        records.push_back(
            Record{Key{&guide, role}, e.reduced(), relation, priority, nullptr, 0, owner});
    };
    // The inset area of the owner's frame space.
    Expression left = Expression(o.x) + (in.left - oi.left);
    // Adding oi turns the alignment width into the frame width, and in is then taken off. A frame
    // 320 wide with margins of 16 on both sides leaves 288.
    Expression width = Expression(o.w) + (oi.horizontal() - in.horizontal());
    add(Role::GuideY, Expression(g.y) - o.y + (oi.top - in.top));
    add(Role::GuideH, Expression(g.h) - o.h + (in.vertical() - oi.vertical()));
    if (guide.kind() != LayoutGuide::Kind::ReadableContent) {
        add(Role::GuideX, Expression(g.x) - left);
        add(Role::GuideW, Expression(g.w) - width);
        return;
    }
    // The readable guide is centred in the inset area and limited by both that area and the
    // readable width. The fill record pulls it as wide as those limits allow: in an area of 1000
    // with a limit of, say, 600, it is 600 wide with 200 free on each side.
    add(Role::GuideCenterX, Expression(g.x) + 0.5 * Expression(g.w) - left - 0.5 * width);
    add(Role::GuideW, Expression(g.w) - width, Relation::LessOrEqual);
    add(Role::GuideMaxW, Expression(g.w, 1, -LayoutGuide::kReadableWidth), Relation::LessOrEqual);
    add(Role::GuideFillW, Expression(g.w) - width, Relation::Equal, kReadableFillPriority);
}

// Brings a constraint into the form first - multiplier * second - constant, compared with zero. A
// width that equals half of another plus 10 becomes a.w - 0.5 * b.w - 10 == 0.
bool LayoutEngine::addUserRecord(const std::shared_ptr<LayoutConstraint>& c,
                                 std::vector<Record>& records) {
    auto holder = c->holder();
    if (!holder)
        return false;
    auto isDirectional = [](LayoutAttribute a) {
        return a == LayoutAttribute::Leading || a == LayoutAttribute::Trailing;
    };
    bool mirrored = false;
    // The direction matters when leading or trailing is involved. The first item's view decides
    // for both sides, so that the two are measured from the same edge.
    if (isDirectional(c->firstAttribute()) || isDirectional(c->secondAttribute())) {
        mirrored = c->firstItem().owningView()->effectiveUserInterfaceLayoutDirection() ==
                   UserInterfaceLayoutDirection::RightToLeft;
    }
    Expression e = attributeExpression(c->firstItem(), c->firstAttribute(), *holder, mirrored);
    // Without a second item the multiplier has no effect and the constant stands alone.
    if (!c->secondItem().isNull() && c->secondAttribute() != LayoutAttribute::NotAnAttribute) {
        e -= c->multiplier() *
             attributeExpression(c->secondItem(), c->secondAttribute(), *holder, mirrored);
    }
    e -= Expression(c->constant());
    // The view is left empty because describe asks the constraint itself. The plain constant is
    // stored beside the expression, whose constant may also contain insets and baseline offsets.
    records.push_back(Record{Key{c.get(), Role::User},
                             e.reduced(),
                             relationOf(c->relation()),
                             c->priority(),
                             c,
                             c->constant(),
                             {}});
    return true;
}

Expression LayoutEngine::attributeExpression(const LayoutItem& item,
                                             LayoutAttribute attribute,
                                             const View& holder,
                                             bool mirrored) {
    ItemVariables& v = variablesOf(item);
    // Positions are measured from the holder's frame origin (from its right
    // edge when mirrored), so that multipliers scale distances within it.
    ItemVariables& h = variablesOf(const_cast<View&>(holder));
    gfx::EdgeInsets hi = holder.alignmentRectInsets();
    auto horizontal = [&](Expression p) {
        // Distance from the right edge of the holder's frame, growing to the left. In a holder
        // from 0 to 300, an item from 200 to 280 has its leading edge at 20 and its trailing edge
        // at 100, so positive constants still point from leading to trailing.
        if (mirrored)
            return Expression(h.x) + h.w + Expression(hi.right) - p;
        // The holder's frame starts at h.x - hi.left. With a multiplier of 1 the holder's terms
        // cancel between the two items; with another they decide what is scaled.
        return p - Expression(h.x) + Expression(hi.left);
    };
    auto vertical = [&](Expression p) { return p - Expression(h.y) + Expression(hi.top); };
    // When mirrored, left, right and centre are measured from the right edge too, so they can be
    // combined with a leading or trailing edge on the other side.
    switch (attribute) {
        case LayoutAttribute::Left:
            return horizontal(Expression(v.x));
        case LayoutAttribute::Right:
            return horizontal(Expression(v.x) + v.w);
        case LayoutAttribute::CenterX:
            return horizontal(Expression(v.x) + 0.5 * Expression(v.w));
        case LayoutAttribute::Leading:
            return horizontal(mirrored ? Expression(v.x) + v.w : Expression(v.x));
        case LayoutAttribute::Trailing:
            return horizontal(mirrored ? Expression(v.x) : Expression(v.x) + v.w);
        case LayoutAttribute::Top:
            return vertical(Expression(v.y));
        case LayoutAttribute::Bottom:
            return vertical(Expression(v.y) + v.h);
        case LayoutAttribute::CenterY:
            return vertical(Expression(v.y) + 0.5 * Expression(v.h));
        // A guide has no view and so no baseline offset; its top stands in. The offset is noted so
        // that baselinesMoved can tell when the equation has gone stale.
        case LayoutAttribute::FirstBaseline: {
            auto view = item.view();
            double offset = view ? view->firstBaselineOffsetFromTop() : 0;
            baselineUses_.push_back({view, true, offset});
            return vertical(Expression(v.y, 1, offset));
        }
        // Measured upwards from the bottom, hence the minus sign; a guide uses its bottom edge.
        case LayoutAttribute::LastBaseline: {
            auto view = item.view();
            double offset = view ? view->lastBaselineOffsetFromBottom() : 0;
            baselineUses_.push_back({view, false, offset});
            return vertical(Expression(v.y) + Expression(v.h, 1, -offset));
        }
        case LayoutAttribute::Width:
            return Expression(v.w);
        case LayoutAttribute::Height:
            return Expression(v.h);
        case LayoutAttribute::NotAnAttribute:
            break;
    }
    return Expression();
}

// Variables are made once and kept with the guide or view. Their identity must survive from sync
// to sync, or sameShape would find no match and everything would be reinstalled. A null item must
// be ruled out before, as its view is dereferenced.
ItemVariables& LayoutEngine::variablesOf(const LayoutItem& item) {
    if (auto guide = item.guide()) {
        if (!guide->variables_.isValid()) {
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, ":%p", static_cast<const void*>(guide.get()));
            guide->variables_.make("LayoutGuide'" + guide->identifier() + "'" + buffer);
        }
        return guide->variables_;
    }
    return variablesOf(*item.view());
}

// The variables live in the view's storage rather than the engine, so a measuring engine uses the
// same ones; the values come from each engine's own solver.
ItemVariables& LayoutEngine::variablesOf(View& view) {
    auto& storage = storageOf(view);
    if (!storage.variables.isValid())
        storage.variables.make(nameOf(view));
    return storage.variables;
}

// MARK: - Conflicts

void LayoutEngine::install(Installed& installed, bool logConflicts) {
    // Each round either succeeds, gives up the newcomer or removes one installed constraint and
    // tries again, so the loop ends at the latest when nothing is left to remove.
    for (;;) {
        auto conflict = solver_.addConstraint(installed.constraint);
        if (!conflict) {
            installed.broken = false;
            return;
        }
        Installed* victim = chooseConstraintToBreak(*conflict, installed);
        if (logConflicts)
            logConflict(*conflict, *victim);
        // The newcomer was refused, so it is not in the solver and needs no removal.
        if (victim == &installed) {
            installed.broken = true;
            return;
        }
        solver_.removeConstraint(victim->constraint);
        // The victim keeps its entry in installed_, where retryBroken finds it later.
        victim->broken = true;
    }
}

// Expects the constraint to be in the solver and its record to hold the new constant already,
// since a rebuilt constraint is made from the record. Returns true if anything had to be broken on
// the way.
bool LayoutEngine::changeConstant(Installed& installed, double constant) {
    for (bool broke = false;; broke = true) {
        auto conflict = solver_.updateConstant(installed.constraint, constant);
        if (!conflict)
            return broke;
        Installed* victim = chooseConstraintToBreak(*conflict, installed);
        logConflict(*conflict, *victim);
        if (victim == &installed) {
            // Out of the solver, kept with its new constant for a later retry.
            solver_.removeConstraint(installed.constraint);
            // The old Constraint still stands for the earlier constant. It is replaced by one
            // built from the record, and the id map has to follow.
            keysBySolverConstraint_.erase(installed.constraint.id());
            installed.constraint = Constraint(installed.record.expression,
                                              installed.record.relation, installed.record.priority);
            keysBySolverConstraint_[installed.constraint.id()] = installed.record.key;
            installed.broken = true;
            return true;
        }
        solver_.removeConstraint(victim->constraint);
        victim->broken = true;
    }
}

LayoutEngine::Installed* LayoutEngine::chooseConstraintToBreak(const Solver::Conflict& conflict,
                                                               Installed& candidate) {
    // The lowest priority gives way; the engine's own constraints only when
    // the app's are not involved; on a tie, the newest (the one coming in,
    // else the latest activated).
    std::vector<Installed*> set;
    for (const Constraint& c : conflict.constraints) {
        // Constraints the engine cannot trace back to an entry are passed over, as they cannot be
        // marked broken.
        auto key = keysBySolverConstraint_.find(c.id());
        if (key == keysBySolverConstraint_.end())
            continue;
        auto found = installed_.find(key->second);
        if (found != installed_.end())
            set.push_back(&found->second);
    }
    // Adding the newcomer makes sure there is a candidate, so the result is never null.
    if (std::find(set.begin(), set.end(), &candidate) == set.end())
        set.push_back(&candidate);
    bool anyUser = std::any_of(set.begin(), set.end(), [](Installed* i) { return i->record.user; });
    Installed* best = nullptr;
    for (Installed* i : set) {
        // An app constraint gives way before the engine's own even if its priority is higher.
        if (anyUser && !i->record.user)
            continue;
        if (!best || i->record.priority < best->record.priority) {
            best = i;
            continue;
        }
        // From here on the priorities are equal. With orders 4 and 7 installed and 9 coming in, 9
        // gives way; if the newcomer is a record of the engine, it is passed over and 7 goes.
        if (i->record.priority > best->record.priority || best == &candidate)
            continue;
        if (i == &candidate) {
            best = i;
        } else if (i->record.user && best->record.user &&
                   i->record.user->activationOrder() > best->record.user->activationOrder()) {
            best = i;
        }
    }
    return best;
}

// The text is composed at once, while the constraints are as they were when they clashed; whether
// it is logged may be decided later.
void LayoutEngine::logConflict(const Solver::Conflict& conflict, const Installed& broken) const {
    std::string text = "Unable to satisfy constraints simultaneously; breaking " +
                       describe(broken) + ". Conflicting:";
    for (const Constraint& c : conflict.constraints) {
        auto key = keysBySolverConstraint_.find(c.id());
        if (key == keysBySolverConstraint_.end())
            continue;
        auto found = installed_.find(key->second);
        if (found != installed_.end())
            text += "\n    " + describe(found->second);
    }
    // During a sync or a change of constant the message is parked under the broken constraint's
    // key, and sync logs it if that constraint is still broken at the end.
    if (pendingConflicts_) {
        pendingConflicts_->emplace_back(broken.record.key, std::move(text));
        return;
    }
    logger().error(text);
}

std::string LayoutEngine::describe(const Installed& installed) const {
    const Record& r = installed.record;
    if (r.user)
        return r.user->description();
    // Indexed by the numeric value of Role, so the strings must follow the order of that
    // enumeration. App constraints have returned above and need no entry.
    static const char* const kRoles[] = {"",
                                         "root x",
                                         "root y",
                                         "root width",
                                         "root height",
                                         "frame x",
                                         "frame y",
                                         "frame width",
                                         "frame height",
                                         "hugging width",
                                         "compression width",
                                         "hugging height",
                                         "compression height",
                                         "guide x",
                                         "guide y",
                                         "guide width",
                                         "guide height",
                                         "guide max width",
                                         "guide fill width",
                                         "guide centre x"};
    std::string who;
    // A view that has gone away is left out of the text, and the role still shows.
    if (auto view = r.view.lock())
        who = nameOf(*view) + " ";
    char tail[64];
    // Records are stored as variable - value, so the sign is turned back: a hugging record with
    // constant -80 reads "<= 80".
    std::snprintf(tail, sizeof tail, " (%s %g @%g)", relationText(r.relation),
                  -r.expression.constant(), r.priority);
    return "<" + who + kRoles[static_cast<int>(r.key.role)] + tail + ">";
}

size_t LayoutEngine::brokenConstraintCount() const {
    return std::count_if(installed_.begin(), installed_.end(),
                         [](const auto& entry) { return entry.second.broken; });
}

// MARK: - Results

double LayoutEngine::frameOriginX(View& view) {
    // The left edge of the view's frame in the root's space: the alignment edge minus the inset.
    return snap(solver_.value(variablesOf(view).x)) - view.alignmentRectInsets().left;
}

double LayoutEngine::frameOriginY(View& view) {
    return snap(solver_.value(variablesOf(view).y)) - view.alignmentRectInsets().top;
}

void LayoutEngine::applyFrames() {
    // Cleared before views are written, so a change they report in return leads to another round.
    framesDirty_ = false;
    if (fitting_)
        return;
    for (const auto& weak : participants_) {
        auto view = weak.lock();
        // The root gets its size from outside, and views placed by their frames are an input here;
        // writing either would feed the result back into its own source.
        if (!view || view.get() == &root_ || view->translatesAutoresizingMaskIntoConstraints()) {
            continue;
        }
        auto superview = view->superview();
        // The tree may have changed since the records were collected. Without a participating
        // superview there is no solved origin to measure from.
        if (!superview || !participantSet_.contains(superview.get()))
            continue;
        ItemVariables& v = variablesOf(*view);
        // From root space to the superview's: an alignment edge at 70 in a superview whose frame
        // starts at 50 gives 20. Both values are rounded first, and negative sizes become zero.
        gfx::Rect alignment{snap(solver_.value(v.x)) - frameOriginX(*superview),
                            snap(solver_.value(v.y)) - frameOriginY(*superview),
                            std::max(0.0, snap(solver_.value(v.w))),
                            std::max(0.0, snap(solver_.value(v.h)))};
        gfx::Rect frame = view->frameForAlignmentRect(alignment);
        // Centre and bounds rather than the frame, so a transform stays applied.
        view->setApplyingConstraintFrames(true);
        view->setCenter(frame.center());
        // Keeps the origin of the bounds, so the offset of the view's own content survives a
        // layout.
        view->setBounds({view->bounds().origin, frame.size});
        view->setApplyingConstraintFrames(false);
    }
    for (const auto& guide : guides_) {
        auto owner = guide->owningView();
        // The other kinds follow from the owner's insets, so a solved frame is stored for free
        // guides alone.
        if (!owner || guide->kind() != LayoutGuide::Kind::Free)
            continue;
        ItemVariables& g = variablesOf(LayoutItem(guide));
        guide->setSolvedFrame({snap(solver_.value(g.x)) - frameOriginX(*owner),
                               snap(solver_.value(g.y)) - frameOriginY(*owner),
                               snap(solver_.value(g.w)), snap(solver_.value(g.h))});
    }
}

// Compares the baselines used in the last sync with what the views report at their new frames; a
// text that wraps differently may answer another value. Views that have gone are skipped, and so
// are the entries of guides.
bool LayoutEngine::baselinesMoved() const {
    for (const BaselineUse& use : baselineUses_) {
        auto view = use.view.lock();
        if (!view)
            continue;
        double now =
            use.first ? view->firstBaselineOffsetFromTop() : view->lastBaselineOffsetFromBottom();
        if (std::fabs(now - use.offset) > 1e-9)
            return true;
    }
    return false;
}

// The short way for a changed constant: updates the solver directly and leaves the tree
// uncollected. False means that nothing was changed here.
bool LayoutEngine::constraintConstantDidChange(const LayoutConstraint& constraint,
                                               double oldConstant) {
    // The sync still to come reads the new constant itself, and the installed record may be out of
    // date.
    if (needsSync_)
        return false;
    auto found = installed_.find(Key{&constraint, Role::User});
    if (found == installed_.end() || found->second.broken)
        return false;
    Installed& installed = found->second;
    (void)oldConstant;
    // The constant is subtracted in the expression, which may also hold other parts. With -13
    // stored for a constant of 8, a change to 20 gives -13 - (20 - 8) = -25, and the other part of
    // -5 is kept.
    double constant = installed.record.expression.constant() -
                      (constraint.constant() - installed.record.userConstant);
    // Both values must be set before changeConstant, which may rebuild the constraint from this
    // record.
    installed.record.expression.setConstant(constant);
    installed.record.userConstant = constraint.constant();
    // A conflict here may be passing (the frame it contradicts may change
    // before the next layout): note it, and let the next sync decide.
    size_t noted = deferredConflicts_.size();
    pendingConflicts_ = &deferredConflicts_;
    bool broke = changeConstant(installed, constant);
    pendingConflicts_ = nullptr;
    // A constraint that left the solver may have been what kept another one out.
    if (broke)
        retryBroken();
    if (deferredConflicts_.size() != noted)
        needsSync_ = true;
    framesDirty_ = true;
    return true;
}

// Syncs first, so the answer fits the current constraints. Views outside the equations, the root
// and views placed by their frames have their geometry given and do not count as ambiguous.
bool LayoutEngine::isAmbiguous(const View& view) {
    syncIfNeeded();
    if (&view == &root_ || !participantSet_.contains(&view) ||
        view.translatesAutoresizingMaskIntoConstraints()) {
        return false;
    }
    ItemVariables& v = variablesOf(const_cast<View&>(view));
    return !solver_.ambiguousVariables({v.x, v.y, v.w, v.h}).empty();
}

std::vector<LayoutVariableKind> LayoutEngine::ambiguousVariableKinds(const View& view) {
    if (!isAmbiguous(view))
        return {};
    ItemVariables& v = variablesOf(const_cast<View&>(view));
    std::vector<Variable> free = solver_.ambiguousVariables({v.w, v.h, v.x, v.y});
    std::vector<LayoutVariableKind> kinds;
    const std::pair<const Variable*, LayoutVariableKind> named[] = {
        {&v.w, LayoutVariableKind::Width},
        {&v.h, LayoutVariableKind::Height},
        {&v.x, LayoutVariableKind::MinX},
        {&v.y, LayoutVariableKind::MinY},
    };
    // Walking the fixed table gives the order width, height, x, y, whatever order the solver
    // returns.
    for (const auto& [variable, kind] : named) {
        if (std::find(free.begin(), free.end(), *variable) != free.end())
            kinds.push_back(kind);
    }
    return kinds;
}

// Moves an ambiguous view to another valid solution, to make the ambiguity visible. Frames follow
// in the next layout.
bool LayoutEngine::exerciseAmbiguity(const View& view) {
    if (!isAmbiguous(view))
        return false;
    ItemVariables& v = variablesOf(const_cast<View&>(view));
    bool moved = false;
    for (const Variable& variable : solver_.ambiguousVariables({v.x, v.y, v.w, v.h})) {
        // A variable the solver does not know cannot be moved, and one already being edited must
        // keep its edit.
        if (!solver_.hasVariable(variable) || solver_.hasEditVariable(variable))
            continue;
        // A weak edit pulls the free variable aside; the solution stays once
        // the edit goes, as nothing pulls it back.
        double start = solver_.value(variable);
        solver_.addEditVariable(variable, 1.0);
        // One direction may be blocked: with x <= 100 and x at 100, a step of +10 has no effect,
        // but -10 moves it to 90.
        for (double step : {10.0, -10.0}) {
            solver_.suggestValue(variable, start + step);
            if (std::fabs(solver_.value(variable) - start) > 1e-6)
                break;
        }
        solver_.removeEditVariable(variable);
        // Measured after the edit is gone, so a value that sprang back does not count as moved.
        moved = moved || std::fabs(solver_.value(variable) - start) > 1e-6;
    }
    if (moved)
        framesDirty_ = true;
    return moved;
}

// Asks the solver once about the variables of all candidates instead of view by view, then maps
// the free ones back to their views, in tree order.
std::vector<std::shared_ptr<View>> LayoutEngine::ambiguousViews() {
    syncIfNeeded();
    std::vector<std::shared_ptr<View>> candidates;
    std::vector<Variable> variables;
    for (const auto& weak : participants_) {
        auto view = weak.lock();
        if (!view || view.get() == &root_ || view->translatesAutoresizingMaskIntoConstraints()) {
            continue;
        }
        ItemVariables& v = variablesOf(*view);
        variables.insert(variables.end(), {v.x, v.y, v.w, v.h});
        candidates.push_back(std::move(view));
    }
    std::vector<Variable> free = solver_.ambiguousVariables(variables);
    std::unordered_set<const void*> freeIds;
    for (const Variable& f : free)
        freeIds.insert(f.id());
    std::vector<std::shared_ptr<View>> result;
    for (const auto& view : candidates) {
        ItemVariables& v = variablesOf(*view);
        if (freeIds.contains(v.x.id()) || freeIds.contains(v.y.id()) ||
            freeIds.contains(v.w.id()) || freeIds.contains(v.h.id())) {
            result.push_back(view);
        }
    }
    return result;
}

// Adds the alignment insets to the solved width and height, so the result is a frame size.
// Negative sums are raised to zero.
gfx::Size LayoutEngine::fittingSize() {
    syncIfNeeded();
    ItemVariables& v = variablesOf(root_);
    gfx::EdgeInsets in = root_.alignmentRectInsets();
    return {std::max(0.0, snap(solver_.value(v.w)) + in.horizontal()),
            std::max(0.0, snap(solver_.value(v.h)) + in.vertical())};
}

}  // namespace layout
}  // namespace ui
