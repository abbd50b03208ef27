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
            if (correlations)
                samples.assign(correlations->begin(), correlations->end());
            health::PVSampleQuery::sortSamples(samples, sortDescriptors);
            if (limit > 0 && static_cast<int64_t>(samples.size()) > limit)
                samples.resize(static_cast<size_t>(limit));
            handler(std::move(samples), std::move(error));
        });
}

std::optional<std::string> VLBloodPressureListDataProvider::dataListViewControllerTextForObject(
    VLDataListViewController*,
    const VLDataListObject& object) {
    auto correlation = std::dynamic_pointer_cast<const health::PVCorrelation>(object.sample);
    if (!correlation)
        return std::nullopt;
    std::optional<double> systolic, diastolic;
    const health::PVUnit unit = health::PVUnit::unitFromString("mmHg");
    for (const auto& member : correlation->objects()) {
        auto quantity = std::dynamic_pointer_cast<const health::PVQuantitySample>(member);
        if (!quantity)
            continue;
        const auto& id = quantity->objectType()->identifier();
        if (id == health::PVQuantityTypeIdentifierBloodPressureSystolic)
            systolic = quantity->quantity().doubleValueForUnit(unit);
        else if (id == health::PVQuantityTypeIdentifierBloodPressureDiastolic)
            diastolic = quantity->quantity().doubleValueForUnit(unit);
    }
    if (!systolic || !diastolic)
        return healthui::PVLocalizedNoDataString();
    return healthui::PVUIJoinStringsForLocale(
        {healthui::PVFormattedStringFromValue(*systolic, displayType().get(),
                                              unitController().get(), true, nullptr),
         "/",
         healthui::PVFormattedStringFromValue(*diastolic, displayType().get(),
                                              unitController().get(), true, nullptr),
         " ",
         unitController()->localizedDisplayNameForUnit(unit, *diastolic, displayType().get())});
}
