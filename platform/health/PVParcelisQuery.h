#pragma once
// A metadata query of the asset service for one asset type: the installed
// assets (local information only) or the service's catalogue, each with its
// state (installed or not present), filtered by the service's own predicate
// forms. The answer runs once on the service's queue.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Error.h"
#include "health/PVParcelisAsset.h"
#include "health/PVParcelisPredicate.h"

namespace base {
class DispatchQueue;
}

namespace health {

// Codes of kPVParcelisErrorDomain.
inline constexpr const char* kPVParcelisErrorDomain = "assets";
enum PVParcelisErrorCode : int64_t {
    PVParcelisErrorNoService = 1,     // no base address for the service
    PVParcelisErrorBadCatalogue = 2,  // the catalogue's answer is not a catalogue
    PVParcelisErrorBadType = 3,       // an asset type that cannot name a folder
    PVParcelisErrorFailedStatus = 4,  // the service answered with a failure status
};

// The serial queue the service answers on.
const std::shared_ptr<base::DispatchQueue>& PVParcelisServiceQueue();

class PVParcelisQuery {
  public:
    enum class ReturnTypes { LocalInformation, CatalogueInformation };
    using Completion = std::function<void(base::Result<std::vector<PVParcelisAsset>> assets)>;

    explicit PVParcelisQuery(std::string assetType) : assetType_(std::move(assetType)) {}

    const std::string& assetType() const { return assetType_; }
    void addPredicate(PVParcelisPredicate predicate) {
        predicates_.push_back(std::move(predicate));
    }
    void setReturnTypes(ReturnTypes types) { returnTypes_ = types; }
    bool matches(const PVParcelisAsset& asset) const;

    // Runs the query; the completion runs on PVParcelisServiceQueue().
    void queryMetaData(Completion completion) const;

  private:
    std::string assetType_;
    std::vector<PVParcelisPredicate> predicates_;
    ReturnTypes returnTypes_ = ReturnTypes::CatalogueInformation;
};

// The catalogue of a type from the service, with the state each asset has
// here; the completion runs on PVParcelisServiceQueue().
void PVParcelisFetchCatalogue(const std::string& assetType, PVParcelisQuery::Completion completion);

}  // namespace health
