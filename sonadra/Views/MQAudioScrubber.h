#pragma once
// The scrubber of an expanded recording row: the platform's time-labelled
// slider in its compact style, with caption-sized grey time labels.

#include <cstdint>
#include <string>

#include "ui/controls/MediaTimeSlider.h"

class MQAudioScrubber : public ui::MediaTimeSlider {
  public:
    MQAudioScrubber();
    void didCreate() override;
    std::string className() const override { return "MQAudioScrubber"; }

  protected:
    gfx::Font timeLabelFont(int64_t style) const override;
    gfx::Color timeLabelColor(int64_t style) const override;
};
