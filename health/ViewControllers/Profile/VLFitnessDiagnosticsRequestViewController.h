#pragma once
// The diagnostics-consent prompt. This machine's configuration does not
// allow diagnostic submission, so the prompt is never needed; the alert is
// still built as the app shows it.

#include <memory>

namespace ui {
class AlertController;
}

class VLFitnessDiagnosticsRequestViewController {
  public:
    VLFitnessDiagnosticsRequestViewController() = delete;

    static bool needsRequestedPermission();
    static std::shared_ptr<ui::AlertController> fitnessDiagnosticsRequestViewController();
};
