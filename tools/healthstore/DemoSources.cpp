/*
 * Adds a few samples a day from writers other than the main generator, and sets up the glucose app
 * in the store and in an app registry. The sample builder counts back from the last day, numbers
 * each day, and derives the values and the choice of samples from that number alone, so nothing in
 * it is random. It returns the samples unsaved. Authorization and registration work apart from it
 * and share only the glucose app's source with it.
 */
#include "healthstore/DemoSources.h"

#include <algorithm>
#include <future>

#include "base/AppRegistry.h"
#include "health/PVDevice.h"
#include "health/PVObjectType.h"
#include "health/PVQuantitySample.h"
#include "health/PVSourceRevision.h"
#include "health/PVTypeIdentifiers.h"
#include "health/PVUnit.h"
#include "healthstore/DemoDataGenerator.h"

namespace healthstore {

using namespace health;

namespace {

// Caps the run however many days are asked for, and is also the number of the last day: asking for
// 3 days gives days 12, 13 and 14, not 1 to 3.
constexpr int kDemoSourceDays = 14;

PVSamplePtr quantity(const char* identifier,
                     const char* unit,
                     double value,
                     base::Date start,
                     double seconds,
                     const PVSourceRevision& revision,
                     std::optional<PVDevice> device = std::nullopt) {
    auto sample = PVQuantitySample::quantitySampleWithType(
        PVObjectType::quantityTypeForIdentifier(identifier),
        PVQuantity(PVUnit::unitFromString(unit), value), start, start.addingTimeInterval(seconds));
    sample->_setSourceRevision(revision);
    sample->_setDevice(std::move(device));
    return sample;
}

}  // namespace

PVSource DemoSources::glucoseApp() {
    return PVSource("Glucose Log", "com.example.glucoselog", PVSource::Kind::Application);
}

PVSource DemoSources::caffeineApp() {
    return PVSource("Brew Tracker", "com.example.brewtracker", PVSource::Kind::Application);
}

PVSource DemoSources::gymSource() {
    return PVSource("Gym", PVDeviceConnectedGymIdentifier, PVSource::Kind::ConnectedGym);
}

std::vector<PVObjectPtr> DemoSources::objects(int days,
                                              base::Date end,
                                              const base::Calendar& calendar) {
    const PVDevice thermometer("Ear Thermometer", "Thermaline", "T2", std::nullopt, std::nullopt,
                               "1.4", std::string(kThermometerIdentifier), std::nullopt);
    const PVDevice bike("Bike", "Spinline", "S2", std::nullopt, std::nullopt, std::nullopt,
                        std::string(PVDeviceConnectedGymIdentifier), std::nullopt);
    const PVSourceRevision glucose(glucoseApp());
    const PVSourceRevision caffeine(caffeineApp());
    const PVSourceRevision gym(gymSource());
    const PVSourceRevision phone = DemoDataGenerator::phoneSourceRevision();

    std::vector<PVObjectPtr> objects;
    // Midnight as end belongs to the day before: for an end of 1 April 00:00, stepping back a
    // millisecond makes 31 March the last day.
    const base::Date lastDay = calendar.startOfDayForDate(end.addingTimeInterval(-0.001));
    for (int back = std::min(days, kDemoSourceDays) - 1; back >= 0; --back) {
        auto day = calendar.dateByAddingUnit(base::CalendarUnit::Day, -back, lastDay);
        if (!day)
            continue;
        // Adds elapsed hours to the start of the day, so the clock time can differ on a day when
        // the clocks change.
        auto at = [&](double hours) { return day->addingTimeInterval(hours * 3600); };
        const int n = kDemoSourceDays - back;
        // Glucose stays from 88 to 106: on day 14, 98 % 19 is 3, which gives 91.
        std::vector<PVSamplePtr> today = {
            quantity(PVQuantityTypeIdentifierBloodGlucose, "mg/dL", 88 + (n * 7) % 19, at(7.5), 0,
                     glucose),
            quantity(PVQuantityTypeIdentifierDietaryCaffeine, "mg", 95, at(8), 0, caffeine),
        };
        if (n % 2 == 0)
            today.push_back(quantity(PVQuantityTypeIdentifierBodyTemperature, "degC",
                                     36.5 + (n % 5) * 0.1, at(7), 0, phone, thermometer));
        // Over the full two weeks the rides fall on days 3, 6, 9 and 12, with 14, 13, 12 and 11
        // km.
        if (n % 3 == 0)
            today.push_back(quantity(PVQuantityTypeIdentifierDistanceCycling, "km", 11 + n % 4,
                                     at(18), 40 * 60, gym, bike));
        // The end time decides, not the start: with an end of 18:20, the 40-minute ride from 18:00
        // is dropped whole.
        for (auto& object : today) {
            if (object->endDate() <= end)
                objects.push_back(std::move(object));
        }
    }
    return objects;
}

std::optional<base::Error> DemoSources::requestAuthorization(
    const std::shared_ptr<PVHealthStore>& store) {
    // Turns a call with a callback into a blocking one. The callback must run exactly once: a
    // second set_value would throw, and without any get() would wait forever.
    auto wait = [](auto call) {
        std::promise<std::optional<base::Error>> done;
        call([&](bool, std::optional<base::Error> error) { done.set_value(std::move(error)); });
        return done.get_future().get();
    };
    const auto glucoseType = PVObjectType::typeForIdentifier(PVQuantityTypeIdentifierBloodGlucose);
    const auto stepsType = PVObjectType::typeForIdentifier(PVQuantityTypeIdentifierStepCount);
    if (auto error = wait([&](auto done) {
            store->requestAuthorization(glucoseApp(), {glucoseType}, {glucoseType, stepsType},
                                        done);
        }))
        return error;
    return wait([&](auto done) {
        store->setAuthorizationStatuses(
            {{glucoseType, PVInternalAuthorizationStatusSharingAndReadingAllowed},
             {stepsType, PVInternalAuthorizationStatusNoneAllowed}},
            glucoseApp().bundleIdentifier(), done);
    });
}

std::optional<base::Error> DemoSources::registerApps(const std::filesystem::path& registry) {
    base::AppRegistry::setDirectory(registry);
    const PVSource app = glucoseApp();
    auto error = base::AppRegistry::install(
        app.bundleIdentifier(), app.name(),
        base::Value::dictionary(
            {{"PVHealthShareUsageDescription",
              base::Value("Glucose Log reads your glucose readings to chart them.")},
             {"PVHealthUpdateUsageDescription",
              base::Value("Glucose Log saves the readings you log.")}}));
    // The registry folder is static state, so it is set to an empty path again whether or not the
    // install worked; the error is held until then.
    base::AppRegistry::setDirectory({});
    return error;
}

}  // namespace healthstore
