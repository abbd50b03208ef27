/*
 * Keeps UTF-8 text together with spans of attributes, and converts both from and to the platform's
 * attributed string. Text given as a plain string is made valid UTF-8 on the way in, and the spans
 * are then laid over the resulting bytes, in order and without gaps. Callers speak in UTF-16
 * units, which byteOffset turns into byte positions before a span is looked up or cut. Edits end
 * in normalize, which drops empty spans and joins equal neighbours. Empty text may keep one empty
 * span, so that its attributes are not lost.
 */
#include "gfx/AttributedText.h"

#include <algorithm>
#include <cstdio>

namespace gfx {

namespace {

// Bytes of the UTF-8 sequence a lead byte starts.
size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80)
        return 1;
    if ((lead >> 5) == 0x6)
        return 2;
    // The high bits of the lead byte give the length: 0xE2 is 1110 0010, so shifting by 4 leaves
    // 0xE and the sequence has 3 bytes.
    if ((lead >> 4) == 0xe)
        return 3;
    if ((lead >> 3) == 0x1e)
        return 4;
    return 1;  // a stray continuation byte counts alone
}

constexpr const char* kObjectReplacement = "\xEF\xBF\xBC";  // U+FFFC

// Part of TextAttributes::key. An absent colour gives "-", which no hex string can equal, and a
// dynamic colour gives both of its resolutions, so two colours that agree in only one of them get
// different keys. Components are rounded to 8 bits here, so smaller differences do not show.
std::string colorKey(const std::optional<Color>& c) {
    if (!c)
        return "-";
    return c->resolved(false).hexString() +
           (c->isDynamic() ? "/" + c->resolved(true).hexString() : "");
}

// Accepts a number wrapped in a base::Value as well as a bare double or int. Anything else gives
// nullopt, and the caller picks the fallback.
std::optional<double> number(const base::AttributeValue& v) {
    if (const base::Value* value = v.value(); value && value->isNumber())
        return value->asDouble();
    if (const double* d = v.get<double>())
        return *d;
    if (const int* i = v.get<int>())
        return *i;
    return std::nullopt;
}

std::optional<Color> color(const base::Attributes& a, const char* key) {
    auto it = a.find(key);
    if (it == a.end())
        return std::nullopt;
    // A value of another type counts as no colour at all.
    if (const Color* c = it->second.get<Color>())
        return *c;
    return std::nullopt;
}

}  // namespace

// Reads each known name on its own: a missing name or a value of the wrong type leaves that field
// at its default and does not disturb the others.
TextAttributes textAttributes(const base::Attributes& a) {
    TextAttributes out;
    if (auto it = a.find(kFontAttribute); it != a.end()) {
        if (const Font* f = it->second.get<Font>())
            out.font = *f;
    }
    out.color = color(a, kColorAttribute);
    if (auto it = a.find(kLinkAttribute); it != a.end()) {
        if (const base::Value* v = it->second.value(); v && v->isString())
            out.link = v->asString();
    }
    out.backgroundColor = color(a, kBackgroundColorAttribute);
    out.underlineColor = color(a, kUnderlineColorAttribute);
    if (auto it = a.find(kKernAttribute); it != a.end())
        out.kern = number(it->second);
    if (auto it = a.find(kBaselineOffsetAttribute); it != a.end()) {
        out.baselineOffset = number(it->second).value_or(0);
    }
    if (auto it = a.find(kSuperscriptAttribute); it != a.end()) {
        out.superscript = static_cast<int>(number(it->second).value_or(0));
    }
    if (auto it = a.find(kUnderlineAttribute); it != a.end()) {
        // A fractional style is cut to an integer first. A value that is not a number becomes 0,
        // hence no underline, while numbers without a case of their own, such as 1 or 5, give a
        // single line.
        int style = static_cast<int>(number(it->second).value_or(0));
        out.underline = style == 0   ? UnderlineStyle::None
                        : style == 2 ? UnderlineStyle::Thick
                        : style == 9 ? UnderlineStyle::Double
                                     : UnderlineStyle::Single;
    }
    if (auto it = a.find(kStrikethroughAttribute); it != a.end()) {
        out.strikethrough = number(it->second).value_or(0) != 0;
    }
    if (auto it = a.find(kAttachmentAttribute); it != a.end()) {
        const base::AttributeValue& v = it->second;
        if (const auto* p = v.get<std::shared_ptr<TextAttachment>>()) {
            // The pointer is shared, not copied, so the attachment keeps its identity, which
            // operator== compares.
            out.attachment = *p;
        } else if (const auto* t = v.get<TextAttachment>()) {
            // A plain value or a bare image has no shared object yet, so each conversion makes a
            // new one. Two conversions of the same value therefore compare unequal.
            out.attachment = std::make_shared<TextAttachment>(*t);
        } else if (const auto* image = v.get<std::shared_ptr<Image>>()) {
            out.attachment = std::make_shared<TextAttachment>();
            // Only the image is set; with the bounds left empty, layoutSize falls back to the
            // image's own size.
            out.attachment->image = *image;
        }
    }
    return out;
}

// The reverse of textAttributes. Fields at their default are left out, and reading the map back
// restores the same defaults. Numbers go in as base::Value, the first form that number() looks
// for.
base::Attributes baseAttributes(const TextAttributes& a) {
    base::Attributes out;
    if (a.font)
        out.emplace(kFontAttribute, *a.font);
    if (a.color)
        out.emplace(kColorAttribute, *a.color);
    if (a.backgroundColor)
        out.emplace(kBackgroundColorAttribute, *a.backgroundColor);
    if (a.underlineColor)
        out.emplace(kUnderlineColorAttribute, *a.underlineColor);
    if (a.kern)
        out.emplace(kKernAttribute, base::Value(*a.kern));
    if (a.link)
        out.emplace(kLinkAttribute, base::Value(*a.link));
    if (a.baselineOffset != 0)
        out.emplace(kBaselineOffsetAttribute, base::Value(a.baselineOffset));
    if (a.superscript != 0) {
        out.emplace(kSuperscriptAttribute, base::Value(static_cast<int64_t>(a.superscript)));
    }
    if (a.underline != UnderlineStyle::None) {
        // These codes must match the ones textAttributes decodes: 2 thick, 9 double, and 1 for the
        // remaining style, single.
        int64_t style = a.underline == UnderlineStyle::Thick    ? 2
                        : a.underline == UnderlineStyle::Double ? 9
                                                                : 1;
        out.emplace(kUnderlineAttribute, base::Value(style));
    }
    if (a.strikethrough)
        out.emplace(kStrikethroughAttribute, base::Value(int64_t{1}));
    if (a.attachment)
        out.emplace(kAttachmentAttribute, a.attachment);
    return out;
}

AttributedText AttributedText::fromAttributedString(const base::AttributedString& string) {
    AttributedText out;
    // No run would be visited for an empty string, so this returns text with one empty span of
    // default attributes.
    if (string.length() == 0)
        return AttributedText("", {});
    const std::u16string& units = string.utf16();
    // The ranges count UTF-16 units, so each piece is cut from the UTF-16 form and only then
    // converted. append joins neighbouring pieces whose attributes come out equal, as happens when
    // they differ only in names that textAttributes ignores.
    string.enumerateAttributes(
        {0, string.length()}, [&](const base::Attributes& attributes, base::Range range, bool&) {
            out.append(base::toUtf8(std::u16string_view(units).substr(
                           static_cast<size_t>(range.location), static_cast<size_t>(range.length))),
                       textAttributes(attributes));
        });
    return out;
}

base::AttributedString AttributedText::toAttributedString() const {
    base::AttributedString out;
    for (const Span& s : spans_) {
        // The placeholder span of empty text has no characters to carry its attributes, so they
        // are not passed on.
        if (s.end <= s.start)
            continue;
        out.append(base::AttributedString(std::string_view(text_).substr(s.start, s.end - s.start),
                                          baseAttributes(s.attributes)));
    }
    return out;
}

Size TextAttachment::layoutSize() const {
    // Both sides must be positive for the bounds to count: a width of 20 with a height of 0 still
    // gives the image's size. Without an image the result is a default Size.
    if (bounds.size.width > 0 && bounds.size.height > 0)
        return bounds.size;
    return image ? image->size() : Size{};
}

// Values already set here win. Baseline offset, superscript, attachment and link are not taken
// from the defaults.
TextAttributes TextAttributes::mergedOver(const TextAttributes& defaults) const {
    TextAttributes out = *this;
    if (!out.font)
        out.font = defaults.font;
    if (!out.color)
        out.color = defaults.color;
    if (!out.backgroundColor)
        out.backgroundColor = defaults.backgroundColor;
    if (!out.kern)
        out.kern = defaults.kern;
    if (!out.underlineColor)
        out.underlineColor = defaults.underlineColor;
    // None also means unset, so a default underline shows through it; the same goes for a false
    // strikethrough below.
    if (out.underline == UnderlineStyle::None)
        out.underline = defaults.underline;
    if (!out.strikethrough)
        out.strikethrough = defaults.strikethrough;
    return out;
}

// Builds a string that stands for the drawn look: the font's key, the fixed fields in a set order,
// then kern and link only when present, each behind its own tag. An attachment is represented by
// its image's address and its bounds, so the key means something only within this process and
// while that image lives.
std::string TextAttributes::key() const {
    char buffer[160];
    std::snprintf(
        buffer, sizeof buffer, "|%s|%s|%.4f|%d|%d|%s|%d|%p|%.3f,%.3f,%.3f,%.3f",
        colorKey(color).c_str(), colorKey(backgroundColor).c_str(), baselineOffset, superscript,
        static_cast<int>(underline), colorKey(underlineColor).c_str(), strikethrough ? 1 : 0,
        attachment ? static_cast<const void*>(attachment->image.get()) : nullptr,
        attachment ? attachment->bounds.x() : 0.0, attachment ? attachment->bounds.y() : 0.0,
        attachment ? attachment->bounds.width() : 0.0,
        attachment ? attachment->bounds.height() : 0.0);
    std::string out = font ? font->key() : "-";
    out += buffer;
    if (kern)
        out += "|k" + std::to_string(*kern);
    if (link)
        out += "|l" + *link;
    return out;
}

// The key sees only an attachment's image and bounds. The pointer test keeps two separate
// attachments that show the same image from being equal, so normalize does not join them.
bool TextAttributes::operator==(const TextAttributes& o) const {
    return key() == o.key() && attachment == o.attachment;
}

namespace {

// Text from outside may be malformed: invalid sequences and NULs become
// U+FFFD, so that layout, offsets and drawing agree on every byte.
std::string validUtf8(std::string text) {
    // Tells whether a well-formed character starts at byte i. Its length is meaningful only when
    // the answer is true.
    auto valid = [&](size_t i, size_t& length) {
        auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
        unsigned char lead = byte(i);
        if (lead == 0)
            return false;
        if (lead < 0x80) {
            length = 1;
            return true;
        }
        uint32_t cp;
        if ((lead >> 5) == 0x6) {
            length = 2;
            cp = lead & 0x1f;
        } else if ((lead >> 4) == 0xe) {
            length = 3;
            cp = lead & 0x0f;
        } else if ((lead >> 3) == 0x1e) {
            length = 4;
            cp = lead & 0x07;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text is invalid; testing this first keeps the loop
        // below within the string.
        if (i + length > text.size())
            return false;
        for (size_t k = 1; k < length; ++k) {
            if ((byte(i + k) >> 6) != 0x2)
                return false;
            cp = (cp << 6) | (byte(i + k) & 0x3f);
        }
        // The smallest code point that needs each length, indexed by length. It rejects overlong
        // forms: C0 80 decodes to 0, below the 0x80 that two bytes require. UTF-16 surrogates and
        // values above 0x10FFFF are rejected too.
        static constexpr uint32_t kMinimum[5] = {0, 0, 0x80, 0x800, 0x10000};
        return cp >= kMinimum[length] && cp <= 0x10ffff && !(cp >= 0xd800 && cp <= 0xdfff);
    };
    // Well-formed text, the usual case, is scanned once and returned without building a second
    // string.
    size_t i = 0, length = 0;
    while (i < text.size() && valid(i, length))
        i += length;
    if (i == text.size())
        return text;
    std::string out = text.substr(0, i);
    while (i < text.size()) {
        if (valid(i, length)) {
            out.append(text, i, length);
            i += length;
        } else {
            out += "\xEF\xBF\xBD";
            // Moves on by one byte, not by the length the lead promised, so a good character after
            // a broken lead survives: E2 41 becomes U+FFFD followed by "A".
            ++i;
        }
    }
    return out;
}

}  // namespace

// The span's end is taken from text_ after validation, because a replaced byte grows from one byte
// to three.
AttributedText::AttributedText(std::string text, TextAttributes attributes)
    : text_(validUtf8(std::move(text))) {
    spans_.push_back({0, text_.size(), std::move(attributes)});
}

AttributedText::AttributedText(const std::vector<TextRun>& runs) {
    for (const TextRun& run : runs)
        append(run.text, run.attributes);
}

// Restores the rules for spans_ after an edit. Spans must already be in order of start, since only
// direct neighbours are compared.
void AttributedText::normalize() {
    if (!text_.empty()) {
        // With text present, an empty span covers nothing and would also stand between two spans
        // that could join.
        std::erase_if(spans_, [](const Span& s) { return s.end <= s.start; });
    } else if (spans_.size() > 1) {
        spans_.erase(spans_.begin(), spans_.end() - 1);
    }
    // Join neighbours with equal attributes.
    std::vector<Span> merged;
    for (Span& s : spans_) {
        if (!merged.empty() && merged.back().end == s.start &&
            merged.back().attributes == s.attributes) {
            merged.back().end = s.end;
        } else {
            merged.push_back(std::move(s));
        }
    }
    spans_ = std::move(merged);
}

// The text is validated piece by piece, so a character split over two calls does not join up: C3
// and then A9 give two U+FFFD.
void AttributedText::append(const std::string& text, const TextAttributes& attributes) {
    // Empty text may hold a placeholder span. It goes, so the new text takes the attributes passed
    // here and not those of the placeholder.
    if (text_.empty())
        spans_.clear();
    size_t start = text_.size();
    text_ += validUtf8(text);
    spans_.push_back({start, text_.size(), attributes});
    normalize();
}

void AttributedText::append(const AttributedText& other) {
    // An empty argument changes nothing; the attributes of its placeholder span are not adopted.
    if (other.text_.empty())
        return;
    if (text_.empty())
        spans_.clear();
    size_t base = text_.size();
    text_ += other.text_;
    // The other text's offsets start at 0, so they move up by the bytes already here. With 5 bytes
    // present, a span 0-3 becomes 5-8.
    for (const Span& s : other.spans_)
        spans_.push_back({s.start + base, s.end + base, s.attributes});
    normalize();
}

// The attachment occupies one U+FFFC character, which is one UTF-16 unit and three bytes. Any
// attachment already in the given attributes is replaced.
void AttributedText::appendAttachment(std::shared_ptr<TextAttachment> attachment,
                                      const TextAttributes& attributes) {
    TextAttributes a = attributes;
    a.attachment = std::move(attachment);
    append(kObjectReplacement, a);
}

// Old attributes in the range are discarded, not merged, so a link or attachment there is lost
// unless the new attributes carry it.
void AttributedText::setAttributes(TextRange range, const TextAttributes& attributes) {
    size_t start = byteOffset(range.location), end = byteOffset(range.end());
    // Empty text has no range to cut, so whatever range was asked for, the placeholder takes the
    // new attributes.
    if (text_.empty()) {
        spans_ = {{0, 0, attributes}};
        return;
    }
    if (end <= start)
        return;
    std::vector<Span> out;
    for (const Span& s : spans_) {
        if (s.end <= start || s.start >= end) {
            out.push_back(s);
            continue;
        }
        // A span that crosses an edge keeps the part outside the range. Setting bytes 3-6 of a
        // single span 0-10 leaves 0-3 and 6-10, and a span covering the whole range is thus split
        // in two.
        if (s.start < start)
            out.push_back({s.start, start, s.attributes});
        if (s.end > end)
            out.push_back({end, s.end, s.attributes});
    }
    out.push_back({start, end, attributes});
    // The new span was added last, after pieces that follow it in the text; normalize needs them
    // in order.
    std::sort(out.begin(), out.end(),
              [](const Span& a, const Span& b) { return a.start < b.start; });
    spans_ = std::move(out);
    normalize();
}

AttributedText AttributedText::withDefaults(const TextAttributes& defaults) const {
    AttributedText out = *this;
    // A default-constructed text has no span, so one is added to hold the defaults.
    if (out.spans_.empty())
        out.spans_.push_back({0, out.text_.size(), {}});
    for (Span& s : out.spans_)
        s.attributes = s.attributes.mergedOver(defaults);
    // Filling in can make neighbours equal, for example when one span named the default font and
    // the next named none.
    out.normalize();
    return out;
}

std::vector<TextRun> AttributedText::runs() const {
    std::vector<TextRun> out;
    for (const Span& s : spans_)
        out.push_back({text_.substr(s.start, s.end - s.start), s.attributes});
    return out;
}

size_t AttributedText::length() const {
    return utf16Offset(text_.size());
}

TextAttributes AttributedText::attributesAt(size_t utf16Index) const {
    if (spans_.empty())
        return {};
    // An index at or past the end matches no span, nor does any index in empty text, whose only
    // span is empty; both fall to the last span below.
    size_t byte = byteOffset(utf16Index);
    for (const Span& s : spans_) {
        if (byte >= s.start && byte < s.end)
            return s.attributes;
    }
    return spans_.back().attributes;
}

AttributedText AttributedText::substring(TextRange range) const {
    return substringBytes(byteOffset(range.location), byteOffset(range.end()));
}

// The offsets should lie on character boundaries, as those from byteOffset do; a cut inside a
// sequence would leave part of a character.
AttributedText AttributedText::substringBytes(size_t start, size_t end) const {
    // Start is limited first, because std::clamp needs its lower bound not to exceed the upper. An
    // end before the start gives an empty result.
    start = std::min(start, text_.size());
    end = std::clamp(end, start, text_.size());
    AttributedText out;
    out.text_ = text_.substr(start, end - start);
    for (const Span& s : spans_) {
        // Takes the overlap and shifts it to the new origin: spans 0-4 and 4-10 cut at 2-6 become
        // 0-2 and 2-4.
        size_t a = std::max(s.start, start), b = std::min(s.end, end);
        if (a < b)
            out.spans_.push_back({a - start, b - start, s.attributes});
    }
    if (out.text_.empty()) {
        // Keep the attributes in force there, for the metrics of empty text.
        TextAttributes at = spans_.empty() ? TextAttributes{} : spans_.back().attributes;
        for (const Span& s : spans_) {
            if (start >= s.start && start < s.end)
                at = s.attributes;
        }
        out.spans_ = {{0, 0, at}};
    }
    return out;
}

bool AttributedText::hasAttachments() const {
    return std::any_of(spans_.begin(), spans_.end(),
                       [](const Span& s) { return s.attributes.attachment != nullptr; });
}

// Kern and baseline offset are lengths in points, so they grow with the font to keep the
// proportions of the text.
AttributedText AttributedText::scaled(double factor) const {
    AttributedText out = *this;
    for (Span& s : out.spans_) {
        if (s.attributes.font)
            s.attributes.font = s.attributes.font->scaled(factor);
        if (s.attributes.kern)
            s.attributes.kern = *s.attributes.kern * factor;
        s.attributes.baselineOffset *= factor;
    }
    return out;
}

// Walks whole characters from the start, so the cost grows with the index. Four-byte sequences
// count as two units, a surrogate pair. An index between the two moves past the character: in "a"
// plus an emoji, index 2 gives byte 5.
size_t AttributedText::byteOffset(size_t utf16Index) const {
    size_t units = 0, i = 0;
    while (i < text_.size() && units < utf16Index) {
        size_t n = sequenceLength(static_cast<unsigned char>(text_[i]));
        units += n == 4 ? 2 : 1;
        i += n;
    }
    return std::min(i, text_.size());
}

size_t AttributedText::utf16Offset(size_t byteIndex) const {
    size_t units = 0, i = 0;
    byteIndex = std::min(byteIndex, text_.size());
    // An offset inside a sequence counts the whole character, rounding up as byteOffset does.
    while (i < byteIndex) {
        size_t n = sequenceLength(static_cast<unsigned char>(text_[i]));
        units += n == 4 ? 2 : 1;
        i += n;
    }
    return units;
}

std::string AttributedText::key() const {
    std::string out = text_;
    out += '\x1f';
    for (const Span& s : spans_) {
        out += std::to_string(s.start) + "-" + std::to_string(s.end) + s.attributes.key() + ";";
    }
    return out;
}

// Compares spans as stored. Because appending joins equal neighbours, text built in two pieces
// with the same attributes equals the same text built in one.
bool AttributedText::operator==(const AttributedText& o) const {
    if (text_ != o.text_ || spans_.size() != o.spans_.size())
        return false;
    for (size_t i = 0; i < spans_.size(); ++i) {
        if (spans_[i].start != o.spans_[i].start || spans_[i].end != o.spans_[i].end ||
            !(spans_[i].attributes == o.spans_[i].attributes)) {
            return false;
        }
    }
    return true;
}

}  // namespace gfx
