/*
 * Streams a health-data XML document through one VLExportXMLWriter, which also holds the first
 * error, so the methods here return nothing and test nothing until finish(). The order of calls is
 * the order of the document: writeHead opens the root element, writeXMLPerson follows, then come
 * the records, correlations, workouts and activity summaries, and finish() ends it. The start
 * methods for correlations, workouts and routes leave their element open, so whatever is written
 * before the matching end call becomes its child. Within an element the attributes have to come
 * before any child, because libxml2 accepts attributes only while the start tag is still open. The
 * type declaration is built from a table, and the names and required attributes written by the
 * methods have to agree with that table.
 */
#include "Export/VLHealthDataDocumentWriter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// One attribute of a list. Each is declared as CDATA; required chooses between #REQUIRED and
// #IMPLIED. A method below may leave out an attribute only when it is #IMPLIED here, otherwise the
// document no longer validates against its own declaration.
struct AttributeDeclaration {
    const char* name;
    bool required;
};

// One entry of the type declaration. The kind decides which fields count: a comment uses only
// name, an element adds contentModel, and an attribute list uses attributes and nameColumn while
// its contentModel stays empty.
struct Declaration {
    enum Kind { Comment, Element, AttributeList } kind;
    const char* name;  // comment text, element name or element of the list
    const char* contentModel = "";
    std::vector<AttributeDeclaration> attributes = {};
    size_t nameColumn = 0;  // 0: one blank after the longest name
};

// Turns the table into the text of the internal subset, one entry after another in table order. An
// element or attribute added to the methods below needs its entry here too, and a new child
// element also has to be named in its parent's content model.
std::string buildDocumentTypeDefinition() {
    const std::vector<Declaration> declarations = {
        {Declaration::Comment, "Vessra Export Version: 7"},
        {Declaration::Element, "HealthData",
         "(ExportDate,Me,(Record|Correlation|Workout|ActivitySummary)*)"},
        {Declaration::AttributeList, "HealthData", "", {{"locale", true}}},
        {Declaration::Element, "ExportDate", "EMPTY"},
        {Declaration::AttributeList, "ExportDate", "", {{"value", true}}},
        {Declaration::Element, "Me", "EMPTY"},
        {Declaration::AttributeList,
         "Me",
         "",
         {{"PVCharacteristicTypeIdentifierDateOfBirth", true},
          {"PVCharacteristicTypeIdentifierBiologicalSex", true},
          {"PVCharacteristicTypeIdentifierBloodType", true},
          {"PVCharacteristicTypeIdentifierFitzpatrickSkinType", true}}},
        {Declaration::Element, "Record", "((MetadataEntry|HeartRateVariabilityMetadataList)*)"},
        {Declaration::AttributeList,
         "Record",
         "",
         {{"type", true},
          {"unit", false},
          {"value", false},
          {"sourceName", true},
          {"sourceVersion", false},
          {"device", false},
          {"creationDate", false},
          {"startDate", true},
          {"endDate", true}}},
        {Declaration::Comment,
         "Note: Any Records that appear as children of a correlation also appear as top-level "
         "records in this document."},
        {Declaration::Element, "Correlation", "((MetadataEntry|Record)*)"},
        {Declaration::AttributeList,
         "Correlation",
         "",
         {{"type", true},
          {"sourceName", true},
          {"sourceVersion", false},
          {"device", false},
          {"creationDate", false},
          {"startDate", true},
          {"endDate", true}}},
        {Declaration::Element, "Workout", "((MetadataEntry|WorkoutEvent|WorkoutRoute)*)"},
        {Declaration::AttributeList,
         "Workout",
         "",
         {{"workoutActivityType", true},
          {"duration", false},
          {"durationUnit", false},
          {"totalDistance", false},
          {"totalDistanceUnit", false},
          {"totalEnergyBurned", false},
          {"totalEnergyBurnedUnit", false},
          {"sourceName", true},
          {"sourceVersion", false},
          {"device", false},
          {"creationDate", false},
          {"startDate", true},
          {"endDate", true}}},
        {Declaration::Element, "WorkoutEvent", "EMPTY"},
        {Declaration::AttributeList,
         "WorkoutEvent",
         "",
         {{"type", true}, {"date", true}, {"duration", false}, {"durationUnit", false}}},
        {Declaration::Element, "WorkoutRoute", "((MetadataEntry|Location)*)"},
        {Declaration::AttributeList,
         "WorkoutRoute",
         "",
         {{"sourceName", true},
          {"sourceVersion", false},
          {"device", false},
          {"creationDate", false},
          {"startDate", true},
          {"endDate", true}}},
        {Declaration::Element, "Location", "EMPTY"},
        {Declaration::AttributeList,
         "Location",
         "",
         {{"date", true},
          {"latitude", true},
          {"longitude", true},
          {"altitude", true},
          {"horizontalAccuracy", true},
          {"verticalAccuracy", true},
          {"course", true},
          {"speed", true}}},
        {Declaration::Element, "ActivitySummary", "EMPTY"},
        {Declaration::AttributeList,
         "ActivitySummary",
         "",
         {{"dateComponents", false},
          {"activeEnergyBurned", false},
          {"activeEnergyBurnedGoal", false},
          {"activeEnergyBurnedUnit", false},
          {"quenvarExerciseTime", false},
          {"quenvarExerciseTimeGoal", false},
          {"quenvarStandHours", false},
          {"quenvarStandHoursGoal", false}},
         25},
        {Declaration::Element, "MetadataEntry", "EMPTY"},
        {Declaration::AttributeList, "MetadataEntry", "", {{"key", true}, {"value", true}}},
        {Declaration::Comment,
         "Note: Heart Rate Variability records captured by Quenvar Watch may include an "
         "associated list of instantaneous beats-per-minute readings."},
        {Declaration::Element, "HeartRateVariabilityMetadataList",
         "(InstantaneousBeatsPerMinute*)"},
        {Declaration::Element, "InstantaneousBeatsPerMinute", "EMPTY"},
        {Declaration::AttributeList,
         "InstantaneousBeatsPerMinute",
         "",
         {{"bpm", true}, {"time", true}}},
    };

    // The leading newline puts the first declaration on a line of its own instead of directly
    // behind whatever precedes the subset.
    std::string subset = "\n";
    for (const Declaration& d : declarations) {
        switch (d.kind) {
            case Declaration::Comment:
                subset += std::string("<!-- ") + d.name + " -->\n";
                break;
            case Declaration::Element:
                subset += std::string("<!ELEMENT ") + d.name + " " + d.contentModel + ">\n";
                break;
            case Declaration::AttributeList: {
                // The column is the width of the padded name, counted after the two-blank indent.
                // For Record the longest name is sourceVersion with 13 characters, so the column
                // is 14 and "type" gets ten blanks before CDATA. ActivitySummary fixes it at 25,
                // one more than the 24 its longest name, quenvarExerciseTimeGoal with 23
                // characters, would give.
                size_t column = d.nameColumn;
                if (column == 0) {
                    for (const auto& a : d.attributes) {
                        column = std::max(column, std::char_traits<char>::length(a.name) + 1);
                    }
                }
                subset += std::string("<!ATTLIST ") + d.name + "\n";
                for (const auto& a : d.attributes) {
                    std::string name = a.name;
                    // Padding to at least the name's size plus one keeps a blank before CDATA even
                    // if a fixed column is too narrow, and keeps resize from cutting the name
                    // short.
                    name.resize(std::max(column, name.size() + 1), ' ');
                    subset +=
                        "  " + name + "CDATA " + (a.required ? "#REQUIRED" : "#IMPLIED") + "\n";
                }
                subset += ">\n";
                break;
            }
        }
    }
    return subset;
}

}  // namespace

// The text is built on the first call and kept for the life of the program, so the returned
// reference stays valid. C++ guarantees that the initialization of the local static runs once,
// even when threads arrive together.
const std::string& VLHealthDataDocumentWriter::documentTypeDefinition() {
    static const std::string subset = buildDocumentTypeDefinition();
    return subset;
}

// When the file cannot be opened, the XML writer has the error pointer to report through and no
// document writer is created. A writer returned from here therefore has a non-null writer_, which
// the other methods use without a test.
std::unique_ptr<VLHealthDataDocumentWriter> VLHealthDataDocumentWriter::open(
    const std::filesystem::path& path,
    VLExportDateFormat dates,
    base::Error* error) {
    auto writer = VLExportXMLWriter::open(path, error);
    if (!writer) {
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not reach it.
    return std::unique_ptr<VLHealthDataDocumentWriter>(
        new VLHealthDataDocumentWriter(std::move(writer), dates));
}

VLHealthDataDocumentWriter::VLHealthDataDocumentWriter(std::unique_ptr<VLExportXMLWriter> writer,
                                                       VLExportDateFormat dates)
    : writer_(std::move(writer)), dates_(dates) {}

// Has to be the first call, made once. It returns with HealthData still open and its start tag
// unfinished; the first child written afterwards completes the tag, and finish() closes the
// element.
void VLHealthDataDocumentWriter::writeHead(const std::string& localeIdentifier) {
    writer_->setIndent();
    writer_->startDocument("UTF-8");
    writer_->writeDTD("HealthData", documentTypeDefinition());
    writer_->startElement("HealthData");
    writer_->writeAttribute("locale", localeIdentifier);
}

// Belongs directly after writeHead: the content model of HealthData asks for ExportDate, then Me,
// before any exported object.
void VLHealthDataDocumentWriter::writeXMLPerson(base::Date exportDate,
                                                const std::string& dateOfBirth,
                                                int64_t biologicalSex,
                                                int64_t bloodType,
                                                int64_t skinType) {
    writer_->startElement("ExportDate");
    writeDate("value", exportDate);
    writer_->endElement();

    writer_->startElement("Me");
    writer_->writeAttribute("PVCharacteristicTypeIdentifierDateOfBirth", dateOfBirth);
    // A code without a known name becomes an empty text rather than a missing attribute, because
    // the declaration requires all four characteristics. The same holds for the two attributes
    // below.
    writer_->writeAttribute("PVCharacteristicTypeIdentifierBiologicalSex",
                            VLExportNameForEnumValue(64, biologicalSex).value_or(""));
    writer_->writeAttribute("PVCharacteristicTypeIdentifierBloodType",
                            VLExportNameForEnumValue(66, bloodType).value_or(""));
    writer_->writeAttribute("PVCharacteristicTypeIdentifierFitzpatrickSkinType",
                            VLExportNameForEnumValue(88, skinType).value_or(""));
    writer_->endElement();
}

// Formats into a buffer on the stack, which stays alive until writeAttribute has returned. The
// name has to be that of an attribute of the element whose start tag is currently open.
void VLHealthDataDocumentWriter::writeDate(const char* name, base::Date date) {
    char buffer[VLExportDateFormat::kBufferSize];
    writer_->writeAttribute(name, dates_.format(date, buffer));
}

// Adds to the start tag that the caller has just opened, so it has to run before
// writeMetadataEntries or any other child. Callers that pass false for withDates write the dates
// themselves. The source name is written even when empty, since the declaration requires it, while
// a missing creation date is simply left out.
void VLHealthDataDocumentWriter::writeObjectAttributes(const ObjectAttributes& object,
                                                       bool withDates) {
    writer_->writeAttribute("sourceName", object.sourceName);
    if (!object.sourceVersion.empty()) {
        writer_->writeAttribute("sourceVersion", object.sourceVersion);
    }
    if (!object.device.empty()) {
        writer_->writeAttribute("device", object.device);
    }
    if (withDates) {
        if (object.creationDate) {
            writeDate("creationDate", *object.creationDate);
        }
        writeDate("startDate", object.startDate);
        writeDate("endDate", object.endDate);
    }
}

// Writes one child element per entry, which ends the parent's start tag: no attribute of the
// parent can follow this call. Metadata without a dictionary adds nothing.
void VLHealthDataDocumentWriter::writeMetadataEntries(const health::PVMetadata& metadata) {
    const auto* dictionary = metadata.getDictionary();
    if (dictionary == nullptr) {
        return;
    }
    for (const auto& [key, value] : *dictionary) {
        // Private keys are kept out of the exported document; the entry is skipped whole, before
        // its element is started.
        if (health::PVMetadataKeyIsPrivate(key)) {
            continue;
        }
        writer_->startElement("MetadataEntry");
        writer_->writeAttribute("key", key);
        writer_->writeAttribute("value", VLExportMetadataValueDescription(value));
        writer_->endElement();
    }
}

// Writes a complete element and leaves nothing open, so it works both directly under HealthData
// and between the start and end of a correlation. Each call writes one element; a record that
// belongs to a correlation and also stands at top level takes two calls.
void VLHealthDataDocumentWriter::writeXMLRecord(
    const std::string& type,
    const ObjectAttributes& object,
    const std::string& unit,
    const RecordValue& value,
    const std::optional<std::vector<BeatToBeatReading>>& hrvMetadataList) {
    writer_->startElement("Record");
    writer_->writeAttribute("type", type);
    // Without dates, because in a record the unit goes between the device and the dates.
    writeObjectAttributes(object, false);
    if (!unit.empty()) {
        writer_->writeAttribute("unit", unit);
    }
    if (object.creationDate) {
        writeDate("creationDate", *object.creationDate);
    }
    writeDate("startDate", object.startDate);
    writeDate("endDate", object.endDate);
    // get_if answers null for an alternative the variant does not hold. A record without a value
    // fails both tests and gets no value attribute, whereas an empty text is still written as
    // value="".
    if (const double* number = std::get_if<double>(&value)) {
        char buffer[kVLExportNumberBufferSize];
        writer_->writeAttribute("value", VLExportFormatG(*number, buffer));
    } else if (const std::string* text = std::get_if<std::string>(&value)) {
        writer_->writeAttribute("value", *text);
    }
    writeMetadataEntries(object.metadata);
    // A list that is present but empty still produces the list element, which its content model
    // allows; only an absent list leaves it out.
    if (hrvMetadataList) {
        writer_->startElement("HeartRateVariabilityMetadataList");
        for (const BeatToBeatReading& reading : *hrvMetadataList) {
            writer_->startElement("InstantaneousBeatsPerMinute");
            writer_->writeAttribute("bpm", reading.bpm);
            writer_->writeAttribute("time", reading.time);
            writer_->endElement();
        }
        writer_->endElement();
    }
    writer_->endElement();
}

// Leaves Correlation open after its metadata. The member records follow through writeXMLRecord,
// then writeXMLCorrelationEnd.
void VLHealthDataDocumentWriter::writeXMLCorrelationStart(const std::string& type,
                                                          const ObjectAttributes& object) {
    writer_->startElement("Correlation");
    writer_->writeAttribute("type", type);
    writeObjectAttributes(object, true);
    writeMetadataEntries(object.metadata);
}

// Ends the innermost open element, whichever that is, so everything started inside the correlation
// has to be ended first. The end methods for workouts and routes work the same way.
void VLHealthDataDocumentWriter::writeXMLCorrelationEnd() {
    writer_->endElement();
}

// Leaves Workout open after its metadata, ready for events and routes, until writeXMLWorkoutEnd.
void VLHealthDataDocumentWriter::writeXMLWorkoutStart(const std::string& activityType,
                                                      std::optional<double> duration,
                                                      const std::string& durationUnit,
                                                      std::optional<double> totalDistance,
                                                      const std::string& totalDistanceUnit,
                                                      std::optional<double> totalEnergyBurned,
                                                      const std::string& totalEnergyBurnedUnit,
                                                      const ObjectAttributes& object) {
    writer_->startElement("Workout");
    // Required by the declaration, so written even when the name is unknown.
    writer_->writeAttribute("workoutActivityType", activityType);
    // Writes a number and its unit together or not at all, so no number appears without its unit.
    // A distance of 5 with an empty unit text writes neither attribute, but a present value of 0
    // with a unit is written.
    const auto pair = [&](const char* name, std::optional<double> number, const char* unitName,
                          const std::string& unit) {
        if (number && !unit.empty()) {
            writer_->writeAttribute(name, VLExportNumberDescription(*number));
            writer_->writeAttribute(unitName, unit);
        }
    };
    pair("duration", duration, "durationUnit", durationUnit);
    pair("totalDistance", totalDistance, "totalDistanceUnit", totalDistanceUnit);
    pair("totalEnergyBurned", totalEnergyBurned, "totalEnergyBurnedUnit", totalEnergyBurnedUnit);
    writeObjectAttributes(object, true);
    writeMetadataEntries(object.metadata);
}

// A complete child element, to be written between the start and end of a workout.
void VLHealthDataDocumentWriter::writeXMLWorkoutEvent(const std::string& eventType,
                                                      std::optional<base::Date> date,
                                                      double durationMinutes,
                                                      const std::string& durationUnit) {
    writer_->startElement("WorkoutEvent");
    writer_->writeAttribute("type", eventType);
    writer_->writeAttribute("date", date ? dates_.stringFromDate(*date) : std::string());
    // A duration that is zero, or within about 2.2e-16 of it, counts as none, and so does NaN, for
    // which the comparison is false. The unit is left out along with it.
    if (std::fabs(durationMinutes) > std::numeric_limits<double>::epsilon() &&
        !durationUnit.empty()) {
        writer_->writeAttribute("duration", VLExportNumberDescription(durationMinutes));
        writer_->writeAttribute("durationUnit", durationUnit);
    }
    writer_->endElement();
}

void VLHealthDataDocumentWriter::writeXMLWorkoutEnd() {
    writer_->endElement();
}

// Goes inside an open workout, the only parent whose content model names it. It stays open for the
// locations until writeXMLWorkoutRouteEnd.
void VLHealthDataDocumentWriter::writeXMLWorkoutRouteStart(const ObjectAttributes& object) {
    writer_->startElement("WorkoutRoute");
    writeObjectAttributes(object, true);
    writeMetadataEntries(object.metadata);
}

// Writes one location of the open route. All eight attributes are required by the declaration, so
// none is left out and the numbers go out as they are given.
void VLHealthDataDocumentWriter::writeXMLWorkoutRouteLocation(const health::PVLocation& location) {
    writer_->startElement("Location");
    writeDate("date", location.timestamp);
    writer_->writeAttribute("latitude", VLExportFormatG(location.latitude));
    writer_->writeAttribute("longitude", VLExportFormatG(location.longitude));
    writer_->writeAttribute("altitude", VLExportFormatG(location.altitude));
    writer_->writeAttribute("horizontalAccuracy", VLExportFormatG(location.horizontalAccuracy));
    writer_->writeAttribute("verticalAccuracy", VLExportFormatG(location.verticalAccuracy));
    writer_->writeAttribute("course", VLExportFormatG(location.course));
    writer_->writeAttribute("speed", VLExportFormatG(location.speed));
    writer_->endElement();
}

void VLHealthDataDocumentWriter::writeXMLWorkoutRouteEnd() {
    writer_->endElement();
}

// A complete element whose attributes are all optional: an absent value leaves its attribute out,
// while a present 0 is written.
void VLHealthDataDocumentWriter::writeXMLActivitySummary(const ActivitySummaryValues& summary) {
    writer_->startElement("ActivitySummary");
    if (summary.dateComponents) {
        writer_->writeAttribute("dateComponents", *summary.dateComponents);
    }
    const auto number = [&](const char* name, const std::optional<double>& value) {
        if (value) {
            writer_->writeAttribute(name, VLExportFormatG(*value));
        }
    };
    number("activeEnergyBurned", summary.activeEnergyBurned);
    number("activeEnergyBurnedGoal", summary.activeEnergyBurnedGoal);
    // The value and the goal share one unit attribute, so either of them is enough to need it.
    // With no energy burned but a goal of 500, the goal and the unit are written.
    if (summary.activeEnergyBurned || summary.activeEnergyBurnedGoal) {
        writer_->writeAttribute("activeEnergyBurnedUnit", summary.activeEnergyBurnedUnit);
    }
    number("quenvarExerciseTime", summary.exerciseTime);
    number("quenvarExerciseTimeGoal", summary.exerciseTimeGoal);
    number("quenvarStandHours", summary.standHours);
    number("quenvarStandHoursGoal", summary.standHoursGoal);
    writer_->endElement();
}

// The flag limits endDocument to the first call; a repeated call goes straight to close(). This is
// where a caller learns of a failure in any earlier call, since the writing methods report none
// themselves.
bool VLHealthDataDocumentWriter::finish() {
    if (!finished_) {
        finished_ = true;
        // Ends HealthData and anything a failed run left open.
        writer_->endDocument();
    }
    return writer_->close();
}
