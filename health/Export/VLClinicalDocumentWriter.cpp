/*
 * Streams health samples into a clinical document as XML, element by element, without keeping the
 * tree in memory. The expected order is open, writeHead, writeCDAHeader, then for each type
 * beginType, its entries and finishType, and at the end finish. Types fall into two exported
 * groups, each written as a section that holds one organizer per type and one observation per
 * sample. Elements stay open between calls, with openSection_ remembering the current section, so
 * a call left out or out of order breaks the nesting.
 */
#include "Export/VLClinicalDocumentWriter.h"

namespace {

constexpr const char* kLOINC = "2.16.840.1.113883.6.1";
constexpr const char* kSNOMED = "2.16.840.1.113883.6.96";
// The organizer ids are picked by group and the observation id is shared, so none of them is
// generated per sample.
constexpr const char* kOrganizerIDVitals = "c6f88320-67ad-11db-bd13-0800200c9a66";
constexpr const char* kOrganizerIDResults = "7d5a02b0-67a4-11db-bd13-0800200c9a66";
constexpr const char* kObservationID = "c6f88321-67ad-11db-bd13-0800200c9a66";

}  // namespace

// Decides the section of a type, the organizer's codes and also the code system of its
// observations. The codes listed here must match those in observationCodeForTypeCode: one listed
// only here would get an organizer without observations, and one listed only there would get
// observations without an organizer.
VLClinicalDocumentWriter::Group VLClinicalDocumentWriter::groupForTypeCode(int64_t code) {
    switch (code) {
        case 0:
        case 2:
        case 3:
        case 5:
        case 14:
        case 16:
        case 17:
        case 61:
        case 62:
            return Group::VitalSigns;
        case 15:
        case 18:
        case 19:
        case 71:
        case 72:
        case 73:
        case 87:
            return Group::Results;
        default:
            return Group::Other;
    }
}

// The cases up to 62 carry LOINC codes and the later ones, from 15 to 87, carry SNOMED codes. The
// result does not say which; writeCDAEntry infers it from the group, so moving a type to the other
// group also requires a new code here.
std::optional<VLClinicalDocumentWriter::ObservationCode>
VLClinicalDocumentWriter::observationCodeForTypeCode(int64_t code) {
    switch (code) {
        case 0:
            return ObservationCode{"39156-5", "Body mass index"};
        case 2:
            return ObservationCode{"8302-2", "Height"};
        case 3:
            return ObservationCode{"3141-9", "Body weight Measured"};
        case 5:
            return ObservationCode{"8867-4", "Heart rate"};
        case 14:
            return ObservationCode{"2710-2", "Oxygen saturation"};
        case 16:
            return ObservationCode{"8480-6", "Systolic blood pressure"};
        case 17:
            return ObservationCode{"8462-4", "Diastolic blood pressure"};
        case 61:
            return ObservationCode{"9279-1", "Respiratory rate"};
        case 62:
            return ObservationCode{"8310-5", "Body Temperature"};
        case 15:
            return ObservationCode{"365812005", "Blood glucose level"};
        case 18:
            return ObservationCode{"274776000", "Finding of alcohol in blood"};
        case 19:
            return ObservationCode{"248750004", "Peripheral blood flow"};
        // Three types share one observation code; in the output they are told apart by the type
        // text that writeCDAEntry adds.
        case 71:
        case 72:
        case 73:
            return ObservationCode{"106048009", "Respiratory finding"};
        case 87:
            return ObservationCode{"251853006", "Oral fluid input"};
        default:
            return std::nullopt;
    }
}

std::unique_ptr<VLClinicalDocumentWriter> VLClinicalDocumentWriter::open(
    const std::filesystem::path& path,
    VLExportDateFormat dates,
    base::Error* error) {
    auto writer = VLExportXMLWriter::open(path, error);
    // The error is filled in by the XML writer's open, and a null return tells the caller that
    // there is no document.
    if (!writer) {
        return nullptr;
    }
    return std::unique_ptr<VLClinicalDocumentWriter>(
        new VLClinicalDocumentWriter(std::move(writer), dates));
}

VLClinicalDocumentWriter::VLClinicalDocumentWriter(std::unique_ptr<VLExportXMLWriter> writer,
                                                   VLExportDateFormat dates)
    : writer_(std::move(writer)), dates_(dates) {}

// Writes the attributes in list order and closes the element at once. It cannot be used for an
// element that needs text or children.
void VLClinicalDocumentWriter::writeEmptyElement(
    const char* name,
    std::initializer_list<std::pair<const char*, VLExportXMLWriter::Text>> attributes) {
    writer_->startElement(name);
    for (const auto& [attribute, value] : attributes) {
        writer_->writeAttribute(attribute, value);
    }
    writer_->endElement();
}

void VLClinicalDocumentWriter::writeHead() {
    writer_->setIndent();
    writer_->startDocument("");
    // The content of the instruction is written as plain strings, so the quotes and the space
    // between the two parts have to be spelled out.
    writer_->startPI("xml-stylesheet");
    writer_->writeString("type=\"text/xsl\"");
    writer_->writeString(" ");
    writer_->writeString("href=\"CDA.xsl\"");
    writer_->endPI();
    // Left open on purpose, as everything written later is nested in it. No method ends it by
    // name; finish goes straight to endDocument.
    writer_->startElement("ClinicalDocument");
    // The namespace declarations are attributes of the root, so they have to be written before its
    // first child. The xsi prefix is used again by beginType and writeCDAEntry.
    writer_->writeAttributeNS("xmlns", "xsi", "http://www.w3.org/2001/XMLSchema-instance");
    writer_->writeAttributeNS(
        "xsi", "schemaLocation",
        "urn:hl7-org:v3 ../../../CDA%20R2/cda-schemas-and-samples/infrastructure/cda/CDA.xsd");
    writer_->writeAttribute("xmlns", "urn:hl7-org:v3");
    writer_->writeAttributeNS("xmlns", "cda", "urn:hl7-org:v3");
    writer_->writeAttributeNS("xmlns", "sdtc", "urn:hl7-org:sdtc");
    writer_->writeAttributeNS("xmlns", "fhir", kFHIRNamespace);
}

// Writes the children of the root that come before the sections, so it belongs after writeHead and
// before the first beginType. birthTime is written exactly as given, whereas effectiveTime goes
// through the date format; the caller has to format the birth date itself.
void VLClinicalDocumentWriter::writeCDAHeader(base::Date effectiveTime,
                                              const std::optional<std::string>& name,
                                              const std::string& birthTime,
                                              int64_t biologicalSex) {
    writeEmptyElement("realmCode", {{"code", "US"}});
    writeEmptyElement("typeId",
                      {{"root", "2.16.840.1.113883.1.3"}, {"extension", "POCD_HD000040"}});
    writeEmptyElement("templateId", {{"root", "2.16.840.1.113883.10.20.22.1.2"}});
    writeEmptyElement("id", {{"extension", "Health Export CDA"}, {"root", "1.1.1.1.1.1.1.1.1"}});
    writeEmptyElement("code", {{"codeSystem", kLOINC},
                               {"codeSystemName", "LOINC"},
                               {"code", "34109-9"},
                               {"displayName", "Note"}});
    writer_->writeElement("title", "Health Data Export");
    writeEmptyElement("effectiveTime", {{"value", dates_.stringFromDate(effectiveTime)}});
    writeEmptyElement("confidentialityCode",
                      {{"code", "N"}, {"codeSystem", "2.16.840.1.113883.5.25"}});
    writer_->startElement("recordTarget");
    writer_->startElement("patientRole");
    writeEmptyElement("id", {{"root", "2.16.840.1.113883.4.6"}, {"nullFlavor", "NA"}});
    writer_->startElement("patient");
    writer_->startElement("name");
    writer_->writeAttribute("use", "CL");
    // With no name the element is still written, with its use attribute and no text.
    if (name && !name->empty()) {
        writer_->writeString(*name);
    }
    writer_->endElement();
    // 1 is written as F and 2 as M. For other values the element is left out.
    if (biologicalSex == 1 || biologicalSex == 2) {
        const bool female = biologicalSex == 1;
        writeEmptyElement("administrativeGenderCode",
                          {{"code", female ? "F" : "M"},
                           {"codeSystem", "2.16.840.1.113883.5.1"},
                           {"displayName", female ? "Female" : "Male"}});
    }
    writeEmptyElement("birthTime", {{"value", birthTime}});
    writer_->endElement();  // patient
    writer_->endElement();  // patientRole
    writer_->endElement();  // recordTarget
}

// Opens two elements and leaves them open for the entries; writeSectionFooter closes the same two.
// The group is recorded last so that beginType can tell which section it is in.
void VLClinicalDocumentWriter::writeSectionHeader(Group group) {
    const bool vitals = group == Group::VitalSigns;
    writer_->startElement("component");
    writer_->startElement("section");
    writeEmptyElement("templateId", {{"root", vitals ? "2.16.840.1.113883.10.20.22.2.4.1"
                                                     : "2.16.840.1.113883.10.20.22.2.3.1"}});
    writeEmptyElement("code", {{"codeSystem", kLOINC},
                               {"codeSystemName", "LOINC"},
                               {"code", vitals ? "8716-3" : "30954-2"},
                               {"displayName", vitals ? "VITAL SIGNS" : "RESULTS"}});
    writer_->writeElement("title", vitals ? "Vital Signs" : "Results");
    writer_->writeElement("text", "");
    openSection_ = group;
}

// Ends exactly the two elements that writeSectionHeader opened, so an organizer inside must be
// closed first. Clearing openSection_ lets the next beginType open a new section.
void VLClinicalDocumentWriter::writeSectionFooter() {
    writer_->endElement();  // section
    writer_->endElement();  // component
    openSection_.reset();
}

void VLClinicalDocumentWriter::beginType(int64_t typeCode,
                                         std::optional<base::Date> rangeStart,
                                         std::optional<base::Date> rangeEnd) {
    const Group group = groupForTypeCode(typeCode);
    // Types outside both groups write nothing here, and finishType skips them by the same test, so
    // the two stay paired.
    if (group == Group::Other) {
        return;
    }
    // A change of group closes the old section before the new one is opened. Types should arrive
    // sorted by group: vital signs, results and vital signs again would produce three sections.
    if (openSection_ && *openSection_ != group) {
        writeSectionFooter();
    }
    if (!openSection_) {
        writeSectionHeader(group);
    }
    const bool vitals = group == Group::VitalSigns;
    // The entry and organizer stay open for the observations that follow; finishType closes them.
    writer_->startElement("entry");
    writer_->writeAttribute("typeCode", "DRIV");
    writer_->startElement("organizer");
    writer_->writeAttribute("classCode", vitals ? "CLUSTER" : "BATTERY");
    writer_->writeAttribute("moodCode", "EVN");
    writeEmptyElement("templateId", {{"root", vitals ? "2.16.840.1.113883.10.20.22.4.26"
                                                     : "2.16.840.1.113883.10.20.22.4.1"}});
    writeEmptyElement("id", {{"root", vitals ? kOrganizerIDVitals : kOrganizerIDResults}});
    if (vitals) {
        writeEmptyElement("code", {{"code", "46680005"},
                                   {"codeSystem", kSNOMED},
                                   {"codeSystemName", "SNOMED CT"},
                                   {"displayName", "Vital signs"}});
    } else {
        writer_->startElement("code");
        writer_->writeAttribute("xsi:type", "CE");
        writer_->writeAttribute("code", "386053000");
        writer_->writeAttribute("displayName", "Result");
        writer_->writeAttribute("codeSystem", kSNOMED);
        writer_->writeAttribute("codeSystemName", "SNOMED CT");
        writer_->endElement();
    }
    writeEmptyElement("statusCode", {{"code", "completed"}});
    if (vitals) {
        writer_->startElement("effectiveTime");
        // A missing bound is written as an empty value, so low and high are both present. Only
        // vital signs carry this range.
        writeEmptyElement("low", {{"value", rangeStart ? dates_.stringFromDate(*rangeStart) : ""}});
        writeEmptyElement("high", {{"value", rangeEnd ? dates_.stringFromDate(*rangeEnd) : ""}});
        writer_->endElement();
    }
}

// Writes one sample as an observation inside the organizer that beginType left open. Everything it
// opens it also closes, so it can be called any number of times between beginType and finishType.
void VLClinicalDocumentWriter::writeCDAEntry(int64_t typeCode,
                                             const EntryValue& value,
                                             const std::string& type,
                                             const std::string& sourceName,
                                             const std::string& sourceVersion,
                                             const std::string& device,
                                             const std::string& unit,
                                             const health::PVMetadata& metadata,
                                             base::Date startDate,
                                             base::Date endDate) {
    const auto code = observationCodeForTypeCode(typeCode);
    if (!code) {
        return;
    }
    const bool vitals = groupForTypeCode(typeCode) == Group::VitalSigns;
    // Numbers are formatted once and the text is used twice, in the descriptive block and in the
    // coded value, so the two cannot differ. A string value is used unchanged.
    const std::string valueText = std::holds_alternative<double>(value)
                                      ? VLExportFormatG(std::get<double>(value))
                                      : std::get<std::string>(value);
    writer_->startElement("component");
    writer_->startElement("observation");
    writer_->writeAttribute("classCode", "OBS");
    writer_->writeAttribute("moodCode", "EVN");
    writeEmptyElement("templateId", {{"root", "2.16.840.1.113883.10.20.22.4.27"}});
    writeEmptyElement("id", {{"root", kObservationID}});
    writeEmptyElement("code", {{"code", code->code},
                               {"codeSystem", vitals ? kLOINC : kSNOMED},
                               {"codeSystemName", vitals ? "LOINC" : "SNOMED CT"},
                               {"displayName", code->displayName}});
    writer_->startElement("text");
    writer_->writeElement("sourceName", sourceName);
    // An empty version or device leaves its element out, while the value, type and unit are
    // written even when empty.
    if (!sourceVersion.empty()) {
        writer_->writeElement("sourceVersion", sourceVersion);
    }
    if (!device.empty()) {
        writer_->writeElement("device", device);
    }
    writer_->writeElement("value", valueText);
    writer_->writeElement("type", type);
    writer_->writeElement("unit", unit);
    // Metadata that is not a dictionary gives a null pointer and adds no entries.
    if (const auto* dictionary = metadata.getDictionary()) {
        for (const auto& [key, entry] : *dictionary) {
            // Private keys are kept out of the exported document.
            if (health::PVMetadataKeyIsPrivate(key)) {
                continue;
            }
            writer_->startElement("metadataEntry");
            writer_->writeElement("key", key);
            writer_->writeElement("value", VLExportMetadataValueDescription(entry));
            writer_->endElement();
        }
    }
    writer_->endElement();  // text
    writeEmptyElement("statusCode", {{"code", "completed"}});
    writer_->startElement("effectiveTime");
    writeEmptyElement("low", {{"value", dates_.stringFromDate(startDate)}});
    writeEmptyElement("high", {{"value", dates_.stringFromDate(endDate)}});
    writer_->endElement();
    writeEmptyElement("value", {{"xsi:type", "PQ"}, {"value", valueText}, {"unit", unit}});
    writeEmptyElement("interpretationCode",
                      {{"code", "N"}, {"codeSystem", "2.16.840.1.113883.5.83"}});
    writer_->endElement();  // observation
    writer_->endElement();  // component
}

// Closes what beginType opened for this type and, after the last type of the group, the section
// too. The organizer goes first because it lies inside the section.
void VLClinicalDocumentWriter::finishType(int64_t typeCode, int64_t count, bool lastOfGroup) {
    const Group group = groupForTypeCode(typeCode);
    if (group == Group::Other) {
        return;
    }
    // A count of 0 closes no organizer, so beginType must have been called for exactly those types
    // whose count is not 0. Otherwise an element stays open or a wrong one is closed.
    if (count != 0) {
        writer_->endElement();  // organizer
        writer_->endElement();  // entry
    }
    // Independent of the count: if the last type of a group has no samples, the section opened by
    // an earlier type still gets closed. If no type of the group opened one, the comparison fails
    // and nothing is closed.
    if (lastOfGroup && openSection_ == group) {
        writeSectionFooter();
    }
}

bool VLClinicalDocumentWriter::finish() {
    // The flag lets endDocument run only once. A repeated call goes straight to close and returns
    // its result.
    if (!finished_) {
        finished_ = true;
        writer_->endDocument();
    }
    return writer_->close();
}
