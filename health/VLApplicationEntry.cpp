/*
 * Picks the application delegate from the command line and hands its factory to the UI main loop.
 */
#include "VLApplicationEntry.h"

#include <algorithm>
#include <memory>

#include "VLAppDelegate.h"
#include "VLViewDemoAppDelegate.h"
#include "health/PVLogging.h"

bool VLShouldRunViewDemo(const std::vector<std::string>& arguments) {
    return std::find(arguments.begin(), arguments.end(), "-VLViewDemo") != arguments.end();
}

ui::ApplicationDelegateFactory VLApplicationDelegateFactory(
    const std::vector<std::string>& arguments) {
    // Only a factory is returned, so no delegate exists until the caller invokes it.
    if (VLShouldRunViewDemo(arguments))
        return [] { return std::make_shared<VLViewDemoAppDelegate>(); };
    return [] { return std::make_shared<VLAppDelegate>(); };
}

int VLApplicationEntry(int argc, char** argv) {
    // Logging comes up first so that it is ready before any delegate is made.
    health::PVInitializeLogging();
    std::vector<std::string> arguments(argv, argv + argc);
    return ui::ApplicationMain(argc, argv, VLApplicationDelegateFactory(arguments));
}
