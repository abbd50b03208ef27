#pragma once
// Records undo actions as blocks and replays them: undo() runs the newest
// group of actions (newest first) and whatever those actions register while
// running becomes the matching redo group; redo() does the reverse. A new
// registration outside undo/redo clears the redo stack.
//
// Groups: actions registered between beginUndoGrouping() and the matching
// endUndoGrouping() undo together (nested groups join their outer group; an
// empty group is dropped). With groupsByEvent off (the default), an action
// registered outside any group is a group of its own. With it on, the first
// registration outside a group opens one that the main run loop closes once
// the work in hand is done, so one event's actions undo together.
//
// Targets: an action may name the object it acts on, so that object can take
// its actions out (removeAllActionsWithTarget) when it goes or its history
// stops making sense; groups left empty are dropped.
//
// Main thread only; not a command history with persistence.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace base {

class UndoManager {
  public:
    using Action = std::function<void()>;

    UndoManager();
    ~UndoManager();
    UndoManager(const UndoManager&) = delete;
    UndoManager& operator=(const UndoManager&) = delete;

    // Registers an action; a non-empty name also becomes the group's action name.
    // Ignored while registration is disabled.
    void registerUndo(Action action, const std::string& actionName = {});
    // The same, on behalf of `target` (an identity only, never dereferenced).
    void registerUndoWithTarget(const void* target,
                                Action action,
                                const std::string& actionName = {});
    // Takes every action of `target` out of both stacks and the open group.
    void removeAllActionsWithTarget(const void* target);

    void beginUndoGrouping();
    void endUndoGrouping();  // must match a beginUndoGrouping()
    int groupingLevel() const { return groupingLevel_; }
    bool groupsByEvent() const { return groupsByEvent_; }
    void setGroupsByEvent(bool groupsByEvent) { groupsByEvent_ = groupsByEvent; }

    // The most groups kept on each stack; the oldest go first. 0: no limit.
    size_t levelsOfUndo() const { return levelsOfUndo_; }
    void setLevelsOfUndo(size_t levels);

    bool canUndo() const;
    bool canRedo() const;
    // Both need no explicit group open (an open event group is closed first).
    void undo();
    void redo();
    bool isUndoing() const { return undoing_; }
    bool isRedoing() const { return redoing_; }

    // Names the group being built (or, with none open, the newest undo group).
    void setActionName(const std::string& name);
    std::string undoActionName() const;
    std::string redoActionName() const;

    // Clears both stacks and the open group's actions, and re-enables registration.
    void removeAllActions();

    // Counted: registration resumes after as many enables as disables.
    void disableUndoRegistration();
    void enableUndoRegistration();
    bool isUndoRegistrationEnabled() const { return disabledCount_ == 0; }

  private:
    struct Entry {
        Action action;
        const void* target = nullptr;
    };
    struct Group {
        std::vector<Entry> actions;
        std::string name;
    };

    void push(std::vector<Group>& stack, Group group);
    void trim(std::vector<Group>& stack);
    void closeEventGroup();
    void replay(std::vector<Group>& from, bool undoing);

    std::vector<Group> undoStack_;
    std::vector<Group> redoStack_;
    Group open_;        // the top-level group being built
    Group collecting_;  // what the running undo or redo registers
    int groupingLevel_ = 0;
    bool eventGroupOpen_ = false;
    bool groupsByEvent_ = false;
    bool undoing_ = false;
    bool redoing_ = false;
    int disabledCount_ = 0;
    size_t levelsOfUndo_ = 0;
    std::shared_ptr<bool> alive_;  // lets a posted event-group close skip a dead manager
};

}  // namespace base
