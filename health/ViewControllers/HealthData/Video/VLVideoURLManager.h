#pragma once
// Turns a video identifier into the address of its stream: fetches the
// video's manifest from the video server, picks the manifest language that
// best matches the user's preferred languages and builds that language's
// playlist address. No state and no cache: every call asks the server again.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/Error.h"
#include "base/URL.h"

inline constexpr const char* VLVideoURLManagerIdentifierActivity = "activity";
inline constexpr const char* VLVideoURLManagerIdentifierMindfulness = "mindfulness";
inline constexpr const char* VLVideoURLManagerIdentifierNutrition = "nutrition";
inline constexpr const char* VLVideoURLManagerIdentifierSleep = "sleep";
inline constexpr const char* VLVideoURLManagerIdentifierHeart = "heart";
inline constexpr const char* VLVideoURLManagerIdentifierOnboarding = "onboarding";

// The standard-defaults key of the video server's base address.
inline constexpr const char* kPVInternalSettingsKeyVideoPlaybackServerURL =
    "PVInternalSettingsKeyVideoPlaybackServerURL";
// The service name of the base address in base::HttpClient (SUITE_VIDEOS_BASE_URL).
inline constexpr const char* VLVideoServiceName = "videos";

class VLVideoURLManager {
  public:
    using Handler =
        std::function<void(std::optional<base::URL> url, std::optional<base::Error> error)>;

    VLVideoURLManager() = delete;

    // The handler runs once, asynchronously on the main queue: the playlist
    // address, or none and the error (an empty error for a malformed manifest).
    static void fetchURLForVideoWithIdentifier(const std::string& identifier, Handler handler);
    static bool isVideoPlaybackEnabled() { return true; }

    // The best of `languages` for `preferences`; "en" when either is empty or
    // nothing matches.
    static std::string preferredLanguageFromLanguages(const std::vector<std::string>& languages,
                                                      const std::vector<std::string>& preferences);

    // The setting (trimmed, when not empty), else the "videos" service base,
    // else the built-in server; with the identifier appended.
    static base::URL baseURLForIdentifier(const std::string& identifier);

    // Whether a manifest's code may name a folder of the server: a language
    // tag of letters, digits and hyphens.
    static bool isLanguageCode(const std::string& code);
};
