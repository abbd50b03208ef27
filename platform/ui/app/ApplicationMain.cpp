/*
 * Both overloads pass the command line and the moved factories straight to host::main, delegate
 * factory before application factory, and return its result as the exit code.
 */
#include "ui/app/ApplicationMain.h"

#include "ui/host/Host.h"

namespace ui {

int ApplicationMain(int argc, char** argv, ApplicationDelegateFactory makeDelegate) {
    return host::main(argc, argv, std::move(makeDelegate));
}

int ApplicationMain(int argc,
                    char** argv,
                    ApplicationFactory makeApplication,
                    ApplicationDelegateFactory makeDelegate) {
    return host::main(argc, argv, std::move(makeDelegate), std::move(makeApplication));
}

}  // namespace ui
