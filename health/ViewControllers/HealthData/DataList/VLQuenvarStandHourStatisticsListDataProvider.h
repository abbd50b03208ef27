/*
 * Declares a list provider whose rows are day intervals instead of samples. The base class still
 * owns the samples and their paging; this class overrides _callUpdateHandler() to derive days_ and
 * totals_ from them, and the row methods read only that derived state. Removal has to update the
 * samples as well as the derived rows, or the next rebuild would undo it.
 */
#pragma once
// The stand-hours day list: one row per day with the time the user stood that
// day (idle hours never enter it), latest day first. It pages the stood
// samples themselves and adds them up per day as pages arrive; a day opens
// the flat list of that day's stood hours.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ViewControllers/HealthData/DataList/VLSampleListDataProvider.h"
#include "base/Date.h"
#include "base/DateFormatter.h"
#include "base/DateInterval.h"

// A forward declaration is enough for the unique_ptr member only because the destructor is defined
// in the .cpp, where the full type is included.
class VLDisplayTypeValueFormatter;

class VLQuenvarStandHourStatisticsListDataProvider : public VLSampleListDataProvider {
  public:
    VLQuenvarStandHourStatisticsListDataProvider(healthui::PVDisplayTypePtr displayType,
                                                 std::shared_ptr<VLProfile> profile);
    ~VLQuenvarStandHourStatisticsListDataProvider() override;

    // Latest end first.
    const std::vector<base::DateInterval>& orderedTimePeriods() const { return days_; }
    // Seconds stood per day, keyed by the day's start.
    const std::map<base::Date, double>& totalsByTimePeriod() const { return totals_; }

    // VLSampleListDataProvider:
    std::vector<health::PVObjectTypePtr> sampleTypes() const override;
    std::optional<health::PVPredicate> predicateForType(
        const health::PVObjectTypePtr& type) const override;
    int64_t cellStyleForDataListViewController(VLDataListViewController*) override {
        return CellStyleQuantity;
    }
    int64_t numberOfSectionsForDataListViewController(VLDataListViewController*) override {
        return 1;
    }
    std::optional<std::string> dataListViewControllerTitleForSection(VLDataListViewController* list,
                                                                     int64_t section) override;
    int64_t dataListViewControllerNumberOfObjectsForSection(VLDataListViewController* list,
                                                            int64_t section) override;
    VLDataListObject dataListViewControllerObjectAtIndex(VLDataListViewController* list,
                                                         int64_t index,
                                                         int64_t section) override;
    // Returns nothing when the object has no period or the type has no unit to format with.
    std::optional<std::string> dataListViewControllerTextForObject(
        VLDataListViewController* list,
        const VLDataListObject& object) override;
    std::optional<std::string> dataListViewControllerSecondaryTextForObject(
        VLDataListViewController* list,
        const VLDataListObject& object) override;
    // Returns false for an unknown row and also after a successful removal, so the result does not
    // tell whether a row went.
    bool dataListViewControllerDidRemoveObjectAtIndex(VLDataListViewController* list,
                                                      int64_t index,
                                                      int64_t section) override;
    void dataListViewControllerDidDeleteAllData(VLDataListViewController* list) override;
    void deleteObjectsAtIndexPath(const ui::IndexPath& indexPath,
                                  const std::shared_ptr<health::PVHealthStore>& healthStore,
                                  int64_t options,
                                  DeleteCompletion completion) override;
    std::shared_ptr<ui::ViewController> dataListViewControllerViewControllerForItemAtIndexPath(
        VLDataListViewController* list,
        const ui::IndexPath& indexPath) override;

  protected:
    // Rebuilds the days first and notifies the list second.
    void _callUpdateHandler() override;

  private:
    // Gives no value for an index outside days_; the row methods and deletion use it as their
    // range check.
    std::optional<base::DateInterval> dayAtIndex(int64_t index) const;

    // Row order. References from orderedTimePeriods() see the vector change with each rebuild or
    // removal.
    std::vector<base::DateInterval> days_;
    std::map<base::Date, double> totals_;
    // Chosen once in the constructor; null when the display type has no unit.
    std::unique_ptr<VLDisplayTypeValueFormatter> valueFormatter_;
    std::shared_ptr<const base::DateFormatter> dateFormatter_;
};
