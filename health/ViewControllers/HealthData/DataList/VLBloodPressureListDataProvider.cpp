/*
 * Lists blood-pressure readings as correlations and turns each into one line of text. The query
 * fetches whole correlations, then sorts and trims them itself before handing the page to the
 * results handler as plain samples. When a row is drawn, the text method pulls the systolic and
 * diastolic members back out of the correlation through VLQuantitySampleForType and formats both
 * in the display type's preferred unit.
 */
#include "ViewControllers/HealthData/DataList/VLBloodPressureListDataProvider.h"

#include <algorithm>

#include "health/PVCorrelation.h"
#include "health/PVCorrelationQuery.h"
#include "health/PVCorrelationType.h"
#include "health/PVQuantitySample.h"
#include "health/PVSampleQuery.h"
#include "health/PVTypeIdentifiers.h"
#include "healthui/PVFormatting.h"
#include "healthui/PVUnitPreferenceController.h"

std::vector<health::PVObjectTypePtr> VLBloodPressureListDataProvider::sampleTypes() const {
    return {health::PVObjectType::correlationTypeForIdentifier(
        health::PVCorrelationTypeIdentifierBloodPressure)};
}

health::PVQueryPtr VLBloodPressureListDataProvider::createQueryForSampleType(
    const health::PVObjectTypePtr& type,
    std::optional<health::PVPredicate> predicate,
    int64_t limit,
    std::vector<health::PVSortDescriptor> sortDescriptors,
    PageResultsHandler resultsHandler) {
    auto storePredicate = VLStorePredicate(predicate);
    // Readings come with their members; the page is cut here.
    return std::make_shared<health::PVCorrelationQuery>(
        type, std::move(storePredicate), health::PVCorrelationQuery::SamplePredicates{},
        [limit, sortDescriptors, handler = std::move(resultsHandler)](
            const auto&, std::optional<std::vector<health::PVCorrelationPtr>> correlations,
            std::optional<base::Error> error) {
            health::PVSampleArray samples;
            // On failure there are no correlations, so the handler still runs, with an empty page
            // and the error.
            if (correlations)
                samples.assign(correlations->begin(), correlations->end());
            // Sorting must come before the cut, or the page would hold arbitrary readings: with
            // 120 readings and a limit of 50, the first 50 in the requested order stay. A limit of
            // 0 or less keeps them all.
            health::PVSampleQuery::sortSamples(samples, sortDescriptors);
            if (limit > 0 && static_cast<int64_t>(samples.size()) > limit)
                samples.resize(static_cast<size_t>(limit));
            handler(std::move(samples), std::move(error));
        });
}

std::shared_ptr<const health::PVQuantitySample> VLQuantitySampleForType(
    const health::PVSamplePtr& sample,
    const health::PVObjectType& type) {
    if (auto quantity = std::dynamic_pointer_cast<const health::PVQuantitySample>(sample))
        return quantity->objectType()->code() == type.code() ? quantity : nullptr;
    if (auto correlation = std::dynamic_pointer_cast<const health::PVCorrelation>(sample)) {
        // Members are searched by recursion and the first match wins. A member of the other type
        // yields null, so the loop moves on to the next.
        for (const auto& member : correlation->objects()) {
            if (auto quantity = VLQuantitySampleForType(member, type))
                return quantity;
        }
    }
    return nullptr;
}

std::optional<std::string> VLBloodPressureListDataProvider::dataListViewControllerTextForObject(
    VLDataListViewController*,
    const VLDataListObject& object) {
    if (!object.sample)
        return std::nullopt;
    static const char* const kTypes[] = {health::PVQuantityTypeIdentifierBloodPressureSystolic,
                                         health::PVQuantityTypeIdentifierBloodPressureDiastolic};
    const auto unit = unitController()->unitForDisplayType(*displayType());
    std::string text;
    // Systolic comes first; the separator goes in once text exists, so 120 and 80 give "120/80". A
    // missing half, or no unit, puts the no-data string in its place and keeps the other position
    // readable.
    for (const char* identifier : kTypes) {
        if (!text.empty())
            text += healthui::PVUIBloodPressureSystolicDiastolicSeparatorString();
        auto quantity = VLQuantitySampleForType(
            object.sample, *health::PVObjectType::quantityTypeForIdentifier(identifier));
        if (!quantity || !unit) {
            text += healthui::PVLocalizedNoDataString();
            continue;
        }
        text += healthui::PVFormattedStringFromValue(
            displayType()->adjustedValueForDaemonValue(
                quantity->quantity().doubleValueForUnit(*unit)),
            displayType().get(), unitController().get(), true, nullptr);
    }
    return text;
}
