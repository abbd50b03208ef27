#pragma once
// View's animatable properties in one table: for each, how to read and set its
// model value, how two values interpolate, and where an in-flight value shows
// in a presentation. Subclasses' own keys (Custom up) have no entry.

#include "ui/animation/ViewAnimation.h"
#include "ui/views/View.h"

namespace ui {

struct AnimatablePropertyInfo {
    AnimatableProperty key;
    AnimatableValue (*model)(const View& view);
    void (*setModel)(View& view, const AnimatableValue& value);
    AnimatableValue (*interpolate)(const AnimatableValue& from,
                                   const AnimatableValue& to,
                                   double t);
    AnimatableValue (*presented)(const View::Presentation& presentation);
    void (*present)(View::Presentation& presentation, const AnimatableValue& value);
};

// The entry of one of View's own properties; null for a subclass's key.
const AnimatablePropertyInfo* animatablePropertyInfo(AnimatableProperty key);

}  // namespace ui
