#pragma once
// A responder: an object that receives touches, key presses and editing
// actions, and passes what it does not handle to its next responder. The base
// of View (and of view controllers and the application). Not a target-action
// dispatcher: controls keep their own actions.

#include <memory>
#include <string>
#include <vector>

#include "ui/text/KeyCommand.h"
#include "ui/views/Press.h"

namespace base {
class UndoManager;
}

namespace ui {

class Event;
class Touch;
class View;
class Window;

using TouchSet = std::vector<std::shared_ptr<Touch>>;

// Names of the standard editing actions for canPerformAction/performEditingAction.
inline constexpr const char* EditingActionCut = "cut";
inline constexpr const char* EditingActionCopy = "copy";
inline constexpr const char* EditingActionPaste = "paste";
inline constexpr const char* EditingActionSelect = "select";
inline constexpr const char* EditingActionSelectAll = "selectAll";
inline constexpr const char* EditingActionDelete = "delete";

class Responder : public std::enable_shared_from_this<Responder> {
  public:
    Responder();
    Responder(const Responder&) = delete;
    Responder& operator=(const Responder&) = delete;
    virtual ~Responder();

    // The responder that gets what this one does not handle: a view's view
    // controller or superview, a controller's parent, the window, the app.
    virtual std::shared_ptr<Responder> nextResponder() const { return nullptr; }

    // --- First responder --------------------------------------------------------
    // The first responder of a window receives its key presses and editing
    // actions. A responder can only become first responder while it is in a
    // window (responderWindow()).
    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool canResignFirstResponder() const { return true; }
    // Asks the current first responder to resign, then takes its place; false
    // when either side refuses or there is no window.
    virtual bool becomeFirstResponder();
    // Gives up first responder status; false when canResignFirstResponder refuses.
    virtual bool resignFirstResponder();
    bool isFirstResponder() const;

    // --- Input views ----------------------------------------------------------------
    // Shown at the bottom of the responder's window while it is first
    // responder, the accessory view above the input view: the window's width,
    // their own heights (216 and 44 when they have none). Changing them while
    // they are shown takes effect the next time.
    const std::shared_ptr<View>& inputView() const;
    void setInputView(std::shared_ptr<View> view);
    const std::shared_ptr<View>& inputAccessoryView() const;
    void setInputAccessoryView(std::shared_ptr<View> view);
    // Whether becoming first responder shows them (a text field shows them
    // while it edits instead).
    virtual bool showsInputViewsAsFirstResponder() const { return true; }

    // The window whose first responder this would be: a view's window, a view
    // controller's view's window.
    virtual std::shared_ptr<Window> responderWindow() const { return nullptr; }

    // --- Touches -------------------------------------------------------------------
    // The touches of `touches` changed to the phase the method names. The default
    // implementations forward to the next responder.
    virtual void touchesBegan(const TouchSet& touches, const Event& event);
    virtual void touchesMoved(const TouchSet& touches, const Event& event);
    virtual void touchesEnded(const TouchSet& touches, const Event& event);
    virtual void touchesCancelled(const TouchSet& touches, const Event& event);

    // --- Hardware keys -----------------------------------------------------------
    // Presses go to the window's first responder; the defaults forward.
    virtual void pressesBegan(const std::vector<Press>& presses, const Event& event);
    virtual void pressesChanged(const std::vector<Press>& presses, const Event& event);
    virtual void pressesEnded(const std::vector<Press>& presses, const Event& event);
    virtual void pressesCancelled(const std::vector<Press>& presses, const Event& event);

    // Key combinations this responder handles; looked up before pressesBegan.
    virtual std::vector<KeyCommand> keyCommands() const { return {}; }

    // --- Undo ---------------------------------------------------------------------
    // The undo manager this responder registers with: by default the next
    // responder's, so the chain from the first responder ends at its window's.
    // Ctrl+Z and Shift+Ctrl+Z undo and redo with the first responder's.
    virtual std::shared_ptr<base::UndoManager> undoManager() const;

    // --- Editing actions -----------------------------------------------------------
    // Whether this responder itself performs `action` (EditingAction… or any name
    // an editing menu item uses); the default performs none.
    virtual bool canPerformAction(const std::string& action, Responder* sender) const {
        (void)action;
        (void)sender;
        return false;
    }
    // The first responder from this one along the chain that can perform `action`
    // (where an editing menu sends it).
    std::shared_ptr<Responder> targetForAction(const std::string& action, Responder* sender);
    // Performs an action this responder said it can perform.
    virtual void performEditingAction(const std::string& action, Responder* sender) {
        (void)action;
        (void)sender;
    }

  protected:
    // Puts the input views into the window as its keyboard, and takes them out.
    void showInputViews(const std::shared_ptr<Window>& window);
    void hideInputViews();

  private:
    struct InputViews;
    std::unique_ptr<InputViews> inputViews_;
};

}  // namespace ui
