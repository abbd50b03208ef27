/*
 * Turns a video identifier into the address of a stream in a language that suits the user. It
 * picks a server, fetches the video's manifest, matches the languages listed there against the
 * user's preferences and appends the chosen one to the path. The request and the matching run off
 * the main queue, and the handler is then called on the main queue with either a URL or an error.
 * A manifest that is not JSON or lists no usable language still leads to a URL, in the fallback
 * language.
 */
#include "ViewControllers/HealthData/Video/VLVideoURLManager.h"

#include <memory>
#include <utility>

#include <nlohmann/json.hpp>

#include "base/DispatchQueue.h"
#include "base/HttpClient.h"
#include "base/Locale.h"
#include "base/LocaleMatcher.h"
#include "base/Logger.h"
#include "base/UserDefaults.h"

namespace {

constexpr const char* kBuiltInServer = "https://videos.tivoran-health.example/videos";
constexpr const char* kFallbackLanguage = "en";

const base::Logger& logger() {
    // Made on first use and then shared by every call in this file.
    static const base::Logger log("Health", "Tivoran");
    return log;
}

// Strips whitespace from both ends only. Text that is all whitespace becomes empty, which
// settingBase treats like a missing setting.
std::string trimmed(const std::string& text) {
    const char* space = " \t\r\n\f\v";
    size_t first = text.find_first_not_of(space);
    if (first == std::string::npos)
        return {};
    size_t last = text.find_last_not_of(space);
    return text.substr(first, last - first + 1);
}

// None from here sends baseURLForIdentifier on to its next source.
std::optional<base::URL> settingBase() {
    auto setting = base::UserDefaults::standardUserDefaults()->stringForKey(
        kPVInternalSettingsKeyVideoPlaybackServerURL);
    if (!setting)
        return std::nullopt;
    std::string text = trimmed(*setting);
    if (text.empty())
        return std::nullopt;
    return base::URL::parse(text);
}

// Each result built in this file sets exactly one of the two fields.
struct Resolved {
    std::optional<base::URL> url;
    std::optional<base::Error> error;
};

// The language step, on the HTTP client's queue.
Resolved resolve(const std::string& identifier,
                 const base::URL& videoURL,
                 const std::string& body) {
    // The last argument turns exceptions off, so malformed text comes back as a discarded value
    // that can be tested below.
    auto json = nlohmann::json::parse(body, nullptr, false);
    logger().notice("Received JSON dictionary for identifier " + identifier + ": " +
                    (json.is_discarded() ? std::string("(null)") : json.dump()));
    std::vector<std::string> languages;
    // An HTML page is discarded and leaves the list empty, which ends in "en". Valid JSON of
    // another shape, such as [], is an error instead.
    if (!json.is_discarded()) {
        // A manifest of the wrong shape is a failure without details.
        if (!json.is_object())
            return {std::nullopt, base::Error()};
        // A missing "languages" key also leaves the list empty. Within the array, entries that are
        // not strings or not language tags are skipped without failing the rest.
        auto found = json.find("languages");
        if (found != json.end()) {
            if (!found->is_array())
                return {std::nullopt, base::Error()};
            for (const auto& code : *found) {
                // Codes become path components: only language tags may.
                if (code.is_string() && VLVideoURLManager::isLanguageCode(code.get<std::string>()))
                    languages.push_back(code.get<std::string>());
            }
        }
    }
    std::string language = VLVideoURLManager::preferredLanguageFromLanguages(
        languages, base::Locale::preferredLanguages());
    logger().notice("Chose language code " + language);
    // For the language "fr" the path ends in fr/stream.m3u8 below the video's own folder.
    return {videoURL.appendingPathComponent(language).appendingPathComponent("stream.m3u8"),
            std::nullopt};
}

}  // namespace

bool VLVideoURLManager::isLanguageCode(const std::string& code) {
    // "pt-BR" passes; an empty string, "-en" and "en-" do not.
    if (code.empty() || code.front() == '-' || code.back() == '-')
        return false;
    for (char c : code) {
        // Plain ASCII ranges keep the test independent of the C locale. Dots, slashes and
        // underscores fail it, so "..", "a/b" and "zh_TW" are all refused.
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        bool digit = c >= '0' && c <= '9';
        if (!letter && !digit && c != '-')
            return false;
    }
    return true;
}

std::string VLVideoURLManager::preferredLanguageFromLanguages(
    const std::vector<std::string>& languages,
    const std::vector<std::string>& preferences) {
    // The fallback language is used when either list is empty and also when the matcher finds
    // nothing; otherwise its first match wins.
    if (!languages.empty() && !preferences.empty()) {
        auto matched = base::preferredLocalizations(languages, preferences);
        if (!matched.empty())
            return matched.front();
    }
    logger().notice(std::string("Received empty array of languages, returning ") +
                    kFallbackLanguage);
    return kFallbackLanguage;
}

// The first source that gives a URL wins: the internal setting, then the HTTP client's base for
// the video service, then the built-in server. The identifier is appended to whichever was chosen.
base::URL VLVideoURLManager::baseURLForIdentifier(const std::string& identifier) {
    std::optional<base::URL> base = settingBase();
    if (!base)
        base = base::HttpClient::shared().baseURL(VLVideoServiceName);
    if (!base)
        base = base::URL::parse(kBuiltInServer);
    base::URL url = base->appendingPathComponent(identifier);
    logger().notice("Server base URL: " + url.absoluteString());
    return url;
}

void VLVideoURLManager::fetchURLForVideoWithIdentifier(const std::string& identifier,
                                                       Handler handler) {
    // Worked out once and used for both the manifest and the stream, so the two come from the same
    // server even if the setting changes during the request.
    base::URL videoURL = baseURLForIdentifier(identifier);
    auto finish = [identifier, handler = std::move(handler)](Resolved resolved) {
        // The handler is copied into the queued block, so whatever it captures stays alive until
        // it has run.
        base::DispatchQueue::main()->async([identifier, handler, resolved] {
            logger().notice("Fetched URL for " + identifier + ": " +
                            (resolved.url ? resolved.url->absoluteString() : "(null)"));
            handler(resolved.url, resolved.error);
        });
    };
    base::HttpRequest request(videoURL.appendingPathComponent("manifest.json"));
    // Any body counts, whatever the status: a server's error page ends in the
    // fallback language.
    (void)base::HttpClient::shared().send(
        std::move(request), base::DispatchQueue::global(),
        [identifier, videoURL, finish](base::Result<base::HttpResponse> result) {
            // A failed request passes its own error on; the fallback language is not tried in that
            // case.
            if (!result) {
                finish({std::nullopt, result.error()});
                return;
            }
            // An exception that escaped from here would leave the handler uncalled, so it is
            // turned into an error without details.
            try {
                finish(resolve(identifier, videoURL, result->body));
            } catch (const std::exception&) {
                finish({std::nullopt, base::Error()});
            }
        });
}
