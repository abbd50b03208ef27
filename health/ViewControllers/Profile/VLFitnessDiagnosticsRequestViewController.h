#pragma once
// The one-time question whether health data may go into the device's
// diagnostic submissions: share, read more (a page that leads back to the
// question) or don't share. Asked only where diagnostic submission is allowed
// at all, never in store demo mode, and only until the user has chosen.

#include <memory>

namespace ui {
class AlertController;
}

class VLFitnessDiagnosticsRequestViewController {
  public:
    VLFitnessDiagnosticsRequestViewController() = delete;

    static bool needsRequestedPermission();
    static std::shared_ptr<ui::AlertController> fitnessDiagnosticsRequestViewController();
    // Presents the information page from the first window's root.
    static void showDataCollectionAdditionalInfo();
};
