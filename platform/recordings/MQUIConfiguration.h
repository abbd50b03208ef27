#pragma once
// The recorder's colours: one shared default configuration, and the tint of
// its controls. Not a theme engine.

#include <memory>

#include "gfx/Color.h"

class MQUIConfiguration {
  public:
    static std::shared_ptr<MQUIConfiguration> defaultConfiguration();

    gfx::Color backgroundColor = gfx::Color::black();
    gfx::Color foregroundColor = gfx::Color::white();
    gfx::Color secondaryForegroundColor = gfx::Color::fromWhite(0.6);
    gfx::Color recordColor = gfx::Color::fromRGB(1.0, 0.23, 0.19);
    gfx::Color cellBackgroundColor = gfx::Color::fromWhite(0.11);

    bool operator==(const MQUIConfiguration&) const = default;
};

// The tint of the app's interactive elements.
gfx::Color MQAppStandardInteractionTintColor();
// Whether the main screen can show a regular-width layout (in either orientation).
bool MQMainScreenSupportsRegularWidth();
