/*
 * Downloads the catalogue's assets that match a predicate, and removes assets on request. A run
 * fetches the catalogue, queues the matching assets not yet installed, takes them one by one
 * through downloadNext, and ends in finishDownload, which reads the installed assets back from
 * disk for the handler. A failure is logged or skipped, so the run still reaches finishDownload.
 * The run's callbacks hold the manager through shared_from_this, so it must be owned by a
 * shared_ptr before a download starts.
 */
#include "health/PVParcelisDownloadManager.h"

#include <system_error>
#include <utility>

#include "base/DispatchQueue.h"
#include "base/FileSystem.h"
#include "base/HttpClient.h"
#include "base/Json.h"
#include "health/PVLogging.h"
#include "health/PVParcelisQuery.h"

namespace health {

namespace {

// Written last into an asset's partial folder, so it is there only when every file has arrived.
constexpr const char* kInfoFileName = "Info.json";
// Assets are small lists; anything larger is not one.
constexpr size_t kMaxFileSize = 4 * 1024 * 1024;

}  // namespace

PVParcelisDownloadManager::PVParcelisDownloadManager(std::string assetType)
    : assetType_(std::move(assetType)), handler_(std::make_shared<DownloadCompletion>()) {}

// An empty function is allowed: finishDownload tests the stored function before it calls it.
void PVParcelisDownloadManager::setDownloadCompletionHandler(DownloadCompletion handler) {
    // Runs that are under way keep the handler they started with.
    handler_ = std::make_shared<DownloadCompletion>(std::move(handler));
}

void PVParcelisDownloadManager::downloadAssetsMatchingPredicate(PVParcelisPredicate predicate) {
    PVLogParcelis().info("Downloading " + assetType_ + " assets where " +
                         predicate.predicateFormat());
    PVParcelisFetchCatalogue(assetType_, [self = shared_from_this(), predicate](
                                             base::Result<std::vector<PVParcelisAsset>> catalogue) {
        // Without a catalogue there is nothing to fetch, but the handler still gets the matching
        // assets already installed.
        if (!catalogue) {
            PVLogParcelis().info("No asset catalogue: " + catalogue.error().localizedDescription());
            self->finishDownload(predicate);
            return;
        }
        auto pending = std::make_shared<std::vector<PVParcelisAsset>>();
        // Installed assets are skipped by state alone, whatever their versions; finishDownload
        // picks them up from disk.
        for (auto& asset : *catalogue)
            if (asset.state != PVParcelisAsset::StateInstalled &&
                predicate.evaluateWithAttributes(asset.attributes))
                pending->push_back(std::move(asset));
        self->downloadNext(std::move(pending), predicate);
    });
}

// One asset at a time: its files one after the other into a hidden folder,
// which becomes the asset's folder with its info file once all arrived.
void PVParcelisDownloadManager::downloadNext(std::shared_ptr<std::vector<PVParcelisAsset>> pending,
                                             PVParcelisPredicate predicate) {
    if (pending->empty()) {
        finishDownload(predicate);
        return;
    }
    // Looked up again for each asset; if the address is gone, the assets still pending are dropped
    // and the run ends.
    auto base = base::HttpClient::shared().baseURL(kPVParcelisServiceName);
    if (!base) {
        finishDownload(predicate);
        return;
    }
    // Copied before pop_back, which destroys the element; the callbacks below need it long after
    // that.
    const PVParcelisAsset asset = pending->back();
    pending->pop_back();
    const auto folder = PVParcelisDirectoryForAssetType(assetType_);
    // An asset "a1" is collected in ".a1.partial" beside its final folder, so the last step is a
    // rename within one directory.
    const auto partial = folder / ("." + asset.identifier + ".partial");
    std::error_code error;
    // Clears what an interrupted run left, so old files cannot end up in the new asset.
    std::filesystem::remove_all(partial, error);
    std::filesystem::create_directories(partial, error);
    // A working list that shrinks as files arrive; asset.files stays whole for the info file.
    auto files = std::make_shared<std::vector<std::string>>(asset.files);
    auto self = shared_from_this();
    // The function holds itself only weakly, since a strong capture would be a cycle that is never
    // freed. Between files, the completion of the request under way keeps it alive.
    auto fetchFile = std::make_shared<std::function<void()>>();
    *fetchFile = [self, asset, partial, folder, files, pending, predicate, base = *base,
                  weakFetch = std::weak_ptr<std::function<void()>>(fetchFile)]() {
        auto next = [self, pending, predicate] { self->downloadNext(pending, predicate); };
        if (files->empty()) {
            auto info = base::Value::dictionary({{"attributes", asset.attributes}});
            base::Value::Array names;
            for (const auto& file : asset.files)
                names.emplace_back(file);
            info.set("files", base::Value(std::move(names)));
            std::error_code ignored;
            if (auto failed =
                    base::writeFileAtomically(partial / kInfoFileName, base::toJSON(info)))
                PVLogParcelis().error("Cannot keep asset " + asset.identifier + ": " +
                                      failed->localizedDescription());
            else
                std::filesystem::rename(partial, folder / asset.identifier, ignored);
            // After a successful rename this path no longer exists, so there is something to
            // remove only when writing or renaming failed.
            std::filesystem::remove_all(partial, ignored);
            next();
            return;
        }
        // Files are taken from the end: "a", "b" downloads "b" first.
        const std::string file = files->back();
        files->pop_back();
        base::HttpRequest request(base.appendingPathComponent(self->assetType_)
                                      .appendingPathComponent(asset.identifier)
                                      .appendingPathComponent(file));
        request.timeoutInterval = 60;
        request.cachePolicy = base::HttpRequest::CachePolicy::ReloadIgnoringCacheData;
        // The lock succeeds because whoever is calling this function holds a strong reference,
        // either downloadNext or the previous file's completion.
        auto fetch = weakFetch.lock();
        base::HttpClient::shared().send(
            std::move(request), PVParcelisServiceQueue(),
            [fetch, partial, file, next, asset](base::Result<base::HttpResponse> result) {
                // The first failing test names the failure. A body of exactly 4194304 bytes
                // passes, one byte more does not, and the file is written only after the other
                // tests.
                std::optional<std::string> failure;
                if (!result)
                    failure = result.error().localizedDescription();
                else if (result->statusCode != 200)
                    failure = "status " + std::to_string(result->statusCode);
                else if (result->body.size() > kMaxFileSize)
                    failure = "too large";
                else if (auto written = base::writeFileAtomically(partial / file, result->body))
                    failure = written->localizedDescription();
                // One failed file gives up the whole asset, and the run goes on with the next.
                if (failure) {
                    PVLogParcelis().error("Cannot download " + file + " of asset " +
                                          asset.identifier + ": " + *failure);
                    std::error_code ignored;
                    std::filesystem::remove_all(partial, ignored);
                    next();
                    return;
                }
                (*fetch)();
            });
    };
    (*fetchFile)();
}

void PVParcelisDownloadManager::finishDownload(const PVParcelisPredicate& predicate) {
    std::vector<PVParcelisAsset> matching;
    for (auto& asset : PVParcelisInstalledAssets(assetType_))
        if (predicate.evaluateWithAttributes(asset.attributes))
            matching.push_back(std::move(asset));
    // The local copy keeps the function alive while it runs, even if the handler is replaced
    // meanwhile.
    auto handler = handler_;
    if (handler && *handler)
        (*handler)(matching);
}

void PVParcelisDownloadManager::removeAsset(const PVParcelisAsset& asset,
                                            RemoveCompletion completion) {
    // Captures copies instead of the manager, which may be gone when the block runs.
    PVParcelisServiceQueue()->async([type = assetType_, asset, completion = std::move(completion)] {
        std::optional<base::Error> failure;
        // Checked before any path is built, because remove_all on a name such as ".." would delete
        // outside the asset's folder.
        if (asset.assetType != type || !PVParcelisIsSafeName(asset.identifier)) {
            failure = base::Error::withDescription(kPVParcelisErrorDomain, PVParcelisErrorBadType,
                                                   "The asset is not one of this manager's.");
        } else {
            std::error_code error;
            // A folder that does not exist is no error for remove_all, so removing an asset twice
            // succeeds.
            std::filesystem::remove_all(PVParcelisDirectoryForAssetType(type) / asset.identifier,
                                        error);
            if (error)
                failure = base::posixError(error.value(), "remove asset " + asset.identifier);
        }
        if (completion)
            completion(failure);
    });
}

}  // namespace health
