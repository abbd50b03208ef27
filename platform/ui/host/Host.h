#pragma once
// The host: runs one app for one process, headless or in a desktop window,
// from parsed options. It sets up the process-wide settings (data directory,
// clock, locale, time zone, screen and its system traits), makes the
// application and its delegate, launches it with the launch URL, quick
// action, user activity or restoration archive, plays the script, runs the
// performance test, writes the closing screenshot and dump, terminates the
// app and puts the settings back, so tests can run it in-process again.
//
// Exit codes: 0 success; 1 a failed run (a script that does not parse —
// reported as FILE:LINE: message before anything runs —, no window could be
// opened, a screenshot or dump that could not be written, a test that did
// not start, failed or timed out); 2 bad options or unreadable option files.
//
// Run order: launch (and, with --background-launch, a background fetch),
// settle, the script's events (each followed by a few frames), the test, then
// --screenshot and --dump, then termination. In a window with none of
// --script, --run-test, --screenshot or --dump the run lasts until the window
// is closed.

#include <functional>
#include <memory>

#include "ui/host/HostOptions.h"

namespace ui {
class Application;
class ApplicationDelegate;
}  // namespace ui

namespace ui::host {

using ApplicationDelegateFactory = std::function<std::shared_ptr<ApplicationDelegate>()>;
using ApplicationFactory = std::function<std::shared_ptr<Application>()>;

// Frames run after each scripted event so that taps and key presses complete.
inline constexpr int SettleFrames = 4;
// Frames a tap's finger stays down.
inline constexpr int TapFrames = 3;
// How long --run-test waits for the test to end (clock seconds).
inline constexpr double TestTimeout = 600;

// Without an application factory the application is a plain Application;
// without a delegate factory an application that is an ApplicationDelegate is
// its own delegate.
int run(const HostOptions& options,
        ApplicationDelegateFactory makeDelegate,
        ApplicationFactory makeApplication = nullptr);

// Parses the process arguments (bad ones: the message and the usage on
// standard error, exit code 2; --help: the usage, 0), then runs.
int main(int argc,
         char** argv,
         ApplicationDelegateFactory makeDelegate,
         ApplicationFactory makeApplication = nullptr);

}  // namespace ui::host
