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
    // The edit screen's waveform and time display.
    gfx::Color waveformBackgroundColor = gfx::Color::black();
    gfx::Color waveformColor = gfx::Color::fromWhite(0.55);
    gfx::Color waveformPlayedColor = gfx::Color::fromWhite(0.92);
    gfx::Color waveformBaselineColor = gfx::Color::fromWhite(0.3);
    gfx::Color timeMarkerColor = gfx::Color::fromWhite(0.5);
    gfx::Color playheadColor = gfx::Color::fromRGB(0.0, 0.48, 1.0);
    gfx::Color playbackPositionTimeColor = gfx::Color::white();
    gfx::Color selectionOverlayColor = gfx::Color(1.0, 0.8, 0.0, 0.18);
    gfx::Color selectionHandleColor = gfx::Color::fromRGB(1.0, 0.8, 0.0);
    gfx::Color separatorColor = gfx::Color::fromWhite(0.25);

    bool operator==(const MQUIConfiguration&) const = default;
};

// The tint of the app's interactive elements.
gfx::Color MQAppStandardInteractionTintColor();
// Whether the main screen can show a regular-width layout (in either orientation).
bool MQMainScreenSupportsRegularWidth();
