#pragma once
// The recordings library's helpers on the application, as free functions:
// ignoring touches for a while with a time-out (a screen that waits for its
// audio must not take taps it cannot answer, nor hang the app when the audio
// never comes), the animation drag coefficient, a nestable bracket that turns
// view animations off, and the app's own private temporary folder. Main thread.

#include <cstdint>
#include <filesystem>
#include <functional>

#include "base/Error.h"

namespace ui {
class Application;
class ViewController;
}  // namespace ui

// Touches are ignored until the token is ended or `timeout` seconds have
// passed; the handler runs once, on the main queue, whichever comes first.
uint64_t mq_beginTemporaryInteractionEventIgnoringWithTimeout(
    ui::Application& application,
    double timeout,
    std::function<void()> sessionWillEndHandler);
// An ended or unknown token is left alone.
void mq_endTemporaryInteractionEventIgnoringForToken(ui::Application& application, uint64_t token);

// How much slower than usual animations run (the "MQAnimationDragCoefficient"
// setting, 1 when unset); 0 asks for the toolkit's own timing.
double mq_animationDragCoefficient(const ui::Application& application);

// View animations stay off from the first begin to the matching last end.
void mq_beginDisablingAnimations();
void mq_endDisablingAnimations();
// Animations are on and the controller's view is in a window.
bool mq_canAnimate(const ui::ViewController& controller);

// "tmp" in the app's data directory, made private (0700) on first use, so
// what the app writes for itself is not in the shared temporary folder.
base::Result<std::filesystem::path> mq_applicationTemporaryDirectory();
