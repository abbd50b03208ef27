#pragma once
// A sample type of stored documents (clinical documents in CDA form).

#include <memory>
#include <string>

#include "health/PVSampleType.h"

namespace health {

class PVDocumentType : public PVSampleType {
  public:
    PVDocumentType(int64_t code, std::string identifier)
        : PVSampleType(code, std::move(identifier), PVObjectTypeKind::Document) {}

    static std::shared_ptr<const PVDocumentType> dataTypeWithCode(int64_t code);
};

using PVDocumentTypePtr = std::shared_ptr<const PVDocumentType>;

}  // namespace health
