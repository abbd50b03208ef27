#pragma once
// The month calendar's colours, with their dark appearance.

#include "gfx/Color.h"

// The rows' background (white 0.97 in the light appearance).
inline gfx::Color VLCalendarBackgroundColor() {
    return gfx::Color::dynamic(gfx::Color::fromWhite(0.97), gfx::Color::fromWhite(0.07));
}
// Divider and border lines (white 0.85).
inline gfx::Color VLCalendarLineColor() {
    return gfx::Color::dynamic(gfx::Color::fromWhite(0.85), gfx::Color::fromWhite(0.25));
}
// Weekend days and their initials (white 0.64).
inline gfx::Color VLCalendarWeekendColor() {
    return gfx::Color::dynamic(gfx::Color::fromWhite(0.64), gfx::Color::fromWhite(0.5));
}
// Ordinary days (black).
inline gfx::Color VLCalendarTextColor() {
    return gfx::Color::label();
}
