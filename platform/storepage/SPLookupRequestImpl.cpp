// The store lookup of this machine's store library: one HTTP GET to the
// store service's "lookup" address with the request's parameters, answered
// by a JSON object whose "results" array holds one lookup dictionary per
// item found. Items and artwork read those dictionaries.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/DispatchQueue.h"
#include "base/HttpClient.h"
#include "base/Json.h"
#include "base/URL.h"
#include "storepage/SPLookupRequest.h"
#include "storepage/SPProductViewController.h"

extern "C" {
// Builds a GET query from values set beforehand, sends it, and turns the JSON answer into item
// objects. A request gathers its values through setters, and starting it fixes them into an
// address. The answer then goes through parse, which wraps the dictionaries in "results" as lookup
// items. Items and artwork keep their dictionary and read a field when asked, so an odd field
// shows at the getter and not while parsing. Callers reach the three kinds of object through the
// constant class records at the end, which pair a name with a factory function.
__attribute__((
    visibility("default"))) extern const char* const StorePageLookupParameterItemIdentifiers;
__attribute__((
    visibility("default"))) extern const char* const StorePageLookupParameterProtocolVersion;
__attribute__((visibility("default"))) extern const char* const StorePageLookupKeyProfileLockup;
__attribute__((visibility("default"))) extern const char* const StorePageArtworkFormatPNG;

// A const at namespace scope is private to its file unless it was declared extern first, so these
// definitions need the declarations above to be visible outside the library.
const char* const StorePageLookupParameterItemIdentifiers = "id";
const char* const StorePageLookupParameterProtocolVersion = "version";
const char* const StorePageLookupKeyProfileLockup = "lockup";
const char* const StorePageArtworkFormatPNG = "png";
}

namespace storepage {
namespace {

constexpr const char* kService = "store";

base::Error lookupError(int64_t code, std::string description) {
    return base::Error::withDescription(kErrorDomain, code, std::move(description));
}

// "{w}", "{h}" and "{f}" of an artwork address stand for its size and format.
void replaceAll(std::string& text, std::string_view token, const std::string& with) {
    // The search goes on behind the inserted text, so a replacement that itself holds the token
    // cannot loop for ever.
    for (size_t at = text.find(token); at != std::string::npos;
         at = text.find(token, at + with.size()))
        text.replace(at, token.size(), with);
}

class Artwork final : public SPArtwork {
  public:
    explicit Artwork(base::Value dictionary) : dictionary_(std::move(dictionary)) {}

    // Fills the pattern under "url". With height 60, width 100 and format "png", "{w}x{h}.{f}"
    // becomes "100x60.png". The height comes first in the argument list, so swapped arguments
    // compile and give the wrong shape. A missing pattern, a size of zero or less, or a result
    // that does not parse as an address gives no value.
    std::optional<std::string> URLWithHeight(int64_t height,
                                             int64_t width,
                                             const std::string& format) const override {
        const std::string* pattern = dictionary_["url"].getString();
        if (!pattern || height <= 0 || width <= 0)
            return std::nullopt;
        // The tokens are replaced in a copy, so the same artwork can be asked again for another
        // size.
        std::string url = *pattern;
        replaceAll(url, "{w}", std::to_string(width));
        replaceAll(url, "{h}", std::to_string(height));
        // The format is the one caller-supplied text, and it goes in last, so a "{w}" or "{h}"
        // inside it is left as it stands.
        replaceAll(url, "{f}", format);
        if (!base::URL::parse(url))
            return std::nullopt;
        return url;
    }

  private:
    base::Value dictionary_;
};

class LookupItem final : public SPLookupItem {
  public:
    explicit LookupItem(base::Value dictionary) : dictionary_(std::move(dictionary)) {}

    std::string displayName() const override { return dictionary_["name"].asString(); }
    std::string bundleIdentifier() const override { return dictionary_["bundleId"].asString(); }
    // Gives the identifier as a number whether the service sent a JSON integer or decimal text,
    // and no value for anything else.
    std::optional<int64_t> storeIdentifier() const override {
        const auto& id = dictionary_["id"];
        if (id.isInteger())
            return id.getInt64();
        // Identifiers may come as text.
        if (const std::string* text = id.getString()) {
            char* end = nullptr;
            const long long value = std::strtoll(text->c_str(), &end, 10);
            // The whole text must be a number: "123" gives 123, while "12a" stops at the "a" and
            // is refused. Empty text needs its own test, because strtoll then also stops at the
            // closing zero byte and would pass as 0.
            if (!text->empty() && end && *end == '\0')
                return value;
        }
        return std::nullopt;
    }
    // Builds the list anew at each call, in the order of the answer. Entries that are not
    // dictionaries are left out, so positions here can differ from those in the raw array.
    std::vector<SPOffer> offers() const override {
        std::vector<SPOffer> offers;
        for (const auto& entry : dictionary_["offers"].asArray()) {
            if (!entry.isDictionary())
                continue;
            SPOffer offer;
            offer.price = entry["price"].asDouble();
            // An infinite or not-a-number price becomes 0, so callers can do arithmetic with it;
            // the formatted text is taken as sent.
            if (!std::isfinite(offer.price))
                offer.price = 0;
            offer.formattedPrice = entry["priceFormatted"].asString();
            offers.push_back(std::move(offer));
        }
        return offers;
    }
    std::vector<std::shared_ptr<SPArtwork>> artwork() const override {
        std::vector<std::shared_ptr<SPArtwork>> list;
        for (const auto& entry : dictionary_["artwork"].asArray())
            if (entry.isDictionary())
                list.push_back(std::make_shared<Artwork>(entry));
        return list;
    }
    std::vector<std::string> genreNames() const override {
        std::vector<std::string> names;
        for (const auto& entry : dictionary_["genreNames"].asArray())
            if (const std::string* name = entry.getString())
                names.push_back(*name);
        return names;
    }
    // The reference points into this item and is valid no longer than the item lives.
    const base::Value& lookupDictionary() const override { return dictionary_; }

  private:
    base::Value dictionary_;
};

// Turns a parameter into query text. Arrays become a comma list, so the identifiers 12 and 34 give
// "12,34"; the call is recursive, so a nested array is flattened into the same list.
std::string parameterText(const base::Value& value) {
    if (value.isArray()) {
        std::string joined;
        for (const auto& element : value.asArray()) {
            if (!joined.empty())
                joined += ',';
            joined += parameterText(element);
        }
        return joined;
    }
    if (value.isInteger())
        return std::to_string(value.asInt64());
    // The fraction is cut off, not rounded: 2.0 and 2.9 both give "2".
    if (value.isReal())
        return std::to_string(static_cast<int64_t>(value.asDouble()));
    return value.asString();
}

// Must be owned by a shared_ptr, as makeLookupRequest arranges, because starting it calls
// shared_from_this, which throws otherwise.
class LookupRequest final : public SPLookupRequest,
                            public std::enable_shared_from_this<LookupRequest> {
  public:
    void setValueForRequestParameter(base::Value value, const std::string& key) override {
        parameters_[key] = std::move(value);
    }
    void setKeyProfile(std::string profile) override { keyProfile_ = std::move(profile); }
    void setResultFilters(uint64_t filters) override { filters_ = filters; }

    // Calls the block with either a response and no error, or null and an error. The address is
    // built here, so values set afterwards do not change a lookup already under way.
    void startWithLookupBlock(LookupBlock block) override {
        auto url = requestURL();
        if (!url) {
            // Even this early failure is passed on through the queue, so the block does not run
            // inside the caller's own call.
            base::DispatchQueue::global()->async([block = std::move(block)] {
                block(nullptr, base::Error::withDescription(base::kUrlErrorDomain,
                                                            base::kUrlErrorUnsupportedUrl,
                                                            "No store service is set."));
            });
            return;
        }
        base::HttpRequest request(*url);
        request.timeoutInterval = 30;
        request.cachePolicy = base::HttpRequest::CachePolicy::ReloadIgnoringCacheData;
        // The request lives until its answer.
        base::HttpClient::shared().send(std::move(request), base::DispatchQueue::global(),
                                        [self = shared_from_this(), block = std::move(block)](
                                            base::Result<base::HttpResponse> result) {
                                            // A transport failure is passed on unchanged; an
                                            // answer that did arrive still has to get through
                                            // parse.
                                            if (!result) {
                                                block(nullptr, result.error());
                                                return;
                                            }
                                            auto response = parse(*result);
                                            if (!response)
                                                block(nullptr, response.error());
                                            else
                                                block(std::move(*response), std::nullopt);
                                        });
    }

  private:
    std::optional<base::URL> requestURL() const {
        auto base = base::HttpClient::shared().baseURL(kService);
        if (!base)
            return std::nullopt;
        base::URLComponents components(base->appendingPathComponent("lookup"));
        std::vector<base::URLQueryItem> items;
        // The map is sorted by key, so the same parameters give the same query whatever order they
        // were set in.
        for (const auto& [key, value] : parameters_)
            items.push_back({key, parameterText(value)});
        if (!keyProfile_.empty())
            items.push_back({"profile", keyProfile_});
        // The filters are sent even when they are 0, unlike the profile, which is left out when
        // empty.
        items.push_back({"filters", std::to_string(filters_)});
        components.setQueryItems(items);
        return components.url();
    }

    // Separates two failures: a status other than 200 is a failed lookup, and a 200 whose body is
    // not an object with a "results" array is a bad response. An empty array is neither; it gives
    // a response without items.
    static base::Result<std::shared_ptr<SPLookupResponse>> parse(
        const base::HttpResponse& response) {
        if (response.statusCode != 200)
            return lookupError(ErrorCodeLookupFailed,
                               "The store answered " + std::to_string(response.statusCode) + ".");
        auto json = base::parseJSON(response.body);
        if (!json || !json->isDictionary() || !(*json)["results"].isArray())
            return lookupError(ErrorCodeBadLookupResponse, "The store's answer is not a lookup.");
        auto lookup = std::make_shared<SPLookupResponse>();
        for (const auto& entry : (*json)["results"].asArray())
            if (entry.isDictionary())
                lookup->items.push_back(std::make_shared<LookupItem>(entry));
        return lookup;
    }

    std::map<std::string, base::Value> parameters_;
    std::string keyProfile_;
    uint64_t filters_ = 0;
};

// These three functions are reached through the class records below, so their signatures must
// match the function pointers there.
std::shared_ptr<SPLookupRequest> makeLookupRequest() {
    return std::make_shared<LookupRequest>();
}
std::shared_ptr<SPLookupItem> makeLookupItem(const base::Value& dictionary) {
    return std::make_shared<LookupItem>(dictionary);
}
std::shared_ptr<SPArtwork> makeArtwork(const base::Value& dictionary) {
    return std::make_shared<Artwork>(dictionary);
}

}  // namespace

// Found by StorePageClassNamed (SPProductViewControllerImpl.cpp).
extern const SPLookupRequestClass lookupRequestClass;
// Declaring the records extern first gives the const definitions below external linkage, which the
// class lookup in the other source file needs to take their addresses.
extern const SPLookupItemClass lookupItemClass;
extern const SPArtworkClass artworkClass;
const SPLookupRequestClass lookupRequestClass{kLookupRequestClassName, &makeLookupRequest};
const SPLookupItemClass lookupItemClass{kLookupItemClassName, &makeLookupItem};
const SPArtworkClass artworkClass{kArtworkClassName, &makeArtwork};

}  // namespace storepage
