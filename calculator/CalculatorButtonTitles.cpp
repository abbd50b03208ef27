/*
 * Sets a key's plain title in type, using the fonts of the grid it belongs to. Basic keys get one
 * font, in some cases with shifted baselines; scientific keys get a raised or lowered part, or a
 * drawn image in place of text. attributedStringValue() makes that choice, and the helpers above
 * it measure, draw and locate the parts. The character positions used here depend on the exact
 * titles in CalculatorButton.cpp.
 */
#include "CalculatorButtonTitles.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "CalculationViewStyle.h"
#include "DrawingExtensions.h"
#include "gfx/ImageContext.h"
#include "gfx/TextLayout.h"

namespace {

using B = CalculatorButton;

// A positive offset raises the text above the baseline and a negative one lowers it, in points.
gfx::TextAttributes attributes(const gfx::Font& font, double baselineOffset = 0) {
    gfx::TextAttributes a = gfx::TextAttributes::of(font);
    a.baselineOffset = baselineOffset;
    return a;
}

gfx::AttributedText whole(const std::string& title, const gfx::Font& font, double offset = 0) {
    return gfx::AttributedText(title, attributes(font, offset));
}

// Measures with the same font that drawText() is given later, so the image sizes computed from it
// fit the drawn glyphs.
gfx::Size textSize(const std::string& text, const gfx::Font& font) {
    return gfx::TextLayout::cached(gfx::AttributedText(text, gfx::TextAttributes::of(font)))
        ->size();
}

void drawText(gfx::Context& context,
              const std::string& text,
              const gfx::Font& font,
              gfx::Point at) {
    gfx::AttributedText attributed(text, gfx::TextAttributes::of(font, gfx::Color::white()));
    gfx::TextLayout::cached(attributed)->draw(context, at);
}

gfx::AttributedText attachment(std::shared_ptr<gfx::Image> image) {
    auto item = std::make_shared<gfx::TextAttachment>();
    // Without an image, a blank one of 1 by 1 stands in, so the attachment has an image to show.
    item->image = image ? std::move(image) : gfx::ImageContext({1, 1}).makeImage();
    gfx::AttributedText text;
    text.appendAttachment(item);
    return text;
}

std::shared_ptr<gfx::Image> radicalImage(B button, const gfx::Font& f) {
    double p = f.pointSize();
    double s = UIScreenScale();
    // Rounded down to whole pixels: at 15 points and scale 3, 4.5 pixels become 4, or about 1.33
    // points.
    double lineWidth = std::floor(s * p * 0.1) / s;
    std::string index = button == B::SquareRoot ? "2" : button == B::CubeRoot ? "3" : "y";
    gfx::Font indexFont = f.withSize(p * 0.5);
    std::string radicalName = isBoldTextEnabled() ? "HelveticaNeue" : "HelveticaNeue-Light";
    gfx::Font radicalFont = gfx::Font::named(radicalName, p);
    // If the named face is not available, the key's own font draws the radical sign instead.
    if (radicalFont.isFallback())
        radicalFont = f;
    gfx::Size radical = textSize("\u221A", radicalFont);
    double wx = textSize("x", f).width;
    double a = f.ascender();
    // The sign and the x stand side by side, which gives the width. The index shares the sign's
    // origin and so adds none. The drawing code captures locals by reference, so it has to run
    // before this function returns.
    return drawInGraphicsContext({radical.width + wx, radical.height}, false, [&](gfx::Context& c) {
        drawText(c, index, indexFont, {0, 0});
        drawText(c, "\u221A", radicalFont, {0, 0});
        drawText(c, "x", f, {radical.width, 0});
        // Rounding down to a pixel edge and then going back half a pixel puts the bar on the
        // centre of a pixel row: at scale 2, a difference of 5.3 gives 5 - 0.25 = 4.75.
        double y = std::floor(s * (radical.height - a)) / s - 1 / (2 * s);
        c.setStrokeColor(gfx::Color::white());
        c.setLineWidth(lineWidth);
        // The bar starts half a line width to the left of the x, so that it overlaps the radical
        // sign and leaves no gap.
        c.strokeLine({radical.width - lineWidth / 2, y}, {radical.width + wx, y});
    });
}

std::shared_ptr<gfx::Image> fractionImage(const gfx::Font& f) {
    double p = f.pointSize();
    double s = UIScreenScale();
    gfx::Size one = textSize("1", f);
    gfx::Size x = textSize("x", f);
    double w = std::max(one.width, x.width);
    double h = one.height + x.height;
    // At 15 points and scale 2, 1.2 pixels become 1, or 0.5 points; bold text doubles that to 1
    // point.
    double t = std::floor(s * p * 0.04) / s;
    if (isBoldTextEnabled())
        t *= 2;
    return drawInGraphicsContext({w, h}, false, [&](gfx::Context& c) {
        double d = (w - one.width) / 2;
        drawText(c, "1", f, {d, 0});
        drawText(c, "x", f, {d, h - x.height});
        c.setStrokeColor(gfx::Color::white());
        c.setLineWidth(t);
        c.strokeLine({0, one.height + t}, {w, one.height + t});
    });
}

// A run of characters within a title, counted from 0. The titles that have such a part are plain
// ASCII.
struct Part {
    size_t location;
    size_t length;
};

// The part to raise: "nd" in "2nd", the last character in "x2" or "10x", and "-1" in "sin-1". The
// hyperbolic inverses start one later, because "sinh" has four letters.
std::optional<Part> superscriptPart(B button) {
    switch (button) {
        case B::Shift:
            return Part{1, 2};
        case B::Square:
        case B::Cube:
        case B::Power:
        case B::Exponential:
        case B::ReversePower:
        case B::ExponentialBase2:
            return Part{1, 1};
        case B::ExponentialBase10:
            return Part{2, 1};
        case B::InverseSine:
        case B::InverseCosine:
        case B::InverseTangent:
            return Part{3, 2};
        case B::InverseHyperbolicSine:
        case B::InverseHyperbolicCosine:
        case B::InverseHyperbolicTangent:
            return Part{4, 2};
        default:
            return std::nullopt;
    }
}

std::optional<Part> subscriptPart(B button) {
    switch (button) {
        case B::LogarithmBase10:
            return Part{3, 2};
        case B::Logarithm:
        case B::LogarithmBase2:
            return Part{3, 1};
        default:
            return std::nullopt;
    }
}

}  // namespace

std::optional<gfx::AttributedText> attributedStringValue(CalculatorButton button,
                                                         const ButtonFontConfiguration& fonts) {
    auto title = button.title();
    if (!title)
        return std::nullopt;
    // These keys are settled before the scientific font is looked at, so they have a title in
    // grids without one too.
    switch (button) {
        case B::Clear:
        case B::Percent:
        case B::AllClear:
            return whole(*title, fonts.basicFont);
        case B::Invert: {
            double p = fonts.basicFont.pointSize();
            // With a 30-point font the slash sits at 1.5, the plus at 1.5 + 6 = 7.5 and the minus
            // at 1.5 - 6 = -4.5. The whole title is set first, and the two outer characters then
            // replace their share of it.
            double b = 0.05 * p;
            gfx::AttributedText text = whole(*title, fonts.basicFont, b);
            text.setAttributes({0, 1}, attributes(fonts.basicFont, b + 0.2 * p));
            text.setAttributes({2, 1}, attributes(fonts.basicFont, b - 0.2 * p));
            return text;
        }
        case B::Divide:
        case B::Multiply:
        case B::Subtract:
        case B::Add:
        case B::Equals:
            return whole(*title, fonts.basicOperatorFont,
                         0.05 * fonts.basicOperatorFont.pointSize());
        case B::Decimal: {
            // Takes only the size from the digit font; the weight is semibold, so the small point
            // stands out.
            gfx::Font font =
                gfx::Font::systemFont(fonts.digitFont.pointSize(), gfx::FontWeight::Semibold)
                    .withFeature(gfx::FontFeature{"salt", 1});
            return whole(*title, font);
        }
        case B::Digit0:
        case B::Digit1:
        case B::Digit2:
        case B::Digit3:
        case B::Digit4:
        case B::Digit5:
        case B::Digit6:
        case B::Digit7:
        case B::Digit8:
        case B::Digit9:
        case B::Comma:
            return whole(*title, fonts.digitFont);
        default:
            break;
    }
    // Delete is stopped here even when a scientific font exists, so its title "delete" is not set
    // as text.
    if (!fonts.scientificFont || button == B::Delete)
        return std::nullopt;
    const gfx::Font& f = *fonts.scientificFont;
    double p = f.pointSize();
    if (auto part = superscriptPart(button)) {
        gfx::AttributedText text = whole(*title, f, 0);
        // At 15 points the raised part is set at 10.5 points and lifted by 7.5; the lowered part
        // below gets 9 points and drops by 3.75.
        text.setAttributes({part->location, part->length},
                           attributes(f.withSize(p * kSuperscriptFontScale), 0.5 * p));
        return text;
    }
    if (auto part = subscriptPart(button)) {
        gfx::AttributedText text = whole(*title, f, 0);
        text.setAttributes({part->location, part->length},
                           attributes(f.withSize(p * kSubscriptFontScale), -0.25 * p));
        return text;
    }
    // The reciprocal and the roots are drawn as images, so their title texts are not used here;
    // the remaining keys show theirs unchanged.
    switch (button) {
        case B::Reciprocal:
            return attachment(fractionImage(f));
        case B::SquareRoot:
        case B::CubeRoot:
        case B::Root:
            return attachment(radicalImage(button, f));
        default:
            return whole(*title, f);
    }
}
