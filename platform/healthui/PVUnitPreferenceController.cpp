/*
 * Resolves which unit a display type is shown in and what that unit is called. Choices sit in a
 * map guarded by a mutex; they come from the store after didCreate or from setUnit, and a lookup
 * that finds none falls back to the region's default. Both sources change the map under the lock
 * and post the change after releasing it. The name methods first resolve the unit, then search the
 * string table, and end with the unit's own text.
 */
#include "healthui/PVUnitPreferenceController.h"

#include <algorithm>

#include "base/DispatchQueue.h"
#include "base/Locale.h"
#include "base/NotificationCenter.h"
#include "base/SelfReference.h"
#include "health/PVError.h"
#include "healthui/PVDisplayTypeController.h"
#include "healthui/PVLocalizedStrings.h"

namespace healthui {

PVUnitPreferenceController::PVUnitPreferenceController(
    std::shared_ptr<health::PVHealthStore> healthStore,
    std::shared_ptr<PVDisplayTypeController> displayTypes)
    : store_(std::move(healthStore)),
      displayTypes_(displayTypes ? std::move(displayTypes)
                                 : PVDisplayTypeController::sharedInstance()) {}

// Kept apart from the constructor because weak_from_this yields nothing until a shared_ptr owns
// the object. Until the load arrives, lookups answer with defaults or with choices set meanwhile.
void PVUnitPreferenceController::didCreate() {
    if (!store_)
        return;
    std::weak_ptr<PVUnitPreferenceController> weak = weak_from_this();
    store_->getDefaultValueForKey(
        PVUnitPreferenceControllerDefaultsKey,
        [weak](std::optional<base::Value> value, std::optional<base::Error>) {
            // Nothing stored, or a failed read: the defaults simply stay in force.
            if (!value)
                return;
            // The store's callback is not assumed to be on the main queue, so the merge is moved
            // there; the weak reference lets the controller go away in the meantime.
            base::DispatchQueue::main()->async(base::weakBlock(
                weak,
                [stored = std::move(*value)](const auto& self) { self->applyStored(stored); }));
        });
}

// Merges the stored choices into the map entry by entry. An entry that is not text, names an
// unknown type or does not parse is skipped without spoiling the rest.
void PVUnitPreferenceController::applyStored(const base::Value& stored) {
    const auto* dictionary = stored.getDictionary();
    if (!dictionary)
        return;
    std::vector<health::PVObjectTypePtr> changed;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [identifier, unitValue] : *dictionary) {
            const auto* text = unitValue.getString();
            auto type = health::PVObjectType::typeForIdentifier(identifier);
            if (!text || !type || setLocally_.count(identifier))
                continue;
            auto unit = health::PVUnit::parse(*text);
            if (!unit)
                continue;
            // Only a unit that differs from the one in use is a change: the
            // first load mostly stores the defaults, and a notice for those
            // would make every chart drop its blocks for nothing.
            auto it = chosen_.find(identifier);
            // The unit in use must be read before the insert below overwrites it: an earlier
            // choice if there is one, else the region's default.
            std::optional<health::PVUnit> before;
            if (it != chosen_.end())
                before = it->second;
            else if (auto displayType =
                         PVDisplayTypeController::sharedInstance()->displayTypeForObjectType(type))
                before = defaultUnitForDisplayType(*displayType);
            chosen_.insert_or_assign(identifier, *unit);
            // The choice is kept in the map even when it equals the unit in use; only the notice
            // is left out. If kilometres are in use and kilometres are stored, nothing is posted.
            if (before && *before == *unit)
                continue;
            changed.push_back(type);
        }
    }
    // Posted after the lock is released: observers may ask for units at once, and locking this
    // non-recursive mutex again on the same thread would deadlock.
    if (!changed.empty())
        postChange(std::move(changed));
}

base::Value PVUnitPreferenceController::storedValue() const {
    base::Value::Dictionary dictionary;
    // The whole map is written, since all choices share one default key.
    for (const auto& [identifier, unit] : chosen_)
        dictionary.emplace(identifier, base::Value(unit.unitString()));
    return base::Value(std::move(dictionary));
}

void PVUnitPreferenceController::postChange(std::vector<health::PVObjectTypePtr> types) {
    auto post = base::weakBlock(this, [types = std::move(types)](const auto& self) {
        base::NotificationCenter::defaultCenter().post(
            PVUnitPreferenceControllerUnitPreferencesDidChangeNotification, self,
            {{PVUnitPreferenceControllerUnitPreferenceChangedKey, types}});
    });
    // On the main thread observers run before this call returns; from other threads the notice is
    // queued, so they hear of it later.
    if (base::DispatchQueue::isMainThread())
        post();
    else
        base::DispatchQueue::main()->async(post);
}

std::optional<health::PVUnit> PVUnitPreferenceController::defaultUnitForDisplayType(
    const PVDisplayType& displayType) const {
    return displayType.defaultUnitForRegion(base::Locale::current().regionCode().value_or(""));
}

std::optional<health::PVUnit> PVUnitPreferenceController::unitForDisplayType(
    const PVDisplayType& displayType) const {
    // A display type without an object type has no key in the map and goes straight to the
    // default. The lock ends with this block, before the catalogue is asked.
    if (const auto& type = displayType.objectType()) {
        std::lock_guard lock(mutex_);
        auto it = chosen_.find(type->identifier());
        if (it != chosen_.end())
            return it->second;
    }
    return defaultUnitForDisplayType(displayType);
}

std::vector<health::PVUnit> PVUnitPreferenceController::availableUnitsForDisplayType(
    const PVDisplayType& displayType) const {
    return displayType.availableUnits();
}

// Checks the unit, records it in memory, tells observers and then writes to the store. The new
// unit is thus visible before the write ends, and a failed write is reported but does not take the
// choice back.
void PVUnitPreferenceController::setUnit(
    const health::PVUnit& unit,
    const PVDisplayType& displayType,
    std::function<void(std::optional<base::Error>)> completion) {
    // Queues the completion even when called on the main thread, so that it does not run inside
    // setUnit.
    auto finish = [completion](std::optional<base::Error> error) {
        if (completion)
            base::DispatchQueue::main()->async([completion, error] { completion(error); });
    };
    const auto available = availableUnitsForDisplayType(displayType);
    const auto& type = displayType.objectType();
    if (!type || std::find(available.begin(), available.end(), unit) == available.end()) {
        finish(base::Error::withDescription(
            health::PVErrorDomain, health::PVErrorInvalidArgument,
            "The unit " + unit.unitString() + " is not offered for this display type."));
        return;
    }
    base::Value stored;
    {
        std::lock_guard lock(mutex_);
        auto it = chosen_.find(type->identifier());
        // Choosing the same unit again succeeds without a notice or a write. Calling finish under
        // the lock is fine because it only queues.
        if (it != chosen_.end() && it->second == unit) {
            finish(std::nullopt);
            return;
        }
        chosen_.insert_or_assign(type->identifier(), unit);
        setLocally_.insert(type->identifier());
        // The snapshot is taken under the same lock as the change, so it matches the map at that
        // moment; the slower store call then works without the lock.
        stored = storedValue();
    }
    postChange({type});
    if (!store_) {
        finish(std::nullopt);
        return;
    }
    store_->setDefaultValue(std::move(stored), PVUnitPreferenceControllerDefaultsKey,
                            [finish](bool, std::optional<base::Error> error) { finish(error); });
}

// Looks first for the display type's own key, then for the general short name, and last returns
// the unit text itself. The value matters only for the display type's own key.
std::string PVUnitPreferenceController::localizedDisplayNameForUnit(
    const health::PVUnit& unit,
    std::optional<double> value,
    const PVDisplayType* displayType) const {
    // Only exactly 1 is singular; 1.5, 0 and an absent value take the general form.
    const bool singular = value && *value == 1.0;
    if (displayType) {
        const auto& overrides = displayType->unitNameKeyOverrides();
        auto it = overrides.find(unit.unitString());
        if (it != overrides.end()) {
            const std::string one = it->second + "_ONE";
            // The table is asked first because not every key needs a singular entry; without one
            // the plain key is used.
            if (singular && PVStringTableHasKey(PVCorlithStringsTableName, one))
                return PVCorlithLocalizedString(one);
            return PVCorlithLocalizedString(it->second);
        }
    }
    // A unit text of "km" looks up "UNIT_SHORT_km".
    const std::string key = "UNIT_SHORT_" + unit.unitString();
    if (PVStringTableHasKey(PVCorlithStringsTableName, key))
        return PVCorlithLocalizedString(key);
    return unit.unitString();
}

std::string PVUnitPreferenceController::localizedDisplayNameForDisplayType(
    const PVDisplayType& displayType) const {
    return localizedDisplayNameForDisplayType(displayType, std::nullopt);
}

std::string PVUnitPreferenceController::localizedDisplayNameForDisplayType(
    const PVDisplayType& displayType,
    std::optional<double> value) const {
    auto unit = unitForDisplayType(displayType);
    // Display types without a unit get an empty name.
    return unit ? localizedDisplayNameForUnit(*unit, value, &displayType) : std::string();
}

// Unlike the short names, long names take neither the display type's own words nor a singular into
// account.
std::string PVUnitPreferenceController::localizedLongDisplayNameForUnit(
    const health::PVUnit& unit) const {
    const std::string key = "UNIT_LONG_" + unit.unitString();
    if (PVStringTableHasKey(PVCorlithStringsTableName, key))
        return PVCorlithLocalizedString(key);
    return unit.unitString();
}

std::string PVUnitPreferenceController::localizedLongDisplayNameForDisplayType(
    const PVDisplayType& displayType) const {
    auto unit = unitForDisplayType(displayType);
    return unit ? localizedLongDisplayNameForUnit(*unit) : std::string();
}

}  // namespace healthui
