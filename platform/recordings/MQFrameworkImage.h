#pragma once
// The recordings library's small images by name, drawn in code as template
// images at the main screen's scale: "trim" (a range between two brackets)
// and "audioRoute" (a speaker).
// An unknown name answers none.

#include <memory>
#include <string_view>

#include "gfx/Image.h"

std::shared_ptr<gfx::Image> MQFrameworkImage(std::string_view name);
