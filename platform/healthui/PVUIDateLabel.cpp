/*
 * Keeps the text as given and derives the shown form from it in apply(), so the upper-casing,
 * which cannot be reversed, can still be switched off later.
 */
#include "healthui/PVUIDateLabel.h"

#include "base/DateFormatter.h"
#include "base/Locale.h"

namespace healthui {

void PVUIDateLabel::setUseUppercase(bool uppercase) {
    useUppercase_ = uppercase;
    apply();
}

void PVUIDateLabel::setDate(std::optional<base::Date> date) {
    if (!date) {
        setDateString("");
        return;
    }
    base::DateFormatter formatter;
    formatter.setDateStyle(base::DateFormatter::Style::Medium);
    formatter.setTimeStyle(base::DateFormatter::Style::None);
    setDateString(formatter.stringFromDate(*date));
}

void PVUIDateLabel::setDateString(const std::string& text) {
    plainText_ = text;
    apply();
}

void PVUIDateLabel::apply() {
    // The locale matters here: Turkish, for one, upper-cases i to a dotted capital.
    setText(useUppercase_ ? base::uppercaseString(plainText_, base::Locale::current())
                          : plainText_);
}

}  // namespace healthui
