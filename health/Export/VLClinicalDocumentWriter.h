#pragma once
// The clinical document of an export: a CDA R2 document that carries the
// vital-sign and result quantities as coded observations, one organizer per
// type inside one section per group. Streamed like the health-data document;
// every call is checked (error() holds the first failure). It also tracks
// which section and organizer are open, so the manager only says where a
// type begins and ends.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "Export/VLExportFormatting.h"
#include "Export/VLExportXMLWriter.h"
#include "base/Date.h"
#include "health/PVMetadata.h"

class VLClinicalDocumentWriter {
  public:
    enum class Group { VitalSigns = 0, Results = 1, Other = 2 };
    using EntryValue = std::variant<double, std::string>;

    // The group of an exported quantity type by its data-type code.
    static Group groupForTypeCode(int64_t code);
    // The observation code and display name of a vital-sign or result type.
    struct ObservationCode {
        const char* code;
        const char* displayName;
    };
    static std::optional<ObservationCode> observationCodeForTypeCode(int64_t code);

    static constexpr const char* kFHIRNamespace = "http://hl7.org/fhir/v3";

    static std::unique_ptr<VLClinicalDocumentWriter> open(const std::filesystem::path& path,
                                                          VLExportDateFormat dates,
                                                          base::Error* error = nullptr);

    // Document start, style-sheet instruction, root element and namespaces.
    void writeHead();
    // From realmCode to the end of recordTarget; birthTime already as "yyyyMMdd".
    void writeCDAHeader(base::Date effectiveTime,
                        const std::optional<std::string>& name,
                        const std::string& birthTime,
                        int64_t biologicalSex);

    // Before a type's first sample: opens its group's section when needed and
    // starts its organizer (vital signs carry the type's stored date range).
    void beginType(int64_t typeCode,
                   std::optional<base::Date> rangeStart,
                   std::optional<base::Date> rangeEnd);
    void writeCDAEntry(int64_t typeCode,
                       const EntryValue& value,
                       const std::string& type,
                       const std::string& sourceName,
                       const std::string& sourceVersion,
                       const std::string& device,
                       const std::string& unit,
                       const health::PVMetadata& metadata,
                       base::Date startDate,
                       base::Date endDate);
    // After a type's last batch (also with no samples): ends its organizer when
    // it had samples, and its group's section when it was the group's last type.
    void finishType(int64_t typeCode, int64_t count, bool lastOfGroup);

    bool finish();
    const std::optional<base::Error>& error() const { return writer_->error(); }

  private:
    VLClinicalDocumentWriter(std::unique_ptr<VLExportXMLWriter> writer, VLExportDateFormat dates);
    void writeSectionHeader(Group group);
    void writeSectionFooter();
    void writeEmptyElement(
        const char* name,
        std::initializer_list<std::pair<const char*, VLExportXMLWriter::Text>> attributes);

    std::unique_ptr<VLExportXMLWriter> writer_;
    VLExportDateFormat dates_;
    std::optional<Group> openSection_;
    bool finished_ = false;
};
