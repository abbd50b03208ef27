// The alert a shake brings up over the key window: undo or redo the newest
// action of the first responder's undo manager.

#include "base/LocalizedString.h"
#include "base/UndoManager.h"
#include "ui/app/Application.h"
#include "ui/controllers/AlertController.h"
#include "ui/controls/AlertAction.h"
#include "ui/views/Window.h"

namespace ui {

namespace {

std::string toolkitString(const char* text) {
    return base::localizedString(text, "Toolkit", text);
}

// "Undo" with the action name "Typing" gives "Undo Typing"; an empty name gives the bare verb,
// with no trailing space.
std::string titled(const std::string& verb, const std::string& actionName) {
    return actionName.empty() ? verb : verb + " " + actionName;
}

}  // namespace

void Application::motionShake() {
    auto window = keyWindow();
    if (!window || !window->rootViewController())
        return;
    // The search for an undo manager starts at the first responder, or at the window itself when
    // nothing has focus.
    std::shared_ptr<Responder> responder = window->firstResponder();
    if (!responder)
        responder = window;
    auto undo = responder->undoManager();
    if (!undo || (!undo->canUndo() && !undo->canRedo()))
        return;
    // Walks to the end of the presentation chain, so the alert goes over whatever is already
    // presented on the root.
    auto presenter = window->rootViewController();
    while (presenter->presentedViewController())
        presenter = presenter->presentedViewController();
    if (std::dynamic_pointer_cast<AlertController>(presenter))
        return;  // one alert at a time

    // Undo wins when both are possible; redo is offered only when there is nothing to undo.
    bool undoing = undo->canUndo();
    std::string verb = toolkitString(undoing ? "Undo" : "Redo");
    auto alert = AlertController::alertControllerWithTitle(
        titled(verb, undoing ? undo->undoActionName() : undo->redoActionName()), std::nullopt,
        AlertControllerStyle::Alert);
    // Only the address is kept, as a token that pairs the show call with its dismissal. Capturing
    // the alert itself would make it own actions that own it.
    const void* identity = alert.get();
    std::weak_ptr<Application> weakApp = std::static_pointer_cast<Application>(shared_from_this());
    std::weak_ptr<base::UndoManager> weakUndo = undo;
    alert->addAction(AlertAction::actionWithTitle(
        toolkitString("Cancel"), AlertActionStyle::Cancel, [weakApp, identity](AlertAction&) {
            if (auto app = weakApp.lock())
                app->editAlertViewDidDismiss(identity, true);
        }));
    alert->addAction(AlertAction::actionWithTitle(
        verb, AlertActionStyle::Default, [weakApp, weakUndo, identity, undoing](AlertAction&) {
            auto app = weakApp.lock();
            if (app)
                app->editAlertViewDidDismiss(identity, false);
            auto manager = weakUndo.lock();
            if (!manager)
                return;
            // The stack may have changed while the alert was up, so the check is repeated. The
            // direction stays the one the button showed: an Undo alert does not turn into a redo.
            if (undoing && manager->canUndo())
                manager->undo();
            else if (!undoing && manager->canRedo())
                manager->redo();
        }));
    // Announced before presenting, so that the identity is known by the time a button handler
    // reports its dismissal.
    showEditAlertViewWithUndoManager(identity);
    presenter->presentViewController(alert, true);
}

}  // namespace ui
