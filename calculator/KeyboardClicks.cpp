/*
 * Hands the flag to the system sound service as a 32-bit property value, qualified by the sound's
 * identifier, and returns the resulting status.
 */
#include "KeyboardClicks.h"

#include "ui/app/SystemSound.h"

extern "C" int32_t calc_AudioServicesSetKeyboardClicksEnabled(int32_t enabled) {
    ui::SystemSoundID sound = ui::SystemSoundKeyboardClick;
    uint32_t flag = static_cast<uint32_t>(enabled);
    return ui::SystemSound::setProperty(ui::AudioServicesPropertyKeyboardClick, &sound,
                                        sizeof sound, &flag, sizeof flag);
}
