/*
 * Draws a contact as a round picture, choosing between photo, initials and a plain figure. Setting
 * a contact decides which one applies and requests a redraw; drawing then paints the photo or the
 * grey background, while the initials come from a label subview laid over it.
 */
#include "ViewControllers/Profile/VLProfileAvatarView.h"

#include <unicode/unistr.h>

#include "base/Locale.h"
#include "base/Make.h"
#include "gfx/Context.h"
#include "gfx/Path.h"

namespace {

// The first character (a whole code point) of a name, in upper case.
std::string firstLetter(const std::string& name) {
    if (name.empty())
        return {};
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(name);
    icu::UnicodeString first(text.char32At(0));
    // Upper-casing can lengthen the text: a name starting with ß gives SS.
    first.toUpper();
    std::string out;
    first.toUTF8String(out);
    return out;
}

}  // namespace

VLProfileAvatarView::VLProfileAvatarView() : initialsLabel_(base::make<ui::Label>()) {}

void VLProfileAvatarView::didCreate() {
    ui::View::didCreate();
    setOpaque(false);
    initialsLabel_->setFont(gfx::Font::systemFont(36, gfx::FontWeight::Medium));
    initialsLabel_->setTextColor(gfx::Color::white());
    initialsLabel_->setTextAlignment(ui::TextAlignment::Center);
    addSubview(initialsLabel_);
}

void VLProfileAvatarView::setContact(const contacts::CNContact& contact) {
    // The old photo is dropped first, so a contact without image data, or with data that does not
    // decode as PNG, falls back to initials instead of showing the previous person.
    image_.reset();
    if (!contact.imageData.empty()) {
        if (auto decoded = gfx::Image::decodePNG(contact.imageData))
            image_ = *decoded;
    }
    bool givenFirst = contacts::CNContactIsGivenNameFirst(base::Locale::current().identifier());
    // An empty name adds nothing, so one name gives one initial and no names give an empty string,
    // which draw() takes as the cue for the figure.
    initials_ = givenFirst ? firstLetter(contact.givenName) + firstLetter(contact.familyName)
                           : firstLetter(contact.familyName) + firstLetter(contact.givenName);
    initialsLabel_->setText(initials_);
    initialsLabel_->setHidden(image_ != nullptr);
    // Set even when a photo hides the label, since the photo itself carries no text.
    setAccessibilityLabel(initials_);
    setNeedsDisplay();
}

void VLProfileAvatarView::layoutSubviews() {
    initialsLabel_->setFrame(bounds());
}

void VLProfileAvatarView::draw(gfx::Context& context, const gfx::Rect&) {
    gfx::Rect b = bounds();
    context.save();
    // The clip rounds off both photo and background; it is undone by the restore at the end.
    context.clip(gfx::Path::oval(b));
    if (image_) {
        context.drawImage(*image_, b);
    } else {
        context.setFillColor(gfx::Color(0.63, 0.65, 0.69, 1));
        context.fillRect(b);
        if (initials_.empty()) {
            // Nobody to name: a head and shoulders.
            context.setFillColor(gfx::Color::white());
            double w = b.width(), h = b.height();
            // Sizes are fractions of the bounds, so the figure scales with the view. At 86 by 86
            // the head is a circle about 27.5 wide from y 17.2 to 44.7, and the shoulders' curve
            // peaks near y 57, leaving a gap as the neck.
            context.fillEllipse({b.minX() + w * 0.34, b.minY() + h * 0.2, w * 0.32, h * 0.32});
            gfx::Path shoulders;
            shoulders.moveTo({b.minX() + w * 0.16, b.maxY()});
            shoulders.curveTo({b.minX() + w * 0.2, b.minY() + h * 0.55},
                              {b.minX() + w * 0.8, b.minY() + h * 0.55},
                              {b.minX() + w * 0.84, b.maxY()});
            shoulders.close();
            context.fillPath(shoulders);
        }
    }
    context.restore();
}
