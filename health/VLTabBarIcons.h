#pragma once
// The tab bar's template glyphs, drawn once each: "today", "healthdata",
// "sources" and "medical_ID" (anything else: none).

#include <memory>
#include <string>

#include "gfx/Image.h"

std::shared_ptr<gfx::Image> VLTabBarIconNamed(const std::string& name);
