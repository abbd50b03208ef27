#pragma once
// What a show-all-data list asks of its provider: sections, objects and their
// texts, starting and stopping collection, deletions and the detail screen of
// a row. The list knows nothing of queries. The first argument of the
// dataListViewController… calls is the asking list, or null (the overviews).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/DateInterval.h"
#include "base/Error.h"
#include "health/PVDevice.h"
#include "health/PVHealthStore.h"
#include "health/PVPredicate.h"
#include "health/PVSample.h"
#include "health/PVSource.h"
#include "health/PVStatistics.h"
#include "health/StorePredicate.h"
#include "ui/lists/IndexPath.h"

namespace ui {
class TableView;
class TableViewCell;
class ViewController;
}  // namespace ui

class VLDataListViewController;

// One listed object: a sample, one day's statistics or a period of time (a
// day of a list that adds samples up itself); the last two have neither
// source nor device.
struct VLDataListObject {
    health::PVSamplePtr sample;
    std::shared_ptr<const health::PVStatistics> statistics;
    std::optional<base::DateInterval> period;

    std::optional<health::PVSource> source() const;
    std::optional<health::PVDevice> device() const;
    base::Date startDate() const;
    base::Date endDate() const;
};

// The store's filter for a predicate, none for none.
std::optional<health::StorePredicate> VLStorePredicate(
    const std::optional<health::PVPredicate>& predicate);

class VLDataListViewControllerDataProvider {
  public:
    enum CellStyle : int64_t { CellStyleQuantity = 0, CellStyleSubtitle = 1, CellStyleCustom = 2 };
    using UpdateHandler = std::function<void()>;
    using DeleteCompletion = std::function<void(bool success, std::optional<base::Error> error)>;

    virtual ~VLDataListViewControllerDataProvider() = default;

    virtual int64_t cellStyleForDataListViewController(VLDataListViewController* list) = 0;
    virtual int64_t numberOfSectionsForDataListViewController(VLDataListViewController* list) = 0;
    virtual std::optional<std::string> dataListViewControllerTitleForSection(
        VLDataListViewController* list,
        int64_t section) = 0;
    virtual int64_t dataListViewControllerNumberOfObjectsForSection(VLDataListViewController* list,
                                                                    int64_t section) = 0;
    virtual VLDataListObject dataListViewControllerObjectAtIndex(VLDataListViewController* list,
                                                                 int64_t index,
                                                                 int64_t section) = 0;
    virtual std::optional<std::string> dataListViewControllerTextForObject(
        VLDataListViewController* list,
        const VLDataListObject& object) = 0;
    virtual std::optional<std::string> dataListViewControllerSecondaryTextForObject(
        VLDataListViewController* list,
        const VLDataListObject& object) = 0;
    // Defaults of every list: text may shrink, and no custom cell (style 2 only).
    virtual bool textAdjustsFontSizeToFitWidth(VLDataListViewController*) { return true; }
    virtual double customCellHeight() { return 0; }
    virtual double customEstimatedCellHeight() { return 0; }
    virtual std::shared_ptr<ui::TableViewCell> customCellForObject(const VLDataListObject&,
                                                                   ui::ViewController*,
                                                                   ui::TableView&) {
        return nullptr;
    }

    // The handler may be called on any thread.
    virtual void dataListViewControllerShouldStartCollectingDataWithUpdateHandler(
        VLDataListViewController* list,
        UpdateHandler handler) = 0;
    virtual void dataListViewControllerShouldStopCollectingData(VLDataListViewController* list) = 0;

    virtual void deleteObjectsAtIndexPath(const ui::IndexPath& indexPath,
                                          const std::shared_ptr<health::PVHealthStore>& healthStore,
                                          int64_t options,
                                          DeleteCompletion completion) = 0;
    // Drops the row's object at once; answers whether its whole section went.
    virtual bool dataListViewControllerDidRemoveObjectAtIndex(VLDataListViewController* list,
                                                              int64_t index,
                                                              int64_t section) = 0;
    virtual void dataListViewControllerDidDeleteAllData(VLDataListViewController* list) = 0;
    virtual void dataListViewControllerIsNearEndOfScreen(VLDataListViewController* list) = 0;
    virtual std::shared_ptr<ui::ViewController>
    dataListViewControllerViewControllerForItemAtIndexPath(VLDataListViewController* list,
                                                           const ui::IndexPath& indexPath) = 0;

    virtual const std::optional<health::PVPredicate>& defaultQueryPredicate() const = 0;
    virtual void setDefaultQueryPredicate(std::optional<health::PVPredicate> predicate) = 0;

    // False while more is still coming (the list shows a spinner row); none
    // from providers that do not say.
    virtual std::optional<bool> hasCompleteDataSet() const { return std::nullopt; }
};
