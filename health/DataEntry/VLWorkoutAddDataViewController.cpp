/*
 * Runs a workout form whose rows depend on the chosen activity, and saves the result as a workout
 * with attached samples. A spinner row is an index into the sorted activity list; the activity
 * found there decides the distance type, which in turn decides the visible rows, the distance unit
 * and its title. Item updates refresh that chain and then decide whether saving is on. Validation
 * reports unusual but permitted values, and saving builds the workout first and derives the
 * samples from it.
 */
#include "DataEntry/VLWorkoutAddDataViewController.h"

#include <algorithm>

#include "DataEntry/VLManualDataEntryTableViewCell.h"
#include "VLProfile.h"
#include "base/Collation.h"
#include "base/LocalizedString.h"
#include "base/Make.h"
#include "base/NotificationCenter.h"
#include "base/StringFormat.h"
#include "health/PVQuantitySample.h"
#include "health/PVTypeIdentifiers.h"
#include "health/PVWorkout.h"
#include "health/PVWorkoutActivityType.h"
#include "healthui/PVDateCache.h"
#include "healthui/PVDisplayTypeController.h"
#include "healthui/PVEntryFormatting.h"
#include "healthui/PVManualEntryValidationController.h"
#include "ui/lists/TableView.h"

namespace {

// Used for the initial spinner row and distance type, and as the fallback when the spinner has no
// usable row.
constexpr int64_t kDefaultActivityType = health::PVWorkoutActivityTypeRunning;
constexpr int64_t kActiveEnergyDisplayType = 8;
constexpr int64_t kDistanceDisplayType = 7;

std::string tivoranString(const char* key) {
    return base::localizedString(key, "Tivoran-Localizable", "");
}

// An empty field and a missing unit both give nullopt, so callers see one "no quantity" case and
// never a number without a unit.
std::optional<health::PVQuantity> quantityFromEntryItem(const VLAddDataManualEntryItem& item,
                                                        const std::optional<health::PVUnit>& unit) {
    const auto value = VLManualEntryNumber(item.generateValue());
    if (!value || !unit)
        return std::nullopt;
    return health::PVQuantity::quantityWithUnit(*unit, *value);
}

}  // namespace

VLWorkoutAddDataViewController::~VLWorkoutAddDataViewController() {
    // The token is null if didCreate never ran, and then there is nothing to remove.
    if (unitObserver_)
        base::NotificationCenter::defaultCenter().removeObserver(unitObserver_);
}

void VLWorkoutAddDataViewController::didCreate() {
    VLAddDataViewController::didCreate();
    // The order matters: createEntryItems looks up the default activity's row in this list, and
    // the distance update after it sets the title of an item that createEntryItems makes.
    workoutActivityTypePairs_ = generateSortedActivityTypes();
    createEntryItems();
    updateCurrentDistanceTypeWithActivityType(kDefaultActivityType);
    // shared_from_this needs an owning shared_ptr, so this cannot move into the constructor. The
    // handler holds the screen weakly; a strong pointer would keep the screen alive through its
    // own observer, and the destructor that removes the observer would not run.
    std::weak_ptr<VLWorkoutAddDataViewController> weak =
        std::dynamic_pointer_cast<VLWorkoutAddDataViewController>(shared_from_this());
    unitObserver_ = base::NotificationCenter::defaultCenter().addObserver(
        healthui::PVUnitPreferenceControllerUnitPreferencesDidChangeNotification, nullptr, nullptr,
        [weak](const base::Notification&) {
            if (auto screen = weak.lock())
                screen->unitPreferencesDidChange();
        });
}

void VLWorkoutAddDataViewController::createEntryItems() {
    dateRangeEntryItem_ = VLAddDataManualEntryItem::twoPartDateRangeItemWithMaximumEndDate(
        profile()->dateCache()->oneMinuteBeforeEndOfDayMidnight());
    // For the daylight-saving chooser.
    dateRangeEntryItem_->setDelegate(weakItemDelegate());

    activityTypeEntryItem_ = base::make<VLAddDataManualEntrySpinner>();
    activityTypeEntryItem_->setTitle(tivoranString("WORKOUT_ACTIVITY_TYPE"));
    activityTypeEntryItem_->setDataSource(
        std::dynamic_pointer_cast<VLWorkoutAddDataViewController>(shared_from_this()));
    // The spinner's value is a row number, not an activity type; selectedActivityType maps it back
    // through the same list.
    activityTypeEntryItem_->setValue(
        static_cast<double>(indexOfActivityType(kDefaultActivityType)));
    activityTypeEntryItem_->setDelegate(weakItemDelegate());

    auto energyType = displayTypeForIdentifier(kActiveEnergyDisplayType);
    // A missing display type falls back to rounding mode 0, so the item is still created. The same
    // holds for the distance item below.
    activeEnergyEntryItem_ = VLAddDataManualEntryItem::numericItemWithManualEntryType(
        VLManualDataEntryTypeDecimal,
        healthui::PVDecimalFormatter(energyType ? energyType->roundingMode() : 0, 2));
    activeEnergyEntryItem_->setTitle(activeEnergyDisplayName());
    activeEnergyEntryItem_->setDelegate(weakItemDelegate());

    auto distanceType = displayTypeForIdentifier(kDistanceDisplayType);
    distanceEntryItem_ = VLAddDataManualEntryItem::numericItemWithManualEntryType(
        VLManualDataEntryTypeDecimal,
        healthui::PVDecimalFormatter(distanceType ? distanceType->roundingMode() : 0, 2));
    distanceEntryItem_->setDelegate(weakItemDelegate());

    // Both layouts share the same item objects, so what was typed survives a change of activity. A
    // distance can therefore still sit in its item while the row is hidden, which is why the code
    // that uses it also checks distanceType_. The distance row is last in section 0, so switching
    // layouts only adds or removes at the end.
    sectionsWithDistance_ = {{activityTypeEntryItem_, activeEnergyEntryItem_, distanceEntryItem_},
                             {dateRangeEntryItem_}};
    sectionsWithoutDistance_ = {{activityTypeEntryItem_, activeEnergyEntryItem_},
                                {dateRangeEntryItem_}};
}

std::vector<std::pair<int64_t, std::string>>
VLWorkoutAddDataViewController::generateSortedActivityTypes() {
    std::vector<std::pair<int64_t, std::string>> pairs;
    for (int64_t type = health::PVWorkoutActivityFirstType();
         type <= health::PVWorkoutActivityLastDefinedType(); ++type) {
        // Invalid numbers inside the range and deprecated activities are left out, so a row number
        // cannot be computed from the type and needs indexOfActivityType.
        if (!health::PVWorkoutActivityTypeIsValid(type) ||
            health::PVWorkoutActivityTypeIsDeprecated(type))
            continue;
        pairs.emplace_back(type, healthui::PVUILocalizedWorkoutTypeName(type));
    }
    // The order follows the localized names, so rows differ between languages. Row numbers have
    // meaning only together with this list and must not be stored.
    std::sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) {
        return base::localizedCaseInsensitiveCompare(a.second, b.second) ==
               base::ComparisonResult::OrderedAscending;
    });
    // The catch-all comes last, whatever its name.
    pairs.emplace_back(health::PVWorkoutActivityTypeOther,
                       healthui::PVUILocalizedWorkoutTypeName(health::PVWorkoutActivityTypeOther));
    return pairs;
}

// Both titles carry text from the unit controller and are not refreshed by anything else when the
// preferred unit changes.
void VLWorkoutAddDataViewController::unitPreferencesDidChange() {
    distanceEntryItem_->setTitle(distanceDisplayName());
    activeEnergyEntryItem_->setTitle(activeEnergyDisplayName());
}

healthui::PVDisplayTypePtr VLWorkoutAddDataViewController::displayTypeForIdentifier(
    int64_t identifier) const {
    return profile()->displayTypeController()->displayTypeWithIdentifier(identifier);
}

healthui::PVDisplayTypePtr VLWorkoutAddDataViewController::displayTypeForDistanceType(
    const health::PVQuantityTypePtr& type) const {
    // A null type is switched on as -1 and lands in the default, as does a type without a case of
    // its own. For example, code 110 gives display type 88, while null gives 7.
    switch (type ? type->code() : -1) {
        case 83:
            return displayTypeForIdentifier(71);
        case 110:
            return displayTypeForIdentifier(88);
        case 113:
            return displayTypeForIdentifier(91);
        default:
            return displayTypeForIdentifier(kDistanceDisplayType);
    }
}

// The typed number is taken in the unit of the current distance type, so distanceType_ must be up
// to date before this is called. It does not check whether the distance row is shown; callers test
// distanceType_ for that.
std::optional<health::PVQuantity> VLWorkoutAddDataViewController::totalDistance() const {
    auto type = displayTypeForDistanceType(distanceType_);
    return quantityFromEntryItem(*distanceEntryItem_,
                                 type ? unitController()->unitForDisplayType(*type) : std::nullopt);
}

std::optional<health::PVQuantity> VLWorkoutAddDataViewController::totalEnergyBurned() const {
    auto type = displayTypeForIdentifier(kActiveEnergyDisplayType);
    return quantityFromEntryItem(*activeEnergyEntryItem_,
                                 type ? unitController()->unitForDisplayType(*type) : std::nullopt);
}

std::string VLWorkoutAddDataViewController::distanceDisplayName() const {
    auto type = displayTypeForDistanceType(distanceType_);
    // Without a display type there is no unit to name, so the title is empty.
    if (!type)
        return {};
    return base::format(tivoranString("WORKOUT_TOTAL_DISTANCE_WITH_UNIT %@"),
                        unitController()->localizedDisplayNameForDisplayType(*type));
}

std::string VLWorkoutAddDataViewController::activeEnergyDisplayName() const {
    auto type = displayTypeForIdentifier(kActiveEnergyDisplayType);
    return type ? unitController()->localizedLongDisplayNameForDisplayType(*type) : std::string();
}

// A linear search over the list; -1 means the type is not offered. selectedActivityType treats a
// row of -1 as the default activity.
int64_t VLWorkoutAddDataViewController::indexOfActivityType(int64_t type) const {
    for (size_t i = 0; i < workoutActivityTypePairs_.size(); ++i) {
        if (workoutActivityTypePairs_[i].first == type)
            return static_cast<int64_t>(i);
    }
    return -1;
}

int64_t VLWorkoutAddDataViewController::selectedActivityType() const {
    const auto row = VLManualEntryNumber(activityTypeEntryItem_->generateValue());
    // The bounds are compared as doubles before the cast, because a negative number cast to size_t
    // would index far outside the list. With 3 pairs, rows 0 to 2 are used, while -1, 3 and a
    // missing value give the default.
    if (!row || *row < 0 || *row >= static_cast<double>(workoutActivityTypePairs_.size()))
        return kDefaultActivityType;
    return workoutActivityTypePairs_[static_cast<size_t>(*row)].first;
}

// Returns a reference to a member, which avoids copying the lists but is valid only as long as the
// screen.
const VLWorkoutAddDataViewController::Sections&
VLWorkoutAddDataViewController::sectionsForDistanceType(
    const health::PVQuantityTypePtr& type) const {
    return type ? sectionsWithDistance_ : sectionsWithoutDistance_;
}

// Brings the table rows, distanceType_ and the distance title in line with an activity. The row
// change is worked out from the old and new layouts, so it has to come before distanceType_ is
// overwritten.
void VLWorkoutAddDataViewController::updateCurrentDistanceTypeWithActivityType(
    int64_t activityType) {
    health::PVQuantityTypePtr type = health::PVWorkoutDistanceTypeForActivityType(activityType);
    // The pointer test also covers two nulls. The identifier test catches separate objects for the
    // same type, which need no change of rows or title.
    if (type == distanceType_ ||
        (type && distanceType_ && type->identifier() == distanceType_->identifier()))
        return;
    // Before the view is loaded there are no rows to animate, and the table will read the right
    // layout later. didCreate depends on this.
    if (isViewLoaded()) {
        const int64_t oldRows =
            static_cast<int64_t>(sectionsForDistanceType(distanceType_)[0].size());
        const int64_t newRows = static_cast<int64_t>(sectionsForDistanceType(type)[0].size());
        std::vector<ui::IndexPath> paths;
        // Only the rows at the end differ. Going from 2 rows to 3 inserts row 2 of section 0, and
        // going back deletes it. Between two activities with different distance types both counts
        // are 3, the list stays empty and only the title changes.
        for (int64_t row = std::min(oldRows, newRows); row < std::max(oldRows, newRows); ++row)
            paths.push_back(ui::IndexPath{0, row});
        if (newRows > oldRows)
            tableView()->insertRowsAtIndexPaths(paths, ui::TableViewRowAnimation::Automatic);
        else if (newRows < oldRows)
            tableView()->deleteRowsAtIndexPaths(paths, ui::TableViewRowAnimation::Automatic);
    }
    // Set before the title, because distanceDisplayName reads distanceType_ to find the unit.
    distanceType_ = type;
    distanceEntryItem_->setTitle(distanceDisplayName());
}

int64_t VLWorkoutAddDataViewController::numberOfSections() const {
    return static_cast<int64_t>(sectionsForDistanceType(distanceType_).size());
}

std::vector<std::shared_ptr<VLAddDataManualEntryItem>>
VLWorkoutAddDataViewController::manualEntryItemsForSection(int64_t section) {
    const Sections& sections = sectionsForDistanceType(distanceType_);
    // The signed check comes before the cast, so a negative section gives an empty list and not a
    // huge index.
    if (section < 0 || section >= static_cast<int64_t>(sections.size()))
        return {};
    return sections[static_cast<size_t>(section)];
}

void VLWorkoutAddDataViewController::manualEntryItemDidUpdate(VLAddDataManualEntryItem& item) {
    // Only the activity spinner can change the layout. The row change and the reload are enclosed
    // in one beginUpdates and endUpdates pair, so the table checks its row count against the new
    // layout once both are done.
    if (&item == activityTypeEntryItem_.get() && isViewLoaded()) {
        tableView()->beginUpdates();
        updateCurrentDistanceTypeWithActivityType(selectedActivityType());
        reloadManualEntryItemsAndReloadTableView(false);
        tableView()->endUpdates();
    } else if (&item == activityTypeEntryItem_.get()) {
        updateCurrentDistanceTypeWithActivityType(selectedActivityType());
    }
    const auto& validator = profile()->manualEntryValidationController();
    // Read after the switch above, so that the distance is measured in the unit of the newly
    // chosen activity.
    const auto energy = totalEnergyBurned();
    const auto distance = totalDistance();
    // Empty fields do not block saving, since energy and distance are optional. A hidden distance
    // is ignored. Only an Invalid result turns saving off; an OutOfRange one passes here and is
    // reported by validateDataWithCompletion.
    setSavingEnabled((!energy || validator->validateWorkoutEnergyBurned(*energy) !=
                                     healthui::PVManualEntryValidationResultInvalid) &&
                     (!distance || !distanceType_ ||
                      validator->validateWorkoutDistance(*distance) !=
                          healthui::PVManualEntryValidationResultInvalid));
}

void VLWorkoutAddDataViewController::validateDataWithCompletion(ValidationCompletion completion) {
    const auto& validator = profile()->manualEntryValidationController();
    // Holds at most two texts, which matches the one-item and two-item alert formats below.
    std::vector<std::string> unusual;
    // Distance first, then energy; a hidden distance is not checked.
    if (auto distance = totalDistance(); distance && distanceType_ &&
                                         validator->validateWorkoutDistance(*distance) ==
                                             healthui::PVManualEntryValidationResultOutOfRange) {
        // The type and its unit can be dereferenced here, because totalDistance returns a quantity
        // only when both were found. The energy block below relies on the same rule.
        auto type = displayTypeForDistanceType(distanceType_);
        unusual.push_back(healthui::PVFormatValueAndUnit(
            healthui::PVDecimalFormatter(0, 2).stringFromNumber(
                distance->doubleValueForUnit(*unitController()->unitForDisplayType(*type))),
            unitController()->localizedDisplayNameForDisplayType(*type)));
    }
    if (auto energy = totalEnergyBurned();
        energy && validator->validateWorkoutEnergyBurned(*energy) ==
                      healthui::PVManualEntryValidationResultOutOfRange) {
        auto type = displayTypeForIdentifier(kActiveEnergyDisplayType);
        unusual.push_back(healthui::PVFormatValueAndUnit(
            healthui::PVDecimalFormatter(0, 2).stringFromNumber(
                energy->doubleValueForUnit(*unitController()->unitForDisplayType(*type))),
            unitController()->localizedDisplayNameForDisplayType(*type)));
    }
    if (unusual.empty()) {
        // An Invalid value is not looked for here; manualEntryItemDidUpdate has already turned
        // saving off for it.
        completion(true, std::nullopt);
    } else if (unusual.size() == 1) {
        completion(false, base::format(tivoranString("OUT_OF_RANGE_ALERT_ONE_ITEM_FORMAT_%@"),
                                       unusual[0]));
    } else {
        completion(false, base::format(tivoranString("OUT_OF_RANGE_ALERT_TWO_ITEMS_FORMAT_%@_%@"),
                                       unusual[0], unusual[1]));
    }
}

std::vector<health::PVObjectPtr> VLWorkoutAddDataViewController::generatePVObjects() {
    const VLManualEntryValue value = dateRangeEntryItem_->generateValue();
    const auto* range = std::get_if<healthui::PVDateRange>(&value);
    // Without a full range there is no workout and the list is empty, which
    // savePVObjectWithCompletion handles separately.
    if (!range || !range->startDate() || !range->endDate())
        return {};
    const auto energy = totalEnergyBurned();
    // A distance left in the hidden item must not reach a workout whose activity records none.
    const auto distance = distanceType_ ? totalDistance() : std::nullopt;
    return {health::PVWorkout::workoutWithActivityType(selectedActivityType(), *range->startDate(),
                                                       *range->endDate(), 0, energy, distance,
                                                       defaultMetadata())};
}

// Saves in two steps, the workout and then its samples, and calls completion once on whichever
// path is taken. The samples are built before the first step, so edits made on the screen while
// saving do not affect them.
void VLWorkoutAddDataViewController::savePVObjectWithCompletion(
    health::PVHealthStore::Completion completion) {
    std::vector<health::PVObjectPtr> objects = generatePVObjects();
    auto workout =
        objects.empty() ? nullptr : std::dynamic_pointer_cast<health::PVWorkout>(objects.front());
    // With no workout the list goes to the store as it is, and completion is handed over with it.
    if (!workout) {
        profile()->healthStore()->saveObjects(std::move(objects), std::move(completion));
        return;
    }
    std::vector<health::PVSamplePtr> samples;
    if (workout->totalEnergyBurned()) {
        samples.push_back(health::PVQuantitySample::quantitySampleWithType(
            health::PVObjectType::quantityTypeForIdentifier(
                health::PVQuantityTypeIdentifierActiveEnergyBurned),
            *workout->totalEnergyBurned(), workout->startDate(), workout->endDate()));
    }
    if (workout->totalDistance()) {
        // The type comes from the workout's own activity, so sample and workout agree whatever the
        // screen shows by now. An activity without a distance type adds no sample.
        if (auto type =
                health::PVWorkoutDistanceTypeForActivityType(workout->workoutActivityType())) {
            samples.push_back(health::PVQuantitySample::quantitySampleWithType(
                type, *workout->totalDistance(), workout->startDate(), workout->endDate()));
        }
    }
    // The callbacks capture the store, the workout and completion but not the screen, so they can
    // finish after the screen has gone.
    std::shared_ptr<health::PVHealthStore> store = profile()->healthStore();
    store->saveObjects({workout}, [store, workout, samples, completion](
                                      bool saved, std::optional<base::Error> error) {
        // Covers two outcomes: a failed save passes on its error, and a saved workout without
        // energy or distance is already complete.
        if (!saved || samples.empty()) {
            completion(saved, std::move(error));
            return;
        }
        store->addSamples(
            samples, workout,
            [store, workout, completion](bool attached, std::optional<base::Error> attachError) {
                if (attached) {
                    completion(true, std::nullopt);
                    return;
                }
                // A workout without its samples would stay behind, and Add
                // again would store a second one.
                store->deleteObject(workout, 0,
                                    [completion, attachError](bool, std::optional<base::Error>) {
                                        // Reports the attach error, whatever the delete returned,
                                        // since that is what made the save fail.
                                        completion(false, attachError);
                                    });
            });
    });
}

int64_t VLWorkoutAddDataViewController::numberOfRowsInManualEntrySpinner(
    VLAddDataManualEntrySpinner&) {
    return static_cast<int64_t>(workoutActivityTypePairs_.size());
}

std::string VLWorkoutAddDataViewController::manualEntrySpinnerTitleForRow(
    VLAddDataManualEntrySpinner&,
    int64_t row) {
    // Rows outside the list give an empty title, in line with the bounds check in
    // selectedActivityType.
    if (row < 0 || row >= static_cast<int64_t>(workoutActivityTypePairs_.size()))
        return {};
    return workoutActivityTypePairs_[static_cast<size_t>(row)].second;
}
