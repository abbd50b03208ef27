/*
 * Answers what the screens ask about one kind of health data, working from a Record that is filled
 * in beforehand and moved into the object. Texts are found by string-table keys, most of them the
 * record's name key plus a suffix, and fall back to a plainer name or to nothing. Number
 * formatting depends on the data type's code first and on the charting rules otherwise. Colours
 * and icons come from the category, not from the type itself. A record made from a dictionary has
 * no name key, so its literal name is shown and its descriptive texts are empty.
 */
#include "healthui/PVDisplayType.h"

#include <utility>

#include "base/Bundle.h"
#include "base/StringFormat.h"
#include "gfx/AttributedText.h"
#include "health/PVDataTypeCodes.h"
#include "health/PVObjectType.h"
#include "health/PVQuery.h"
#include "health/PVWorkoutType.h"
#include "healthui/PVDisplayCatalogue.h"
#include "healthui/PVDisplayCategory.h"
#include "healthui/PVDisplayCategoryController.h"
#include "healthui/PVHeightNumberFormatter.h"
#include "healthui/PVLocalizedStrings.h"
#include "healthui/PVTimePeriodNumberFormatter.h"
#include "healthui/PVUnitPreferenceController.h"

namespace healthui {

namespace {

// Rules for types built without any: nothing charted, whole numbers.
std::shared_ptr<const PVDisplayTypeChartingRules> emptyRules() {
    // One immutable instance serves all types that come without rules. Its scopes keep their
    // default style 0, its default precision is 0 decimals and its preferred time scope is 2, the
    // week.
    static const auto rules = std::make_shared<const PVDisplayTypeChartingRules>(
        std::array<PVDisplayTypeChartingRules::Scope, PVTimeScopeCount>{}, 0,
        std::map<std::string, int>{}, 2, false, false);
    return rules;
}

}  // namespace

std::optional<health::PVPredicate> PVDisplayTypeChartingPredicate::predicate() const {
    // No category value means no extra condition, so callers get nullopt rather than a predicate
    // that matches everything.
    if (!categoryValue)
        return std::nullopt;
    return health::PVQuery::predicateForCategorySamplesWithOperatorType(
        health::PVPredicateOperator::EqualTo, *categoryValue);
}

PVDisplayType::PVDisplayType(Record record) : record_(std::move(record)) {
    // From here on chartingRules is never null. The number formatter lookup dereferences it
    // without a check, so this substitution must stay. A dictionary may well leave the rules out.
    if (!record_.chartingRules)
        record_.chartingRules = emptyRules();
}

std::optional<PVDisplayType::Record> PVDisplayType::recordFromDictionary(
    const PVDisplayTypeDictionary& dictionary) {
    // The code is resolved before anything is copied, because an unknown code fails the whole
    // record and not just one field.
    auto type = health::PVObjectType::dataTypeWithCode(dictionary.dataTypeCode);
    if (!type)
        return std::nullopt;
    Record record;
    record.identifier = dictionary.displayTypeIdentifier;
    record.categoryIdentifier = dictionary.categoryIdentifier;
    record.objectType = std::move(type);
    // The name goes into literalName and nameKey stays empty, which makes displayName() return the
    // text as given instead of looking it up.
    record.literalName = dictionary.displayName;
    if (dictionary.unitDisplayNameOverrides)
        record.unitNameKeyOverrides = *dictionary.unitDisplayNameOverrides;
    // May be null here; the constructor puts the empty rules in its place.
    record.chartingRules = dictionary.chartingRules;
    return record;
}

std::shared_ptr<PVDisplayType> PVDisplayType::fromDictionary(
    const PVDisplayTypeDictionary& dictionary) {
    auto record = recordFromDictionary(dictionary);
    if (!record)
        return nullptr;
    return std::make_shared<PVDisplayType>(std::move(*record));
}

health::PVObjectTypePtr PVDisplayType::sampleType() const {
    // Null both when there is no object type and when the type has no samples, so callers need
    // only one check.
    return record_.objectType && record_.objectType->isSampleType() ? record_.objectType : nullptr;
}

std::string PVDisplayType::displayName() const {
    if (record_.nameKey.empty())
        return record_.literalName;
    return PVCorlithLocalizedString(record_.nameKey);
}

std::string PVDisplayType::embeddedDisplayName() const {
    // Falls back through the virtual displayName(), so a subclass that overrides the name changes
    // this one too.
    if (record_.embeddedNameKey.empty())
        return displayName();
    return PVCorlithLocalizedString(record_.embeddedNameKey);
}

health::PVObjectTypePtr PVDisplayType::recordSampleType() const {
    // An explicit record type wins over the sample type; the result can still be null when neither
    // exists.
    return record_.recordType ? record_.recordType : sampleType();
}

std::optional<std::string> PVDisplayType::unitChangeCautionaryText() const {
    if (record_.unitChangeCautionKey.empty())
        return std::nullopt;
    return PVCorlithLocalizedString(record_.unitChangeCautionKey);
}

namespace {

// The text of a key of the library's table, or empty without one.
std::string optionalText(const std::string& nameKey, const char* suffix) {
    if (nameKey.empty())
        return {};
    const std::string key = nameKey + suffix;
    // The table is asked first, so a missing text comes back empty instead of as whatever the
    // lookup gives for an unknown key. With the name key "STEPS" and the suffix "_SUMMARY" the key
    // tried is "STEPS_SUMMARY".
    return PVStringTableHasKey(PVCorlithStringsTableName, key) ? PVCorlithLocalizedString(key)
                                                               : std::string();
}

}  // namespace

std::string PVDisplayType::summary() const {
    return optionalText(record_.nameKey, "_SUMMARY");
}

std::string PVDisplayType::summaryForPairedWatch() const {
    return optionalText(record_.nameKey, "_SUMMARY_PAIRED_WATCH");
}

base::AttributedString PVDisplayType::attributedSummaryAttribution() const {
    const std::string markup = optionalText(record_.nameKey, "_ATTRIBUTION");
    base::AttributedString out;
    size_t at = 0;
    while (at < markup.size()) {
        // Finds the next "[text](url)" in three steps, each passing npos on, so the single test of
        // close below covers a missing bracket at any of them. In "See [A](u)." open is 4, middle
        // is 6 and close is 9.
        const size_t open = markup.find('[', at);
        const size_t middle = open == std::string::npos ? open : markup.find("](", open);
        const size_t close = middle == std::string::npos ? middle : markup.find(')', middle);
        if (close == std::string::npos) {
            // No complete link is left: the rest is appended as plain text, including any
            // unfinished bracket.
            out.append(base::AttributedString(std::string_view(markup).substr(at)));
            break;
        }
        // Plain text before the link; empty when the markup starts with a link or two links touch.
        out.append(base::AttributedString(std::string_view(markup).substr(at, open - at)));
        base::AttributedString link(std::string_view(markup).substr(open + 1, middle - open - 1));
        // The link covers just its own text, as it is set before the piece is appended. The URL
        // starts two characters after middle, past "](", and ends before the first ")", so a URL
        // cannot itself contain a closing parenthesis. In the example above the text is "A" and
        // the URL is "u".
        link.addAttribute(gfx::kLinkAttribute,
                          base::Value(markup.substr(middle + 2, close - middle - 2)),
                          {0, link.length()});
        out.append(link);
        // Continues after the ")", which in the example leaves "." for the next round.
        at = close + 1;
    }
    return out;
}

bool PVDisplayType::summaryAttributionHasLink() const {
    const auto attribution = attributedSummaryAttribution();
    bool found = false;
    // Parses the whole attribution anew on each call, then stops at the first run that carries a
    // link.
    attribution.enumerateAttribute(gfx::kLinkAttribute, {0, attribution.length()},
                                   [&](const base::AttributeValue* value, base::Range, bool& stop) {
                                       if (value)
                                           found = stop = true;
                                   });
    return found;
}

std::string PVDisplayType::cautionaryText() const {
    return optionalText(record_.nameKey, "_CAUTION");
}

std::shared_ptr<gfx::Image> PVDisplayType::detailImage() const {
    if (record_.detailImageName.empty())
        return nullptr;
    auto path = base::Bundle::main().pathForResource(record_.detailImageName, "png");
    if (!path)
        return nullptr;
    // The file is read on each call and nothing is cached here. A missing name, a missing file and
    // a failed read all give nullptr.
    auto image = gfx::Image::readPNG(path->string());
    return image.ok() ? *image : nullptr;
}

std::string PVDisplayType::shortenedDisplayName() const {
    if (!record_.nameKey.empty()) {
        const std::string key = record_.nameKey + "_SHORT";
        // Only types whose table has a "_SHORT" entry get a shorter name; the others show the full
        // one.
        if (PVStringTableHasKey(PVCorlithStringsTableName, key))
            return PVCorlithLocalizedString(key);
    }
    return displayName();
}

std::vector<std::string> PVDisplayType::keywords() const {
    std::vector<std::string> words;
    if (record_.keywordsKey.empty())
        return words;
    const std::string text = PVCorlithLocalizedString(record_.keywordsKey);
    // A lookup that merely returns the key yields no keywords, so the raw key never appears among
    // them.
    if (text == record_.keywordsKey)
        return words;
    size_t start = 0;
    // Splits at commas and trims spaces, dropping empty pieces: "Sleep, nap,," gives "Sleep" and
    // "nap". At the last piece end is text.size(), so start moves one past it and the loop ends
    // before substr could be given a position out of range.
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos)
            end = text.size();
        std::string word = text.substr(start, end - start);
        const auto first = word.find_first_not_of(' ');
        const auto last = word.find_last_not_of(' ');
        if (first != std::string::npos)
            words.push_back(word.substr(first, last - first + 1));
        start = end + 1;
    }
    return words;
}

uint64_t PVDisplayType::presentationOptionsForTimeScope(int64_t timeScope) const {
    // Checked before the cast, since the array has five entries and a negative scope would turn
    // into a huge index. Scopes -1 and 5 both answer 0, no options.
    if (timeScope < 0 || timeScope >= PVTimeScopeCount)
        return 0;
    return record_.presentationOptions[static_cast<size_t>(timeScope)];
}

std::optional<PVDisplayTypeChartingPredicate> PVDisplayType::chartingPredicateForTimeScope(
    int64_t) const {
    // The same condition applies at each time scope; the argument is not used.
    return record_.chartingPredicate;
}

std::shared_ptr<const PVNumberFormatter> PVDisplayType::pv_numberFormatterForUnit(
    const health::PVUnit& unit) const {
    return pv_numberFormatterForUnit(unit, 0);
}

std::shared_ptr<const PVNumberFormatter> PVDisplayType::pv_numberFormatterForUnit(
    const health::PVUnit& unit,
    int64_t) const {
    // A type without an object type gets -1, which matches no case and so takes the precision
    // rule's formatter.
    const int64_t code = record_.objectType ? record_.objectType->code() : -1;
    switch (code) {
        case 2:  // height
            return PVHeightNumberFormatter::sharedFormatter();
        case 63:  // sleep
        case 79:  // workouts
        case 99:  // mindful sessions
            return std::make_shared<PVTimePeriodNumberFormatter>();
        case 70: {  // stand hours
            // A fresh formatter, because the rounding set on it must not reach the durations
            // formatted by the cases above.
            auto formatter = std::make_shared<PVTimePeriodNumberFormatter>();
            formatter->setShouldRoundToHours(true);
            return formatter;
        }
        default:
            // Falls to the default rule when the unit has no precision of its own.
            return record_.chartingRules->allowedDecimalPrecisionRuleForUnit(unit)
                ->numberFormatter();
    }
}

std::map<int64_t, std::string> PVDisplayType::pv_enumeratedValueLabels() const {
    std::map<int64_t, std::string> labels;
    for (const auto& [value, key] : record_.enumeratedValueLabelKeys)
        labels.emplace(value, PVCorlithLocalizedString(key));
    return labels;
}

std::optional<health::PVUnit> PVDisplayType::defaultUnitForRegion(
    const std::string& regionCode) const {
    auto it = record_.preferredUnitByRegion.find(regionCode);
    // A region without an entry takes "default"; without that entry either, the result is nullopt.
    if (it == record_.preferredUnitByRegion.end())
        it = record_.preferredUnitByRegion.find("default");
    if (it == record_.preferredUnitByRegion.end())
        return std::nullopt;
    return health::PVUnit::parse(it->second);
}

std::vector<health::PVUnit> PVDisplayType::availableUnits() const {
    std::vector<health::PVUnit> units;
    for (const auto& text : record_.availableUnits) {
        // Texts that do not parse as a unit are left out.
        if (auto unit = health::PVUnit::parse(text))
            units.push_back(*unit);
    }
    // With no usable unit listed, the default unit is the only choice. The list can still be empty
    // when there is no default either.
    if (units.empty()) {
        if (auto unit = defaultUnitForRegion("default"))
            units.push_back(*unit);
    }
    return units;
}

std::string PVDisplayType::unitNameForValue(
    std::optional<double> value,
    const PVUnitPreferenceController& unitController) const {
    auto unit = unitController.unitForDisplayType(*this);
    if (!unit)
        return {};
    return unitController.localizedDisplayNameForUnit(*unit, value, this);
}

gfx::Color PVDisplayType::colorWithDisplayCategoryController(
    const PVDisplayCategoryController& controller) const {
    auto category = controller.categoryWithID(record_.categoryIdentifier);
    // A category identifier unknown to the controller shows gray instead of failing.
    return category ? category->color() : gfx::Color::gray();
}

std::string PVDisplayType::description() const {
    return base::format("PVDisplayType(%lld, %@)", static_cast<long long>(record_.identifier),
                        record_.objectType ? record_.objectType->identifier() : std::string("-"));
}

bool PVDisplayType::isActivitySummary() const {
    return record_.objectType && record_.objectType->code() == health::PVDataTypeActivitySummary;
}

bool PVDisplayType::isCharacteristic() const {
    return record_.objectType &&
           record_.objectType->kind() == health::PVObjectTypeKind::Characteristic;
}

namespace {

// One picture per category and size, in the category's colour, kept for the process.
std::shared_ptr<gfx::Image> categoryIcon(int64_t categoryID, double size) {
    static std::map<std::pair<int64_t, double>, std::shared_ptr<gfx::Image>> icons;
    // The reference points into the map, so assigning the picture below stores it for later calls.
    // The key holds the size as well: the list icon (29) and the share icon (60) of one category
    // are separate entries.
    auto& icon = icons[{categoryID, size}];
    if (!icon) {
        // Stays in use when the catalogue has no such category.
        gfx::Color color = gfx::Color::systemGray();
        for (const auto& category : PVDisplayCatalogue::shared().categories) {
            if (category->categoryID() == categoryID)
                color = category->color();
        }
        icon = PVDisplayCategoryIcon(categoryID, color, size);
    }
    return icon;
}

}  // namespace

std::shared_ptr<gfx::Image> PVDisplayType::listIcon() const {
    return categoryIcon(record_.categoryIdentifier, 29);
}

std::shared_ptr<gfx::Image> PVDisplayType::shareIcon() const {
    return categoryIcon(record_.categoryIdentifier, 60);
}

bool PVDisplayType::supportsAssociatedSamples() const {
    // Compares codes, not pointers, so a separate object for the workout type still matches.
    return record_.objectType &&
           record_.objectType->code() == health::PVObjectType::workoutType()->code();
}

}  // namespace healthui
