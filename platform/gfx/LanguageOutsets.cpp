/*
 * Measures how far sample characters of a script stick out of a font's line. languageOutsets lays
 * the sample out with pango in the given font and compares the ink extents with the font's own
 * ascender and descender. A language without a sample gets zero insets before pango is touched.
 */
#include "gfx/LanguageOutsets.h"

#include <algorithm>

#include <pango/pango.h>

#include "gfx/FontSystem.h"

namespace gfx {

// Codes are compared whole, so "th" matches but "th-TH" yields the empty string.
std::string excessiveLineHeightCharacters(const std::string& languageCode) {
    // Consonants with tall or deep forms, stacked with vowel and tone marks.
    if (languageCode == "th")
        return "\u0E1B\u0E34\u0E48 \u0E1D\u0E37\u0E49 \u0E1F\u0E47 \u0E0E\u0E38 \u0E10\u0E39 "
               "\u0E2C\u0E4B \u0E0F\u0E38";
    if (languageCode == "hi")
        return "\u0915\u093F \u0915\u0940 \u0915\u0941 \u0915\u0943 \u0930\u094D\u0915 "
               "\u0926\u094D\u0930 \u0950 \u0939\u0942\u0901";
    return {};
}

EdgeInsets languageOutsets(const Font& font, const std::string& languageCode) {
    std::string sample = excessiveLineHeightCharacters(languageCode);
    if (sample.empty())
        return {};
    auto& system = FontSystem::shared();
    // Held until the return, since the layout works on the FontSystem's shared pango context.
    std::lock_guard<std::recursive_mutex> lock(system.mutex());
    PangoLayout* layout = pango_layout_new(system.context(false));
    pango_layout_set_font_description(layout, font.pangoDescription());
    PangoLanguage* language = pango_language_from_string(languageCode.c_str());
    PangoAttrList* attributes = pango_attr_list_new();
    pango_attr_list_insert(attributes, pango_attr_language_new(language));
    pango_layout_set_attributes(layout, attributes);
    pango_attr_list_unref(attributes);
    pango_layout_set_text(layout, sample.c_str(), static_cast<int>(sample.size()));
    PangoRectangle ink, logical;
    pango_layout_get_extents(layout, &ink, &logical);
    double baseline = static_cast<double>(pango_layout_get_baseline(layout)) / PANGO_SCALE;
    g_object_unref(layout);
    // Against the font's own line: fallback faces of the script may reach
    // beyond it even where pango's logical line grows with them.
    double inkTop = static_cast<double>(ink.y) / PANGO_SCALE;
    double inkBottom = static_cast<double>(ink.y + ink.height) / PANGO_SCALE;
    const auto& metrics = font.metrics();
    // With the baseline at 16, ink from -2 and an ascender of 14, the top outset is 18 - 14 = 4;
    // ink that stays inside the line gives a negative value, cut to 0 below.
    double top = (baseline - inkTop) - metrics.ascender;
    double bottom = (inkBottom - baseline) - metrics.descender;
    EdgeInsets insets;
    insets.top = std::max(0.0, top);
    insets.bottom = std::max(0.0, bottom);
    return insets;
}

}  // namespace gfx
