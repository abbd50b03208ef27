// The weather app's entry: the platform's application main loop with the
// app's own application object, which is also its delegate.

#include "Application.h"
#include "base/Make.h"
#include "ui/app/ApplicationMain.h"

int main(int argc, char** argv) {
    return ui::ApplicationMain(
        argc, argv, ui::ApplicationFactory([] {
            return std::static_pointer_cast<ui::Application>(base::make<Application>());
        }));
}
