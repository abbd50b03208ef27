/*
 * Points fontconfig at a configuration file once, then builds a pango font map with two measuring
 * contexts and answers cached font lookups from it. A lookup turns a Font into a pango
 * description, loads it through the map and converts its metrics to points. The environment must
 * be set before the font map exists, which is why the constructor calls initializeFonts() first.
 * The entry and family tables are shared state, and lookups in them take the mutex.
 */
#include "gfx/FontSystem.h"

#include <cairo.h>
#include <hb-ot.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

#include "base/Logger.h"

#ifndef SUITE_FONTS_CONF
#define SUITE_FONTS_CONF ""
#endif

namespace gfx {

namespace {

// The unsigned char parameter matters: std::tolower is undefined for negative values, which plain
// char can hold for non-ASCII bytes.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Written only inside the call_once of initializeFonts(), so read it after that call has returned.
std::string& chosenConf() {
    static std::string path;
    return path;
}

// Empty when the link cannot be read; the caller then skips the candidate beside the executable.
std::string executableDir() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

PangoContext* makeContext(PangoFontMap* map, bool rtl) {
    PangoContext* context = pango_font_map_create_context(map);
    // Unhinted metrics and unrounded positions: text measures the same at
    // every scale and on every machine.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(context, FALSE);
    pango_context_set_base_dir(context, rtl ? PANGO_DIRECTION_RTL : PANGO_DIRECTION_LTR);
    pango_context_set_language(context, pango_language_from_string("en-us"));
    return context;
}

}  // namespace

// Runs once per process; concurrent callers wait until the first has finished. A failed search is
// not repeated.
void initializeFonts() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (const char* own = std::getenv("FONTCONFIG_FILE"); own && *own)
            return;
        // Order is priority: the environment override, then the file beside the executable, then
        // the built-in path. The first regular file wins.
        std::vector<std::string> candidates;
        if (const char* override = std::getenv("SUITE_FONTS_CONF"); override && *override) {
            candidates.push_back(override);
        }
        std::string dir = executableDir();
        if (!dir.empty())
            candidates.push_back(dir + "/fonts/fonts.conf");
        candidates.push_back(SUITE_FONTS_CONF);
        for (const std::string& path : candidates) {
            std::error_code ec;
            if (!path.empty() && std::filesystem::is_regular_file(path, ec)) {
                // Overwriting is needed because the variable may exist but be empty, which the
                // check above treats as unset.
                setenv("FONTCONFIG_FILE", path.c_str(), 1);
                chosenConf() = path;
                return;
            }
        }
        base::Logger("gfx", "fonts").error("fonts.conf not found; using the system's fontconfig");
    });
}

std::string fontsConfPath() {
    initializeFonts();
    return chosenConf();
}

FontSystem& FontSystem::shared() {
    static FontSystem* system = new FontSystem();  // lives for the process
    return *system;
}

FontSystem::FontSystem() {
    initializeFonts();
    fontMap_ = pango_cairo_font_map_new();
    ltr_ = makeContext(fontMap_, false);
    rtl_ = makeContext(fontMap_, true);
    PangoFontFamily** families = nullptr;
    int count = 0;
    pango_font_map_list_families(fontMap_, &families, &count);
    for (int i = 0; i < count; ++i)
        families_.insert(lower(pango_font_family_get_name(families[i])));
    // Only the array belongs to the caller; the family objects stay with the font map.
    g_free(families);
    // Generic names are aliases that fontconfig resolves, so they are added by hand for
    // hasFamily() to accept them.
    for (const char* generic : {"system", "system-ui", "sans", "sans-serif", "serif", "monospace",
                                "ui-rounded", "ui-monospace", "ui-serif"}) {
        families_.insert(generic);
    }
}

PangoContext* FontSystem::context(bool rightToLeft) {
    return rightToLeft ? rtl_ : ltr_;
}

bool FontSystem::hasFamily(const std::string& family) {
    std::lock_guard lock(mutex_);
    return families_.count(lower(family)) > 0;
}

const FontSystem::Entry& FontSystem::entry(const Font& font) {
    // The mutex is recursive, so a caller already holding it through mutex() can still come here.
    std::lock_guard lock(mutex_);
    std::string key = font.key();
    auto it = entries_.find(key);
    if (it != entries_.end())
        return it->second;

    Entry e;
    std::string family = font.familyName();
    // Any design but Default replaces the requested family: a font named "Inter" with the Serif
    // design loads "serif".
    switch (font.design()) {
        case FontDesign::Rounded:
            family = "ui-rounded";
            break;
        case FontDesign::Monospaced:
            family = "monospace";
            break;
        case FontDesign::Serif:
            family = "serif";
            break;
        case FontDesign::Default:
            break;
    }
    e.description = pango_font_description_new();
    pango_font_description_set_family(e.description, family.c_str());
    // An absolute size bypasses the resolution scaling of pango. Units are 1/PANGO_SCALE, so 17
    // points become 17 x 1024 = 17408.
    pango_font_description_set_absolute_size(e.description, font.pointSize() * PANGO_SCALE);
    pango_font_description_set_weight(e.description,
                                      static_cast<PangoWeight>(std::clamp(font.weight(), 1, 1000)));
    pango_font_description_set_style(e.description,
                                     font.isItalic() ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    e.font = pango_font_map_load_font(fontMap_, ltr_, e.description);
    // When loading fails, the entry keeps its null font and zero metrics and is still cached, so
    // later calls do not retry.
    if (e.font) {
        PangoFontDescription* loaded = pango_font_describe(e.font);
        // The family string belongs to the description, so it is copied before the description is
        // freed.
        e.resolvedFamily = pango_font_description_get_family(loaded);
        pango_font_description_free(loaded);

        PangoFontMetrics* m = pango_font_get_metrics(e.font, nullptr);
        FontMetrics& fm = e.metrics;
        fm.ascender = pango_font_metrics_get_ascent(m) / double(PANGO_SCALE);
        fm.descender = pango_font_metrics_get_descent(m) / double(PANGO_SCALE);
        double height = pango_font_metrics_get_height(m) / double(PANGO_SCALE);
        // Ascent 16, descent 4 and height 22 give leading 2; a height below 20 gives 0 rather than
        // a negative gap.
        fm.leading = std::max(0.0, height - fm.ascender - fm.descender);
        fm.lineHeight = fm.ascender + fm.descender + fm.leading;
        fm.averageCharWidth =
            pango_font_metrics_get_approximate_char_width(m) / double(PANGO_SCALE);
        // Pango measures the position upwards from the baseline, hence the sign change.
        fm.underlinePosition = -pango_font_metrics_get_underline_position(m) / double(PANGO_SCALE);
        fm.underlineThickness = pango_font_metrics_get_underline_thickness(m) / double(PANGO_SCALE);
        pango_font_metrics_unref(m);

        hb_font_t* hb = pango_font_get_hb_font(e.font);
        int xScale = 0, yScale = 0;
        hb_font_get_scale(hb, &xScale, &yScale);
        hb_position_t cap = 0, x = 0;
        if (yScale != 0) {
            if (hb_ot_metrics_get_position(hb, HB_OT_METRICS_TAG_CAP_HEIGHT, &cap)) {
                // Dividing by the scale gives a fraction of the em, so 700 of 1000 at 20 points is
                // 14 points.
                fm.capHeight = cap / double(yScale) * font.pointSize();
            }
            if (hb_ot_metrics_get_position(hb, HB_OT_METRICS_TAG_X_HEIGHT, &x)) {
                fm.xHeight = x / double(yScale) * font.pointSize();
            }
        }
        // Estimates for fonts without these metrics: ascender 20 gives cap height 14 and x-height
        // 9.8. The order matters, since the second builds on the first.
        if (fm.capHeight <= 0)
            fm.capHeight = fm.ascender * 0.7;
        if (fm.xHeight <= 0)
            fm.xHeight = fm.capHeight * 0.7;
    }
    // References into an unordered_map survive rehashing and nothing here erases entries, so the
    // returned reference stays valid. The copy shares its pango pointers with the local entry,
    // which must not free them.
    return entries_.emplace(key, e).first->second;
}

}  // namespace gfx
