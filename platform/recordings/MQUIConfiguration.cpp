/*
 * Supplies the process-wide colour configuration, the control tint and a size-class test of the
 * main screen's device.
 */
#include "recordings/MQUIConfiguration.h"

#include "ui/views/Screen.h"

std::shared_ptr<MQUIConfiguration> MQUIConfiguration::defaultConfiguration() {
    // Callers share one mutable object, so a colour changed through one pointer changes for all of
    // them.
    static auto configuration = std::make_shared<MQUIConfiguration>();
    return configuration;
}

gfx::Color MQAppStandardInteractionTintColor() {
    return gfx::Color::fromRGB(1.0, 0.23, 0.19);
}

bool MQMainScreenSupportsRegularWidth() {
    auto screen = ui::Screen::main();
    if (!screen)
        return false;
    const auto& device = screen->device();
    return device.portraitHorizontal == ui::UserInterfaceSizeClass::Regular ||
           device.landscapeHorizontal == ui::UserInterfaceSizeClass::Regular;
}
