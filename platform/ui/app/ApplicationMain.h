#pragma once
// The entry of every app: `int main(int argc, char** argv) { return
// ui::ApplicationMain(argc, argv, [] { return std::make_shared<MyDelegate>(); }); }`.
// It parses the host's options (see host/HostOptions.h and CONVENTIONS "The
// host"), makes the application (a plain Application, or the app's own
// subclass from the factory) and the delegate, and runs the app headless or
// in a window until the script, the test or the window ends. Answers the exit
// code (see host/Host.h).

#include <functional>
#include <memory>

namespace ui {

class Application;
class ApplicationDelegate;

using ApplicationDelegateFactory = std::function<std::shared_ptr<ApplicationDelegate>()>;
using ApplicationFactory = std::function<std::shared_ptr<Application>()>;

int ApplicationMain(int argc, char** argv, ApplicationDelegateFactory makeDelegate);
// An application of the app's own class; without a delegate factory an
// application that is also an ApplicationDelegate is its own delegate.
int ApplicationMain(int argc,
                    char** argv,
                    ApplicationFactory makeApplication,
                    ApplicationDelegateFactory makeDelegate = nullptr);

}  // namespace ui
