#pragma once
// The process's one pango font map, its measuring contexts and the caches of
// font descriptions and metrics, behind one lock (pango is not thread-safe).
// Internal to gfx: Font and TextLayout use it; nothing else should.

#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "gfx/Font.h"

typedef struct _PangoContext PangoContext;
typedef struct _PangoFont PangoFont;
typedef struct _PangoFontMap PangoFontMap;

namespace gfx {

class FontSystem {
  public:
    static FontSystem& shared();

    // Held while pango objects are made, measured or drawn.
    std::recursive_mutex& mutex() { return mutex_; }

    // Contexts with a left-to-right or right-to-left base direction.
    PangoContext* context(bool rightToLeft);

    struct Entry {
        PangoFontDescription* description = nullptr;
        PangoFont* font = nullptr;
        FontMetrics metrics;
        std::string resolvedFamily;
    };
    // The loaded font for a Font (made on first use; lives for the process).
    const Entry& entry(const Font& font);

    // Whether fontconfig knows a family of this name (case-insensitive).
    bool hasFamily(const std::string& family);

  private:
    FontSystem();

    std::recursive_mutex mutex_;
    PangoFontMap* fontMap_ = nullptr;
    PangoContext* ltr_ = nullptr;
    PangoContext* rtl_ = nullptr;
    std::unordered_map<std::string, Entry> entries_;
    std::unordered_set<std::string> families_;
};

}  // namespace gfx
