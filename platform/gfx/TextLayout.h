#pragma once
// Laid-out text on pango: lines broken for a width, a line limit and
// truncation, with measurements (size, baselines, line rects), shrink-to-fit,
// flowing across successive containers, and drawing into a Context. Immutable
// once made; cached() shares layouts between redraws.

#include <cstddef>
#include <memory>
#include <vector>

#include "gfx/AttributedText.h"
#include "gfx/Context.h"
#include "gfx/Geometry.h"

typedef struct _PangoLayout PangoLayout;

namespace gfx {

// Natural follows the writing direction of the text (right for right-to-left).
enum class TextAlignment { Left, Center, Right, Justified, Natural };
enum class LineBreakMode { WordWrap, CharWrap, Clip, TruncateHead, TruncateTail, TruncateMiddle };
enum class WritingDirection { Natural, LeftToRight, RightToLeft };

struct ParagraphStyle {
    TextAlignment alignment = TextAlignment::Natural;
    LineBreakMode lineBreakMode = LineBreakMode::WordWrap;
    WritingDirection baseWritingDirection = WritingDirection::Natural;
    double lineSpacing = 0;         // extra points between lines
    double lineHeightMultiple = 0;  // 0: the font's line height
    double minimumLineHeight = 0;   // with the maximum: clamps the default font's line height
    double maximumLineHeight = 0;   // 0: none
    double paragraphSpacing = 0;    // not applied yet (pango has no paragraph spacing)
    double firstLineHeadIndent = 0;
    double headIndent = 0;
    double hyphenationFactor = 0;  // > 0 hyphenates words broken at the line end
    bool operator==(const ParagraphStyle&) const = default;
};

struct TextLayoutOptions {
    double width = 0;       // wrap width in points; <= 0 is unlimited
    double height = 0;      // <= 0 is unlimited; else lines that do not fit are left out
    int numberOfLines = 0;  // 0 is unlimited
    ParagraphStyle paragraph;
    // Shrink-to-fit: when in (0, 1), fonts shrink down to this factor until the
    // text fits the width within the line limit.
    double minimumScaleFactor = 0;
    // The direction for text without strong characters (a right-to-left UI).
    bool rightToLeft = false;
    bool operator==(const TextLayoutOptions&) const = default;
};

class TextLayout {
  public:
    // One container's share of flowing text.
    struct ContainerFragment {
        TextRange range;  // UTF-16 units of the whole text
        std::shared_ptr<const TextLayout> layout;
    };

    TextLayout(AttributedText text, TextLayoutOptions options = {});
    ~TextLayout();
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    // A shared layout from a small LRU keyed by text, attributes and options.
    static std::shared_ptr<const TextLayout> cached(const AttributedText& text,
                                                    const TextLayoutOptions& options = {});
    static void setCacheCapacity(size_t capacity);
    static size_t cacheCount();
    static void clearCache();

    // The size the text needs for a proposed size (width/height 0 = unlimited),
    // rounded up to whole points.
    static Size sizeThatFits(const AttributedText& text,
                             Size proposed,
                             const TextLayoutOptions& options = {});

    // Text flowing across containers of the given sizes, one fragment for each
    // container (empty ranges once the text has run out).
    static std::vector<ContainerFragment> layoutInContainers(const AttributedText& text,
                                                             const std::vector<Size>& containers,
                                                             const TextLayoutOptions& options = {});
    // One more container of a flow that goes on past it: the text from UTF-16
    // index `from` that fits `container`, ranged in the whole text. Containers
    // filled one at a time this way break as layoutInContainers breaks all but
    // its last.
    static ContainerFragment layoutInNextContainer(const AttributedText& text,
                                                   size_t from,
                                                   Size container,
                                                   const TextLayoutOptions& options = {});

    const AttributedText& text() const { return text_; }
    const TextLayoutOptions& options() const { return options_; }

    // The lines kept, from the layout origin: width of the widest line (the
    // wrap width when justified), height of the lines.
    Size size() const;
    // Where the kept lines are, relative to the origin (x moves with alignment).
    Rect boundingRect() const;
    int lineCount() const;
    std::vector<Rect> lineRects() const;
    std::vector<TextRange> lineRanges() const;
    // From the top of the layout.
    double firstBaseline() const;
    double lastBaseline() const;
    // The first line's font metrics (the default font's for empty text).
    double ascender() const;
    double descender() const;
    double lineHeight() const;
    double capHeight() const;
    // Whether some text was cut: left out lines, an ellipsis, or clipped width.
    bool isTruncated() const;
    // The text laid out in the kept lines.
    TextRange visibleRange() const;
    // The font scale really used (1 unless shrink-to-fit shrank the text).
    double actualScaleFactor() const { return scale_; }
    bool isRightToLeft() const { return rtl_; }
    // Left, Right, Center or Justified, after Natural has been resolved.
    TextAlignment resolvedAlignment() const;

    // Caret (2 points wide, a line tall) and hit testing, in UTF-16 units.
    Rect caretRect(size_t index) const;
    size_t characterIndexAt(Point p) const;

    // Draws the kept lines with the layout origin at `origin`; runs without a
    // colour draw in the context's fill colour.
    void draw(Context& context, Point origin) const;
    // Draws at the rectangle's origin, clipped to it.
    void draw(Context& context, const Rect& rect) const;

    PangoLayout* pangoLayout() const { return layout_; }

  private:
    struct Line {
        Rect rect;        // logical extents, points, from the layout origin
        double baseline;  // from the top
        size_t startByte;
        size_t lengthBytes;
    };

    void build();
    // One container's share of text from byte `start`; the last container
    // keeps the options' cutting, the others pass what does not fit on.
    static ContainerFragment flowInto(const AttributedText& text,
                                      size_t start,
                                      Size container,
                                      const TextLayoutOptions& options,
                                      bool last,
                                      size_t* endByte);
    PangoLayout* makeLayout(double scale, bool probe, bool dark, bool* cutShort = nullptr) const;
    bool fits(double scale) const;
    PangoLayout* layoutFor(bool dark) const;

    AttributedText text_;
    TextLayoutOptions options_;
    PangoLayout* layout_ = nullptr;
    mutable PangoLayout* darkLayout_ = nullptr;
    bool hasDynamicColors_ = false;
    double scale_ = 1;
    bool rtl_ = false;
    bool truncated_ = false;
    int totalLines_ = 0;
    double indentOffset_ = 0;
    std::vector<Line> lines_;  // the kept lines
    FontMetrics firstMetrics_;
};

}  // namespace gfx
