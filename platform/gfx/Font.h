#pragma once
// A font: family, point size, weight, slant, design and OpenType features,
// resolved through fontconfig and pango (the shipped fonts.conf maps "System"
// to Inter). A value; metrics are measured once per distinct font and cached.
// The rounded design uses the family "ui-rounded", which fonts.conf maps to the
// system font because no rounded face is installed.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

typedef struct _PangoFontDescription PangoFontDescription;

namespace gfx {

// Weights by name; Font keeps the numeric weight (100…1000, 400 regular) so a
// grade can move it in between.
enum class FontWeight { UltraLight, Thin, Light, Regular, Medium, Semibold, Bold, Heavy, Black };
int numericWeight(FontWeight w);  // UltraLight 100 … Black 900
FontWeight nearestFontWeight(int weight);

enum class FontDesign { Default, Rounded, Monospaced, Serif };

enum class TextStyle {
    LargeTitle,
    Title1,
    Title2,
    Title3,
    Headline,
    Body,
    Callout,
    Subheadline,
    Footnote,
    Caption1,
    Caption2,
    // The largest title, above LargeTitle (37 points at the default size).
    Title0,
};

enum class ContentSizeCategory {
    ExtraSmall,
    Small,
    Medium,
    Large,  // the default
    ExtraLarge,
    ExtraExtraLarge,
    ExtraExtraExtraLarge,
    AccessibilityMedium,
    AccessibilityLarge,
    AccessibilityExtraLarge,
    AccessibilityExtraExtraLarge,
    AccessibilityExtraExtraExtraLarge,
};
bool isAccessibilityCategory(ContentSizeCategory c);
// "extraSmall" … "accessibilityExtraExtraExtraLarge" (also "XS", "S", "M", "L",
// "XL", "XXL", "XXXL", "AX1" … "AX5").
std::optional<ContentSizeCategory> contentSizeCategoryFromName(std::string_view name);
const char* contentSizeCategoryName(ContentSizeCategory c);

// One OpenType feature setting, e.g. {"tnum", 1}.
struct FontFeature {
    std::string tag;  // four letters
    int value = 1;
    // "tnum=1"
    std::string toString() const;
    bool operator==(const FontFeature&) const = default;

    // The feature for a (type, selector) pair of the classic numeric feature
    // registry, for the common ones: number spacing (6: 0 tnum, 1 pnum), number
    // case (21: 0 onum, 1 lnum), case-sensitive layout (33: 0 case on, 1 off),
    // stylistic alternatives (35: 2n ssNN on, 2n+1 off), fractions (11: 1 afrc,
    // 2 frac, 0 both off), vertical position (10: 1 sups, 2 subs, 3 ordn, 4 sinf,
    // 0 off), ligatures (1: 2 liga, 3 liga off, 4 dlig, 5 dlig off), contextual
    // alternates (36: 0 calt, 1 off), slashed zero (14: 4 zero, 5 off), lower case
    // (37: 1 smcp), upper case (38: 1 c2sc), character alternatives (17: n ssNN,
    // 0 off). Absent for anything else.
    static std::optional<FontFeature> fromTypeSelector(int type, int selector);
};

// What pango and fontconfig answer for a font, in points.
struct FontMetrics {
    double ascender = 0;    // above the baseline
    double descender = 0;   // below the baseline, positive
    double leading = 0;     // line gap
    double lineHeight = 0;  // ascender + descender + leading
    double capHeight = 0;
    double xHeight = 0;
    double averageCharWidth = 0;
    double underlinePosition = 0;  // below the baseline, positive
    double underlineThickness = 0;
};

class Font {
  public:
    // The regular system font at 17 points.
    Font();

    static Font systemFont(double size, FontWeight weight = FontWeight::Regular);
    // The system UI font of a numbered type: kUIFontTypeThin (140) is the thin
    // face; any other type the regular one.
    static constexpr int kUIFontTypeThin = 140;
    static Font systemUIFont(int type, double size);
    static Font boldSystemFont(double size);
    static Font italicSystemFont(double size);
    // Falls back to the system font (no rounded face is installed).
    static Font roundedSystemFont(double size, FontWeight weight = FontWeight::Regular);
    // The system font with tabular digits ("tnum").
    static Font monospacedDigitSystemFont(double size, FontWeight weight = FontWeight::Regular);
    static Font monospacedSystemFont(double size, FontWeight weight = FontWeight::Regular);
    // A family by name; when fontconfig has no such family the system font is
    // used (isFallback() tells).
    static Font named(const std::string& family, double size);
    // The preferred font of a text style at a content size category (Large is
    // the default: body 17). Bolder while the bold-text setting is on.
    static Font preferred(TextStyle style,
                          ContentSizeCategory category = ContentSizeCategory::Large);
    // The point size a text style has at a category.
    static double preferredSize(TextStyle style, ContentSizeCategory category);
    // A metric given at the default size, grown with the style's size at a
    // category: value x (size at category / size at Large).
    static double scaledValue(TextStyle style, double value, ContentSizeCategory category);
    // The text style a preferred font was made for, so that a label can
    // re-resolve it when the content size category changes. Copies keep it,
    // except one at another size (withSize, scaled).
    const std::optional<TextStyle>& textStyle() const { return textStyle_; }
    // A font with a text style at that style's size for `category`, all else
    // kept (weight, design, features); any other font unchanged.
    Font forContentSizeCategory(ContentSizeCategory category) const;

    // The process-wide bold-text accessibility setting.
    static void setBoldTextEnabled(bool enabled);
    static bool isBoldTextEnabled();

    // Copies.
    Font withSize(double size) const;
    Font withWeight(FontWeight weight) const;
    Font withNumericWeight(int weight) const;
    // A copy with the weight moved by `grade` numeric units (+100 is one named step).
    Font withGrade(int grade) const;
    Font withItalic(bool italic) const;
    Font withDesign(FontDesign design) const;
    Font withFeature(const FontFeature& feature)
        const;  // replaces the same tag and its alternatives (tnum/pnum…)
    Font withFeatures(std::vector<FontFeature> features) const;
    Font withFeature(int type, int selector) const;  // through fromTypeSelector
    Font scaled(double factor) const { return withSize(pointSize_ * factor); }

    // What was asked for.
    const std::string& familyName() const { return family_; }
    double pointSize() const { return pointSize_; }
    int weight() const { return weight_; }
    FontWeight namedWeight() const { return nearestFontWeight(weight_); }
    bool isItalic() const { return italic_; }
    bool isBold() const { return weight_ >= 600; }
    FontDesign design() const { return design_; }
    const std::vector<FontFeature>& features() const { return features_; }
    bool isFallback() const { return fallback_; }
    // "tnum=1, case=1", as pango takes them; empty without features.
    std::string featureString() const;
    // A stable text naming every property (cache keys).
    std::string key() const;

    // What fontconfig really loaded: the family and face (e.g. "Inter").
    std::string resolvedFamilyName() const;
    // Metrics of the loaded font, in points.
    const FontMetrics& metrics() const;
    double ascender() const { return metrics().ascender; }
    double descender() const { return metrics().descender; }
    double leading() const { return metrics().leading; }
    double lineHeight() const { return metrics().lineHeight; }
    double capHeight() const { return metrics().capHeight; }
    double xHeight() const { return metrics().xHeight; }

    // A pango description owned by the font cache (valid for the process).
    const PangoFontDescription* pangoDescription() const;

    bool operator==(const Font& o) const;

  private:
    Font(std::string family, double size, int weight, bool italic, FontDesign design);

    std::string family_;
    double pointSize_ = 17;
    int weight_ = 400;
    bool italic_ = false;
    FontDesign design_ = FontDesign::Default;
    std::vector<FontFeature> features_;
    bool fallback_ = false;
    std::optional<TextStyle> textStyle_;
};

// Before any pango or fontconfig use: points FONTCONFIG_FILE at the shipped
// fonts.conf unless the environment already sets it (SUITE_FONTS_CONF overrides
// the built-in location). Every gfx entry point that needs fonts calls it.
void initializeFonts();
// The fonts.conf in use (empty when the environment chose its own).
std::string fontsConfPath();

}  // namespace gfx
