#pragma once
// The app-store library's item lookup: a request for store items named by
// their store identifiers, answered by the store service (the "store" base
// address of base::HttpClient) as lookup dictionaries, and the read-only item
// and artwork objects made from such dictionaries. Apps do not link the
// library; they find the classes through StorePageClassNamed and the keys as
// exported symbols, as for the product page.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Error.h"
#include "base/Value.h"

namespace storepage {

// Exported `const char* const` symbols: the request parameter keys for the
// item identifiers (an array of numbers) and the protocol version (text), the
// key profile of a compact item, and the PNG artwork format.
inline constexpr const char* kLookupItemIdentifiersKeySymbol =
    "StorePageLookupParameterItemIdentifiers";
inline constexpr const char* kLookupProtocolVersionKeySymbol =
    "StorePageLookupParameterProtocolVersion";
inline constexpr const char* kLookupKeyProfileLockupSymbol = "StorePageLookupKeyProfileLockup";
inline constexpr const char* kArtworkFormatPNGSymbol = "StorePageArtworkFormatPNG";

// Further codes of kErrorDomain.
enum LookupErrorCode : int64_t {
    ErrorCodeLookupFailed = 3,       // the service answered with a failure status
    ErrorCodeBadLookupResponse = 4,  // the answer was not a lookup result
};

class SPArtwork {
  public:
    virtual ~SPArtwork() = default;
    // The address of this artwork drawn at the size, in the format.
    virtual std::optional<std::string> URLWithHeight(int64_t height,
                                                     int64_t width,
                                                     const std::string& format) const = 0;
};

struct SPOffer {
    double price = 0;
    std::string formattedPrice;
};

class SPLookupItem {
  public:
    virtual ~SPLookupItem() = default;
    virtual std::string displayName() const = 0;
    virtual std::string bundleIdentifier() const = 0;
    virtual std::optional<int64_t> storeIdentifier() const = 0;
    virtual std::vector<SPOffer> offers() const = 0;
    virtual std::vector<std::shared_ptr<SPArtwork>> artwork() const = 0;
    virtual std::vector<std::string> genreNames() const = 0;
    // The dictionary the item was made from, unchanged.
    virtual const base::Value& lookupDictionary() const = 0;
};

struct SPLookupResponse {
    std::vector<std::shared_ptr<SPLookupItem>> items;
};

class SPLookupRequest {
  public:
    // Runs once, on a thread of the library's own.
    using LookupBlock = std::function<void(std::shared_ptr<SPLookupResponse> response,
                                           std::optional<base::Error> error)>;

    virtual ~SPLookupRequest() = default;
    virtual void setValueForRequestParameter(base::Value value, const std::string& key) = 0;
    virtual void setKeyProfile(std::string profile) = 0;
    virtual void setResultFilters(uint64_t filters) = 0;
    virtual void startWithLookupBlock(LookupBlock block) = 0;
};

inline constexpr const char* kLookupRequestClassName = "SPLookupRequest";
inline constexpr const char* kLookupItemClassName = "SPLookupItem";
inline constexpr const char* kArtworkClassName = "SPArtwork";

struct SPLookupRequestClass {
    const char* name;
    std::shared_ptr<SPLookupRequest> (*make)();
};
struct SPLookupItemClass {
    const char* name;
    std::shared_ptr<SPLookupItem> (*makeWithLookupDictionary)(const base::Value& dictionary);
};
struct SPArtworkClass {
    const char* name;
    std::shared_ptr<SPArtwork> (*makeWithArtworkDictionary)(const base::Value& dictionary);
};

}  // namespace storepage
