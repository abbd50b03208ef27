/*
 * Builds and runs queries against a health store for the newest sample of a type, a discrete
 * average and a body-mass index. The newest-sample functions are layered: one builds a limit-1
 * query, the next executes it, and the quantity form narrows the class of the sample it hands on.
 * The index calculation starts two of those quantity fetches and joins their answers on the main
 * queue. The other completions run wherever the query's handler is called, so a caller that needs
 * a certain queue has to switch to it.
 */
#include "Models/Categories/VLHealthStoreExtensions.h"

#include "base/Calendar.h"
#include "base/DispatchQueue.h"
#include "health/PVObjectType.h"
#include "health/PVQueryExecutor.h"
#include "health/PVSortDescriptor.h"
#include "health/PVStatisticsQuery.h"
#include "health/PVTypeIdentifiers.h"
#include "healthui/PVCalendarDateTransform.h"

using namespace health;

// The end of today is worked out once, when the query is built, so a query kept past the end of
// the day would still use the old bound. The comparison is strict: a sample whose end equals the
// bound is left out.
std::shared_ptr<PVSampleQuery> VLQueryForMostRecentSampleOfType(
    const PVObjectTypePtr& sampleType,
    const std::optional<PVPredicate>& predicate,
    VLMostRecentSampleCompletion completion) {
    auto calendar = base::Calendar::current();
    auto start = healthui::PVStartOfRollingDayForDate(base::Date::now(), calendar,
                                                      healthui::PVCalendarDateTransformNone);
    auto end = healthui::PVEndOfRollingDayWithStart(start, calendar);
    auto datePredicate =
        PVPredicate::comparison(PVPredicateKeyPathEndDate, PVPredicateOperator::LessThan, end);
    // The caller's predicate can only narrow the date bound, never replace it.
    auto combined = predicate
                        ? PVPredicate::andPredicateWithSubpredicates({*predicate, datePredicate})
                        : datePredicate;
    // Both keys descend, so among samples with the same end date the highest data ID wins and the
    // limit of 1 gives a repeatable answer.
    std::vector<PVSortDescriptor> sort{
        PVSortDescriptor::sortDescriptorWithKey(PVSampleSortIdentifierEndDate, false),
        PVSortDescriptor::sortDescriptorWithKey(PVObjectSortIdentifierDataID, false)};
    return std::make_shared<PVSampleQuery>(
        sampleType, StorePredicate(combined), 1, std::move(sort),
        [completion = std::move(completion)](const std::shared_ptr<PVSampleQuery>&,
                                             PVSampleArray results,
                                             std::optional<base::Error> error) {
            // An empty result becomes a null sample, passed on with whatever error came along, so
            // callers have to check both.
            if (completion)
                completion(results.empty() ? nullptr : results.back(), std::move(error));
        });
}

void VLMostRecentSampleOfType(const std::shared_ptr<PVHealthStore>& store,
                              const PVObjectTypePtr& sampleType,
                              const std::optional<PVPredicate>& predicate,
                              VLMostRecentSampleCompletion completion) {
    executeQuery(store,
                 VLQueryForMostRecentSampleOfType(sampleType, predicate, std::move(completion)));
}

void VLMostRecentQuantitySampleOfType(
    const std::shared_ptr<PVHealthStore>& store,
    const PVObjectTypePtr& sampleType,
    const std::optional<PVPredicate>& predicate,
    std::function<void(std::shared_ptr<PVQuantitySample>, std::optional<base::Error>)> completion) {
    VLMostRecentSampleOfType(
        store, sampleType, predicate,
        [completion = std::move(completion)](PVSamplePtr sample, std::optional<base::Error> error) {
            // The cast gives null for a sample of another class. A null sample without an error
            // can therefore mean that nothing was found or that the sample was not a quantity.
            if (completion)
                completion(std::dynamic_pointer_cast<PVQuantitySample>(sample), std::move(error));
        });
}

void VLAverageQuantityForType(
    const std::shared_ptr<PVHealthStore>& store,
    const PVQuantityTypePtr& quantityType,
    const PVUnit& unit,
    const std::optional<PVPredicate>& predicate,
    std::function<void(std::optional<double>, std::optional<base::Error>)> completion) {
    std::optional<StorePredicate> storePredicate;
    if (predicate)
        storePredicate = StorePredicate(*predicate);
    auto query = std::make_shared<PVStatisticsQuery>(
        quantityType, storePredicate, PVStatisticsOptionDiscreteAverage,
        [unit, completion = std::move(completion)](const std::shared_ptr<PVStatisticsQuery>&,
                                                   std::optional<PVStatistics> result,
                                                   std::optional<base::Error> error) {
            // Stays empty when there is no result, no average or an incompatible unit. The unit is
            // checked before converting, and a mismatch adds no error of its own.
            std::optional<double> average;
            if (result && result->averageQuantity() &&
                result->averageQuantity()->isCompatibleWithUnit(unit))
                average = result->averageQuantity()->doubleValueForUnit(unit);
            if (completion)
                completion(average, std::move(error));
        });
    executeQuery(store, query);
}

// Starts both fetches without waiting for either. Their handlers share one Join through a
// shared_ptr, which keeps it alive after this function has returned.
void VLCalculateBMIWithCompletion(const std::shared_ptr<PVHealthStore>& store,
                                  std::function<void(std::optional<double>)> completion) {
    // Main queue only. A store handler may answer more than once; each query
    // counts once, so the join never completes with a slot still empty.
    struct Join {
        // 0 stands for no usable value. It cannot serve as the sign that an answer came in, which
        // is why the flags below are separate.
        double height = 0;
        double mass = 0;
        bool heightAnswered = false;
        bool massAnswered = false;
        std::function<void(std::optional<double>)> completion;
        void answered() {
            if (!heightAnswered || !massAnswered || !completion)
                return;
            // Taken out and cleared before the call: a moved-from std::function has no guaranteed
            // state, and the null is what stops a second run.
            auto done = std::move(completion);
            completion = nullptr;
            // With 1.80 m and 81 kg this is 81 / 3.24 = 25. The test on height also keeps a zero
            // out of the division.
            done(height > 0 && mass > 0 ? std::optional<double>(mass / (height * height))
                                        : std::nullopt);
        }
    };
    auto join = std::make_shared<Join>();
    join->completion = std::move(completion);
    auto heightType = PVObjectType::quantityTypeForIdentifier(PVQuantityTypeIdentifierHeight);
    auto massType = PVObjectType::quantityTypeForIdentifier(PVQuantityTypeIdentifierBodyMass);
    // A missing sample and an incompatible unit both give 0.0, which answered() turns into no
    // result.
    auto valueIn = [](const std::shared_ptr<PVQuantitySample>& sample, const PVUnit& unit) {
        return sample && sample->quantity().isCompatibleWithUnit(unit)
                   ? sample->quantity().doubleValueForUnit(unit)
                   : 0.0;
    };
    VLMostRecentQuantitySampleOfType(
        store, heightType, std::nullopt,
        [join, valueIn](std::shared_ptr<PVQuantitySample> sample, std::optional<base::Error>) {
            double metres = valueIn(sample, PVUnit::meterUnit());
            // The value is converted on the handler's thread and only the number travels to the
            // main queue. That queue runs one block at a time, so Join needs no lock.
            base::DispatchQueue::main()->async([join, metres] {
                if (join->heightAnswered)
                    return;
                join->heightAnswered = true;
                join->height = metres;
                join->answered();
            });
        });
    VLMostRecentQuantitySampleOfType(
        store, massType, std::nullopt,
        [join, valueIn](std::shared_ptr<PVQuantitySample> sample, std::optional<base::Error>) {
            double kilograms = valueIn(sample, PVUnit::unitFromString("kg"));
            // Mirrors the height path with its own flag, so two height answers cannot pass for a
            // height and a mass.
            base::DispatchQueue::main()->async([join, kilograms] {
                if (join->massAnswered)
                    return;
                join->massAnswered = true;
                join->mass = kilograms;
                join->answered();
            });
        });
}
