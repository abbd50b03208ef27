#pragma once
// The onboarding's title images, drawn once each: "app_icon_brevant" (the
// app's heart on its tile) and "medicalid_introscreen_glyph" (the Medical ID
// cross, a template drawn in the tint). Anything else: none.

#include <memory>
#include <string>

#include "gfx/Image.h"

std::shared_ptr<gfx::Image> VLBrevantFlowImageNamed(const std::string& name);
