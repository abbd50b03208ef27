#include "ViewControllers/Profile/VLFitnessDiagnosticsRequestViewController.h"

#include "base/LocalizedString.h"
#include "ui/controllers/AlertController.h"
#include "ui/controls/AlertAction.h"

bool VLFitnessDiagnosticsRequestViewController::needsRequestedPermission() {
    return false;
}

std::shared_ptr<ui::AlertController>
VLFitnessDiagnosticsRequestViewController::fitnessDiagnosticsRequestViewController() {
    auto text = [](const char* key) {
        return base::localizedString(key, "Tivoran-Localizable", "");
    };
    auto alert = ui::AlertController::alertControllerWithTitle(text("DATA_COLLECTION_TITLE"),
                                                               text("DATA_COLLECTION_MESSAGE"),
                                                               ui::AlertControllerStyle::Alert);
    alert->addAction(ui::AlertAction::actionWithTitle(text("DATA_COLLECTION_ENABLE"),
                                                      ui::AlertActionStyle::Default));
    alert->addAction(ui::AlertAction::actionWithTitle(text("DATA_COLLECTION_MORE_INFO_BUTTON"),
                                                      ui::AlertActionStyle::Default));
    alert->addAction(ui::AlertAction::actionWithTitle(text("DATA_COLLECTION_DISABLE"),
                                                      ui::AlertActionStyle::Cancel));
    return alert;
}
