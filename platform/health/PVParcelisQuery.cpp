/*
 * Answers metadata queries about assets, either from the installed folders or from the service's
 * catalogue. Both sources deliver a result to the same filter, which applies the query's
 * predicates and calls the completion. Fetching the catalogue checks the type, sends the request
 * and parses the body, marking the assets that are installed here. Success and failure alike reach
 * the completion on the one service queue.
 */
#include "health/PVParcelisQuery.h"

#include <utility>

#include "base/DispatchQueue.h"
#include "base/HttpClient.h"
#include "base/Json.h"

namespace health {

namespace {

base::Error assetError(int64_t code, std::string description) {
    return base::Error::withDescription(kPVParcelisErrorDomain, code, std::move(description));
}

// The catalogue: {"assets": [{"id": …, "attributes": {…}, "files": […]}]}.
// Entries whose names could leave the asset's folder are dropped.
base::Result<std::vector<PVParcelisAsset>> parseCatalogue(const std::string& assetType,
                                                          const std::string& body) {
    // Only a body without an "assets" array fails the whole catalogue; a bad entry further down is
    // merely dropped.
    auto json = base::parseJSON(body);
    if (!json || !json->isDictionary() || !(*json)["assets"].isArray())
        return assetError(PVParcelisErrorBadCatalogue, "The asset catalogue cannot be read.");
    // Read once for the whole catalogue instead of once per entry.
    const auto installed = PVParcelisInstalledAssets(assetType);
    std::vector<PVParcelisAsset> assets;
    for (const auto& entry : (*json)["assets"].asArray()) {
        const std::string* id = entry["id"].getString();
        if (!id || !PVParcelisIsSafeName(*id))
            continue;
        PVParcelisAsset asset;
        asset.assetType = assetType;
        asset.identifier = *id;
        // Otherwise the asset keeps its empty dictionary, on which "absent" conditions hold and
        // number conditions fail.
        if (entry["attributes"].isDictionary())
            asset.attributes = entry["attributes"];
        // Stays false after the first bad name, so the files "a.json", "../b" drop the whole asset
        // and not just the second file.
        bool safe = true;
        for (const auto& file : entry["files"].asArray()) {
            const std::string* name = file.getString();
            safe = safe && name && PVParcelisIsSafeName(*name);
            if (safe)
                asset.files.push_back(*name);
        }
        if (!safe)
            continue;
        // Matching goes by identifier alone; the attributes remain the catalogue's, even where the
        // installed copy has others.
        for (const auto& local : installed) {
            if (local.identifier == asset.identifier) {
                asset.state = PVParcelisAsset::StateInstalled;
                asset.localURL = local.localURL;
            }
        }
        assets.push_back(std::move(asset));
    }
    return assets;
}

}  // namespace

const std::shared_ptr<base::DispatchQueue>& PVParcelisServiceQueue() {
    // Created on first use and shared by queries, downloads and removals.
    static const auto queue = std::make_shared<base::DispatchQueue>("assets");
    return queue;
}

// Without predicates every asset matches.
bool PVParcelisQuery::matches(const PVParcelisAsset& asset) const {
    for (const auto& predicate : predicates_)
        if (!predicate.evaluateWithAttributes(asset.attributes))
            return false;
    return true;
}

void PVParcelisQuery::queryMetaData(Completion completion) const {
    // The filter owns a copy of the query, so the caller may change or destroy the original before
    // the answer comes.
    auto filter = [query = *this, completion = std::move(completion)](
                      base::Result<std::vector<PVParcelisAsset>> result) {
        if (!result) {
            completion(result.error());
            return;
        }
        std::vector<PVParcelisAsset> matching;
        for (auto& asset : *result)
            if (query.matches(asset))
                matching.push_back(std::move(asset));
        completion(std::move(matching));
    };
    if (returnTypes_ == ReturnTypes::CatalogueInformation) {
        PVParcelisFetchCatalogue(assetType_, std::move(filter));
        return;
    }
    // The type is checked here because this path goes straight to the folders;
    // PVParcelisFetchCatalogue makes its own check.
    PVParcelisServiceQueue()->async([type = assetType_, filter = std::move(filter)] {
        if (!PVParcelisIsSafeName(type))
            filter(assetError(PVParcelisErrorBadType, "The asset type cannot be stored."));
        else
            filter(PVParcelisInstalledAssets(type));
    });
}

void PVParcelisFetchCatalogue(const std::string& assetType,
                              PVParcelisQuery::Completion completion) {
    // Moves the completion away, so it can be used once and the function must return right after
    // it. Posting to the queue keeps the completion from running inside the caller's own call.
    auto fail = [&](base::Error error) {
        PVParcelisServiceQueue()->async(
            [completion = std::move(completion), error = std::move(error)] { completion(error); });
    };
    if (!PVParcelisIsSafeName(assetType))
        return fail(assetError(PVParcelisErrorBadType, "The asset type cannot be stored."));
    auto base = base::HttpClient::shared().baseURL(kPVParcelisServiceName);
    if (!base)
        return fail(assetError(PVParcelisErrorNoService, "No asset service is set."));
    base::HttpRequest request(
        base->appendingPathComponent(assetType).appendingPathComponent("catalog.json"));
    request.timeoutInterval = 30;
    request.cachePolicy = base::HttpRequest::CachePolicy::ReloadIgnoringCacheData;
    base::HttpClient::shared().send(
        std::move(request), PVParcelisServiceQueue(),
        [assetType, completion = std::move(completion)](base::Result<base::HttpResponse> result) {
            if (!result)
                return completion(result.error());
            // Any status but 200 is a failure, other 2xx codes included.
            if (result->statusCode != 200)
                return completion(assetError(
                    PVParcelisErrorFailedStatus,
                    "The asset service answered " + std::to_string(result->statusCode) + "."));
            completion(parseCatalogue(assetType, result->body));
        });
}

}  // namespace health
