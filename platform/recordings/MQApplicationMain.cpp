/*
 * Forwards the process entry to the platform's loop and ends the process through a replaceable
 * handler.
 */
#include "recordings/MQApplicationMain.h"

#include <atomic>
#include <cstdlib>

namespace {
std::atomic<MQExitHandler> exitHandler{nullptr};
}

int MQApplicationMain(int argc,
                      char** argv,
                      ui::ApplicationFactory makeApplication,
                      ui::ApplicationDelegateFactory makeDelegate) {
    return ui::ApplicationMain(argc, argv, std::move(makeApplication), std::move(makeDelegate));
}

void MQExitProcess(int status) {
    if (auto handler = exitHandler.load()) {
        // A handler that returns lets MQExitProcess() return to its caller too.
        handler(status);
        return;
    }
    // Runs no destructors or atexit handlers.
    std::_Exit(status);
}

void MQSetExitHandler(MQExitHandler handler) {
    exitHandler.store(handler);
}
