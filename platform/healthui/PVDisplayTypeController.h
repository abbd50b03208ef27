#pragma once
// The catalogue of display types: by identifier, by object type and by
// category, in the catalogue's order. One shared instance; it posts
// PVDisplayTypeControllerDisplayTypeStringValuesChangedNotification (sender:
// the controller) when the texts of display types change, that is when the
// current locale changes. Answers on any thread; the notification comes on
// the thread that changed the locale.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "base/ObserverToken.h"
#include "health/PVObjectType.h"
#include "healthui/PVDisplayType.h"

namespace healthui {

inline constexpr const char* PVDisplayTypeControllerDisplayTypeStringValuesChangedNotification =
    "PVDisplayTypeControllerDisplayTypeStringValuesChangedNotification";

class PVDisplayTypeController : public std::enable_shared_from_this<PVDisplayTypeController> {
  public:
    static const std::shared_ptr<PVDisplayTypeController>& sharedInstance();

    PVDisplayTypeController();
    void didCreate();
    PVDisplayTypeController(const PVDisplayTypeController&) = delete;
    PVDisplayTypeController& operator=(const PVDisplayTypeController&) = delete;

    // nullptr for an absent or unknown identifier.
    PVDisplayTypePtr displayTypeWithIdentifier(std::optional<int64_t> identifier) const;
    PVDisplayTypePtr displayTypeForObjectType(const health::PVObjectType& type) const;
    PVDisplayTypePtr displayTypeForObjectType(const health::PVObjectTypePtr& type) const;
    // As displayTypeForObjectType, but the systolic and diastolic types answer
    // the one blood-pressure display type (that of the correlation).
    PVDisplayTypePtr displayTypeForObjectTypeUnifyingBloodPressureTypes(
        const health::PVObjectTypePtr& type) const;
    std::vector<PVDisplayTypePtr> displayTypesForCategoryIdentifier(int64_t categoryID) const;
    const std::vector<PVDisplayTypePtr>& allDisplayTypes() const;

    // Tells observers that the display types' texts changed.
    void postDisplayTypeStringValuesChanged();

  private:
    std::shared_ptr<base::ObserverToken> localeObserver_;
};

}  // namespace healthui
