#pragma once
// The demo's writers beside the phone and the watch: two apps (one that the
// demo may register in the app registry, one whose app is gone), a
// thermometer accessory the phone reads over its radio, and a gym bike.
// A few samples a day for the last two weeks of the demo.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Calendar.h"
#include "base/Date.h"
#include "base/Error.h"
#include "health/PVHealthStore.h"
#include "health/PVObject.h"
#include "health/PVSource.h"

namespace healthstore {

struct DemoSources {
    // The accessory's identifier, which the behaviour settings list among the
    // radio's health peripherals ("healthPeripherals") for it to show.
    static constexpr const char* kThermometerIdentifier = "5E1A7C3B-2D4F-4B8E-9C61-7A0F3E2D1B94";

    static health::PVSource glucoseApp();   // registered with --apps
    static health::PVSource caffeineApp();  // never registered: an uninstalled app
    static health::PVSource gymSource();

    // The samples of the days ending with end's day.
    static std::vector<health::PVObjectPtr> objects(int days,
                                                    base::Date end,
                                                    const base::Calendar& calendar);
    // The glucose app asks to write and read glucose and to read steps; the
    // user allowed all but reading steps.
    [[nodiscard]] static std::optional<base::Error> requestAuthorization(
        const std::shared_ptr<health::PVHealthStore>& store);
    // Installs the glucose app, with its usage descriptions, in the registry folder.
    [[nodiscard]] static std::optional<base::Error> registerApps(
        const std::filesystem::path& registry);
};

}  // namespace healthstore
