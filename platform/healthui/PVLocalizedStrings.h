#pragma once
// The string tables of the health UI library ("Corlith-Localizable") and of
// the health-data library ("Localizable-vessra", "Localizable-vorrel"). Their
// English texts are compiled in (Resources/en/*.json.inc), so apps, tests and
// tools find them without installing anything; an app may add translations as
// <Resources>/<language>/<table>.json of its main bundle, which win over the
// built-in English. Not the app's own tables: those go through base::Bundle.

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace healthui {

inline constexpr const char* PVCorlithStringsTableName = "Corlith-Localizable";
inline constexpr const char* PVVessraStringsTableName = "Localizable-vessra";
inline constexpr const char* PVVorrelStringsTableName = "Localizable-vorrel";

// The text for key in table: the main bundle's translation when it has one,
// else the built-in English text, else defaultValue when it is not empty,
// else the key itself.
std::string PVLocalizedStringFromTable(std::string_view key,
                                       std::string_view table,
                                       std::string_view defaultValue = {});

// The text of key for a count, as a format: the table's "key.<category>"
// entry when it has one for the count's plural category in the current
// language (one, few, many, other…), else the key's own text.
std::string PVLocalizedPluralFormatFromTable(std::string_view key,
                                             std::string_view table,
                                             double count);

// The health UI library's table, empty default.
std::string PVCorlithLocalizedString(std::string_view key);
// The health-data library's table, empty default.
std::string PVVessraLocalizedString(std::string_view key);

// Whether the built-in table has the key.
bool PVStringTableHasKey(std::string_view table, std::string_view key);

// The built-in tables, by name, for tests and tools that check them.
const std::vector<std::string>& PVBuiltInStringTableNames();
// nullptr for a table that is not built in.
const std::map<std::string, std::string>* PVBuiltInStringTable(std::string_view table);

}  // namespace healthui
