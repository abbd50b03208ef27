/*
 * Lays out attributed text with pango and answers questions about the result: lines, sizes,
 * baselines, caret positions, hit tests and drawing. Construction does the heavy work: build()
 * picks the direction, searches for a scale that fits, makes the pango layout and copies its lines
 * into plain structs, which the size and line queries read without touching pango again. Pango
 * calls run under the FontSystem mutex, taken by the constructor, destructor, caret, hit-test and
 * draw methods; the private helpers expect it to be held. Finished layouts are shared through an
 * LRU cache with a mutex of its own. Pango counts in UTF-8 bytes, while the ranges and indices
 * given to callers are UTF-16.
 */
#include "gfx/TextLayout.h"

#include <cairo.h>
#include <pango/pangocairo.h>
#include <unicode/ubidi.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <list>
#include <mutex>
#include <unordered_map>

#include "base/Utf16.h"
#include "gfx/FontSystem.h"

namespace gfx {

namespace {

// Held as a double so that dividing pango's integer units by it keeps the fraction.
constexpr double kPango = PANGO_SCALE;

// Rounds to the nearest unit rather than truncating: with 1024 units to a point, 12.5 points
// becomes 12800.
int pangoUnits(double points) {
    return static_cast<int>(std::lround(points * kPango));
}

// Maps 0..1 onto pango's 16-bit colour range. The clamp comes first because a component above 1
// would otherwise wrap around in the cast; 0.5 gives 32768.
guint16 channel(double v) {
    return static_cast<guint16>(std::lround(std::clamp(v, 0.0, 1.0) * 65535));
}

// Attachments ride on shape attributes as a heap copy of their shared pointer.
gpointer copyAttachment(gconstpointer data) {
    // Each copy holds its own reference to the attachment, so pango may copy and free attributes
    // in any order and the attachment lives as long as the last of them.
    return new std::shared_ptr<TextAttachment>(
        *static_cast<const std::shared_ptr<TextAttachment>*>(data));
}

void destroyAttachment(gpointer data) {
    delete static_cast<std::shared_ptr<TextAttachment>*>(data);
}

// Draws an attachment's image where pango placed its shape; template images
// take the text colour (the current source).
void renderAttachment(cairo_t* cr, PangoAttrShape* shape, gboolean doPath, gpointer) {
    // With doPath pango is collecting outlines instead of painting, and an image has none to add.
    if (doPath || !shape->data)
        return;
    const auto& attachment = *static_cast<const std::shared_ptr<TextAttachment>*>(shape->data);
    if (!attachment || !attachment->image)
        return;
    const Image& image = *attachment->image;
    double x, y;
    // Pango leaves the current point at the shape's origin on the baseline. It has to be read
    // before cairo_new_path below clears it.
    cairo_get_current_point(cr, &x, &y);
    Rect r{x + shape->logical_rect.x / kPango, y + shape->logical_rect.y / kPango,
           shape->logical_rect.width / kPango, shape->logical_rect.height / kPango};
    // An empty rectangle has nothing to show and would make the scale below divide by zero.
    if (r.width() <= 0 || r.height() <= 0)
        return;
    cairo_save(cr);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(image.bitmap().surface());
    cairo_matrix_t m;
    // A pattern matrix maps user space to image pixels, the reverse of a drawing transform. The
    // translation applies first, then the scale: for a 64-pixel image in a 16-point box the factor
    // is 4, so a point 8 to the right of the box's left edge samples pixel 32.
    cairo_matrix_init_scale(&m, image.pixelWidth() / r.width(), image.pixelHeight() / r.height());
    cairo_matrix_translate(&m, -r.minX(), -r.minY());
    cairo_pattern_set_matrix(pattern, &m);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
    cairo_new_path(cr);
    cairo_rectangle(cr, r.minX(), r.minY(), r.width(), r.height());
    cairo_clip(cr);
    if (image.isTemplate()) {
        // An image's own tint replaces the text colour as the source; the cairo_restore below
        // brings the text colour back for the glyphs that follow.
        if (image.tintColor()) {
            Color c = *image.tintColor();
            cairo_set_source_rgba(cr, c.redComponent(), c.greenComponent(), c.blueComponent(),
                                  c.alpha());
        }
        cairo_mask(cr, pattern);
    } else {
        cairo_set_source(cr, pattern);
        cairo_paint(cr);
    }
    cairo_pattern_destroy(pattern);
    cairo_restore(cr);
}

// Registers the renderer once per process, on the left-to-right and the right-to-left context
// alike, since makeLayout picks one of them by direction.
void installShapeRenderer() {
    static std::once_flag once;
    std::call_once(once, [] {
        FontSystem& fs = FontSystem::shared();
        for (bool rtl : {false, true}) {
            pango_cairo_context_set_shape_renderer(fs.context(rtl), renderAttachment, nullptr,
                                                   nullptr);
        }
    });
}

bool isTruncating(LineBreakMode m) {
    return m == LineBreakMode::TruncateHead || m == LineBreakMode::TruncateMiddle ||
           m == LineBreakMode::TruncateTail;
}

// Looks for the characters at which pango starts a new paragraph; the three-byte sequence is
// U+2029, the paragraph separator, in UTF-8. makeLayout needs this because pango applies a line
// limit to each paragraph separately.
bool hasParagraphBreak(const std::string& s) {
    return s.find('\n') != std::string::npos || s.find('\r') != std::string::npos ||
           s.find("\xE2\x80\xA9") != std::string::npos;
}

// Turns the options into the second half of a cache key. Numbers are written with four decimals,
// so options that differ by less than that share a layout. An option that changes the layout has
// to appear here, or cached() would return a layout made for another value.
std::string optionsKey(const TextLayoutOptions& o) {
    const ParagraphStyle& p = o.paragraph;
    char buffer[256];
    std::snprintf(buffer, sizeof buffer,
                  "%.4f|%.4f|%d|%d|%d|%d|%.4f|%.4f|%.4f|%.4f|%.4f|%.4f|%.4f|%.4f|%.4f|%d", o.width,
                  o.height, o.numberOfLines, static_cast<int>(p.alignment),
                  static_cast<int>(p.lineBreakMode), static_cast<int>(p.baseWritingDirection),
                  p.lineSpacing, p.lineHeightMultiple, p.minimumLineHeight, p.maximumLineHeight,
                  p.paragraphSpacing, p.firstLineHeadIndent, p.headIndent, p.hyphenationFactor,
                  o.minimumScaleFactor, o.rightToLeft ? 1 : 0);
    return buffer;
}

// The first font set on a span stands in for spans without one and supplies the metrics that
// describe empty text.
Font defaultFont(const AttributedText& text) {
    for (const AttributedText::Span& s : text.spans()) {
        if (s.attributes.font)
            return *s.attributes.font;
    }
    return Font();
}

// The LRU of shared layouts.
struct LayoutCache {
    // Guards all the members below. Trimming or clearing under it can destroy layouts, whose
    // destructor takes the FontSystem mutex, so the order is this mutex first and the font mutex
    // second; code holding the font mutex must not enter the cache.
    std::mutex mutex;
    size_t capacity = 256;
    // Most recently used first. Each entry repeats its key so that trim() can find the index entry
    // of the one it drops.
    std::list<std::pair<std::string, std::shared_ptr<const TextLayout>>> entries;
    // List iterators stay valid while other entries are added, moved or removed, so they can be
    // stored here.
    std::unordered_map<std::string, decltype(entries)::iterator> index;

    void trim() {
        while (entries.size() > capacity) {
            // The index entry goes first, because its key is read from the list node that pop_back
            // destroys.
            index.erase(entries.back().first);
            entries.pop_back();
        }
    }
};

// Allocated on first use and never freed, so no cached layout is torn down during static
// destruction, when the font system it locks might already be gone.
LayoutCache& layoutCache() {
    static LayoutCache* cache = new LayoutCache();
    return *cache;
}

}  // namespace

TextLayout::TextLayout(AttributedText text, TextLayoutOptions options)
    : text_(std::move(text)), options_(std::move(options)) {
    std::lock_guard lock(FontSystem::shared().mutex());
    installShapeRenderer();
    build();
}

// Dropping the last reference to a layout also touches the shared pango context, hence the lock.
// The dark layout exists only if one was drawn.
TextLayout::~TextLayout() {
    std::lock_guard lock(FontSystem::shared().mutex());
    if (layout_)
        g_object_unref(layout_);
    if (darkLayout_)
        g_object_unref(darkLayout_);
}

// Builds a new pango layout at the given font scale; the caller owns the reference. With `probe`
// the height limit and the ellipsis are left out and the width is kept even for single-line
// clipping, so that every wrapped line can be counted. `cutShort` is set to true only when the
// text itself was shortened, and is otherwise left alone, so the caller initialises it.
PangoLayout* TextLayout::makeLayout(double scale, bool probe, bool dark, bool* cutShort) const {
    bool ignored = false;
    if (!cutShort)
        cutShort = &ignored;
    const ParagraphStyle& para = options_.paragraph;
    PangoLayout* layout = pango_layout_new(FontSystem::shared().context(rtl_));
    // The direction was settled in build() and comes with the context; pango must not guess it
    // again for each paragraph.
    pango_layout_set_auto_dir(layout, FALSE);
    const std::string& s = text_.string();
    pango_layout_set_text(layout, s.data(), static_cast<int>(s.size()));
    Font base = defaultFont(text_);
    pango_layout_set_font_description(layout, base.scaled(scale).pangoDescription());

    PangoAttrList* attrs = pango_attr_list_new();
    // Sets the byte range, end exclusive, and hands the attribute to the list, which owns it from
    // then on.
    auto add = [&](PangoAttribute* a, size_t start, size_t end) {
        a->start_index = static_cast<guint>(start);
        a->end_index = static_cast<guint>(end);
        pango_attr_list_insert(attrs, a);
    };
    for (const AttributedText::Span& span : text_.spans()) {
        if (span.end <= span.start)
            continue;
        const TextAttributes& a = span.attributes;
        size_t b = span.start, e = span.end;
        Font f = a.font.value_or(base).scaled(scale);
        add(pango_attr_font_desc_new(f.pangoDescription()), b, e);
        if (!f.features().empty())
            add(pango_attr_font_features_new(f.featureString().c_str()), b, e);
        // Dynamic colours are resolved while the attributes are built, so a layout is tied to one
        // appearance. This is why a second one is kept for dark drawing.
        if (a.color) {
            Color c = a.color->resolved(dark);
            add(pango_attr_foreground_new(channel(c.redComponent()), channel(c.greenComponent()),
                                          channel(c.blueComponent())),
                b, e);
            // Alpha 0 reads as "unset" to pango: keep the faintest visible value.
            add(pango_attr_foreground_alpha_new(std::max<guint16>(1, channel(c.alpha()))), b, e);
        }
        if (a.backgroundColor) {
            Color c = a.backgroundColor->resolved(dark);
            add(pango_attr_background_new(channel(c.redComponent()), channel(c.greenComponent()),
                                          channel(c.blueComponent())),
                b, e);
            add(pango_attr_background_alpha_new(std::max<guint16>(1, channel(c.alpha()))), b, e);
        }
        if (a.kern)
            add(pango_attr_letter_spacing_new(pangoUnits(*a.kern * scale)), b, e);
        if (a.baselineOffset != 0)
            add(pango_attr_rise_new(pangoUnits(a.baselineOffset * scale)), b, e);
        if (a.superscript != 0) {
            bool up = a.superscript > 0;
            add(pango_attr_baseline_shift_new(up ? PANGO_BASELINE_SHIFT_SUPERSCRIPT
                                                 : PANGO_BASELINE_SHIFT_SUBSCRIPT),
                b, e);
            add(pango_attr_font_scale_new(up ? PANGO_FONT_SCALE_SUPERSCRIPT
                                             : PANGO_FONT_SCALE_SUBSCRIPT),
                b, e);
        }
        if (a.underline != UnderlineStyle::None) {
            add(pango_attr_underline_new(a.underline == UnderlineStyle::Double
                                             ? PANGO_UNDERLINE_DOUBLE
                                             : PANGO_UNDERLINE_SINGLE),
                b, e);
            if (a.underlineColor) {
                Color c = a.underlineColor->resolved(dark);
                add(pango_attr_underline_color_new(channel(c.redComponent()),
                                                   channel(c.greenComponent()),
                                                   channel(c.blueComponent())),
                    b, e);
            }
        }
        if (a.strikethrough)
            add(pango_attr_strikethrough_new(TRUE), b, e);
        if (a.attachment) {
            // Pango measures y downwards from the baseline, while the attachment's y counts
            // upwards, so the top is the negated sum. A height of 16 with y = -4 gives a top of
            // -12: 12 points above the baseline and 4 below.
            Size size = a.attachment->layoutSize();
            double y = a.attachment->bounds.y();
            PangoRectangle logical{0, pangoUnits(-(y + size.height)), pangoUnits(size.width),
                                   pangoUnits(size.height)};
            // The attribute owns this copy and frees it with destroyAttachment.
            auto* data = new std::shared_ptr<TextAttachment>(a.attachment);
            add(pango_attr_shape_new_with_data(&logical, &logical, data, copyAttachment,
                                               destroyAttachment),
                b, e);
        }
    }
    // Words break with a hyphen only when asked to.
    add(pango_attr_insert_hyphens_new(para.hyphenationFactor > 0), 0, s.size());
    // The height follows the base font, and the maximum is applied last, so it wins over a larger
    // minimum: a natural height of 20 with minimum 24 and maximum 22 gives 22. The attribute is
    // added only when the clamp changes something.
    if (para.minimumLineHeight > 0 || para.maximumLineHeight > 0) {
        double natural = base.scaled(scale).lineHeight();
        double clamped = std::max(natural, para.minimumLineHeight);
        if (para.maximumLineHeight > 0)
            clamped = std::min(clamped, para.maximumLineHeight);
        if (clamped != natural)
            add(pango_attr_line_height_new_absolute(pangoUnits(clamped)), 0, s.size());
    }
    pango_layout_set_attributes(layout, attrs);
    pango_attr_list_unref(attrs);

    LineBreakMode mode = para.lineBreakMode;
    // The smaller of the two indents is not known to pango; it is taken off the width here and
    // added back to the x positions in build(), caretRect() and draw().
    double width = options_.width - indentOffset_;
    // Single-line clipped text gets no width, so it runs on in one line instead of wrapping, and
    // build() compares its width with the limit afterwards.
    bool singleLineClip = options_.numberOfLines == 1 && mode == LineBreakMode::Clip && !probe;
    // Pango reads a negative width as no limit, so an indent wider than the text area is held at
    // 0.
    if (options_.width > 0 && !singleLineClip)
        pango_layout_set_width(layout, pangoUnits(std::max(width, 0.0)));
    pango_layout_set_wrap(layout,
                          mode == LineBreakMode::CharWrap ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
    if (para.lineSpacing != 0)
        pango_layout_set_spacing(layout, pangoUnits(para.lineSpacing));
    if (para.lineHeightMultiple > 0)
        pango_layout_set_line_spacing(layout, static_cast<float>(para.lineHeightMultiple));
    // Pango indents the first line for a positive value and all the others for a negative one.
    // With a first-line indent of 10 and a head indent of 30, the offset is 10 and this is -20:
    // the first line starts at 10, the rest at 30.
    double indent = para.firstLineHeadIndent - para.headIndent;
    if (indent != 0)
        pango_layout_set_indent(layout, pangoUnits(indent));

    // Pango's justification leaves a paragraph's last line unstretched, so justified text also
    // needs the side on which that line rests, which follows the direction.
    TextAlignment align = resolvedAlignment();
    pango_layout_set_alignment(layout, align == TextAlignment::Center  ? PANGO_ALIGN_CENTER
                                       : align == TextAlignment::Right ? PANGO_ALIGN_RIGHT
                                       : align == TextAlignment::Justified
                                           ? (rtl_ ? PANGO_ALIGN_RIGHT : PANGO_ALIGN_LEFT)
                                           : PANGO_ALIGN_LEFT);
    pango_layout_set_justify(layout, align == TextAlignment::Justified);

    if (!probe && isTruncating(mode) && options_.width > 0) {
        int limit = options_.numberOfLines;
        bool bounded = false;
        if (limit > 0 && hasParagraphBreak(s)) {
            // Pango counts negative heights per paragraph: cut after the first
            // `limit` lines ourselves, ending the last one with an ellipsis
            // when text follows it (pango adds none at a paragraph end).
            PangoLayout* probeLayout = makeLayout(scale, true, dark);
            if (pango_layout_get_line_count(probeLayout) > limit) {
                PangoLayoutLine* last = pango_layout_get_line_readonly(probeLayout, limit - 1);
                // Byte offset just past the last allowed line. With a limit of 2 and five lines in
                // the probe, this is the end of the second line.
                size_t end = static_cast<size_t>(last->start_index + last->length);
                PangoLayoutIter* it = pango_layout_get_iter(probeLayout);
                int bottom = 0;
                for (int i = 0; i < limit; ++i) {
                    PangoRectangle logical;
                    pango_layout_iter_get_line_extents(it, nullptr, &logical);
                    // Overwritten on each pass, so it ends up as the lower edge of the last
                    // allowed line.
                    bottom = logical.y + logical.height;
                    if (!pango_layout_iter_next_line(it))
                        break;
                }
                pango_layout_iter_free(it);
                std::string cut = s.substr(0, end);
                if (mode == LineBreakMode::TruncateTail)
                    cut += "\xE2\x80\xA6";
                pango_layout_set_text(layout, cut.data(), static_cast<int>(cut.size()));
                // The added ellipsis can push the last line over the width. Limiting the height to
                // the allowed lines makes pango shorten that line rather than wrap it onto
                // another.
                int height = bottom;
                if (options_.height > 0)
                    height = std::min(height, pangoUnits(options_.height));
                pango_layout_set_height(layout, height);
                bounded = true;
                *cutShort = true;
            }
            g_object_unref(probeLayout);
        } else if (limit > 0) {
            // Without paragraph breaks pango's own counting is enough: a negative height is a
            // number of lines, so -3 allows three.
            pango_layout_set_height(layout, -limit);
            bounded = true;
        }
        // Reached with no line limit, or when text with paragraph breaks already keeps within it;
        // then only the height can cut the text.
        if (!bounded && options_.height > 0) {
            pango_layout_set_height(layout, pangoUnits(options_.height));
            bounded = true;
        }
        // Ellipsizing without a height would shrink each paragraph to a single line, because that
        // is pango's default. Unbounded text therefore stays unellipsized.
        if (bounded) {
            pango_layout_set_ellipsize(
                layout, mode == LineBreakMode::TruncateHead     ? PANGO_ELLIPSIZE_START
                        : mode == LineBreakMode::TruncateMiddle ? PANGO_ELLIPSIZE_MIDDLE
                                                                : PANGO_ELLIPSIZE_END);
        }
    }
    return layout;
}

// Lays the text out as a probe at this scale and checks line count, height and width against those
// limits that are set. The extra unit in the comparisons absorbs rounding to whole pango units.
bool TextLayout::fits(double scale) const {
    PangoLayout* probe = makeLayout(scale, true, false);
    bool ok = true;
    int lines = pango_layout_get_line_count(probe);
    if (options_.numberOfLines > 0 && lines > options_.numberOfLines)
        ok = false;
    PangoRectangle logical;
    pango_layout_get_extents(probe, nullptr, &logical);
    if (options_.height > 0 && logical.height > pangoUnits(options_.height) + 1)
        ok = false;
    // An unbreakable run wider than the line.
    if (options_.width > 0 && logical.width > pangoUnits(options_.width - indentOffset_) + 1)
        ok = false;
    g_object_unref(probe);
    return ok;
}

// Fills the members the queries read. The order matters: makeLayout and fits depend on rtl_ and
// indentOffset_, and the scale must be final before layout_ is made.
void TextLayout::build() {
    const std::string& s = text_.string();
    switch (options_.paragraph.baseWritingDirection) {
        case WritingDirection::LeftToRight:
            rtl_ = false;
            break;
        case WritingDirection::RightToLeft:
            rtl_ = true;
            break;
        case WritingDirection::Natural: {
            // The first strong character decides.
            std::u16string units = base::toUtf16(s);
            UBiDiDirection d =
                ubidi_getBaseDirection(units.data(), static_cast<int32_t>(units.size()));
            // Text with no strong character, such as digits alone, takes the direction from the
            // options.
            rtl_ = d == UBIDI_RTL ? true : d == UBIDI_LTR ? false : options_.rightToLeft;
            break;
        }
    }
    indentOffset_ = std::min(options_.paragraph.firstLineHeadIndent, options_.paragraph.headIndent);
    for (const AttributedText::Span& span : text_.spans()) {
        const TextAttributes& a = span.attributes;
        if ((a.color && a.color->isDynamic()) ||
            (a.backgroundColor && a.backgroundColor->isDynamic()) ||
            (a.underlineColor && a.underlineColor->isDynamic())) {
            // While this stays false, one layout serves both light and dark drawing.
            hasDynamicColors_ = true;
        }
    }

    scale_ = 1;
    double minimum = options_.minimumScaleFactor;
    // Shrinking is tried only when the text overflows at full size and there is a width to fit.
    if (minimum > 0 && minimum < 1 && options_.width > 0 && !s.empty() && !fits(1)) {
        if (!fits(minimum)) {
            // Even the smallest allowed scale overflows, so it is used as it is and the line and
            // height limits cut the rest.
            scale_ = minimum;
        } else {
            // Bisection in which `lo` always fits and `hi` never has. Twelve halvings narrow a
            // range of 0.5 to about 0.0001, and taking `lo` guarantees a scale that was tested.
            double lo = minimum, hi = 1;
            for (int i = 0; i < 12; ++i) {
                double mid = (lo + hi) / 2;
                if (fits(mid)) {
                    lo = mid;
                } else {
                    hi = mid;
                }
            }
            scale_ = lo;
        }
    }
    bool cutShort = false;
    layout_ = makeLayout(scale_, false, false, &cutShort);
    // Taken before the early return, because empty text still reports a baseline and line height
    // from these metrics.
    firstMetrics_ = defaultFont(text_).scaled(scale_).metrics();
    if (s.empty()) {
        totalLines_ = 0;
        return;
    }

    std::vector<Line> all;
    PangoLayoutIter* it = pango_layout_get_iter(layout_);
    // A pango layout has at least one line, so the body can run before the first advance.
    do {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(it, nullptr, &logical);
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(it);
        Line l;
        l.rect = {logical.x / kPango + indentOffset_, logical.y / kPango, logical.width / kPango,
                  logical.height / kPango};
        l.baseline = pango_layout_iter_get_baseline(it) / kPango;
        // (A line may end in an ellipsis that the text does not have.)
        l.startByte = std::min(static_cast<size_t>(line->start_index), s.size());
        l.lengthBytes = std::min(static_cast<size_t>(line->length), s.size() - l.startByte);
        all.push_back(l);
    } while (pango_layout_iter_next_line(it));
    pango_layout_iter_free(it);
    totalLines_ = static_cast<int>(all.size());

    size_t keep = all.size();
    if (options_.numberOfLines > 0)
        keep = std::min(keep, static_cast<size_t>(options_.numberOfLines));
    if (options_.height > 0) {
        // Keeps the leading lines that end within the height, but at least one, however tall.
        // Lines ending at 20, 40 and 60 in a height of 50 leave two.
        size_t fitting = 0;
        while (fitting < keep && all[fitting].rect.maxY() <= options_.height + 1e-6)
            ++fitting;
        keep = std::max<size_t>(1, fitting);
    }
    lines_.assign(all.begin(), all.begin() + static_cast<long>(keep));
    // Three ways to lose text: cut in makeLayout, ellipsized by pango, or lines dropped just
    // above.
    truncated_ = cutShort || pango_layout_is_ellipsized(layout_) || keep < all.size();
    // A clipped single line was laid out without a width, so its overflow shows only in its
    // measured width.
    if (options_.width > 0 && options_.numberOfLines == 1 &&
        options_.paragraph.lineBreakMode == LineBreakMode::Clip && !lines_.empty() &&
        lines_[0].rect.width() > options_.width + 1e-6) {
        truncated_ = true;
    }
}

// Returns a borrowed layout, with the font mutex held by the caller. The dark one is made at the
// first dark draw and kept; it differs from layout_ only in colours, so the stored lines hold for
// both.
PangoLayout* TextLayout::layoutFor(bool dark) const {
    if (!dark || !hasDynamicColors_)
        return layout_;
    if (!darkLayout_)
        darkLayout_ = makeLayout(scale_, false, true);
    return darkLayout_;
}

// Returns a shared layout for this text and these options, building it on a miss. The cache mutex
// is released while building, so a slow layout does not hold up other lookups and the font mutex
// is not waited for under it.
std::shared_ptr<const TextLayout> TextLayout::cached(const AttributedText& text,
                                                     const TextLayoutOptions& options) {
    LayoutCache& cache = layoutCache();
    // The separator keeps the end of the text's key from running into the start of the options.
    std::string key = text.key() + "\x1e" + optionsKey(options);
    {
        std::lock_guard lock(cache.mutex);
        auto it = cache.index.find(key);
        if (it != cache.index.end()) {
            // Moves the entry to the front without copying it or invalidating the iterator in the
            // index.
            cache.entries.splice(cache.entries.begin(), cache.entries, it->second);
            return it->second->second;
        }
    }
    auto layout = std::make_shared<const TextLayout>(text, options);
    std::lock_guard lock(cache.mutex);
    // Another thread may have added the same key meanwhile. Its layout is returned, so that
    // callers share one, and the one built here is dropped.
    auto it = cache.index.find(key);
    if (it != cache.index.end())
        return it->second->second;
    cache.entries.emplace_front(key, layout);
    cache.index[key] = cache.entries.begin();
    cache.trim();
    return layout;
}

void TextLayout::setCacheCapacity(size_t capacity) {
    LayoutCache& cache = layoutCache();
    std::lock_guard lock(cache.mutex);
    // At least one entry is kept, so trim() in cached() cannot evict the layout just put at the
    // front.
    cache.capacity = std::max<size_t>(1, capacity);
    cache.trim();
}

size_t TextLayout::cacheCount() {
    LayoutCache& cache = layoutCache();
    std::lock_guard lock(cache.mutex);
    return cache.entries.size();
}

// Layouts still held by callers live on; only the cache's references go.
void TextLayout::clearCache() {
    LayoutCache& cache = layoutCache();
    std::lock_guard lock(cache.mutex);
    cache.entries.clear();
    cache.index.clear();
}

Size TextLayout::sizeThatFits(const AttributedText& text,
                              Size proposed,
                              const TextLayoutOptions& options) {
    TextLayoutOptions o = options;
    o.width = proposed.width;
    o.height = proposed.height;
    Size s = cached(text, o)->size();
    // Rounds up to whole points, so the text still fits in the returned size. The small
    // subtraction stops floating-point noise from adding a point: 100.0000000001 stays 100.
    return {std::ceil(s.width - 1e-9), std::ceil(s.height - 1e-9)};
}

// Lays out the text from byte `start` in one container and reports through `endByte` where the
// next container should go on. A probe without height or line limit finds the lines that fit, and
// a second layout is then made for the fragment alone.
TextLayout::ContainerFragment TextLayout::flowInto(const AttributedText& text,
                                                   size_t start,
                                                   Size container,
                                                   const TextLayoutOptions& options,
                                                   bool last,
                                                   size_t* endByte) {
    const size_t total = text.string().size();
    TextLayoutOptions o = options;
    o.width = container.width;
    o.height = 0;
    o.numberOfLines = 0;
    // Containers take as much text as fits at full size; nothing is scaled down to fit.
    o.minimumScaleFactor = 0;
    // Text flows on rather than being cut, except in the last container.
    if (!last && isTruncating(o.paragraph.lineBreakMode))
        o.paragraph.lineBreakMode = LineBreakMode::WordWrap;
    AttributedText rest = text.substringBytes(start, total);
    size_t end = total;
    if (start < total) {
        auto probe = std::make_shared<const TextLayout>(rest, o);
        size_t fitting = 0;
        const std::vector<Line>& lines = probe->lines_;
        while (fitting < lines.size() && lines[fitting].rect.maxY() <= container.height + 1e-6)
            ++fitting;
        // The first line that does not fit opens the next container. Its offset is relative to
        // `rest`, so `start` is added: from byte 100, a line starting at byte 35 gives 135. If not
        // even the first line fits, the end equals the start and the fragment is empty.
        if (fitting < lines.size())
            end = start + lines[fitting].startByte;
    }
    // The last container gets its limits back and all the remaining text, so that the overflow is
    // truncated in the usual way.
    if (last) {
        o.height = container.height;
        o.numberOfLines = options.numberOfLines;
    }
    ContainerFragment fragment;
    fragment.range = {text.utf16Offset(start), text.utf16Offset(end) - text.utf16Offset(start)};
    fragment.layout =
        std::make_shared<const TextLayout>(last ? rest : text.substringBytes(start, end), o);
    *endByte = end;
    return fragment;
}

std::vector<TextLayout::ContainerFragment> TextLayout::layoutInContainers(
    const AttributedText& text,
    const std::vector<Size>& containers,
    const TextLayoutOptions& options) {
    std::vector<ContainerFragment> out;
    size_t start = 0;
    // Each container continues at the byte where the previous one ended. Once the text is used up,
    // the rest still get a fragment with an empty range, so the result matches the containers one
    // to one.
    for (size_t c = 0; c < containers.size(); ++c) {
        size_t end = start;
        out.push_back(
            flowInto(text, start, containers[c], options, c + 1 == containers.size(), &end));
        start = end;
    }
    return out;
}

TextLayout::ContainerFragment TextLayout::layoutInNextContainer(const AttributedText& text,
                                                                size_t from,
                                                                Size container,
                                                                const TextLayoutOptions& options) {
    // `from` is a UTF-16 index; past the end it is clamped to the text's length, which gives an
    // empty fragment.
    size_t start = text.byteOffset(std::min<size_t>(from, text.utf16Offset(text.string().size())));
    size_t end = start;
    // Passed as not the last container, so the text is never ellipsized and the caller can go on
    // from the end of the returned range.
    return flowInto(text, start, container, options, false, &end);
}

Size TextLayout::size() const {
    if (lines_.empty())
        return {};
    double width = 0;
    for (const Line& l : lines_)
        width = std::max(width, l.rect.width());
    // Justified lines are stretched to the full width, so a text of several lines claims all of
    // it.
    if (resolvedAlignment() == TextAlignment::Justified && lines_.size() > 1 &&
        options_.width > 0) {
        width = std::max(width, options_.width);
    }
    return {width, lines_.back().rect.maxY()};
}

Rect TextLayout::boundingRect() const {
    // The null rectangle is the starting value for the union; an empty one at the origin would
    // pull the bounds towards it. Callers get a plain empty rectangle when there are no lines.
    Rect r = Rect::null();
    for (const Line& l : lines_)
        r = r.unionWith(l.rect);
    return r.isNull() ? Rect{} : r;
}

int TextLayout::lineCount() const {
    return static_cast<int>(lines_.size());
}

std::vector<Rect> TextLayout::lineRects() const {
    std::vector<Rect> out;
    for (const Line& l : lines_)
        out.push_back(l.rect);
    return out;
}

std::vector<TextRange> TextLayout::lineRanges() const {
    std::vector<TextRange> out;
    for (const Line& l : lines_) {
        // Line offsets are stored in bytes and converted here to the UTF-16 ranges callers use.
        size_t a = text_.utf16Offset(l.startByte),
               b = text_.utf16Offset(l.startByte + l.lengthBytes);
        out.push_back({a, b - a});
    }
    return out;
}

// Text without lines answers with the font's ascender, so an empty field can be aligned like a
// filled one.
double TextLayout::firstBaseline() const {
    return lines_.empty() ? firstMetrics_.ascender : lines_.front().baseline;
}

double TextLayout::lastBaseline() const {
    return lines_.empty() ? firstMetrics_.ascender : lines_.back().baseline;
}

double TextLayout::ascender() const {
    return firstMetrics_.ascender;
}
double TextLayout::descender() const {
    return firstMetrics_.descender;
}
double TextLayout::lineHeight() const {
    return lines_.empty() ? firstMetrics_.lineHeight : lines_.front().rect.height();
}
double TextLayout::capHeight() const {
    return firstMetrics_.capHeight;
}

bool TextLayout::isTruncated() const {
    return truncated_;
}

TextRange TextLayout::visibleRange() const {
    if (lines_.empty())
        return {};
    if (static_cast<int>(lines_.size()) == totalLines_)
        return {0, text_.length()};
    // Lines were dropped, so the visible text ends with the last one kept.
    const Line& last = lines_.back();
    return {0, text_.utf16Offset(last.startByte + last.lengthBytes)};
}

TextAlignment TextLayout::resolvedAlignment() const {
    TextAlignment a = options_.paragraph.alignment;
    if (a == TextAlignment::Natural)
        return rtl_ ? TextAlignment::Right : TextAlignment::Left;
    return a;
}

// The caret before the character at a UTF-16 index, two points wide, in the same coordinates as
// the line rectangles. The light layout will do, because colours do not move glyphs.
Rect TextLayout::caretRect(size_t index) const {
    std::lock_guard lock(FontSystem::shared().mutex());
    PangoRectangle strong;
    pango_layout_get_cursor_pos(layout_, static_cast<int>(text_.byteOffset(index)), &strong,
                                nullptr);
    return {strong.x / kPango + indentOffset_, strong.y / kPango, 2,
            strong.height > 0 ? strong.height / kPango : firstMetrics_.lineHeight};
}

// Maps a point to the nearest caret position, as a UTF-16 index. The indent offset comes off
// first, since pango does not know about it.
size_t TextLayout::characterIndexAt(Point p) const {
    std::lock_guard lock(FontSystem::shared().mutex());
    int index = 0, trailing = 0;
    pango_layout_xy_to_index(layout_, pangoUnits(p.x - indentOffset_), pangoUnits(p.y), &index,
                             &trailing);
    const std::string& s = text_.string();
    size_t byte = std::min(static_cast<size_t>(std::max(index, 0)), s.size());
    // `trailing` is the number of characters to step over when the point is in the far half of a
    // cluster. For a two-byte letter at byte 0, trailing 1 moves to byte 2, which is UTF-16 index
    // 1.
    if (trailing > 0 && byte < s.size()) {
        const char* at = g_utf8_offset_to_pointer(s.data() + byte, trailing);
        byte = std::min(static_cast<size_t>(at - s.data()), s.size());
    }
    return text_.utf16Offset(byte);
}

void TextLayout::draw(Context& context, Point origin) const {
    if (lines_.empty())
        return;
    std::lock_guard lock(FontSystem::shared().mutex());
    PangoLayout* layout = layoutFor(context.isDark());
    // The pango layout still holds the lines build() dropped, so they are clipped away unless an
    // ellipsis already ended the text.
    bool clip =
        static_cast<int>(lines_.size()) < totalLines_ && !pango_layout_is_ellipsized(layout);
    double bottom = lines_.back().rect.maxY();
    // Glyphs may overhang their lines a little (italics, accents, attachments).
    Rect bounds = boundingRect().offsetBy(origin.x, origin.y);
    double overhang = std::max(firstMetrics_.lineHeight, 4.0);
    bounds = Rect{bounds.minX() - overhang, bounds.minY() - overhang, bounds.width() + 2 * overhang,
                  bounds.height() + 2 * overhang};
    context.drawWithCairo(
        [&](cairo_t* cr) {
            if (clip) {
                cairo_new_path(cr);
                // Only the lower edge matters: it starts 1e5 above the origin and is 1e5 + bottom
                // high, so it ends at the last kept line and leaves overhang at the sides and top
                // alone.
                cairo_rectangle(cr, origin.x - 1e5, origin.y - 1e5, 2e5, 1e5 + bottom);
                cairo_clip(cr);
            }
            // The same offset was added to the line rectangles, so the glyphs land where the
            // queries say they are.
            cairo_move_to(cr, origin.x + indentOffset_, origin.y);
            pango_cairo_show_layout(cr, layout);
            // Clears the current point set above, so that it does not leak into later drawing.
            cairo_new_path(cr);
        },
        bounds);
}

// Draws from the rectangle's origin and clips to it; the text is not laid out again for the
// rectangle's size.
void TextLayout::draw(Context& context, const Rect& rect) const {
    context.save();
    context.clipToRect(rect);
    draw(context, rect.origin);
    context.restore();
}

}  // namespace gfx
