/*
 * Serves a catalogue of assets, their files, store lookups and drawn icons over loopback HTTP, all
 * but the icons from one fixture in memory. start passes the runner's server to install, which
 * adds a hook that logs and delays each request, and then a handler for each route. Handlers run
 * on the server's threads while the owner changes settings, so the fixture and the request log are
 * guarded by mutex_ and the switches are atomic. Code that holds mutex_ must not call another
 * method that locks it.
 */
#include "HealthContentServer.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "base/Json.h"
#include "base/ValueCoding/BinaryValue.h"
#include "gfx/Color.h"
#include "gfx/Context.h"
#include "gfx/ImageContext.h"
#include "gfx/Path.h"

namespace healthcontent {
namespace {

// Doubles as a path segment: the catalogue and file routes compare it with the type in the URL, so
// a client has to ask for exactly this text.
constexpr const char* kAppsAssetType = "com.quenvar.Parcelis.Health";
constexpr const char* kCompatibilityVersion = "_CompatibilityVersion";
constexpr const char* kContentVersion = "_ContentVersion";
// Used twice: lookups advertise it as the artwork's size, and the artwork route refuses anything
// larger.
constexpr int kLargestArtwork = 1024;

base::Value ids(std::initializer_list<int64_t> list) {
    base::Value::Array array;
    for (int64_t id : list)
        array.emplace_back(id);
    return base::Value(std::move(array));
}

// A tile colour per item, so that icons tell apps apart.
gfx::Color colorFor(int64_t storeID) {
    // Seven colours, so ids seven apart share one: 1001 and 1008 both get the first. artworkPNG
    // also varies the circle to tell such pairs apart.
    static const gfx::Color colors[] = {
        gfx::Color(0.98, 0.36, 0.33, 1), gfx::Color(1.0, 0.62, 0.2, 1),
        gfx::Color(0.3, 0.78, 0.45, 1),  gfx::Color(0.2, 0.6, 0.96, 1),
        gfx::Color(0.55, 0.42, 0.92, 1), gfx::Color(0.95, 0.35, 0.62, 1),
        gfx::Color(0.2, 0.74, 0.78, 1),
    };
    return colors[static_cast<size_t>(storeID) % std::size(colors)];
}

// The white circle is 0.3, 0.35 or 0.4 of the width, by the id modulo 3. In a tile 100 wide, 1001
// gets 40 and 1008 gets 30, though their colour is the same; colour and size together repeat only
// every 21 ids. Both sides of the oval come from the width, so it stays round in a tile that is
// not square.
std::string artworkPNG(int64_t storeID, int width, int height) {
    const double w = width;
    const double h = height;
    auto image = gfx::ImageContext::render({w, h}, 1, false, [&](gfx::Context& context) {
        context.setFillColor(colorFor(storeID));
        context.fillPath(gfx::Path::roundedRect({0, 0, w, h}, w * 0.22));
        context.setFillColor(gfx::Color(1, 1, 1, 0.9));
        const double inner = w * (0.3 + 0.05 * static_cast<double>(storeID % 3));
        context.fillPath(gfx::Path::oval({(w - inner) / 2, (h - inner) / 2, inner, inner}));
    });
    auto bytes = image->encodePNG();
    return std::string(bytes.begin(), bytes.end());
}

// Only fills in the response, so a handler has to return right after it or its own answer would
// overwrite this one.
void fail(httplib::Response& response) {
    response.status = 500;
    response.set_content("The service failed on purpose.", "text/plain");
}

}  // namespace

// A map that cannot be encoded gives an empty string, which the file route would still serve as a
// normal 200. The bytes are copied by range, so zero bytes inside them survive.
std::string appsInHealthFile(const base::Value& map) {
    auto encoded = base::encodeBinaryValue(map);
    if (!encoded)
        return {};
    return std::string(encoded->begin(), encoded->end());
}

Fixture HealthContentServer::defaultFixture() {
    Fixture fixture;
    const char* names[] = {"Stride Log", "Pulse Notes", "Calm Minutes", "Meal Ledger",
                           "Night Owl",  "Scale Diary", "Trail Mate",   "Breath Timer",
                           "Cycle Plan", "Lab Folder",  "Water Count",  "Heart Trends"};
    // Ids run from 1001 to 1012 in the order of the names. The map below refers to them by number,
    // so inserting a name in the middle shifts every later app to another id.
    int64_t id = 1001;
    for (const char* name : names) {
        StoreApp app;
        app.storeID = id;
        app.name = name;
        app.bundleIdentifier = "com.example.apps." + std::to_string(id);
        // Every third app is free.
        if (id % 3 != 0) {
            // The text is built from the truncated price so that the two agree: 1003 % 4 is 3,
            // which gives 3.99 and "$3.99". Free apps such as 1002 keep a price of 0 and an empty
            // text.
            app.price = 0.99 + static_cast<double>(id % 4);
            std::ostringstream text;
            text << "$" << static_cast<int>(app.price) << ".99";
            app.formattedPrice = text.str();
        }
        app.genres = {"Health & Fitness"};
        fixture.apps.push_back(std::move(app));
        ++id;
    }
    // The order within a list is lost in a lookup, which answers in the order of the apps: the
    // heart rate list 1012, 1002, 1008 comes back as 1002, 1008, 1012. An id without an app is
    // left out of the answer.
    auto map = base::Value::dictionary({
        {"PVDisplayCategoryIdentifierFitness",
         ids({1001, 1007, 1003, 1011, 1005, 1002, 1008, 1009})},
        {"PVDisplayCategoryIdentifierVitalSigns", ids({1002, 1012, 1008, 1006})},
        {"PVDisplayCategoryIdentifierNutrition", ids({1004, 1011, 1006})},
        {"PVDisplayCategoryIdentifierSleep", ids({1005, 1008, 1003})},
        {"PVDisplayCategoryIdentifierBodyMeasurements", ids({1006, 1004, 1001})},
        {"PVDisplayCategoryIdentifierMindfulness", ids({1003, 1008, 1005})},
        {"PVDisplayCategoryIdentifierHeart", ids({1012, 1002, 1008, 1007})},
        {"PVDisplayCategoryIdentifierReproductiveHealth", ids({1009, 1005})},
        {"PVDisplayCategoryIdentifierHealthDocuments", ids({1010, 1002, 1012})},
        {"PVQuantityTypeIdentifierStepCount", ids({1001, 1007, 1011, 1009})},
        {"PVQuantityTypeIdentifierHeartRate", ids({1012, 1002, 1008})},
        {"PVQuantityTypeIdentifierBodyMass", ids({1006, 1004, 1001})},
        {"PVDocumentTypeIdentifierCDA", ids({1010, 1002, 1012})},
    });
    auto asset = [&](std::string identifier, int64_t content, std::vector<std::string> languages,
                     const base::Value& contents) {
        base::Value::Array list(languages.begin(), languages.end());
        Asset a;
        a.type = kAppsAssetType;
        a.identifier = std::move(identifier);
        a.attributes = base::Value::dictionary({{kCompatibilityVersion, 4},
                                                {kContentVersion, content},
                                                {"Languages", base::Value(std::move(list))}});
        a.files["AppsInHealth.plist"] = appsInHealthFile(contents);
        return a;
    };
    // The first English asset has an empty map and the lower content version, so a client that
    // picks it over apps-en-2 shows no apps. Only the second one lists en-GB.
    fixture.assets.push_back(asset("apps-en-1", 1, {"en"}, base::Value::dictionary()));
    fixture.assets.push_back(asset("apps-en-2", 2, {"en", "en-GB"}, map));
    fixture.assets.push_back(asset("apps-de-2", 2, {"de"}, map));
    return fixture;
}

HealthContentServer::HealthContentServer() : fixture_(defaultFixture()) {}

// runner_ is declared first and so destroyed last. Without this stop, handlers could still run
// while the mutex, fixture and log they use are already gone.
HealthContentServer::~HealthContentServer() {
    stop();
}

// With port 0 the real port is known only once start has bound it, so ask for the address after
// that.
std::string HealthContentServer::assetsBaseURL() const {
    return runner_.address() + "/assets";
}

std::string HealthContentServer::storeBaseURL() const {
    return runner_.address() + "/store";
}

// Handlers hold the lock while they read, so each sees the old fixture or the new one, never a
// mix. The request log is kept.
void HealthContentServer::setFixture(Fixture fixture) {
    std::lock_guard lock(mutex_);
    fixture_ = std::move(fixture);
}

std::vector<std::string> HealthContentServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

size_t HealthContentServer::requestCount(const std::string& path) const {
    std::lock_guard lock(mutex_);
    // Cuts the query off before comparing: "/store/lookup?id=1001" counts for "/store/lookup".
    // Without a '?' the whole path is compared.
    return static_cast<size_t>(std::count_if(
        requests_.begin(), requests_.end(),
        [&](const std::string& request) { return request.substr(0, request.find('?')) == path; }));
}

// Ids are matched as text, so "01001" does not find 1001. Repeated ids give one result, and
// unknown ones are skipped without an error. The method takes the lock itself, so callers must not
// hold it.
std::string HealthContentServer::lookupBody(const std::string& idList) const {
    std::set<std::string> wanted;
    std::stringstream stream(idList);
    for (std::string token; std::getline(stream, token, ',');)
        wanted.insert(token);
    nlohmann::json results = nlohmann::json::array();
    const std::string store = storeBaseURL();
    std::lock_guard lock(mutex_);
    // In the fixture's order, as a store answers in an order of its own.
    for (const auto& app : fixture_.apps) {
        if (!wanted.contains(std::to_string(app.storeID)))
            continue;
        // The client fills in {w}, {h} and {f}; the result has to match the artwork route, which
        // accepts only png. artwork and offers are each a list with one object, hence the extra
        // braces.
        nlohmann::json item = {
            {"id", app.storeID},
            {"name", app.name},
            {"bundleId", app.bundleIdentifier},
            {"genreNames", app.genres},
            {"artwork",
             {{{"url", store + "/artwork/" + std::to_string(app.storeID) + "/{w}x{h}.{f}"},
               {"width", kLargestArtwork},
               {"height", kLargestArtwork}}}},
            {"offers", {{{"price", app.price}, {"priceFormatted", app.formattedPrice}}}},
        };
        results.push_back(std::move(item));
    }
    return nlohmann::json{{"results", results}}.dump();
}

void HealthContentServer::install(httplib::Server& server) {
    // Runs before routing, so paths that no route matches are logged as well. The query is put
    // together again from the parsed parameters, so it shows decoded values, ordered by key rather
    // than as sent.
    server.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response&) {
        std::string path = request.path;
        if (!request.params.empty()) {
            std::string query;
            for (const auto& [key, value] : request.params)
                query += (query.empty() ? "?" : "&") + key + "=" + value;
            path += query;
        }
        {
            std::lock_guard lock(mutex_);
            requests_.push_back(path);
        }
        // Sleeps after the entry is logged and outside the lock, so a caller can already see the
        // request while it waits, and other requests are not held up by the mutex.
        if (const int delay = delayMilliseconds_.load(); delay > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        // Unhandled passes the request on to the routes below.
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // Cannot clash with the file route, which needs one more path segment. An unknown type gets an
    // empty list, not a 404.
    server.Get(R"(/assets/([^/]+)/catalog\.json)", [this](const httplib::Request& request,
                                                          httplib::Response& response) {
        if (failing_)
            return fail(response);
        const std::string type = request.matches[1];
        nlohmann::json assets = nlohmann::json::array();
        std::lock_guard lock(mutex_);
        for (const auto& asset : fixture_.assets) {
            if (asset.type != type)
                continue;
            nlohmann::json files = nlohmann::json::array();
            for (const auto& [name, contents] : asset.files)
                files.push_back(name);
            assets.push_back({{"id", asset.identifier},
                              {"attributes", base::toJSONObject(asset.attributes)},
                              {"files", files}});
        }
        response.set_content(nlohmann::json{{"assets", assets}}.dump(), "application/json");
    });
    server.Get(R"(/assets/([^/]+)/([^/]+)/([^/]+))", [this](const httplib::Request& request,
                                                            httplib::Response& response) {
        if (failing_)
            return fail(response);
        std::lock_guard lock(mutex_);
        for (const auto& asset : fixture_.assets) {
            if (asset.type != request.matches[1] || asset.identifier != request.matches[2])
                continue;
            // A matching asset without the file does not end the search; the 404 comes only after
            // every asset was tried.
            auto file = asset.files.find(request.matches[3]);
            if (file != asset.files.end())
                return response.set_content(file->second, "application/octet-stream");
        }
        response.status = 404;
    });
    server.Get("/store/lookup", [this](const httplib::Request& request,
                                       httplib::Response& response) {
        if (failing_)
            return fail(response);
        // With answersNoItems_ set, no id is passed on, so the answer is still a valid 200 with an
        // empty list of results.
        const std::string idList = answersNoItems_ ? std::string() : request.get_param_value("id");
        response.set_content(lookupBody(idList), "application/json");
    });
    server.Get(
        R"(/store/artwork/([0-9]+)/([0-9]+)x([0-9]+)\.png)",
        [this](const httplib::Request& request, httplib::Response& response) {
            if (failing_)
                return fail(response);
            // The route admits only digits, and the cut to five keeps std::stoi from throwing on a
            // huge number. 100000 becomes 10000, which is still above the limit and gets a 404.
            // The id is cut to twelve digits for the same reason. It is not looked up, so ids
            // outside the fixture get an icon too.
            const int width = std::stoi(request.matches[2].str().substr(0, 5));
            const int height = std::stoi(request.matches[3].str().substr(0, 5));
            if (width < 1 || height < 1 || width > kLargestArtwork || height > kLargestArtwork) {
                response.status = 404;
                return;
            }
            const int64_t id = std::stoll(request.matches[1].str().substr(0, 12));
            response.set_content(artworkPNG(id, width, height), "image/png");
        });
}

bool HealthContentServer::start(int port) {
    return runner_.start(port, [this](httplib::Server& server) {
        // One request a connection, so that a stop never waits for idle clients.
        server.set_keep_alive_max_count(1);
        // Routes are added inside the runner's callback, on the server it is about to run. The
        // runner returns 0 when it could not start, which becomes false here.
        install(server);
    }) != 0;
}

void HealthContentServer::stop() {
    runner_.stop();
}

}  // namespace healthcontent
