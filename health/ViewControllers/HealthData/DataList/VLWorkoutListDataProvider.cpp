/*
 * Supplies the workouts list with its sample type, its section title and a duration text for each
 * row, formatted by one shared formatter.
 */
#include "ViewControllers/HealthData/DataList/VLWorkoutListDataProvider.h"

#include "base/LocalizedString.h"
#include "health/PVWorkout.h"
#include "health/PVWorkoutType.h"

std::vector<health::PVObjectTypePtr> VLWorkoutListDataProvider::sampleTypes() const {
    return {health::PVObjectType::workoutType()};
}

std::optional<std::string> VLWorkoutListDataProvider::dataListViewControllerTitleForSection(
    VLDataListViewController*,
    int64_t) {
    // An empty list gets an empty title, so the heading shows only above rows.
    if (samples().empty())
        return std::string();
    return base::localizedString("WORKOUTS", "Tivoran-Localizable", "");
}

std::optional<std::string> VLWorkoutListDataProvider::dataListViewControllerTextForObject(
    VLDataListViewController*,
    const VLDataListObject& object) {
    // The sample's own duration is the fallback; a workout's recorded duration takes its place.
    double seconds = object.sample->duration();
    if (auto workout = std::dynamic_pointer_cast<const health::PVWorkout>(object.sample))
        seconds = workout->duration();
    return timePeriodFormatter().stringFromNumber(seconds, nullptr, nullptr);
}

const healthui::PVWorkoutDurationNumberFormatter& VLWorkoutListDataProvider::timePeriodFormatter() {
    // Built on first use and shared by all callers from then on.
    static const healthui::PVWorkoutDurationNumberFormatter formatter;
    return formatter;
}
