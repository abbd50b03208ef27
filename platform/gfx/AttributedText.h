#pragma once
// Text with attributes over runs: the input of TextLayout. UTF-8 text; ranges
// that callers see count UTF-16 units, as the platform's text does. A value.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/AttributedString.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "gfx/Geometry.h"
#include "gfx/Image.h"

namespace gfx {

// An image laid out as one character (U+FFFC). `bounds` is in points with its
// origin relative to the baseline, y up (a negative y drops it below the
// baseline); an empty size means the image's size.
struct TextAttachment {
    std::shared_ptr<Image> image;
    Rect bounds;
    Size layoutSize() const;
};

enum class UnderlineStyle { None, Single, Double, Thick };

struct TextAttributes {
    std::optional<Font> font;
    std::optional<Color> color;  // the context's fill colour when absent
    std::optional<Color> backgroundColor;
    std::optional<double> kern;  // extra space after each character, points
    double baselineOffset = 0;   // points, up
    int superscript = 0;         // 1 superscript, -1 subscript (font's own metrics)
    UnderlineStyle underline = UnderlineStyle::None;
    std::optional<Color> underlineColor;
    bool strikethrough = false;
    std::shared_ptr<TextAttachment> attachment;
    std::optional<std::string> link;  // a URL text; drawing ignores it

    // Shorthands: designated initialisers that leave members out warn under -Wextra.
    static TextAttributes of(const Font& font) {
        TextAttributes a;
        a.font = font;
        return a;
    }
    static TextAttributes of(const Font& font, const Color& color) {
        TextAttributes a = of(font);
        a.color = color;
        return a;
    }

    // Fills what this leaves unset from `defaults` (font, colours, kern).
    TextAttributes mergedOver(const TextAttributes& defaults) const;
    std::string key() const;
    bool operator==(const TextAttributes& o) const;
};

// Attribute names in base::AttributedString and the values they carry:
// font gfx::Font; color, backgroundColor, underlineColor gfx::Color; kern and
// baselineOffset numbers (points); superscript an integer (1 up, -1 down);
// underline an integer (0 none, 1 single, 2 thick, 9 double); strikethrough a
// non-zero number; attachment a std::shared_ptr<gfx::TextAttachment> (or a
// TextAttachment, or a std::shared_ptr<gfx::Image>).
inline constexpr const char* kFontAttribute = "font";
inline constexpr const char* kColorAttribute = "color";
inline constexpr const char* kBackgroundColorAttribute = "backgroundColor";
inline constexpr const char* kKernAttribute = "kern";
inline constexpr const char* kBaselineOffsetAttribute = "baselineOffset";
inline constexpr const char* kSuperscriptAttribute = "superscript";
inline constexpr const char* kUnderlineAttribute = "underline";
inline constexpr const char* kUnderlineColorAttribute = "underlineColor";
inline constexpr const char* kStrikethroughAttribute = "strikethrough";
inline constexpr const char* kAttachmentAttribute = "attachment";
// A paragraph attribute: a number read at the text's first character by
// whatever lays the paragraph out (a label), the share of a line a word may
// leave empty before it is hyphenated (0 never, 1 always).
inline constexpr const char* kHyphenationFactorAttribute = "hyphenationFactor";
// A link: the URL text (a string value). Text views let a tap open it.
inline constexpr const char* kLinkAttribute = "link";

// The attributes a base::Attributes map names (others are ignored), and back.
TextAttributes textAttributes(const base::Attributes& attributes);
base::Attributes baseAttributes(const TextAttributes& attributes);

// A range of UTF-16 units.
struct TextRange {
    size_t location = 0;
    size_t length = 0;
    size_t end() const { return location + length; }
    bool operator==(const TextRange&) const = default;
};

// A run of text with one set of attributes.
struct TextRun {
    std::string text;
    TextAttributes attributes;
};

class AttributedText {
  public:
    // One attributed span of the UTF-8 text, by byte offsets.
    struct Span {
        size_t start = 0;
        size_t end = 0;
        TextAttributes attributes;
    };

    AttributedText() = default;
    AttributedText(std::string text, TextAttributes attributes = {});
    explicit AttributedText(const std::vector<TextRun>& runs);
    // From the platform's attributed string (see the attribute names above).
    static AttributedText fromAttributedString(const base::AttributedString& string);
    base::AttributedString toAttributedString() const;

    void append(const std::string& text, const TextAttributes& attributes = {});
    void append(const AttributedText& other);
    void appendAttachment(std::shared_ptr<TextAttachment> attachment,
                          const TextAttributes& attributes = {});
    // Replaces the attributes over a UTF-16 range.
    void setAttributes(TextRange range, const TextAttributes& attributes);
    // Fills unset attributes everywhere from `defaults`.
    AttributedText withDefaults(const TextAttributes& defaults) const;

    const std::string& string() const { return text_; }
    const std::vector<Span>& spans() const { return spans_; }
    std::vector<TextRun> runs() const;
    bool isEmpty() const { return text_.empty(); }
    // Length in UTF-16 units.
    size_t length() const;
    // The attributes at a UTF-16 index (the last span's past the end).
    TextAttributes attributesAt(size_t utf16Index) const;
    AttributedText substring(TextRange range) const;
    AttributedText substringBytes(size_t start, size_t end) const;
    bool hasAttachments() const;
    // Every font scaled by `factor` (attachments keep their size).
    AttributedText scaled(double factor) const;

    // Offsets between UTF-16 units and UTF-8 bytes (clamped to the text).
    size_t byteOffset(size_t utf16Index) const;
    size_t utf16Offset(size_t byteIndex) const;

    std::string key() const;
    bool operator==(const AttributedText& o) const;

  private:
    void normalize();

    std::string text_;
    std::vector<Span> spans_;
};

}  // namespace gfx
