#pragma once
// A sample that is a stored document (of a document type, such as clinical
// documents in CDA form). Its span is the time the document covers.

#include <optional>

#include "health/PVDocumentType.h"
#include "health/PVSample.h"

namespace health {

class PVDocumentSample : public PVSample {
  public:
    const PVDocumentTypePtr& documentType() const { return documentType_; }

  protected:
    PVDocumentSample(PVDocumentTypePtr type,
                     base::Date startDate,
                     base::Date endDate,
                     PVMetadata metadata,
                     std::optional<PVDevice> device)
        : PVSample(type, startDate, endDate, std::move(metadata), std::move(device)),
          documentType_(std::move(type)) {}

  private:
    PVDocumentTypePtr documentType_;
};

}  // namespace health
