/*
 * Declares the workout form together with the state its methods share. The activity list
 * translates between spinner rows and activity types, and the current distance type selects one of
 * two prepared section layouts. Both are set up in didCreate, which has to run before the items or
 * the selected activity are used. Later changes of activity go through
 * updateCurrentDistanceTypeWithActivityType, which keeps layout, type and title in step.
 */
#pragma once
// A workout by hand: the activity, its active energy, its distance (only for
// activities that record one) and its start and end. Add saves the workout,
// then attaches the energy and distance samples to it; when attaching fails
// the workout is taken back out, so Add again does not store a second one.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "DataEntry/VLAddDataManualEntrySpinner.h"
#include "DataEntry/VLAddDataViewController.h"
#include "base/ObserverToken.h"
#include "health/PVQuantity.h"
#include "health/PVQuantityType.h"

class VLWorkoutAddDataViewController : public VLAddDataViewController,
                                       public VLAddDataManualEntrySpinnerDataSource {
  public:
    using VLAddDataViewController::VLAddDataViewController;
    // Removes the unit observer.
    ~VLWorkoutAddDataViewController() override;
    void didCreate() override;

    std::string className() const override { return "VLWorkoutAddDataViewController"; }

    // Falls back to the default activity when the spinner's row is missing or out of range, so it
    // always returns a type.
    int64_t selectedActivityType() const;
    // Null means that the chosen activity records no distance.
    const health::PVQuantityTypePtr& distanceType() const { return distanceType_; }
    const std::vector<std::pair<int64_t, std::string>>& workoutActivityTypePairs() const {
        return workoutActivityTypePairs_;
    }
    const std::shared_ptr<VLAddDataManualEntrySpinner>& activityTypeEntryItem() const {
        return activityTypeEntryItem_;
    }
    // Returns the spinner row of a type, or -1 when the list does not offer it.
    int64_t indexOfActivityType(int64_t type) const;

    // VLAddDataViewController:
    void validateDataWithCompletion(ValidationCompletion completion) override;
    void savePVObjectWithCompletion(health::PVHealthStore::Completion completion) override;
    std::vector<health::PVObjectPtr> generatePVObjects() override;
    int64_t numberOfSections() const override;
    std::vector<std::shared_ptr<VLAddDataManualEntryItem>> manualEntryItemsForSection(
        int64_t section) override;
    void manualEntryItemDidUpdate(VLAddDataManualEntryItem& item) override;

    // VLAddDataManualEntrySpinnerDataSource:
    int64_t numberOfRowsInManualEntrySpinner(VLAddDataManualEntrySpinner& spinner) override;
    std::string manualEntrySpinnerTitleForRow(VLAddDataManualEntrySpinner& spinner,
                                              int64_t row) override;

  private:
    using Sections = std::vector<std::vector<std::shared_ptr<VLAddDataManualEntryItem>>>;

    void createEntryItems();
    static std::vector<std::pair<int64_t, std::string>> generateSortedActivityTypes();
    void unitPreferencesDidChange();
    healthui::PVDisplayTypePtr displayTypeForIdentifier(int64_t identifier) const;
    healthui::PVDisplayTypePtr displayTypeForDistanceType(
        const health::PVQuantityTypePtr& type) const;
    std::optional<health::PVQuantity> totalDistance() const;
    std::optional<health::PVQuantity> totalEnergyBurned() const;
    std::string distanceDisplayName() const;
    std::string activeEnergyDisplayName() const;
    const Sections& sectionsForDistanceType(const health::PVQuantityTypePtr& type) const;
    void updateCurrentDistanceTypeWithActivityType(int64_t activityType);

    // Pairs of activity type and localized name in row order. Filled once in didCreate; a later
    // reordering would make the spinner's stored row point to another activity.
    std::vector<std::pair<int64_t, std::string>> workoutActivityTypePairs_;
    // Written only by updateCurrentDistanceTypeWithActivityType, because the table rows and the
    // distance title must change with it.
    health::PVQuantityTypePtr distanceType_;
    // Both layouts hold the same items, so shared ownership keeps a hidden distance item and its
    // value alive.
    Sections sectionsWithDistance_;
    Sections sectionsWithoutDistance_;
    std::shared_ptr<VLAddDataManualEntrySpinner> activityTypeEntryItem_;
    std::shared_ptr<VLAddDataManualEntryItem> activeEnergyEntryItem_;
    std::shared_ptr<VLAddDataManualEntryItem> distanceEntryItem_;
    std::shared_ptr<VLAddDataManualEntryItem> dateRangeEntryItem_;
    // Kept so that the destructor can remove the observer; null before didCreate.
    std::shared_ptr<base::ObserverToken> unitObserver_;
};
