#pragma once
// The base of every current-value, secondary-value and small-chart provider:
// fetches its value lazily through the shared fetch-operation manager (three
// attempts a series), keeps it, drops it when samples of its type change or
// the day changes, and tells its observers on the main queue. Subclasses say
// only how to fetch. Not a cache of several values: one display type, one value.

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Models/Data/VLDataProviderValue.h"
#include "VLSampleTypeUpdateController.h"
#include "base/Error.h"
#include "base/WeakSet.h"
#include "healthui/PVDateCache.h"
#include "healthui/PVDisplayType.h"
#include "healthui/PVHealthQueryFetchOperation.h"

class VLProfile;
class VLPortraitDataProvider;

class VLPortraitDataProviderObserver {
  public:
    virtual ~VLPortraitDataProviderObserver() = default;
    virtual void dataProviderDidUpdateValues(VLPortraitDataProvider& provider) = 0;
};

class VLPortraitDataProvider : public VLSampleTypeUpdateControllerObserver,
                               public healthui::PVDateCacheObserver,
                               public std::enable_shared_from_this<VLPortraitDataProvider> {
  public:
    using FetchCompletion = healthui::PVHealthQueryFetchOperation::Completion;

    VLPortraitDataProvider(const std::shared_ptr<VLProfile>& profile,
                           healthui::PVDisplayTypePtr displayType);
    // Registers with the change feed, the date cache and unit changes.
    virtual void didCreate();
    ~VLPortraitDataProvider() override;
    VLPortraitDataProvider(const VLPortraitDataProvider&) = delete;
    VLPortraitDataProvider& operator=(const VLPortraitDataProvider&) = delete;

    // The last delivered value (empty until the first); starts a fetch when
    // none is loaded and none is running.
    const std::any& value();
    // What a card shows: none in the base.
    virtual VLDataProviderValuePtr currentValue() { return nullptr; }
    virtual VLDataProviderValuePtr secondaryValue() { return nullptr; }
    // Asks for the value (which may start a fetch); true once there is one.
    bool hasLoadedData();
    // The value is stale: fetched again when next asked for (or as soon as
    // the running fetch delivers). Observers are told.
    void invalidateValue();

    void addObserver(const std::shared_ptr<VLPortraitDataProviderObserver>& observer);
    void removeObserver(const std::shared_ptr<VLPortraitDataProviderObserver>& observer);

    std::shared_ptr<VLProfile> profile() const { return profile_.lock(); }
    const healthui::PVDisplayTypePtr& displayType() const { return displayType_; }
    bool isFetching() const { return outstandingFetchOperation_ != nullptr; }
    std::string description() const;
    // The stored value as it is, without starting a fetch.
    const std::any& storedValueForTest() const { return value_; }

    // VLSampleTypeUpdateControllerObserver:
    void updateControllerDidReceiveUpdateForType(
        VLSampleTypeUpdateController& controller,
        const health::PVObjectTypePtr& type,
        const health::PVSampleArray& samplesAdded,
        const std::vector<health::PVDeletedObjectRecord>& objectsRemoved) override;
    // healthui::PVDateCacheObserver:
    void dateCacheDidUpdate(healthui::PVDateCache& dateCache,
                            const std::string& notification) override;

  protected:
    // The operation of one attempt; its completion delivers the value (empty
    // for none) or an error. The base sets the priorities and runs it.
    virtual healthui::PVHealthQueryFetchOperationPtr fetchOperationWithCompletion(
        FetchCompletion completion);
    // How a query hands its answer to the operation it belongs to.
    using FetchAnswer = std::function<void(std::any results, std::optional<base::Error> error)>;
    // An operation on the profile's store whose queries build answers through
    // answer (held weakly, so a stopped operation is not kept alive).
    healthui::PVHealthQueryFetchOperationPtr makeFetchOperation(
        FetchCompletion completion,
        const std::function<std::vector<health::PVQueryPtr>(FetchAnswer answer)>& makeQueries);

    // After each stored value.
    virtual void didUpdateValue() {}
    // The user's unit of the display type changed (observers are told).
    virtual void unitPreferencesDidUpdate();

    // The stored value, without starting a fetch.
    const std::any& storedValue() const { return value_; }

    // The profile's collaborators, for subclasses.
    std::shared_ptr<health::PVHealthStore> healthStore() const;
    std::shared_ptr<healthui::PVDateCache> dateCache() const;
    std::shared_ptr<healthui::PVUnitPreferenceController> profileUnitController() const;

  private:
    void fetchIfNeeded();
    void fetchWithAttemptsLeft(int attemptsLeft);
    void fetchCompleted(const healthui::PVHealthQueryFetchOperationPtr& operation,
                        int attemptsLeft,
                        std::any results,
                        std::optional<base::Error> error);
    void storeValue(std::any value);
    void notifyObservers();
    void unitPreferencesChanged(const std::vector<health::PVObjectTypePtr>* changedTypes);

    base::WeakSet<VLPortraitDataProviderObserver> observers_;
    std::weak_ptr<VLProfile> profile_;
    healthui::PVDisplayTypePtr displayType_;
    bool resultsLoaded_ = false;
    std::any value_;
    bool needsToReFetchValue_ = false;
    healthui::PVHealthQueryFetchOperationPtr outstandingFetchOperation_;
};

using VLPortraitDataProviderPtr = std::shared_ptr<VLPortraitDataProvider>;

// The provider's value as a provider value object, or nullptr.
VLDataProviderValuePtr VLDataProviderValueFromAny(const std::any& value);
