#pragma once
// Reads vCard text (versions 3 and 4) into contacts: unfolds continued lines
// and takes N, FN, UID, BDAY (with or without a year), PHOTO (base64 PNG,
// inline or as a data address) and TEL. Other properties are skipped.

#include <string_view>
#include <vector>

#include "base/Error.h"
#include "contacts/CNContact.h"

namespace contacts {

inline constexpr const char* kCNErrorDomain = "contacts";
enum CNErrorCode : int64_t {
    CNErrorCodeCorruptCard = 1,  // no BEGIN/END pair, or a line without a colon
    CNErrorCodeStoreUnreadable = 2,
};

class CNVCardParser {
  public:
    CNVCardParser() = delete;

    // Every card of the text, in order. A card without END, or a property line
    // without a colon, is an error that names the line.
    static base::Result<std::vector<CNContact>> parse(std::string_view text);
};

}  // namespace contacts
