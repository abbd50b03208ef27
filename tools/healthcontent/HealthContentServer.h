#pragma once
// A loopback service on 127.0.0.1 for the health app's recommended apps:
//   /assets/<type>/catalog.json        the asset catalogue of a type
//   /assets/<type>/<asset>/<file>       an asset's file (AppsInHealth.plist is
//                                       the binary value encoding of its map)
//   /store/lookup?id=1,2,…              store items as lookup dictionaries
//   /store/artwork/<id>/<w>x<h>.png     a PNG icon for an item
// The app reaches it through base::HttpClient's "assets" and "store" base
// addresses. It starts with a fixture of its own (defaultFixture); tests
// replace it and make the service slow, failing, empty-handed or gone.

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "base/Value.h"
#include "loopback/ServerRunner.h"

namespace httplib {
class Server;
}

namespace healthcontent {

struct Asset {
    std::string type;
    std::string identifier;
    base::Value attributes;  // a dictionary
    // File name -> contents.
    std::map<std::string, std::string> files;
};

struct StoreApp {
    int64_t storeID = 0;
    std::string name;
    std::string bundleIdentifier;
    double price = 0;
    std::string formattedPrice;
    std::vector<std::string> genres;
};

struct Fixture {
    std::vector<Asset> assets;
    std::vector<StoreApp> apps;
};

// The asset file of a map: type identifier -> store identifiers.
std::string appsInHealthFile(const base::Value& map);

class HealthContentServer {
  public:
    // Recommended apps for every category, a few display types and English
    // and German, in the asset type the health app reads.
    static Fixture defaultFixture();

    HealthContentServer();
    ~HealthContentServer();
    HealthContentServer(const HealthContentServer&) = delete;
    HealthContentServer& operator=(const HealthContentServer&) = delete;

    // Listens on 127.0.0.1:port (0: any free port). False when it cannot bind.
    bool start(int port = 0);
    // The service goes away: nothing listens on the port any more.
    void stop();
    int port() const { return runner_.port(); }
    std::string assetsBaseURL() const;  // "http://127.0.0.1:<port>/assets"
    std::string storeBaseURL() const;   // "http://127.0.0.1:<port>/store"

    void setFixture(Fixture fixture);
    // Every answer waits this long first.
    void setDelayMilliseconds(int milliseconds) { delayMilliseconds_ = milliseconds; }
    // Every answer is a 500.
    void setFailing(bool failing) { failing_ = failing; }
    // Lookups find nothing.
    void setAnswersNoItems(bool none) { answersNoItems_ = none; }

    // Paths with their queries, in the order asked.
    std::vector<std::string> requests() const;
    // How many requests asked for that path (without query).
    size_t requestCount(const std::string& path) const;

  private:
    void install(httplib::Server& server);
    std::string lookupBody(const std::string& ids) const;

    loopback::ServerRunner runner_;
    std::atomic<int> delayMilliseconds_{0};
    std::atomic<bool> failing_{false};
    std::atomic<bool> answersNoItems_{false};
    mutable std::mutex mutex_;
    Fixture fixture_;
    std::vector<std::string> requests_;
};

}  // namespace healthcontent
