/*
 * Lists stationary-discordance events, showing for each the lowest and highest heart rate measured
 * while it lasted. The page query first fetches the events, then runs one heart-rate query per
 * event and stores the resulting text in that event's metadata, in memory. The page is handed on
 * once the last of those queries has answered. The row text is later read back from the same
 * metadata key, so the writing and the reading side must agree on it.
 */
#include "ViewControllers/HealthData/DataList/VLStationaryDiscordanceListDataProvider.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "Models/Data/VLQuantityDisplayTypeValueFormatter.h"
#include "ViewControllers/HealthData/VLDataTableViewCell.h"
#include "base/DispatchGroup.h"
#include "base/DispatchQueue.h"
#include "base/Make.h"
#include "base/StringFormat.h"
#include "health/PVCategoryType.h"
#include "health/PVMetadata.h"
#include "health/PVQuantitySample.h"
#include "health/PVQueryExecutor.h"
#include "health/PVSampleQuery.h"
#include "health/PVTypeIdentifiers.h"
#include "healthui/PVDisplayTypeController.h"
#include "healthui/PVFormatting.h"
#include "healthui/PVLocalizedStrings.h"
#include "healthui/PVUnitPreferenceController.h"
#include "ui/lists/TableView.h"

namespace {
constexpr const char* kCellIdentifier = "VLStationaryDiscordanceCell";
}

std::vector<health::PVObjectTypePtr> VLStationaryDiscordanceListDataProvider::sampleTypes() const {
    return {health::PVObjectType::categoryTypeForIdentifier(
        health::PVCategoryTypeIdentifierStationaryDiscordanceEvent)};
}

std::optional<std::string>
VLStationaryDiscordanceListDataProvider::dataListViewControllerTitleForSection(
    VLDataListViewController*,
    int64_t) {
    // While there are no samples the title is an empty string, not an absent one.
    if (samples().empty())
        return std::string();
    return healthui::PVCorlithLocalizedString("LONG_BEATS_PER_MINUTE");
}

// Builds the page query in two stages: the outer handler receives the events, and a dispatch group
// counts one heart-rate query for each. The type argument is ignored in favour of the single entry
// of sampleTypes(). The handler is called once, either with an empty page on failure or with the
// events after the group has drained.
health::PVQueryPtr VLStationaryDiscordanceListDataProvider::createQueryForSampleType(
    const health::PVObjectTypePtr&,
    std::optional<health::PVPredicate> predicate,
    int64_t limit,
    std::vector<health::PVSortDescriptor> sortDescriptors,
    PageResultsHandler resultsHandler) {
    // The outer handler holds the provider weakly, so a running page query does not by itself keep
    // a closed list alive. The pointer is of the base class, hence the cast after locking.
    std::weak_ptr<VLSampleListDataProvider> weak = shared_from_this();
    auto store = healthStore();
    return std::make_shared<health::PVSampleQuery>(
        sampleTypes().front(), VLStorePredicate(predicate), limit, std::move(sortDescriptors),
        [weak, store, handler = std::move(resultsHandler)](
            const auto&, health::PVSampleArray events, std::optional<base::Error> error) {
            auto self =
                std::static_pointer_cast<VLStationaryDiscordanceListDataProvider>(weak.lock());
            // A provider that is gone answers with an empty page and no error, while a failed
            // query passes its error on. Either way the caller gets its one answer.
            if (error || !self) {
                handler({}, std::move(error));
                return;
            }
            auto group = std::make_shared<base::DispatchGroup>();
            auto heartRate = health::PVObjectType::quantityTypeForIdentifier(
                health::PVQuantityTypeIdentifierHeartRate);
            for (const auto& event : events) {
                // Entered before the query starts, so the count cannot reach zero while events are
                // still being looped over. Each enter needs its own leave.
                group->enter();
                // The strict options keep only heart rates that both begin and end within the
                // event. For an event from 10:00 to 10:10, a sample from 9:59 to 10:01 is left
                // out.
                auto span = health::PVQuery::predicateForSamplesWithStartDate(
                    event->startDate(), event->endDate(), true,
                    health::PVQueryOptionStrictStartDate | health::PVQueryOptionStrictEndDate);
                health::executeQuery(
                    store,
                    std::make_shared<health::PVSampleQuery>(
                        heartRate, health::StorePredicate(span), 0,
                        std::vector<health::PVSortDescriptor>{},
                        [self, event, group](const auto&, health::PVSampleArray rates,
                                             std::optional<base::Error>) {
                            // Only this event's own metadata is touched, and only in memory.
                            if (auto text = self->_minMaxHeartStringForHeartRates(rates)) {
                                base::Value::Dictionary metadata;
                                // The present metadata is copied first, because _setMetadata
                                // replaces the whole value and the event's other keys would be
                                // lost.
                                if (event->metadata().isDictionary())
                                    metadata = event->metadata().asDictionary();
                                metadata[health::PVPrivateMetadataKeyDiscordanceMinMaxHeartRates] =
                                    base::Value(*text);
                                event->_setMetadata(base::Value(std::move(metadata)));
                            }
                            // Reached with or without a range, and after a failed heart-rate query
                            // too. Skipping it on some path would hold the page back forever; an
                            // event without a range just shows the "no value" text.
                            group->leave();
                        }));
            }
            // The events are moved only here, after the loop is done with them. The inner handlers
            // own copies of the event pointers, so they write to the same objects this page
            // delivers.
            group->notify(base::DispatchQueue::global(),
                          [group, handler, events = std::move(events)]() mutable {
                              handler(std::move(events), std::nullopt);
                          });
        });
}

// Scans the samples once for both ends and formats them as one text. Rates of 70, 62 and 75 give
// 62 and 75; a single rate of 62 fills both ends.
std::optional<std::string> VLStationaryDiscordanceListDataProvider::_minMaxHeartStringForHeartRates(
    const health::PVSampleArray& heartRates) const {
    if (heartRates.empty())
        return std::nullopt;
    const auto bpm = health::PVUnit::unitFromString("count/min");
    double minimum = std::numeric_limits<double>::max();
    double maximum = 0;
    for (const auto& sample : heartRates) {
        auto quantity = std::dynamic_pointer_cast<const health::PVQuantitySample>(sample);
        // A sample that is not a quantity has no rate to compare and is passed over.
        if (!quantity)
            continue;
        const double value = quantity->quantity().doubleValueForUnit(bpm);
        minimum = std::min(minimum, value);
        maximum = std::max(maximum, value);
    }
    auto heartRateType = displayTypeController()->displayTypeWithIdentifier(6);
    auto text = [&](double value) {
        // The stored rate is adjusted to the value meant for display when the display type is
        // known; otherwise the plain count per minute is formatted.
        if (heartRateType)
            value = heartRateType->adjustedValueForDaemonValue(value);
        return healthui::PVFormattedStringFromValueForContext(value, heartRateType.get(),
                                                              unitController().get(), nullptr,
                                                              healthui::PVFormattingContextList);
    };
    return base::format(VLLocalizedString("SHOW_ALL_DATA_MIN_MAX"), text(minimum), text(maximum));
}

// Reads the text that createQueryForSampleType left in the event's metadata. Metadata that is no
// dictionary, a missing key or a value that is not a string all lead to the "no value" text.
std::optional<std::string>
VLStationaryDiscordanceListDataProvider::dataListViewControllerTextForObject(
    VLDataListViewController*,
    const VLDataListObject& object) {
    const auto& metadata = object.sample->metadata();
    if (metadata.isDictionary()) {
        auto found =
            metadata.asDictionary().find(health::PVPrivateMetadataKeyDiscordanceMinMaxHeartRates);
        if (found != metadata.asDictionary().end() && found->second.isString())
            return found->second.asString();
    }
    return VLLocalizedString("HEART_RATE_NO_VALUE");
}

std::shared_ptr<ui::TableViewCell> VLStationaryDiscordanceListDataProvider::customCellForObject(
    const VLDataListObject& object,
    ui::ViewController*,
    ui::TableView& tableView) {
    auto cell = std::dynamic_pointer_cast<VLDataTableViewCell>(
        tableView.dequeueReusableCellWithIdentifier(kCellIdentifier));
    // A new cell is made when the table has none to reuse, or when the reused one is of another
    // class.
    if (!cell)
        cell = base::make<VLDataTableViewCell>(ui::TableViewCellStyle::Value1, kCellIdentifier);
    // The list argument can be null because the text method does not use it. Value, date and
    // accessory are set on every call, since a reused cell still carries those of its former row.
    cell->setDisplayValue(dataListViewControllerTextForObject(nullptr, object).value_or(""));
    cell->setDateString(healthui::PVFormattedStringForDate(object.endDate()));
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    return cell;
}
