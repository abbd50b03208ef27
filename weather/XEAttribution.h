#pragma once
// The weather data provider's page, credited as its licence asks; both the
// pages' logo and the card list's open it.

#include "base/URL.h"
#include "ui/app/Application.h"

inline constexpr const char* kAttributionURL = "https://open-meteo.com/";

inline void XEOpenAttributionLink() {
    if (auto app = ui::Application::shared()) {
        if (auto url = base::URL::parse(kAttributionURL))
            app->openURL(*url);
    }
}
