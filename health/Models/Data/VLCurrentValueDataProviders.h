#pragma once
// The current-value providers whose value needs more than the most recent
// sample: the total of that sample's day (cumulative types), the number of
// samples that day, the merged time periods of the latest day, the latest
// night's sleep, and, as a secondary value, the date of the latest sample.
// Each only says how it fetches; the base does the rest.

#include "Models/Data/VLPortraitDataProvider.h"

class VLCumulativeSumCurrentValueDataProvider : public VLPortraitDataProvider {
  public:
    using VLPortraitDataProvider::VLPortraitDataProvider;
    VLDataProviderValuePtr currentValue() override { return VLDataProviderValueFromAny(value()); }

  protected:
    healthui::PVHealthQueryFetchOperationPtr fetchOperationWithCompletion(
        FetchCompletion completion) override;
};

class VLCountCurrentValueDataProvider : public VLPortraitDataProvider {
  public:
    using VLPortraitDataProvider::VLPortraitDataProvider;
    VLDataProviderValuePtr currentValue() override { return VLDataProviderValueFromAny(value()); }

  protected:
    healthui::PVHealthQueryFetchOperationPtr fetchOperationWithCompletion(
        FetchCompletion completion) override;
};

class VLMostRecentTimePeriodCurrentValueDataProvider : public VLPortraitDataProvider {
  public:
    using VLPortraitDataProvider::VLPortraitDataProvider;
    VLDataProviderValuePtr currentValue() override { return VLDataProviderValueFromAny(value()); }

  protected:
    healthui::PVHealthQueryFetchOperationPtr fetchOperationWithCompletion(
        FetchCompletion completion) override;
};

class VLSleepCurrentValueDataProvider : public VLPortraitDataProvider {
  public:
    using VLPortraitDataProvider::VLPortraitDataProvider;
    VLDataProviderValuePtr currentValue() override { return VLDataProviderValueFromAny(value()); }

  protected:
    healthui::PVHealthQueryFetchOperationPtr fetchOperationWithCompletion(
        FetchCompletion completion) override;
};

class VLMostRecentDateSecondaryValueDataProvider : public VLPortraitDataProvider {
  public:
    using VLPortraitDataProvider::VLPortraitDataProvider;
    VLDataProviderValuePtr secondaryValue() override { return VLDataProviderValueFromAny(value()); }

  protected:
    healthui::PVHealthQueryFetchOperationPtr fetchOperationWithCompletion(
        FetchCompletion completion) override;
};
