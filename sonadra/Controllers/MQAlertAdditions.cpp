/*
 * Builds a one-button alert and presents it over whatever the key window currently shows. The two
 * steps are separate, so a caller can adjust the alert between them.
 */
#include "MQAlertAdditions.h"

#include "recordings/MQFrameworkString.h"
#include "ui/controllers/AlertController.h"
#include "ui/controls/AlertAction.h"
#include "ui/views/Window.h"

std::shared_ptr<ui::AlertController> mq_OKAlertControllerWithTitle(const std::string& title,
                                                                   const std::string& message,
                                                                   std::function<void()> handler) {
    auto alert = ui::AlertController::alertControllerWithTitle(title, message,
                                                               ui::AlertControllerStyle::Alert);
    // The handler is copied into the action, so it outlives this call; an empty one is allowed and
    // just does nothing.
    alert->addAction(ui::AlertAction::actionWithTitle(
        MQFrameworkString("OK"), ui::AlertActionStyle::Default, [handler](ui::AlertAction&) {
            if (handler)
                handler();
        }));
    return alert;
}

void mq_showInMainWindow(const std::shared_ptr<ui::AlertController>& alert) {
    auto window = ui::Window::keyWindow();
    // Without a window, a root controller or an alert, the request is dropped silently.
    if (!window || !window->rootViewController() || !alert)
        return;
    // The topmost presented controller presents, so an alert over a sheet still shows.
    auto presenter = window->rootViewController();
    while (presenter->presentedViewController())
        presenter = presenter->presentedViewController();
    presenter->presentViewController(alert, true);
}
