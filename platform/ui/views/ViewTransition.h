#pragma once
// A view's content fading from its old drawing to its new one: the changes
// made in `changes` take effect at once, and a picture of the view as it was
// dissolves away over `duration` on top of it (the view itself fades in from
// transparent). A second transition before the first ends starts from what
// shows then.

#include <functional>

#include "ui/animation/ViewAnimation.h"

namespace ui {

class View;

void transitionCrossDissolve(View& view,
                             double duration,
                             ViewAnimationOptions options,
                             const std::function<void()>& changes);

}  // namespace ui
