#pragma once
// The health-data document of an export: an XML file with its own document
// type declaration, the user's characteristics, then one Record, Correlation,
// Workout or ActivitySummary per exported object, streamed element by element
// (never built in memory). It writes exactly the values it is given; choosing
// units and names is the export manager's work. Every call is checked through
// VLExportXMLWriter: error() holds the first failure.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Export/VLExportFormatting.h"
#include "Export/VLExportXMLWriter.h"
#include "base/Date.h"
#include "health/PVLocation.h"
#include "health/PVMetadata.h"

class VLHealthDataDocumentWriter {
  public:
    // A record's value: none, a number (written "%g") or a text.
    using RecordValue = std::variant<std::monostate, double, std::string>;
    // One beat-to-beat reading of a heart-rate-variability record, as texts.
    struct BeatToBeatReading {
        std::string bpm;
        std::string time;
    };
    // What every Record, Correlation and WorkoutRoute says of its writer.
    struct ObjectAttributes {
        std::string sourceName;
        std::string sourceVersion;  // left out when empty
        std::string device;         // left out when empty
        std::optional<base::Date> creationDate;
        base::Date startDate;
        base::Date endDate;
        health::PVMetadata metadata;
    };

    // The internal subset of the document type declaration.
    static const std::string& documentTypeDefinition();

    // Opens the file; nullptr with the error when it cannot be opened.
    static std::unique_ptr<VLHealthDataDocumentWriter> open(const std::filesystem::path& path,
                                                            VLExportDateFormat dates,
                                                            base::Error* error = nullptr);

    // Document start, type declaration and the root element with its locale.
    void writeHead(const std::string& localeIdentifier);
    // ExportDate and Me; the birth date already as "yyyy-MM-dd" (empty: none).
    void writeXMLPerson(base::Date exportDate,
                        const std::string& dateOfBirth,
                        int64_t biologicalSex,
                        int64_t bloodType,
                        int64_t skinType);
    void writeXMLRecord(const std::string& type,
                        const ObjectAttributes& object,
                        const std::string& unit,
                        const RecordValue& value,
                        const std::optional<std::vector<BeatToBeatReading>>& hrvMetadataList = {});
    void writeXMLCorrelationStart(const std::string& type, const ObjectAttributes& object);
    void writeXMLCorrelationEnd();
    // Durations and totals travel as their default number texts; a pair is left
    // out when its value is absent or its unit text is empty.
    void writeXMLWorkoutStart(const std::string& activityType,
                              std::optional<double> duration,
                              const std::string& durationUnit,
                              std::optional<double> totalDistance,
                              const std::string& totalDistanceUnit,
                              std::optional<double> totalEnergyBurned,
                              const std::string& totalEnergyBurnedUnit,
                              const ObjectAttributes& object);
    // Every attribute the declaration requires is always written: an event
    // without a name or date gets empty texts rather than an invalid document.
    void writeXMLWorkoutEvent(const std::string& eventType,
                              std::optional<base::Date> date,
                              double durationMinutes,
                              const std::string& durationUnit);
    void writeXMLWorkoutEnd();
    void writeXMLWorkoutRouteStart(const ObjectAttributes& object);
    void writeXMLWorkoutRouteLocation(const health::PVLocation& location);
    void writeXMLWorkoutRouteEnd();
    struct ActivitySummaryValues {
        std::optional<std::string> dateComponents;  // "2017-03-05"
        std::optional<double> activeEnergyBurned;
        std::optional<double> activeEnergyBurnedGoal;
        std::string activeEnergyBurnedUnit;
        std::optional<double> exerciseTime;
        std::optional<double> exerciseTimeGoal;
        std::optional<double> standHours;
        std::optional<double> standHoursGoal;
    };
    void writeXMLActivitySummary(const ActivitySummaryValues& summary);

    // Ends the root element and the document, flushes and closes the file.
    // Answers whether the whole document reached the disk.
    bool finish();

    const std::optional<base::Error>& error() const { return writer_->error(); }
    const VLExportDateFormat& dateFormat() const { return dates_; }

  private:
    VLHealthDataDocumentWriter(std::unique_ptr<VLExportXMLWriter> writer, VLExportDateFormat dates);
    void writeObjectAttributes(const ObjectAttributes& object, bool withDates);
    void writeMetadataEntries(const health::PVMetadata& metadata);
    void writeDate(const char* name, base::Date date);

    std::unique_ptr<VLExportXMLWriter> writer_;
    VLExportDateFormat dates_;
    bool finished_ = false;
};
