/*
 * Serves fixed styles through static calls: the main figure pairs a large, light value font with a
 * medium unit font about half its size, 22 to 45.
 */
#pragma once
// The fonts and header colour of the sleep panels.

#include "gfx/Color.h"
#include "gfx/Font.h"

class VLSleepDetailViewAppearance {
  public:
    // Holds no state, so no instance can be made.
    VLSleepDetailViewAppearance() = delete;
    static gfx::Font headerFont() { return gfx::Font::systemFont(13, gfx::FontWeight::Medium); }
    static gfx::Color headerColor();
    static gfx::Font mainSectionDetailFont() {
        return gfx::Font::systemFont(45, gfx::FontWeight::Light);
    }
    static gfx::Font mainSectionUnitDetailFont() {
        return gfx::Font::systemFont(22, gfx::FontWeight::Medium);
    }
    static gfx::Font detailSectionDetailFont() {
        return gfx::Font::systemFont(15, gfx::FontWeight::Medium);
    }
};
