#pragma once
// The constraint engine of one tree: it turns the active constraints of a
// root's subtree, the autoresizing frames of the views that keep them, the
// intrinsic sizes (hugging and compression resistance) and the system guides
// into solver constraints, keeps them in one solver across layout passes
// (adding, removing and changing constants incrementally), breaks the
// lowest-priority constraint of a conflicting required set (and logs it), and
// sets the frames of the views the constraints place. A second kind measures
// a view's fitting size without touching any frame.
//
// Coordinates: every variable is in the root's frame space; a view's frame is
// its alignment rect (outset by its alignment insets) minus its superview's
// frame origin, so a superview's bounds origin (scrolling) does not move what
// its constraints place. Leading and trailing follow the effective layout
// direction of the constraint's first item: in right-to-left they measure
// from the right, which mirrors every such constraint.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "gfx/Geometry.h"
#include "ui/layout/ItemVariables.h"
#include "ui/layout/LayoutConstraint.h"
#include "ui/layout/LayoutPriority.h"
#include "ui/layout/LayoutVariableKind.h"
#include "ui/layout/Solver.h"

namespace ui {

class View;
class LayoutGuide;

// The views of the tree under `root` (its engine's participants) whose
// position or size the constraints leave undetermined.
std::vector<std::shared_ptr<View>> ambiguousViews(const std::shared_ptr<View>& root);

namespace layout {

class LayoutEngine {
  public:
    // What a fitting engine pulls the root's size towards.
    struct Fitting {
        gfx::Size target;
        LayoutPriority horizontal;
        LayoutPriority vertical;
    };

    // Lays out the tree under root.
    explicit LayoutEngine(View& root);
    // Measures root's fitting size.
    LayoutEngine(View& root, Fitting fitting);

    uint64_t id() const { return id_; }

    // The engine of view's tree, made on first use.
    static LayoutEngine& engineFor(View& view);
    // The engine of view's tree when there is one.
    static LayoutEngine* existingEngineFor(const View& view);

    void setNeedsSync() { needsSync_ = true; }
    bool needsSync() const { return needsSync_; }
    // Brings the solver up to date with the tree when needed, then sets the
    // frames that changed.
    void layout();
    // Brings the solver up to date without setting frames.
    void syncIfNeeded();

    // An active constraint's constant changed from oldConstant: answers
    // whether the engine took it incrementally (otherwise it syncs next time).
    bool constraintConstantDidChange(const LayoutConstraint& constraint, double oldConstant);

    // Views whose variables the constraints do not pin (see Solver).
    bool isAmbiguous(const View& view);
    std::vector<LayoutVariableKind> ambiguousVariableKinds(const View& view);
    // Nudges the view's free variables to another solution; true when it moved
    // (the frames follow at the next layout).
    bool exerciseAmbiguity(const View& view);
    std::vector<std::shared_ptr<View>> ambiguousViews();
    // The fitting engine's answer: the root's frame size.
    gfx::Size fittingSize();

    // For tests and benchmarks.
    const Solver& solver() const { return solver_; }
    size_t brokenConstraintCount() const;

  private:
    enum class Role : uint8_t {
        User,
        RootX,
        RootY,
        RootW,
        RootH,
        FrameX,
        FrameY,
        FrameW,
        FrameH,
        HugW,
        ResistW,
        HugH,
        ResistH,
        GuideX,
        GuideY,
        GuideW,
        GuideH,
        GuideMaxW,
        GuideFillW,
        GuideCenterX,
    };
    struct Key {
        const void* object;
        Role role;
        bool operator==(const Key& other) const {
            return object == other.object && role == other.role;
        }
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    // A constraint the tree asks for.
    struct Record {
        Key key;
        Expression expression;  // reduced; (expression) relation 0
        Relation relation;
        double priority;
        std::shared_ptr<LayoutConstraint> user;  // null for the engine's own
        double userConstant = 0;
        std::weak_ptr<View> view;  // whose internal constraint it is
    };
    struct Installed {
        Record record;
        Constraint constraint;
        bool broken = false;
    };
    struct BaselineUse {
        std::weak_ptr<View> view;
        bool first;
        double offset;
    };

    void sync();
    void collect(std::vector<Record>& records);
    void addRootRecords(std::vector<Record>& records);
    void addFrameRecords(View& view, std::vector<Record>& records);
    void addIntrinsicRecords(View& view, std::vector<Record>& records);
    void addGuideRecords(LayoutGuide& guide, std::vector<Record>& records);
    bool addUserRecord(const std::shared_ptr<LayoutConstraint>& constraint,
                       std::vector<Record>& records);
    Expression attributeExpression(const LayoutItem& item,
                                   LayoutAttribute attribute,
                                   const View& holder,
                                   bool mirrored);
    ItemVariables& variablesOf(const LayoutItem& item);
    ItemVariables& variablesOf(View& view);

    void syncRecords();
    void install(Installed& installed, bool logConflicts);
    void retryBroken();
    // Answers whether a constraint had to be broken for it.
    bool changeConstant(Installed& installed, double constant);
    Installed* chooseConstraintToBreak(const Solver::Conflict& conflict, Installed& candidate);
    void logConflict(const Solver::Conflict& conflict, const Installed& broken) const;
    std::string describe(const Installed& installed) const;
    void forget(const Key& key);

    void applyFrames();
    bool baselinesMoved() const;
    double frameOriginX(View& view);
    double frameOriginY(View& view);

    View& root_;
    std::optional<Fitting> fitting_;
    uint64_t id_;
    Solver solver_;
    bool needsSync_ = true;
    bool framesDirty_ = false;

    std::unordered_map<Key, Installed, KeyHash> installed_;
    std::unordered_map<const void*, Key> keysBySolverConstraint_;
    // As of the last sync.
    // Weak: the engine lives in the root's storage.
    std::vector<std::weak_ptr<View>> participants_;  // parents before children
    std::unordered_set<const View*> participantSet_;
    std::vector<std::shared_ptr<LayoutGuide>> guides_;
    std::vector<BaselineUse> baselineUses_;
    // While a sync runs, conflicts are noted here and logged only if the
    // constraint is still broken at its end: one sync can pass through states
    // where a new constant contradicts a frame that changes a moment later.
    mutable std::vector<std::pair<Key, std::string>>* pendingConflicts_ = nullptr;
    std::vector<std::pair<Key, std::string>> deferredConflicts_;  // from constant changes
};

}  // namespace layout
}  // namespace ui
