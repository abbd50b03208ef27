/*
 * Builds immutable-style font descriptions and the text-size rules behind them. Factories fill in
 * a family, size, weight, slant and design, and the with... methods return changed copies, so a
 * font already handed out is not altered by them. Numeric type/selector pairs become four-letter
 * feature tags, kept on the font with conflicting choices removed. Metrics, the resolved family
 * and the Pango description are not held here: the font passes itself to the shared FontSystem,
 * which looks up the entry. The one piece of shared state written here is the bold-text flag, read
 * when a text-style font is created.
 */
#include "gfx/Font.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <map>

#include "gfx/FontSystem.h"

namespace gfx {

namespace {

// Atomic, so one thread may change it while another creates fonts. Changing it does not touch
// fonts that already exist: their weight was fixed when preferred() ran.
std::atomic<bool> gBoldText{false};

constexpr const char* kSystemFamily = "System";

// Point sizes per text style: the seven standard categories, then the five
// accessibility ones.
constexpr double kSizes[12][12] = {
    {31, 32, 33, 34, 36, 38, 40, 44, 48, 52, 56, 60},  // largeTitle
    {25, 26, 27, 28, 30, 32, 34, 38, 43, 48, 53, 58},  // title1
    {19, 20, 21, 22, 24, 26, 28, 34, 39, 44, 50, 56},  // title2
    {17, 18, 19, 20, 22, 24, 26, 31, 37, 43, 49, 55},  // title3
    {14, 15, 16, 17, 19, 21, 23, 28, 33, 40, 47, 53},  // headline
    {14, 15, 16, 17, 19, 21, 23, 28, 33, 40, 47, 53},  // body
    {13, 14, 15, 16, 18, 20, 22, 26, 32, 38, 44, 51},  // callout
    {12, 13, 14, 15, 17, 19, 21, 25, 30, 36, 42, 49},  // subheadline
    {12, 12, 12, 13, 15, 17, 19, 23, 27, 33, 38, 44},  // footnote
    {11, 11, 11, 12, 14, 16, 18, 22, 26, 32, 37, 43},  // caption1
    {11, 11, 11, 11, 13, 15, 17, 20, 24, 29, 34, 41},  // caption2
    {34, 35, 36, 37, 39, 41, 43, 47, 51, 55, 59, 63},  // title0
};

// Both spellings are accepted when parsing, but contentSizeCategoryName gives back only the long
// one.
struct CategoryName {
    ContentSizeCategory category;
    const char* name;
    const char* shortName;
};

// Rows must stay in the enum's order, because contentSizeCategoryName indexes this table by the
// enum's value. The columns of kSizes follow the same order.
constexpr CategoryName kCategoryNames[] = {
    {ContentSizeCategory::ExtraSmall, "extraSmall", "XS"},
    {ContentSizeCategory::Small, "small", "S"},
    {ContentSizeCategory::Medium, "medium", "M"},
    {ContentSizeCategory::Large, "large", "L"},
    {ContentSizeCategory::ExtraLarge, "extraLarge", "XL"},
    {ContentSizeCategory::ExtraExtraLarge, "extraExtraLarge", "XXL"},
    {ContentSizeCategory::ExtraExtraExtraLarge, "extraExtraExtraLarge", "XXXL"},
    {ContentSizeCategory::AccessibilityMedium, "accessibilityMedium", "AX1"},
    {ContentSizeCategory::AccessibilityLarge, "accessibilityLarge", "AX2"},
    {ContentSizeCategory::AccessibilityExtraLarge, "accessibilityExtraLarge", "AX3"},
    {ContentSizeCategory::AccessibilityExtraExtraLarge, "accessibilityExtraExtraLarge", "AX4"},
    {ContentSizeCategory::AccessibilityExtraExtraExtraLarge, "accessibilityExtraExtraExtraLarge",
     "AX5"},
};

// Lengths are compared first because std::equal reads as many characters from b as a has. The
// casts keep negative char values out of tolower, where they would be undefined.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

// Relies on the enum running from 0 in steps of one weight: value 0 gives 100, value 3 gives 400,
// value 8 gives 900.
int numericWeight(FontWeight w) {
    return (static_cast<int>(w) + 1) * 100;
}

// Rounds to the nearest hundred, halves upwards, then clamps to the nine enum values: 449 becomes
// 400, 450 becomes 500, and 0 or 1000 end at 100 and 900.
FontWeight nearestFontWeight(int weight) {
    int index = std::clamp(static_cast<int>(std::lround(weight / 100.0)) - 1, 0, 8);
    return static_cast<FontWeight>(index);
}

// Depends on the accessibility categories being declared after all the standard ones.
bool isAccessibilityCategory(ContentSizeCategory c) {
    return c >= ContentSizeCategory::AccessibilityMedium;
}

// Long and short names both match in any letter case, so "xxl" and "ExtraExtraLarge" give the same
// category. An empty or unknown name gives nullopt.
std::optional<ContentSizeCategory> contentSizeCategoryFromName(std::string_view name) {
    for (const CategoryName& entry : kCategoryNames) {
        if (equalsIgnoringCase(name, entry.name) || equalsIgnoringCase(name, entry.shortName)) {
            return entry.category;
        }
    }
    return std::nullopt;
}

const char* contentSizeCategoryName(ContentSizeCategory c) {
    return kCategoryNames[static_cast<int>(c)].name;
}

std::string FontFeature::toString() const {
    return tag + "=" + std::to_string(value);
}

// Pairs with no mapping break out of the switch to the final nullopt, which withFeature(type,
// selector) treats as "no change". A value of 0 is a real result: it switches the feature off
// explicitly.
std::optional<FontFeature> FontFeature::fromTypeSelector(int type, int selector) {
    switch (type) {
        case 1:  // ligatures
            if (selector == 2)
                return FontFeature{"liga", 1};
            if (selector == 3)
                return FontFeature{"liga", 0};
            if (selector == 4)
                return FontFeature{"dlig", 1};
            if (selector == 5)
                return FontFeature{"dlig", 0};
            break;
        case 6:  // number spacing
            if (selector == 0)
                return FontFeature{"tnum", 1};
            if (selector == 1)
                return FontFeature{"pnum", 1};
            break;
        case 10:  // vertical position
            // Normal position is expressed as superscript off. Since withFeature drops the other
            // tags of this group, it also removes an earlier subs, ordn or sinf.
            if (selector == 0)
                return FontFeature{"sups", 0};
            if (selector == 1)
                return FontFeature{"sups", 1};
            if (selector == 2)
                return FontFeature{"subs", 1};
            if (selector == 3)
                return FontFeature{"ordn", 1};
            if (selector == 4)
                return FontFeature{"sinf", 1};
            break;
        case 11:  // fractions
            if (selector == 0)
                return FontFeature{"frac", 0};
            if (selector == 1)
                return FontFeature{"afrc", 1};
            if (selector == 2)
                return FontFeature{"frac", 1};
            break;
        case 14:  // typographic extras
            if (selector == 4)
                return FontFeature{"zero", 1};
            if (selector == 5)
                return FontFeature{"zero", 0};
            break;
        case 17:  // character alternatives: selector n is the shipped font's set ssNN,
                  // so 3 (the weather app's punctuation) gives Inter's round
                  // quotes and commas (ss03)
            if (selector >= 1 && selector <= 20)
                return FontFeature{selector < 10 ? "ss0" + std::to_string(selector)
                                                 : "ss" + std::to_string(selector),
                                   1};
            if (selector == 0)
                return FontFeature{"ss01", 0};
            break;
        case 21:  // number case
            if (selector == 0)
                return FontFeature{"onum", 1};
            if (selector == 1)
                return FontFeature{"lnum", 1};
            break;
        case 33:  // case-sensitive layout
            if (selector == 0)
                return FontFeature{"case", 1};
            if (selector == 1)
                return FontFeature{"case", 0};
            break;
        case 35:  // stylistic alternatives: 2n on, 2n+1 off for set n
            if (selector >= 2 && selector <= 41) {
                // Integer division pairs the selectors: 6 and 7 both give set 3, with 6 turning
                // ss03 on and 7 turning it off. The range 2 to 41 therefore covers sets 1 to 20.
                int set = selector / 2;
                char tag[8];
                std::snprintf(tag, sizeof tag, "ss%02d", set);
                return FontFeature{tag, selector % 2 == 0 ? 1 : 0};
            }
            break;
        case 36:  // contextual alternates
            if (selector == 0)
                return FontFeature{"calt", 1};
            if (selector == 1)
                return FontFeature{"calt", 0};
            break;
        case 37:  // lower case
            if (selector == 1)
                return FontFeature{"smcp", 1};
            if (selector == 0)
                return FontFeature{"smcp", 0};
            break;
        case 38:  // upper case
            if (selector == 1)
                return FontFeature{"c2sc", 1};
            if (selector == 0)
                return FontFeature{"c2sc", 0};
            break;
        default:
            break;
    }
    return std::nullopt;
}

Font::Font() : family_(kSystemFamily) {
    initializeFonts();
}

// A size that is zero, negative or NaN fails the test and becomes 17. The weight is stored as
// given; only withNumericWeight clamps it.
Font::Font(std::string family, double size, int weight, bool italic, FontDesign design)
    : family_(std::move(family)),
      pointSize_(size > 0 ? size : 17),
      weight_(weight),
      italic_(italic),
      design_(design) {
    initializeFonts();
}

Font Font::systemFont(double size, FontWeight weight) {
    return Font(kSystemFamily, size, numericWeight(weight), false, FontDesign::Default);
}

Font Font::systemUIFont(int type, double size) {
    if (type == kUIFontTypeThin)
        return systemFont(size, FontWeight::Thin);
    return systemFont(size);
}

Font Font::boldSystemFont(double size) {
    return systemFont(size, FontWeight::Bold);
}

Font Font::italicSystemFont(double size) {
    return Font(kSystemFamily, size, 400, true, FontDesign::Default);
}

Font Font::roundedSystemFont(double size, FontWeight weight) {
    return systemFont(size, weight).withDesign(FontDesign::Rounded);
}

Font Font::monospacedDigitSystemFont(double size, FontWeight weight) {
    return systemFont(size, weight).withFeature(FontFeature{"tnum", 1});
}

Font Font::monospacedSystemFont(double size, FontWeight weight) {
    return systemFont(size, weight).withDesign(FontDesign::Monospaced);
}

// An unknown family yields the system font marked as a fallback, and the requested name is not
// kept. The mark lets operator== tell it from a system font that was asked for.
Font Font::named(const std::string& family, double size) {
    if (FontSystem::shared().hasFamily(family)) {
        return Font(family, size, 400, false, FontDesign::Default);
    }
    Font f = systemFont(size);
    f.fallback_ = true;
    return f;
}

double Font::preferredSize(TextStyle style, ContentSizeCategory category) {
    return kSizes[static_cast<int>(style)][static_cast<int>(category)];
}

// Scales by the ratio of the style's size to its size at Large, so a value is unchanged at Large.
// With Body at the largest category, 34 becomes 34 * 53 / 17 = 106.
double Font::scaledValue(TextStyle style, double value, ContentSizeCategory category) {
    return value * preferredSize(style, category) /
           preferredSize(style, ContentSizeCategory::Large);
}

Font Font::preferred(TextStyle style, ContentSizeCategory category) {
    int weight = style == TextStyle::Headline ? 600 : 400;
    // Bold text adds 200, taking body styles from 400 to 600 and the headline from 600 to 800.
    if (isBoldTextEnabled())
        weight = std::min(900, weight + 200);
    Font font(kSystemFamily, preferredSize(style, category), weight, false, FontDesign::Default);
    // Remembering the style is what lets forContentSizeCategory resize this font later.
    font.textStyle_ = style;
    return font;
}

// Only fonts still tied to a text style follow the category; others come back unchanged. A
// footnote font goes from 13 at Large to 23 at AccessibilityMedium, keeping its weight, features
// and design.
Font Font::forContentSizeCategory(ContentSizeCategory category) const {
    if (!textStyle_)
        return *this;
    Font f = *this;
    f.pointSize_ = preferredSize(*textStyle_, category);
    return f;
}

void Font::setBoldTextEnabled(bool enabled) {
    gBoldText.store(enabled);
}
bool Font::isBoldTextEnabled() {
    return gBoldText.load();
}

// A really different size cuts the tie to the text style, so a later category change cannot
// overwrite it. A size of zero or less, or the current size, leaves the tie in place.
Font Font::withSize(double size) const {
    Font f = *this;
    if (size > 0 && size != pointSize_) {
        f.pointSize_ = size;
        f.textStyle_.reset();
    }
    return f;
}

Font Font::withWeight(FontWeight weight) const {
    return withNumericWeight(numericWeight(weight));
}

Font Font::withNumericWeight(int weight) const {
    Font f = *this;
    f.weight_ = std::clamp(weight, 1, 1000);
    return f;
}

// The grade is an offset on the numeric weight, not a separate axis: 400 with grade 50 becomes
// 450, clamped to 1 to 1000.
Font Font::withGrade(int grade) const {
    return withNumericWeight(weight_ + grade);
}

Font Font::withItalic(bool italic) const {
    Font f = *this;
    f.italic_ = italic;
    return f;
}

Font Font::withDesign(FontDesign design) const {
    Font f = *this;
    f.design_ = design;
    return f;
}

namespace {

// Settings that exclude each other (one choice of the same feature type).
int exclusiveGroup(const std::string& tag) {
    // Number spacing and number case are separate groups, so tnum and lnum can be combined while
    // tnum and pnum cannot. Tags not listed get 0, meaning they exclude nothing but themselves.
    static const std::map<std::string, int> groups = {
        {"tnum", 1}, {"pnum", 1}, {"onum", 2}, {"lnum", 2}, {"frac", 3},
        {"afrc", 3}, {"sups", 4}, {"subs", 4}, {"ordn", 4}, {"sinf", 4},
    };
    auto it = groups.find(tag);
    return it == groups.end() ? 0 : it->second;
}

}  // namespace

Font Font::withFeature(const FontFeature& feature) const {
    Font f = *this;
    int group = exclusiveGroup(feature.tag);
    // Removing the same tag as well as its rivals keeps each tag at most once when features are
    // added here, with the latest value winning. The group 0 check stops unrelated unlisted tags
    // from displacing each other.
    std::erase_if(f.features_, [&](const FontFeature& x) {
        return x.tag == feature.tag || (group != 0 && exclusiveGroup(x.tag) == group);
    });
    f.features_.push_back(feature);
    return f;
}

// Adds to the features already set, in order, so the later of two rivals stays: tnum followed by
// pnum leaves pnum.
Font Font::withFeatures(std::vector<FontFeature> features) const {
    Font f = *this;
    for (const FontFeature& feature : features)
        f = f.withFeature(feature);
    return f;
}

Font Font::withFeature(int type, int selector) const {
    std::optional<FontFeature> feature = FontFeature::fromTypeSelector(type, selector);
    return feature ? withFeature(*feature) : *this;
}

std::string Font::featureString() const {
    std::string out;
    for (const FontFeature& f : features_) {
        if (!out.empty())
            out += ", ";
        out += f.toString();
    }
    return out;
}

// Sizes are written to four decimals, so smaller differences vanish. Features appear in the order
// they were added, so the same set added in another order gives a different key. The text style
// and the fallback mark are left out.
std::string Font::key() const {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "|%.4f|%d|%d|%d|", pointSize_, weight_, italic_ ? 1 : 0,
                  static_cast<int>(design_));
    return family_ + buffer + featureString();
}

std::string Font::resolvedFamilyName() const {
    return FontSystem::shared().entry(*this).resolvedFamily;
}

// The reference leads into FontSystem's entry, not into this font.
const FontMetrics& Font::metrics() const {
    return FontSystem::shared().entry(*this).metrics;
}

// The description belongs to the FontSystem entry, so callers must not free or modify it.
const PangoFontDescription* Font::pangoDescription() const {
    return FontSystem::shared().entry(*this).description;
}

// The fallback mark is compared separately because the key lacks it. The text style is not
// compared, so two fonts may be equal though only one responds to forContentSizeCategory.
bool Font::operator==(const Font& o) const {
    return key() == o.key() && fallback_ == o.fallback_;
}

}  // namespace gfx
