#pragma once
// The card behind both activity cells: 24 pt wide, rounded by 6, from white
// 0.2 at the top to black at the bottom, stretched sideways only.

#include <memory>

#include "gfx/Image.h"

std::shared_ptr<gfx::Image> VLActivityCardGradientWithHeight(double height);
