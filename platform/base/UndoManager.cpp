/*
 * Builds a step in open_ while a group is open, keeps finished steps on two stacks, and replays
 * the top one while gathering the inverse actions it registers. registerUndoWithTarget picks where
 * an action goes: collecting_ during a replay, open_ inside a group, otherwise straight onto the
 * undo stack. Nested groups share open_ and only raise groupingLevel_, which must be back at zero
 * before a replay starts.
 */
#include "base/UndoManager.h"

#include <utility>

#include "base/Assert.h"
#include "base/RunLoop.h"

namespace base {

// The value is never read; posted blocks hold a weak reference to learn whether the manager still
// exists.
UndoManager::UndoManager() : alive_(std::make_shared<bool>(true)) {}

UndoManager::~UndoManager() = default;

void UndoManager::registerUndo(Action action, const std::string& actionName) {
    registerUndoWithTarget(nullptr, std::move(action), actionName);
}

void UndoManager::registerUndoWithTarget(const void* target,
                                         Action action,
                                         const std::string& actionName) {
    BASE_ASSERT(action != nullptr);
    Entry entry{std::move(action), target};
    if (!isUndoRegistrationEnabled())
        return;
    if (undoing_ || redoing_) {
        collecting_.actions.push_back(std::move(entry));
        if (!actionName.empty())
            collecting_.name = actionName;
        return;
    }
    if (groupingLevel_ == 0) {
        if (!groupsByEvent_) {
            push(undoStack_, Group{{std::move(entry)}, actionName});
            redoStack_.clear();
            return;
        }
        // Raises the level to 1, so later registrations in the same event join open_ without
        // posting another close.
        beginUndoGrouping();
        eventGroupOpen_ = true;
        std::weak_ptr<bool> alive = alive_;
        RunLoop::main().post([alive, this] {
            if (alive.lock())
                closeEventGroup();
        });
    }
    open_.actions.push_back(std::move(entry));
    if (!actionName.empty())
        open_.name = actionName;
}

void UndoManager::beginUndoGrouping() {
    ++groupingLevel_;
}

void UndoManager::endUndoGrouping() {
    BASE_ASSERT(groupingLevel_ > 0);
    if (--groupingLevel_ > 0)
        return;
    eventGroupOpen_ = false;
    Group group = std::exchange(open_, Group{});
    if (undoing_ || redoing_ || group.actions.empty())
        return;
    push(undoStack_, std::move(group));
    redoStack_.clear();
}

// Also called by undo() and redo(), so the posted block may find the group already closed and do
// nothing. A level above 1 means an explicit group is still open inside.
void UndoManager::closeEventGroup() {
    if (eventGroupOpen_ && groupingLevel_ == 1)
        endUndoGrouping();
}

void UndoManager::setLevelsOfUndo(size_t levels) {
    levelsOfUndo_ = levels;
    trim(undoStack_);
    trim(redoStack_);
}

bool UndoManager::canUndo() const {
    return !undoStack_.empty() || (eventGroupOpen_ && !open_.actions.empty());
}

bool UndoManager::canRedo() const {
    return !redoStack_.empty();
}

void UndoManager::undo() {
    closeEventGroup();
    BASE_ASSERT(groupingLevel_ == 0);
    BASE_ASSERT(!undoing_ && !redoing_);
    replay(undoStack_, true);
}

void UndoManager::redo() {
    closeEventGroup();
    BASE_ASSERT(groupingLevel_ == 0);
    BASE_ASSERT(!undoing_ && !redoing_);
    replay(redoStack_, false);
}

void UndoManager::replay(std::vector<Group>& from, bool undoing) {
    if (from.empty())
        return;
    // Taken off the stack before it runs, so actions that change the stacks can't disturb the
    // group being replayed.
    Group group = std::move(from.back());
    from.pop_back();
    bool& flag = undoing ? undoing_ : redoing_;
    flag = true;
    // The inverse group keeps this name unless an action supplies another.
    collecting_ = Group{{}, group.name};
    // Clears the flag even if an action throws; left set, it would send later registrations to
    // collecting_.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{flag};
    // Actions registered as A, B run as B, A. Their inverses are collected in that order, so the
    // next replay undoes A's first.
    for (auto it = group.actions.rbegin(); it != group.actions.rend(); ++it)
        it->action();
    flag = false;
    Group inverse = std::exchange(collecting_, Group{});
    // push leaves the redo stack alone, so redoing one step keeps the rest. A step that registers
    // no inverse ends up on neither stack.
    if (!inverse.actions.empty())
        push(undoing ? redoStack_ : undoStack_, std::move(inverse));
}

void UndoManager::setActionName(const std::string& name) {
    if (undoing_ || redoing_) {
        collecting_.name = name;
    } else if (groupingLevel_ > 0) {
        open_.name = name;
    } else if (!undoStack_.empty()) {
        undoStack_.back().name = name;
    }
}

std::string UndoManager::undoActionName() const {
    if (eventGroupOpen_ && groupingLevel_ == 1 && !open_.actions.empty())
        return open_.name;
    return undoStack_.empty() ? std::string() : undoStack_.back().name;
}

std::string UndoManager::redoActionName() const {
    return redoStack_.empty() ? std::string() : redoStack_.back().name;
}

// An open group stays open and still needs its endUndoGrouping(). Outstanding disables are
// forgotten, so enabling for them afterwards would fail the assertion.
void UndoManager::removeAllActions() {
    undoStack_.clear();
    redoStack_.clear();
    open_.actions.clear();
    disabledCount_ = 0;
}

// A null target matches the actions added through registerUndo.
void UndoManager::removeAllActionsWithTarget(const void* target) {
    auto removeFrom = [target](Group& group) {
        std::erase_if(group.actions, [target](const Entry& e) { return e.target == target; });
    };
    for (auto* stack : {&undoStack_, &redoStack_}) {
        for (auto& group : *stack)
            removeFrom(group);
        std::erase_if(*stack, [](const Group& group) { return group.actions.empty(); });
    }
    removeFrom(open_);
    removeFrom(collecting_);
}

void UndoManager::disableUndoRegistration() {
    ++disabledCount_;
}

void UndoManager::enableUndoRegistration() {
    BASE_ASSERT(disabledCount_ > 0);
    --disabledCount_;
}

void UndoManager::push(std::vector<Group>& stack, Group group) {
    stack.push_back(std::move(group));
    trim(stack);
}

void UndoManager::trim(std::vector<Group>& stack) {
    if (levelsOfUndo_ > 0 && stack.size() > levelsOfUndo_) {
        // With a limit of 3 and 5 groups, the first 2 go.
        stack.erase(stack.begin(),
                    stack.begin() + static_cast<std::ptrdiff_t>(stack.size() - levelsOfUndo_));
    }
}

}  // namespace base
