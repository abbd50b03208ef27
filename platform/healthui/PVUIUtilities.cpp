#include "healthui/PVUIUtilities.h"

#include "base/Locale.h"
#include "ui/views/Screen.h"

namespace healthui {

gfx::Color PVHealthKeyColor() {
    return gfx::Color::fromRGB(1.0, 0.176, 0.333);
}

double PVUIOnePixel() {
    const auto screen = ui::Screen::main();
    const double scale = screen ? screen->scale() : 1.0;
    return scale > 0 ? 1.0 / scale : 1.0;
}

bool PVUIIsRightToLeft() {
    const auto language = base::Locale::current().languageCode().value_or("en");
    return base::Locale::characterDirectionForLanguage(language) ==
           base::Locale::LanguageDirection::RightToLeft;
}

}  // namespace healthui
