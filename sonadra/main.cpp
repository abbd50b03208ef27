// The recorder's entry: the recordings library starts the application loop
// with the recorder's application object and delegate.

#include <memory>

#include "Controllers/RecorderApp.h"
#include "Controllers/RecorderAppDelegate.h"
#include "base/Make.h"
#include "recordings/MQApplicationMain.h"

int main(int argc, char** argv) {
    return MQApplicationMain(
        argc, argv, [] { return std::make_shared<RecorderApp>(); },
        [] { return base::make<RecorderAppDelegate>(); });
}
