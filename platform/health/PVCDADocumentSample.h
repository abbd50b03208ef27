#pragma once
// A clinical document sample (type PVDocumentTypeIdentifierCDA): the CDA
// document and the span of care it covers.

#include <memory>
#include <optional>

#include "health/PVCDADocument.h"
#include "health/PVDocumentSample.h"

namespace health {

class PVCDADocumentSample : public PVDocumentSample {
  public:
    PVCDADocumentSample(PVCDADocument document,
                        base::Date startDate,
                        base::Date endDate,
                        PVMetadata metadata,
                        std::optional<PVDevice> device);

    // The summary fields are taken from the document's XML (its title, the
    // patient, the author's and the custodian's names) where it names them.
    static std::shared_ptr<PVCDADocumentSample> CDADocumentSampleWithData(
        PVCDADocument::Data documentData,
        base::Date startDate,
        base::Date endDate,
        PVMetadata metadata = {});

    const PVCDADocument& document() const { return document_; }
    // For the store: a sample read without its data gets it later.
    void _setDocument(PVCDADocument document) { document_ = std::move(document); }

  private:
    PVCDADocument document_;
};

using PVCDADocumentSamplePtr = std::shared_ptr<PVCDADocumentSample>;

}  // namespace health
