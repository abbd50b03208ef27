#pragma once
// A clinical document in CDA form: its summary fields and, when it was read
// with its data, the document's XML bytes. A value.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace health {

class PVCDADocument {
  public:
    using Data = std::vector<uint8_t>;

    PVCDADocument() = default;
    PVCDADocument(std::optional<Data> documentData,
                  std::string title,
                  std::string patientName,
                  std::string authorName,
                  std::string custodianName)
        : documentData_(std::move(documentData)),
          title_(std::move(title)),
          patientName_(std::move(patientName)),
          authorName_(std::move(authorName)),
          custodianName_(std::move(custodianName)) {}

    // Absent when the document was read without its data.
    const std::optional<Data>& documentData() const { return documentData_; }
    const std::string& title() const { return title_; }
    const std::string& patientName() const { return patientName_; }
    const std::string& authorName() const { return authorName_; }
    const std::string& custodianName() const { return custodianName_; }

    // The same summary without the data.
    PVCDADocument withoutData() const;

    bool operator==(const PVCDADocument&) const = default;

  private:
    std::optional<Data> documentData_;
    std::string title_;
    std::string patientName_;
    std::string authorName_;
    std::string custodianName_;
};

}  // namespace health
