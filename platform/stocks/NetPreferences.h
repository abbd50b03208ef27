#pragma once
// Where the quote service lives and whether the network is thought
// reachable. The base address is HttpClient's "stocks" service address (set
// here, else SUITE_STOCKS_BASE_URL); only http and https addresses count.
// Main thread. Not a reachability observer: the coordinator feeds it.

#include <memory>
#include <optional>
#include <string>

#include "base/URL.h"

namespace gfx {
class Image;
}

class Stock;

class NetPreferences {
  public:
    static constexpr const char* kServiceName = "stocks";

    static NetPreferences& sharedPreferences();

    std::optional<base::URL> serviceBaseURL() const;
    void setServiceBaseURL(std::optional<base::URL> url);
    // The host of the base address, for the reachability observer.
    std::optional<std::string> serviceHost() const;

    bool isNetworkReachable() const { return reachable_; }
    void setNetworkReachable(bool reachable) { reachable_ = reachable; }

    // A page that replaces the stock's own info link; none on this platform.
    std::optional<base::URL> fullQuoteURLOverrideForStock(
        const std::shared_ptr<Stock>& stock) const;
    // The data provider's page behind the logo: the service's root.
    std::optional<base::URL> backsideLogoURL() const;

    // The provider's name, a deployment setting (accessibility identifiers).
    std::string providerName() const { return "Quotes"; }
    // The provider's mark, drawn white on clear, for the status bar's button
    // (about 60 x 16 points) and the edit side (larger).
    std::shared_ptr<gfx::Image> logoButtonImage() const;
    std::shared_ptr<gfx::Image> backsideLogoImage() const;

  private:
    bool reachable_ = true;
};
