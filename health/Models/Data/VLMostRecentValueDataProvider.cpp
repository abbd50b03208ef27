/*
 * Fetches the newest sample of the display type and answers with it as a current value, which the
 * second provider reduces to its day. The fetch stores its answer as a std::any, and currentValue
 * unpacks it again.
 */
#include "Models/Data/VLMostRecentValueDataProvider.h"

#include "Models/Categories/VLHealthStoreExtensions.h"

healthui::PVHealthQueryFetchOperationPtr
VLMostRecentValueDataProvider::fetchOperationWithCompletion(FetchCompletion completion) {
    auto sampleType = displayType()->sampleType();
    // The builder refers to the local sampleType, so it has to run before this method returns.
    return makeFetchOperation(std::move(completion), [&](FetchAnswer answer) {
        return std::vector<health::PVQueryPtr>{VLQueryForMostRecentSampleOfType(
            sampleType, std::nullopt,
            [answer](health::PVSamplePtr sample, std::optional<base::Error> error) {
                if (error)
                    return answer({}, std::move(error));
                // Having no sample is a result of its own, not an error: it is answered with a
                // no-data value.
                if (!sample)
                    return answer(VLDataProviderValuePtr(
                                      std::make_shared<VLDataProviderNoDataCurrentValue>()),
                                  std::nullopt);
                auto value = VLDataProviderValueForSample(sample);
                // A sample that yields no value is answered with an empty any, also without an
                // error.
                answer(value ? std::any(value) : std::any(), std::nullopt);
            })};
    });
}

VLDataProviderValuePtr VLLastUpdatedDayCurrentValueDataProvider::currentValue() {
    auto fetched = VLDataProviderValueFromAny(value());
    // Without a fetched value or a date on it, the no-data value is returned instead of null.
    if (fetched && fetched->date()) {
        auto day = std::make_shared<VLLastUpdatedDayDataProviderCurrentValue>();
        day->setDate(fetched->date());
        return day;
    }
    return std::make_shared<VLDataProviderNoDataCurrentValue>();
}
