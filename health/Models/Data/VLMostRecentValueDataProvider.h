#pragma once
// The current value of a display type as its most recent sample (ending no
// later than today); the plain current-value provider.

#include "Models/Data/VLPortraitDataProvider.h"

class VLMostRecentValueDataProvider : public VLPortraitDataProvider {
  public:
    using VLPortraitDataProvider::VLPortraitDataProvider;

    // VLPortraitDataProvider:
    VLDataProviderValuePtr currentValue() override { return VLDataProviderValueFromAny(value()); }

  protected:
    // VLPortraitDataProvider:
    healthui::PVHealthQueryFetchOperationPtr fetchOperationWithCompletion(
        FetchCompletion completion) override;
};

// The day of the most recent sample ("3 days ago"); the alternate current value.
class VLLastUpdatedDayCurrentValueDataProvider : public VLMostRecentValueDataProvider {
  public:
    using VLMostRecentValueDataProvider::VLMostRecentValueDataProvider;

    // VLPortraitDataProvider:
    VLDataProviderValuePtr currentValue() override;
};
