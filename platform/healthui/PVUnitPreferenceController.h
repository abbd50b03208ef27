#pragma once
// The unit each display type is shown in: the user's choice kept in the
// health store's key-value defaults, else the catalogue's preference for the
// current locale's region; and the names of units as the screens show them
// ("km", "BPM", "steps"; long names "Kilometres"). When a choice changes (set
// here or loaded from the store) it posts
// PVUnitPreferenceControllerUnitPreferencesDidChangeNotification with the
// changed sample types (std::vector<health::PVObjectTypePtr>) under
// PVUnitPreferenceControllerUnitPreferenceChangedKey, on the main queue.
// Queries answer on any thread.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/Error.h"
#include "health/PVHealthStore.h"
#include "health/PVUnit.h"
#include "healthui/PVDisplayType.h"

namespace healthui {

class PVDisplayTypeController;

inline constexpr const char* PVUnitPreferenceControllerUnitPreferencesDidChangeNotification =
    "PVUnitPreferenceControllerUnitPreferencesDidChangeNotification";
inline constexpr const char* PVUnitPreferenceControllerUnitPreferenceChangedKey =
    "PVUnitPreferenceControllerUnitPreferenceChangedKey";
// The key-value default that holds the choices: object-type identifier -> unit text.
inline constexpr const char* PVUnitPreferenceControllerDefaultsKey = "PVUnitPreferences";

class PVUnitPreferenceController : public std::enable_shared_from_this<PVUnitPreferenceController> {
  public:
    // Without a store the choices live only in memory.
    explicit PVUnitPreferenceController(
        std::shared_ptr<health::PVHealthStore> healthStore,
        std::shared_ptr<PVDisplayTypeController> displayTypes = nullptr);
    // Starts loading the stored choices.
    void didCreate();
    PVUnitPreferenceController(const PVUnitPreferenceController&) = delete;
    PVUnitPreferenceController& operator=(const PVUnitPreferenceController&) = delete;

    // nullopt for display types without a unit (categories, workouts' lists …).
    std::optional<health::PVUnit> unitForDisplayType(const PVDisplayType& displayType) const;
    // The unit the catalogue prefers for the current locale, ignoring the user.
    std::optional<health::PVUnit> defaultUnitForDisplayType(const PVDisplayType& displayType) const;
    std::vector<health::PVUnit> availableUnitsForDisplayType(
        const PVDisplayType& displayType) const;

    // Stores the user's unit for the display type (a unit it does not offer is
    // refused with an error); the completion runs on the main queue.
    void setUnit(const health::PVUnit& unit,
                 const PVDisplayType& displayType,
                 std::function<void(std::optional<base::Error>)> completion = nullptr);

    // Names. A display type's own word for a unit wins; value 1 takes the
    // singular where the language has one ("1 step").
    std::string localizedDisplayNameForUnit(const health::PVUnit& unit,
                                            std::optional<double> value,
                                            const PVDisplayType* displayType = nullptr) const;
    std::string localizedDisplayNameForDisplayType(const PVDisplayType& displayType) const;
    std::string localizedDisplayNameForDisplayType(const PVDisplayType& displayType,
                                                   std::optional<double> value) const;
    std::string localizedLongDisplayNameForUnit(const health::PVUnit& unit) const;
    std::string localizedLongDisplayNameForDisplayType(const PVDisplayType& displayType) const;

  private:
    void applyStored(const base::Value& stored);
    void postChange(std::vector<health::PVObjectTypePtr> types);
    base::Value storedValue() const;  // under mutex_

    std::shared_ptr<health::PVHealthStore> store_;
    std::shared_ptr<PVDisplayTypeController> displayTypes_;
    mutable std::mutex mutex_;
    std::map<std::string, health::PVUnit> chosen_;  // object-type identifier -> unit
    // Set here before the stored choices arrived: the load must not undo them.
    std::set<std::string> setLocally_;
};

}  // namespace healthui
