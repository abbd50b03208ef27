/*
 * Builds constant records of function pointers through which code holding only a key and a view
 * can reach the matching property. The entry template generates the accessors from member
 * pointers, and background colour is written out by hand because it may be absent. Model writes go
 * through View's setters, while presentation writes go straight into the field. The lookup at the
 * end hands out pointers to these static records, so they stay valid and are not the caller's to
 * free.
 */
#include "ui/animation/AnimatablePropertyInfo.h"

#include <optional>

namespace ui {

namespace {

// An entry for a property of type T held in `field` of a presentation.
template <class T, auto Field, auto Getter, auto Setter>
constexpr AnimatablePropertyInfo entry(AnimatableProperty key) {
    // The initialisers are positional and must follow the struct's field order. The member
    // pointers are template arguments, not captures, because only captureless lambdas convert to
    // plain function pointers. std::get throws if a value holds another type than T, so an
    // animation's values must have the property's own type.
    return {
        key,
        [](const View& view) -> AnimatableValue { return (view.*Getter)(); },
        [](View& view, const AnimatableValue& value) { (view.*Setter)(std::get<T>(value)); },
        &interpolate,
        [](const View::Presentation& p) -> AnimatableValue { return p.*Field; },
        [](View::Presentation& p, const AnimatableValue& value) { p.*Field = std::get<T>(value); },
    };
}

using P = View::Presentation;
using Property = AnimatableProperty;

// In each entry the key, field, getter and setter must name the same property. The compiler
// catches only type mismatches: pairing the alpha field with the cornerRadius accessors would
// still build, since both are doubles.
constexpr AnimatablePropertyInfo kCenter =
    entry<gfx::Point, &P::center, &View::center, &View::setCenter>(Property::Center);
constexpr AnimatablePropertyInfo kBounds =
    entry<gfx::Rect, &P::bounds, &View::bounds, &View::setBounds>(Property::Bounds);
constexpr AnimatablePropertyInfo kTransform =
    entry<gfx::AffineTransform, &P::transform, &View::transform, &View::setTransform>(
        Property::Transform);
constexpr AnimatablePropertyInfo kAlpha =
    entry<double, &P::alpha, &View::alpha, &View::setAlpha>(Property::Alpha);
constexpr AnimatablePropertyInfo kCornerRadius =
    entry<double, &P::cornerRadius, &View::cornerRadius, &View::setCornerRadius>(
        Property::CornerRadius);
constexpr AnimatablePropertyInfo kBorderWidth =
    entry<double, &P::borderWidth, &View::borderWidth, &View::setBorderWidth>(
        Property::BorderWidth);
constexpr AnimatablePropertyInfo kBorderColor =
    entry<gfx::Color, &P::borderColor, &View::borderColor, &View::setBorderColor>(
        Property::BorderColor);
constexpr AnimatablePropertyInfo kShadowColor =
    entry<gfx::Color, &P::shadowColor, &View::shadowColor, &View::setShadowColor>(
        Property::ShadowColor);
constexpr AnimatablePropertyInfo kShadowOpacity =
    entry<double, &P::shadowOpacity, &View::shadowOpacity, &View::setShadowOpacity>(
        Property::ShadowOpacity);
constexpr AnimatablePropertyInfo kShadowOffset =
    entry<gfx::Size, &P::shadowOffset, &View::shadowOffset, &View::setShadowOffset>(
        Property::ShadowOffset);
constexpr AnimatablePropertyInfo kShadowRadius =
    entry<double, &P::shadowRadius, &View::shadowRadius, &View::setShadowRadius>(
        Property::ShadowRadius);

// No colour animates as clear, the way the setter fades one in.
constexpr AnimatablePropertyInfo kBackgroundColor = {
    Property::BackgroundColor,
    [](const View& view) -> AnimatableValue {
        // An animation value has to be a colour, so a missing one is read as clear. Going from
        // none to red therefore starts at clear.
        return view.backgroundColor().value_or(gfx::Color::clear());
    },
    [](View& view, const AnimatableValue& value) {
        // Writes a real colour even when it is clear, so the property does not return to having
        // none by this route.
        view.setBackgroundColor(std::get<gfx::Color>(value));
    },
    &interpolate,
    [](const P& p) -> AnimatableValue { return p.backgroundColor.value_or(gfx::Color::clear()); },
    [](P& p, const AnimatableValue& value) { p.backgroundColor = std::get<gfx::Color>(value); },
};

}  // namespace

const AnimatablePropertyInfo* animatablePropertyInfo(AnimatableProperty key) {
    // There is no default case, which lets the compiler warn when a new enumerator is not handled.
    // Values beyond the named ones drop out to the final return.
    switch (key) {
        case Property::Center:
            return &kCenter;
        case Property::Bounds:
            return &kBounds;
        case Property::Transform:
            return &kTransform;
        case Property::Alpha:
            return &kAlpha;
        case Property::BackgroundColor:
            return &kBackgroundColor;
        case Property::CornerRadius:
            return &kCornerRadius;
        case Property::BorderWidth:
            return &kBorderWidth;
        case Property::BorderColor:
            return &kBorderColor;
        case Property::ShadowColor:
            return &kShadowColor;
        case Property::ShadowOpacity:
            return &kShadowOpacity;
        case Property::ShadowOffset:
            return &kShadowOffset;
        case Property::ShadowRadius:
            return &kShadowRadius;
        // PropertyAnimation::valueAt copes with this null by calling the general interpolate
        // directly.
        case Property::Custom:
            return nullptr;
    }
    // Keys above Custom belong to subclasses.
    return nullptr;
}

}  // namespace ui
