/*
 * Sets up a compact time slider whose label font and colour ignore the style argument.
 */
#include "MQAudioScrubber.h"

#include "recordings/MQViewAdditions.h"

MQAudioScrubber::MQAudioScrubber() : ui::MediaTimeSlider({}, ui::MediaTimeSlider::StyleCompact) {}

void MQAudioScrubber::didCreate() {
    ui::MediaTimeSlider::didCreate();
    setMinimumTimeLabelWidth(0);
}

gfx::Font MQAudioScrubber::timeLabelFont(int64_t) const {
    // The font follows the preferred content size category.
    return gfx::Font::preferred(gfx::TextStyle::Caption1, MQPreferredContentSizeCategory());
}

gfx::Color MQAudioScrubber::timeLabelColor(int64_t) const {
    return gfx::Color::fromWhite(0.6, 1);
}
