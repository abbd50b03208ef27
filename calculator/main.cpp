// The calculator's entry: the platform's application main loop with the
// calculator's delegate.

#include <memory>

#include "AppDelegate.h"
#include "ui/app/ApplicationMain.h"

int main(int argc, char** argv) {
    return ui::ApplicationMain(argc, argv, [] { return std::make_shared<AppDelegate>(); });
}
