/*
 * Builds a searchable city list from the time zone tables on first use. load() turns each usable
 * zone row into an OfflineCity in cities_ and puts its folded name, with its position in that
 * vector, into an in-memory SQLite table. citiesMatching() folds the typed text the same way, lets
 * SQLite find and sort the names, and uses the positions to copy the cities out. cities_ must
 * therefore keep its order once loaded.
 */
#include "weather/WorldCityDatabase.h"

#include <sqlite3.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/tznames.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "base/IcuSupport.h"
#include "base/Locale.h"
#include "weather/SearchText.h"
#include "weather/WeatherLog.h"

namespace weather {

namespace {

// ISO 6709 "+4723+00832" or "+472200+0083200": degrees from one signed part.
std::optional<double> parseAngle(std::string_view part, int degreeDigits) {
    // The shortest form is a sign, the degrees and two digits of minutes: 5 characters for a
    // latitude, 6 for a longitude.
    if (part.size() < static_cast<size_t>(1 + degreeDigits + 2))
        return std::nullopt;
    double sign = part[0] == '-' ? -1 : 1;
    auto number = [&](size_t from, size_t count) {
        return std::atof(std::string(part.substr(from, count)).c_str());
    };
    double degrees = number(1, degreeDigits);
    double minutes = number(1 + degreeDigits, 2);
    // Seconds are read only when two more digits follow: "+4723" is 47 + 23/60, about 47.383,
    // while "+472200" has 00 seconds.
    double seconds = part.size() >= static_cast<size_t>(1 + degreeDigits + 4)
                         ? number(1 + degreeDigits + 2, 2)
                         : 0;
    // The sign is applied to the whole sum, so "-0030" gives -0.5 although its degrees are zero.
    return sign * (degrees + minutes / 60 + seconds / 3600);
}

bool parseCoordinates(const std::string& text, float& latitude, float& longitude) {
    // The search starts at 1 to pass over the latitude's own sign; "+4723+00832" splits at 5. Both
    // outputs stay untouched on failure.
    size_t split = text.find_first_of("+-", 1);
    if (split == std::string::npos)
        return false;
    auto lat = parseAngle(std::string_view(text).substr(0, split), 2);
    auto lon = parseAngle(std::string_view(text).substr(split), 3);
    if (!lat || !lon)
        return false;
    latitude = static_cast<float>(*lat);
    longitude = static_cast<float>(*lon);
    return true;
}

// A file that can't be opened gives no rows, not an error. Rows may differ in length, so callers
// check the size before indexing.
std::vector<std::vector<std::string>> readTable(const std::filesystem::path& path) {
    std::vector<std::vector<std::string>> rows;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> columns;
        std::stringstream stream(line);
        std::string column;
        while (std::getline(stream, column, '\t'))
            columns.push_back(column);
        rows.push_back(std::move(columns));
    }
    return rows;
}

// A LIKE pattern that matches `text` literally (escape character '\').
std::string escapeLike(std::string_view text) {
    std::string escaped;
    for (char c : text) {
        // The backslash is escaped too, or a typed one would change the meaning of the character
        // after it.
        if (c == '%' || c == '_' || c == '\\')
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}
}  // namespace

WorldCityDatabase::WorldCityDatabase(std::filesystem::path zoneinfoDirectory, std::string localeID)
    : directory_(std::move(zoneinfoDirectory)), localeID_(std::move(localeID)) {}

WorldCityDatabase::~WorldCityDatabase() {
    // sqlite3_open can leave a handle even when it fails, and that one needs closing as well.
    if (db_)
        sqlite3_close(db_);
}

// Stored names and typed text must both pass through here, or they would not match. Decomposing
// splits "ü" into "u" and a combining mark, and dropping the marks leaves the plain letter.
std::string WorldCityDatabase::foldForSearch(std::string_view text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    icu::UnicodeString source = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    icu::UnicodeString decomposed = U_SUCCESS(status) ? nfd->normalize(source, status) : source;
    icu::UnicodeString stripped;
    for (int32_t i = 0; i < decomposed.length();) {
        UChar32 c = decomposed.char32At(i);
        if (u_charType(c) != U_NON_SPACING_MARK)
            stripped.append(c);
        // Characters outside the basic plane take two UTF-16 units, so the step is 1 or 2.
        i += U16_LENGTH(c);
    }
    stripped.foldCase();
    return base::icuToUtf8(stripped);
}

void WorldCityDatabase::load() {
    // Set first, so loading is tried only once, even if it fails.
    loaded_ = true;
    icu::Locale locale =
        localeID_.empty() ? base::Locale::current().icuLocale() : icu::Locale(localeID_.c_str());
    std::map<std::string, std::string> englishCountries;
    for (const auto& row : readTable(directory_ / "iso3166.tab")) {
        if (row.size() >= 2)
            englishCountries[row[0]] = row[1];
    }
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::TimeZoneNames> names(icu::TimeZoneNames::createInstance(locale, status));
    for (const auto& row : readTable(directory_ / "zone1970.tab")) {
        if (row.size() < 3)
            continue;
        OfflineCity city;
        city.timeZoneName = row[2];
        // A zone shared by several countries lists them with commas; the first is taken, so
        // "CH,DE,LI" gives "CH".
        city.localeCode = row[0].substr(0, row[0].find(','));
        if (!parseCoordinates(row[1], city.latitude, city.longitude))
            continue;
        icu::UnicodeString exemplar;
        if (names)
            names->getExemplarLocationName(icu::UnicodeString::fromUTF8(city.timeZoneName),
                                           exemplar);
        if (exemplar.isEmpty()) {
            // Without an ICU name the last part of the zone name serves: "America/New_York"
            // becomes "New York". With no slash, rfind gives npos, and npos + 1 wraps to 0, which
            // keeps the whole name.
            std::string last = city.timeZoneName.substr(city.timeZoneName.rfind('/') + 1);
            for (char& c : last)
                c = c == '_' ? ' ' : c;
            city.name = last;
        } else {
            city.name = base::icuToUtf8(exemplar);
        }
        icu::UnicodeString country;
        icu::Locale("", city.localeCode.c_str()).getDisplayCountry(locale, country);
        // A code missing from the table gives an empty country name, and the display name below
        // then leaves out the comma.
        city.countryName =
            country.isEmpty() ? englishCountries[city.localeCode] : base::icuToUtf8(country);
        city.classicIdentifier = city.timeZoneName;
        city.displayName = city.name;
        city.displayNameWithCountry =
            city.countryName.empty() ? city.name : city.name + ", " + city.countryName;
        cities_.push_back(std::move(city));
    }

    // On failure cities_ stays filled, so cityCount() still works while searches find nothing.
    if (sqlite3_open(":memory:", &db_) != SQLITE_OK ||
        sqlite3_exec(db_, "CREATE TABLE city(idx INTEGER, folded TEXT)", nullptr, nullptr,
                     nullptr) != SQLITE_OK) {
        XELogForCategory(3).error("the offline city list could not be made");
        return;
    }
    sqlite3_stmt* insert = nullptr;
    // One transaction spans all the inserts, instead of one for each row.
    sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(db_, "INSERT INTO city VALUES(?1, ?2)", -1, &insert, nullptr);
    for (size_t i = 0; i < cities_.size(); ++i) {
        std::string folded = foldForSearch(cities_[i].name);
        sqlite3_bind_int64(insert, 1, static_cast<sqlite3_int64>(i));
        // SQLITE_TRANSIENT makes SQLite copy the text, as folded is gone after each pass.
        sqlite3_bind_text(insert, 2, folded.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
}

size_t WorldCityDatabase::cityCount() {
    if (!loaded_)
        load();
    return cities_.size();
}

std::vector<OfflineCity> WorldCityDatabase::citiesMatching(std::string_view text) {
    if (!loaded_)
        load();
    std::vector<OfflineCity> found;
    std::string folded = foldForSearch(firstCharacters(text, kMaxSearchLength));
    // Text made only of combining marks also folds to nothing; without this test the pattern would
    // be "%" and match every city.
    if (folded.empty() || !db_)
        return found;
    // The typed text is bound, never part of the statement, and its own
    // wildcard characters match themselves.
    sqlite3_stmt* query = nullptr;
    if (sqlite3_prepare_v2(db_,
                           "SELECT idx FROM city WHERE folded LIKE ?1 ESCAPE '\\' OR folded LIKE "
                           "?2 ESCAPE '\\' ORDER BY folded, idx",
                           -1, &query, nullptr) != SQLITE_OK)
        return found;
    // For "york" the patterns are "york%" and "% york%"; the second finds "new york". A word
    // starts only after a space, so "prince" does not find "port-au-prince".
    std::string prefix = escapeLike(folded) + "%";
    std::string wordPrefix = "% " + prefix;
    sqlite3_bind_text(query, 1, prefix.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(query, 2, wordPrefix.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(query) == SQLITE_ROW)
        found.push_back(cities_[static_cast<size_t>(sqlite3_column_int64(query, 0))]);
    sqlite3_finalize(query);
    return found;
}

}  // namespace weather
