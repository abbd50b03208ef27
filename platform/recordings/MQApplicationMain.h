#pragma once
// The recorder's process entry: the app's main() calls it with the makers of
// its application object and delegate. It starts the platform's application
// loop with them (see ui::ApplicationMain and the host's options) and answers
// the exit code. A fatal failure the app reports through MQExitProcess ends
// the process with a non-zero status.

#include "ui/app/ApplicationMain.h"

int MQApplicationMain(int argc,
                      char** argv,
                      ui::ApplicationFactory makeApplication,
                      ui::ApplicationDelegateFactory makeDelegate);

// Ends the process at once with the status; tests replace it to watch.
void MQExitProcess(int status);
using MQExitHandler = void (*)(int status);
void MQSetExitHandler(MQExitHandler handler);  // nullptr restores std::_Exit
