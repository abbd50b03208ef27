/*
 * Picks a text by the main screen's idiom, asking for the suffixed key before the plain one.
 */
#include "healthui/PVModelSpecificStrings.h"

#include "ui/views/Screen.h"

namespace healthui {

std::string PVDeviceModelSpecificKey(std::string_view key) {
    const auto screen = ui::Screen::main();
    // Without a main screen the phone form is used.
    const bool tablet =
        screen && screen->traitCollection().userInterfaceIdiom() == ui::UserInterfaceIdiom::Pad;
    return std::string(key) + (tablet ? "_TABLET" : "_PHONE");
}

std::string PVDeviceModelSpecificLocalizedString(
    std::string_view key,
    const std::function<std::string(std::string_view key)>& lookup) {
    const std::string modelKey = PVDeviceModelSpecificKey(key);
    std::string text = lookup(modelKey);
    // An answer equal to the key asked for means the table has no such form.
    if (text != modelKey)
        return text;
    return lookup(key);
}

}  // namespace healthui
