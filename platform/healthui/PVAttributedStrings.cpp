/*
 * Builds attributed texts from parts. scan cuts a format into literal runs and component
 * positions; the join function turns these pieces into text, and PVFormatHighestPosition reads the
 * same pieces to judge a format, so both follow one reading of the syntax. The other functions
 * make blank space, put an image before a text, or order pieces for the locale.
 */
#include "healthui/PVAttributedStrings.h"

#include <cctype>

#include "base/Locale.h"
#include "gfx/AttributedText.h"
#include "gfx/Image.h"

namespace healthui {

namespace {

// One step of a format: a literal run or a component position (from 1).
struct Piece {
    std::string literal;
    int position = 0;  // 0: literal
};

// Sets hasOther only to true and leaves it alone otherwise, so the caller has to clear it first;
// it may be null. "50%% of %@" gives the literal "50% of " and then position 1.
std::vector<Piece> scan(std::string_view format, bool* hasOther) {
    std::vector<Piece> pieces;
    std::string literal;
    // Counts the "%@" placeholders alone: "%2$@ %@" yields positions 2 and 1, not 2 and 3.
    int nextSequential = 1;
    auto flush = [&] {
        if (!literal.empty())
            pieces.push_back({std::move(literal), 0});
        // A moved-from string has no specified content, so it is cleared before the next run is
        // collected.
        literal.clear();
    };
    for (size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        // A percent sign at the very end has nothing to introduce; it stays as text and counts as
        // another directive.
        if (c != '%' || i + 1 >= format.size()) {
            if (c == '%' && hasOther)
                *hasOther = true;
            literal += c;
            continue;
        }
        const char n = format[i + 1];
        if (n == '%') {
            literal += '%';
            ++i;
            continue;
        }
        if (n == '@') {
            flush();
            pieces.push_back({{}, nextSequential++});
            ++i;
            continue;
        }
        // %N$@
        size_t j = i + 1;
        int position = 0;
        // The cast is needed because isdigit is undefined for negative char values, which bytes of
        // UTF-8 text can be.
        while (j < format.size() && std::isdigit(static_cast<unsigned char>(format[j]))) {
            position = position * 10 + (format[j] - '0');
            ++j;
        }
        if (position > 0 && j + 1 < format.size() && format[j] == '$' && format[j + 1] == '@') {
            flush();
            pieces.push_back({{}, position});
            // Stops on the "@", and the loop's own increment steps past it. For "%12$@" at index
            // 0, j ends at 3 and i becomes 4. "%0$@" does not get here, since positions start at
            // 1.
            i = j + 1;
            continue;
        }
        if (hasOther)
            *hasOther = true;
        // Only the percent sign is taken here; the characters after it are read as ordinary text,
        // so "%d" comes out unchanged but flagged.
        literal += c;
    }
    flush();
    return pieces;
}

}  // namespace

base::AttributedString PVUIJoinAttributedStringsWithFormat(
    const std::vector<base::AttributedString>& components,
    std::string_view format) {
    base::AttributedString result;
    for (const auto& piece : scan(format, nullptr)) {
        if (piece.position == 0)
            result.append(base::AttributedString(piece.literal));
        else if (static_cast<size_t>(piece.position) <= components.size())
            result.append(components[static_cast<size_t>(piece.position) - 1]);
    }
    return result;
}

int PVFormatHighestPosition(std::string_view format, bool* hasOtherDirectives) {
    if (hasOtherDirectives)
        *hasOtherDirectives = false;
    int highest = 0;
    for (const auto& piece : scan(format, hasOtherDirectives))
        highest = std::max(highest, piece.position);
    return highest;
}

base::AttributedString pv_attributedStringForSpacing(double spacing) {
    base::Attributes attributes;
    attributes.emplace(gfx::kKernAttribute, base::AttributeValue(spacing));
    return base::AttributedString("\u200B", attributes);
}

base::AttributedString pv_attributedStringPrefixedWithImage(
    const base::AttributedString& text,
    const std::shared_ptr<gfx::Image>& image,
    double baselineAdjusted,
    double spacing) {
    base::AttributedString result;
    if (image) {
        auto attachment = std::make_shared<gfx::TextAttachment>();
        attachment->image = image;
        const gfx::Size size = image->size();
        attachment->bounds = gfx::Rect{0, baselineAdjusted, size.width, size.height};
        base::Attributes attributes;
        attributes.emplace(gfx::kAttachmentAttribute, base::AttributeValue(attachment));
        // An attachment needs a character to sit on; U+FFFC, the object replacement character, is
        // the one that stands for the image.
        result.append(base::AttributedString("\uFFFC", attributes));
    }
    // Does not depend on the image: without one, a positive spacing still indents the text.
    if (spacing > 0)
        result.append(pv_attributedStringForSpacing(spacing));
    result.append(text);
    return result;
}

base::AttributedString PVUIJoinAttributedStringsForLocale(
    const std::vector<base::AttributedString>& pieces) {
    base::AttributedString joined;
    if (base::Locale::current().isRightToLeft()) {
        // Only the order of the pieces is reversed; the text inside each stays as it is.
        for (auto it = pieces.rbegin(); it != pieces.rend(); ++it)
            joined.append(*it);
    } else {
        for (const auto& piece : pieces)
            joined.append(piece);
    }
    return joined;
}

}  // namespace healthui
