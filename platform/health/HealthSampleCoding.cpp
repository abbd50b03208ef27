/*
 * Turns the bodies of three sample kinds into one dictionary value and builds the samples back
 * from it. Encoding picks its branch by the object's C++ class and decoding by the type's
 * identifier, so a kind needs a branch in both methods. Key names and array positions are the
 * contract between the two: a change on one side alone loses or swaps fields of payloads already
 * stored.
 */
#include "health/HealthSampleCoding.h"

#include "health/PVCDADocumentSample.h"
#include "health/PVHeartbeatSeriesSample.h"
#include "health/PVSampleType.h"
#include "health/PVTypeIdentifiers.h"
#include "health/PVWorkoutRoute.h"

namespace health {

std::optional<base::Value> HealthSampleCoding::encodePayload(const PVSample& sample) {
    if (const auto* document = dynamic_cast<const PVCDADocumentSample*>(&sample)) {
        const auto& cda = document->document();
        base::Value value = base::Value::dictionary({
            {"title", base::Value(cda.title())},
            {"patient", base::Value(cda.patientName())},
            {"author", base::Value(cda.authorName())},
            {"custodian", base::Value(cda.custodianName())},
        });
        // The key is left out when there is no data, so a document without data comes back without
        // it and not with empty bytes.
        if (cda.documentData())
            value.set("data", base::Value(*cda.documentData()));
        return value;
    }
    if (const auto* series = dynamic_cast<const PVHeartbeatSeriesSample*>(&sample)) {
        // A beat is a two-item array read back by position: time 0.8 with no gap before it becomes
        // [0.8, false].
        base::Value beats = base::Value::array();
        for (const auto& beat : series->beats())
            beats.append(base::Value::array(
                {base::Value(beat.timeSinceSeriesStart), base::Value(beat.precededByGap)}));
        return base::Value::dictionary({{"beats", beats}});
    }
    if (const auto* route = dynamic_cast<const PVWorkoutRoute*>(&sample)) {
        // A location is eight numbers without names, from the timestamp at index 0, as seconds
        // since the reference date, to the speed at index 7. Putting a new field anywhere but at
        // the end would shift the meaning of stored routes.
        base::Value locations = base::Value::array();
        for (const auto& l : route->locations()) {
            locations.append(base::Value::array(
                {base::Value(l.timestamp.timeIntervalSinceReferenceDate()), base::Value(l.latitude),
                 base::Value(l.longitude), base::Value(l.altitude),
                 base::Value(l.horizontalAccuracy), base::Value(l.verticalAccuracy),
                 base::Value(l.course), base::Value(l.speed)}));
        }
        return base::Value::dictionary(
            {{"locations", locations}, {"count", base::Value(route->count())}});
    }
    return std::nullopt;
}

PVSamplePtr HealthSampleCoding::decodePayload(const PVSampleType& type,
                                              const base::Value& payload,
                                              base::Date start,
                                              base::Date end,
                                              PVMetadata metadata,
                                              std::optional<PVDevice> device) {
    // Turns away any other kind of value before the key lookups below.
    if (!payload.isDictionary())
        return nullptr;
    const std::string& identifier = type.identifier();
    if (identifier == PVDocumentTypeIdentifierCDA) {
        std::optional<PVCDADocument::Data> data;
        // A null pointer here means the payload carries no data, and the optional stays empty.
        if (const auto* bytes = payload["data"].getData())
            data = *bytes;
        PVCDADocument document(std::move(data), payload["title"].asString(),
                               payload["patient"].asString(), payload["author"].asString(),
                               payload["custodian"].asString());
        return std::make_shared<PVCDADocumentSample>(std::move(document), start, end,
                                                     std::move(metadata), std::move(device));
    }
    if (identifier == PVDataTypeIdentifierHeartbeatSeries) {
        std::vector<PVHeartbeat> beats;
        for (const auto& beat : payload["beats"].asArray())
            beats.push_back({beat[0].asDouble(), beat[1].asBool()});
        return std::make_shared<PVHeartbeatSeriesSample>(start, end, std::move(beats),
                                                         std::move(metadata), std::move(device));
    }
    if (identifier == PVWorkoutRouteTypeIdentifier) {
        std::vector<PVLocation> locations;
        for (const auto& l : payload["locations"].asArray()) {
            locations.push_back({base::Date(l[0].asDouble()), l[1].asDouble(), l[2].asDouble(),
                                 l[3].asDouble(), l[4].asDouble(), l[5].asDouble(), l[6].asDouble(),
                                 l[7].asDouble()});
        }
        // Read before the vector is moved into the route, since its size can't be relied on
        // afterwards. The size stands in when the payload gives no count: three locations without
        // one give 3.
        const int64_t count = payload["count"].asInt64(static_cast<int64_t>(locations.size()));
        return std::make_shared<PVWorkoutRoute>(start, end, std::move(locations), count,
                                                std::move(metadata), std::move(device));
    }
    return nullptr;
}

}  // namespace health
