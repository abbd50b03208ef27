#include "health/PVCDADocument.h"

namespace health {

PVCDADocument PVCDADocument::withoutData() const {
    PVCDADocument copy = *this;
    copy.documentData_.reset();
    return copy;
}

}  // namespace health
