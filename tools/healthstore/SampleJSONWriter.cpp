/*
 * Turns samples into JSON records that the tool's import can read back, and into short texts for
 * people. The record for one sample is built from the fields common to all samples plus those of
 * its concrete class, found by dynamic_cast; a correlation's members go through the same function
 * again. The writer streams these records one by one, so only the current one is held as JSON, and
 * adds the workout link, which comes from a separate map. The short texts follow the same choice
 * of class but round their numbers.
 */
#include "healthstore/SampleJSONWriter.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "base/Json.h"
#include "health/PVCategorySample.h"
#include "health/PVCorrelation.h"
#include "health/PVQuantitySample.h"
#include "health/PVWorkout.h"

namespace healthstore {

using nlohmann::json;

namespace {

const char* sourceKindName(health::PVSource::Kind kind) {
    switch (kind) {
        case health::PVSource::Kind::Application:
            return "application";
        case health::PVSource::Kind::LocalDevice:
            return "localDevice";
        case health::PVSource::Kind::PairedWatch:
            return "pairedWatch";
        case health::PVSource::Kind::ConnectedGym:
            return "connectedGym";
        case health::PVSource::Kind::System:
            return "system";
    }
    // Reached only by a value outside the listed kinds. With no default label, the compiler can
    // still warn when a new enumerator has no case.
    return "application";
}

json quantityRecord(const health::PVQuantity& quantity) {
    return {{"value", quantity._value()}, {"unit", quantity._unit().unitString()}};
}

json deviceRecord(const health::PVDevice& device) {
    json record = json::object();
    // An unset text leaves its key out instead of writing null, so a device with only a model
    // gives an object with that one key.
    auto put = [&](const char* key, const health::PVDevice::Text& text) {
        if (text)
            record[key] = *text;
    };
    put("name", device.name());
    put("manufacturer", device.manufacturer());
    put("model", device.model());
    put("hardwareVersion", device.hardwareVersion());
    put("firmwareVersion", device.firmwareVersion());
    put("softwareVersion", device.softwareVersion());
    put("localIdentifier", device.localIdentifier());
    put("UDIDeviceIdentifier", device.UDIDeviceIdentifier());
    return record;
}

// For display only: %.10g keeps ten significant digits and drops trailing zeros, so 72.0 gives
// "72" and 0.1 + 0.2 gives "0.3". The longest finite result, such as -1.234567891e-308, has 17
// characters and fits the buffer. The JSON records take the unrounded double instead.
std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

}  // namespace

json SampleJSONWriter::recordForSample(const health::PVSample& sample) {
    json record = json::object();
    record["type"] = sample.sampleType()->identifier();
    record["uuid"] = sample.UUID().uuidString();
    record["start"] = sample.startDate().iso8601();
    // A sample that starts and ends at the same moment gets no "end" key, so a missing end means
    // the start.
    if (sample.endDate() != sample.startDate())
        record["end"] = sample.endDate().iso8601();

    if (auto quantity = dynamic_cast<const health::PVQuantitySample*>(&sample)) {
        record["value"] = quantity->quantity()._value();
        record["unit"] = quantity->quantity()._unit().unitString();
        if (quantity->count() != 1)
            record["count"] = quantity->count();
    } else if (auto category = dynamic_cast<const health::PVCategorySample*>(&sample)) {
        record["value"] = category->value();
    } else if (auto correlation = dynamic_cast<const health::PVCorrelation*>(&sample)) {
        json members = json::array();
        // Each member becomes a complete record with its own uuid, source, device and metadata.
        for (const auto& member : correlation->objects())
            members.push_back(recordForSample(*member));
        record["objects"] = std::move(members);
    } else if (auto workout = dynamic_cast<const health::PVWorkout*>(&sample)) {
        record["activityType"] = workout->workoutActivityType();
        record["duration"] = workout->duration();
        if (workout->totalEnergyBurned())
            record["totalEnergyBurned"] = quantityRecord(*workout->totalEnergyBurned());
        if (workout->totalDistance())
            record["totalDistance"] = quantityRecord(*workout->totalDistance());
    }

    const auto& revision = sample.sourceRevision();
    // The bundle identifier decides for the whole group: when it is empty, the name, kind and
    // product type are left out too.
    if (!revision.source().bundleIdentifier().empty()) {
        record["source"] = revision.source().bundleIdentifier();
        record["sourceName"] = revision.source().name();
        record["sourceKind"] = sourceKindName(revision.source()._kind());
        if (revision.productType())
            record["productType"] = *revision.productType();
    }
    if (sample.device())
        record["device"] = deviceRecord(*sample.device());
    // Private keys never leave the device.
    if (sample.metadata().isDictionary()) {
        json metadata = json::object();
        for (const auto& [key, value] : sample.metadata().asDictionary()) {
            if (!health::PVMetadataKeyIsPrivate(key))
                metadata[key] = base::toJSONObject(value);
        }
        // Tested after the filtering, so a sample whose keys are all private gets no "metadata"
        // key rather than an empty object.
        if (!metadata.empty())
            record["metadata"] = std::move(metadata);
    }
    return record;
}

void SampleJSONWriter::write(const health::PVSampleArray& samples,
                             const std::map<base::UUID, base::UUID>& workoutOfSample,
                             std::ostream& out) {
    out << "{\"samples\": [";
    bool first = true;
    for (const auto& sample : samples) {
        json record = recordForSample(*sample);
        // The link is added to the listed samples only; members nested in a correlation's record
        // get no "workout" key.
        if (auto it = workoutOfSample.find(sample->UUID()); it != workoutOfSample.end())
            record["workout"] = it->second.uuidString();
        out << (first ? "\n" : ",\n")
            << record.dump(-1, ' ', false, json::error_handler_t::replace);
        first = false;
    }
    out << "\n]}\n";
}

std::string SampleJSONWriter::valueText(const health::PVSample& sample) {
    if (auto quantity = dynamic_cast<const health::PVQuantitySample*>(&sample))
        return number(quantity->quantity()._value()) + " " +
               quantity->quantity()._unit().unitString();
    if (auto category = dynamic_cast<const health::PVCategorySample*>(&sample))
        return category->categoryType()
            ->nameForValue(category->value())
            .value_or(std::to_string(category->value()));
    if (auto correlation = dynamic_cast<const health::PVCorrelation*>(&sample)) {
        std::string text;
        // An empty text marks the first member, so members reading "120 mmHg" and "80 mmHg" give
        // "[120 mmHg, 80 mmHg]".
        for (const auto& member : correlation->objects())
            text += (text.empty() ? "" : ", ") + valueText(*member);
        return "[" + text + "]";
    }
    if (auto workout = dynamic_cast<const health::PVWorkout*>(&sample)) {
        // An activity type without a name is shown as its number. Energy and distance follow only
        // when present.
        std::string text =
            health::PVWorkoutActivityNameForActivityType(workout->workoutActivityType())
                .value_or(std::to_string(workout->workoutActivityType()));
        text += " " + number(workout->duration()) + " s";
        if (workout->totalEnergyBurned())
            text += ", " + number(workout->totalEnergyBurned()->_value()) + " " +
                    workout->totalEnergyBurned()->_unit().unitString();
        if (workout->totalDistance())
            text += ", " + number(workout->totalDistance()->_value()) + " " +
                    workout->totalDistance()->_unit().unitString();
        return text;
    }
    return "";
}

}  // namespace healthstore
