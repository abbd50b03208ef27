/*
 * Looks up display texts by key and table. The English tables are compiled in as JSON and parsed
 * together on first use, then kept unchanged for the life of the program. A lookup asks the main
 * bundle first unless the language is English, then the built-in table, then falls back to the
 * default or the key. Plural lookups build on this by trying a longer key first.
 */
#include "healthui/PVLocalizedStrings.h"

#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

#include "base/Assert.h"
#include "base/Bundle.h"

#include <unicode/locid.h>
#include <unicode/plurrule.h>
#include <unicode/unistr.h>

namespace healthui {

namespace {

constexpr std::string_view kCorlithJSON =
#include "healthui/Resources/en/Corlith-Localizable.json.inc"
    ;
constexpr std::string_view kVessraJSON =
#include "healthui/Resources/en/Localizable-vessra.json.inc"
    ;
constexpr std::string_view kVorrelJSON =
#include "healthui/Resources/en/Localizable-vorrel.json.inc"
    ;

using Table = std::map<std::string, std::string>;

// The names keep the order in which the tables are listed. The transparent comparison lets a table
// be found by string_view without building a string.
struct Tables {
    std::vector<std::string> names;
    std::map<std::string, Table, std::less<>> tables;
};

Table parseTable(std::string_view text) {
    Table table;
    const auto json = nlohmann::json::parse(text);  // built in: a bad file is a build fault
    BASE_ASSERT(json.is_object());
    for (const auto& [key, value] : json.items()) {
        BASE_ASSERT(value.is_string());
        table.emplace(key, value.get<std::string>());
    }
    return table;
}

// The static is initialized once, even if several threads arrive together. As it is const
// afterwards, callers can read it without a lock, and the references and pointers handed out below
// stay good.
const Tables& tables() {
    static const Tables loaded = [] {
        Tables t;
        const std::pair<const char*, std::string_view> sources[] = {
            {PVCorlithStringsTableName, kCorlithJSON},
            {PVVessraStringsTableName, kVessraJSON},
            {PVVorrelStringsTableName, kVorrelJSON},
        };
        for (const auto& [name, text] : sources) {
            t.names.emplace_back(name);
            t.tables.emplace(name, parseTable(text));
        }
        return t;
    }();
    return loaded;
}

// A default that no table holds, to tell a missing translation from a text.
constexpr const char* kMissing = "\x1f<missing>\x1f";

}  // namespace

const std::vector<std::string>& PVBuiltInStringTableNames() {
    return tables().names;
}

const std::map<std::string, std::string>* PVBuiltInStringTable(std::string_view table) {
    const auto& all = tables().tables;
    auto it = all.find(table);
    return it == all.end() ? nullptr : &it->second;
}

bool PVStringTableHasKey(std::string_view table, std::string_view key) {
    // An unknown table simply counts as not having the key.
    const auto* t = PVBuiltInStringTable(table);
    return t && t->count(std::string(key)) > 0;
}

std::string PVLocalizedStringFromTable(std::string_view key,
                                       std::string_view table,
                                       std::string_view defaultValue) {
    // Only a localization other than English can add anything to the built-in texts.
    const auto bundle = base::Bundle::main();
    if (bundle.localization() != "en") {
        std::string translated = bundle.localizedString(key, std::string(kMissing), table);
        if (translated != kMissing)
            return translated;
    }
    if (const auto* t = PVBuiltInStringTable(table)) {
        // The inner map lacks the transparent comparison of the outer one, so the key has to be
        // copied into a string.
        auto it = t->find(std::string(key));
        // Presence decides, not content: a key with an empty text returns that empty text and does
        // not reach the default.
        if (it != t->end())
            return it->second;
    }
    if (!defaultValue.empty())
        return std::string(defaultValue);
    return std::string(key);
}

std::string PVCorlithLocalizedString(std::string_view key) {
    return PVLocalizedStringFromTable(key, PVCorlithStringsTableName);
}

// ICU names the plural category for the count: in English 1 gives "one" and 2 gives "other", so
// key K is looked up as K.one or K.other. If ICU has no rules to offer, the plain key is used.
std::string PVLocalizedPluralFormatFromTable(std::string_view key,
                                             std::string_view table,
                                             double count) {
    UErrorCode status = U_ZERO_ERROR;
    const std::string language = base::Bundle::main().localization();
    std::unique_ptr<icu::PluralRules> rules(
        icu::PluralRules::forLocale(icu::Locale(language.c_str()), status));
    if (U_SUCCESS(status) && rules) {
        std::string category;
        rules->select(count).toUTF8String(category);
        const std::string pluralKey = std::string(key) + "." + category;
        // In English the built-in table is the only place to look, so a missing entry is known at
        // once. In another language the bundle may hold a category that English lacks, such as
        // "few", so the lookup is tried regardless.
        if (PVStringTableHasKey(table, pluralKey) || language != "en") {
            std::string text = PVLocalizedStringFromTable(pluralKey, table);
            // A failed lookup returns the key it was given; passing that on would put K.few on
            // screen in place of the plain text.
            if (text != pluralKey)
                return text;
        }
    }
    return PVLocalizedStringFromTable(key, table);
}

std::string PVVessraLocalizedString(std::string_view key) {
    return PVLocalizedStringFromTable(key, PVVessraStringsTableName);
}

}  // namespace healthui
