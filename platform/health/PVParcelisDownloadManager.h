#pragma once
// The health platform's download manager for one asset type: downloads the
// catalogue's assets that match a predicate into the asset service's folder
// and removes assets. After each download run its completion handler gets
// the matching installed assets (the ones already here when the service
// cannot be reached), on the service's queue.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Error.h"
#include "health/PVParcelisAsset.h"
#include "health/PVParcelisPredicate.h"

namespace health {

class PVParcelisDownloadManager : public std::enable_shared_from_this<PVParcelisDownloadManager> {
  public:
    using DownloadCompletion = std::function<void(const std::vector<PVParcelisAsset>& assets)>;
    using RemoveCompletion = std::function<void(std::optional<base::Error> error)>;

    struct DownloadOptions {
        bool allowsWiFi = false;
        bool allowsBattery = false;
        bool allows4G = false;
        bool allows3G = false;
    };

    explicit PVParcelisDownloadManager(std::string assetType);

    const std::string& assetType() const { return assetType_; }
    void setDownloadCompletionHandler(DownloadCompletion handler);
    void setDownloadOptions(DownloadOptions options) { options_ = options; }
    const DownloadOptions& downloadOptions() const { return options_; }

    void downloadAssetsMatchingPredicate(PVParcelisPredicate predicate);
    // Removes the asset's folder; the completion, when given, runs on the
    // service's queue.
    void removeAsset(const PVParcelisAsset& asset, RemoveCompletion completion = nullptr);

  private:
    void finishDownload(const PVParcelisPredicate& predicate);
    void downloadNext(std::shared_ptr<std::vector<PVParcelisAsset>> pending,
                      PVParcelisPredicate predicate);

    std::string assetType_;
    DownloadOptions options_;
    std::shared_ptr<DownloadCompletion> handler_;
};

}  // namespace health
