#pragma once
// The offline world-city list the city search uses where global search is not
// offered: one city a time zone of the installed tzdata (zone1970.tab, with
// iso3166.tab's country names as a fallback), named by ICU's localised
// exemplar city, found by a prefix of its name or of a word in it, ignoring
// case and accents. Read at first use; main thread.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "weather/SearchText.h"

struct sqlite3;

namespace weather {

struct OfflineCity {
    std::string name;          // the localised exemplar city, "Zürich"
    std::string countryName;   // localised, "Switzerland"
    std::string timeZoneName;  // "Europe/Zurich"
    std::string localeCode;    // the country's code, "CH"
    float latitude = 0;
    float longitude = 0;
    std::string classicIdentifier;       // stable id: the time zone's name
    std::string displayName;             // "Zürich"
    std::string displayNameWithCountry;  // "Zürich, Switzerland"
};

class WorldCityDatabase {
  public:
    // Typed text beyond this many characters is cut off.
    static constexpr size_t kMaxSearchLength = kMaxSearchCharacters;

    // Names in `localeID` ("" for the current locale) from the tables in
    // `zoneinfoDirectory`.
    explicit WorldCityDatabase(std::filesystem::path zoneinfoDirectory = "/usr/share/zoneinfo",
                               std::string localeID = "");
    ~WorldCityDatabase();
    WorldCityDatabase(const WorldCityDatabase&) = delete;
    WorldCityDatabase& operator=(const WorldCityDatabase&) = delete;

    // The cities whose name, or a word of it, starts with `text` (case and
    // accents ignored), in name order. Empty text matches nothing.
    std::vector<OfflineCity> citiesMatching(std::string_view text);
    size_t cityCount();

    // Lower case without accents, for matching: "Zürich" -> "zurich".
    static std::string foldForSearch(std::string_view text);

  private:
    void load();

    std::filesystem::path directory_;
    std::string localeID_;
    bool loaded_ = false;
    std::vector<OfflineCity> cities_;
    sqlite3* db_ = nullptr;
};

}  // namespace weather
