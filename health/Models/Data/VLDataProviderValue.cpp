/*
 * Turns fetched health values into the texts shown for them. The value classes hold a number,
 * quantities or a date and format them on demand from a display type, the unit preferences and the
 * fonts. Main values mostly go through formattedValue, which styles number and unit, while
 * averages and ranges use the plain text of formattedNumber. In the attributed texts a missing
 * number or date becomes the localized no-data text. VLDataProviderValueForSample chooses the
 * class that wraps a raw sample.
 */
#include "Models/Data/VLDataProviderValue.h"

#include "Charts/Chart Series/VLChartSeriesPointMarker.h"
#include "Models/Categories/VLFormatters.h"
#include "ViewControllers/GeneralUIElements/VLUtilities.h"
#include "base/Calendar.h"
#include "base/LocalizedString.h"
#include "base/StringFormat.h"
#include "base/Utf16.h"
#include "health/PVCategorySample.h"
#include "health/PVObjectType.h"
#include "health/PVQuantitySample.h"
#include "health/PVQueryUtilities.h"
#include "health/PVTypeIdentifiers.h"
#include "health/PVUnit.h"
#include "healthui/PVAttributedStrings.h"
#include "healthui/PVFormatting.h"
#include "healthui/PVLocalizedStrings.h"
#include "healthui/PVUIUtilities.h"

using namespace healthui;

namespace {

// Markers are drawn for the densest screens; texts scale them down.
constexpr double kMarkerScale = 3.0;

std::string appText(std::string_view key) {
    return base::localizedString(key, "Tivoran-Localizable", std::string());
}

// The display type's value formatter for the user's unit writes the number.
base::AttributedString formattedValue(double value,
                                      const PVDisplayType& displayType,
                                      const PVUnitPreferenceController& unitController,
                                      const std::optional<gfx::Font>& valueFont,
                                      const std::optional<gfx::Font>& unitFont) {
    auto unit = unitController.unitForDisplayType(displayType);
    if (!unit)
        return VLAttributedString(PVLocalizedNoDataString());
    auto formatter = vl_valueFormatterForUnit(displayType, *unit);
    // The formatter can decline a value by returning nothing, which then reads the same as having
    // no unit.
    if (auto text = formatter->attributedStringFromValue(value, displayType, unitController,
                                                         valueFont, unitFont))
        return *text;
    return VLAttributedString(PVLocalizedNoDataString());
}

std::string formattedNumber(std::optional<double> value,
                            const PVDisplayType& displayType,
                            const PVUnitPreferenceController& unitController) {
    if (!value)
        return PVLocalizedNoDataString();
    // Rounded as the display type shows its values: an average of whole
    // steps reads "6,301", not with every digit the division left.
    return PVFormattedStringFromValue(*value, &displayType, &unitController, true, nullptr);
}

base::AttributedString joined(const std::vector<base::AttributedString>& pieces) {
    base::AttributedString result;
    for (const auto& piece : pieces)
        result.append(piece);
    return result;
}

base::AttributedString inFont(const std::string& text, const std::optional<gfx::Font>& font) {
    return base::AttributedString(text, VLFontAttributes(font));
}

}  // namespace

// Without a date there is no description at all, rather than a no-data text.
std::optional<std::string> VLDataProviderValue::contextualDescriptionWithDateCache(
    const PVDateCache& dateCache) const {
    auto d = date();
    if (!d)
        return std::nullopt;
    return PVLastUpdatedText(*d, dateCache);
}

// The stored number goes to the formatter as it stands. Unlike the quantity class below, nothing
// is converted to the user's unit here, so the number must already be in the form the formatter
// expects.
base::AttributedString VLGenericDataProviderCurrentValue::attributedStringWithDisplayType(
    const PVDisplayType& displayType,
    const PVUnitPreferenceController& unitController,
    const std::optional<gfx::Font>& valueFont,
    const std::optional<gfx::Font>& unitFont,
    const PVDateCache&) const {
    return formattedValue(value_, displayType, unitController, valueFont, unitFont);
}

// Both text forms of this class start from this number, so they cannot differ in conversion.
// Compatibility is checked first, then the quantity is converted to the user's unit, and the
// display type's adjustment comes last.
std::optional<double> VLGenericQuantityDataProviderCurrentValue::displayNumber(
    const PVDisplayType& displayType,
    const PVUnitPreferenceController& unitController) const {
    auto unit = unitController.unitForDisplayType(displayType);
    if (!unit || !quantity_.isCompatibleWithUnit(*unit))
        return std::nullopt;
    return displayType.adjustedValueForDaemonValue(quantity_.doubleValueForUnit(*unit));
}

base::AttributedString VLGenericQuantityDataProviderCurrentValue::attributedStringWithDisplayType(
    const PVDisplayType& displayType,
    const PVUnitPreferenceController& unitController,
    const std::optional<gfx::Font>& valueFont,
    const std::optional<gfx::Font>& unitFont,
    const PVDateCache&) const {
    auto number = displayNumber(displayType, unitController);
    if (!number)
        return VLAttributedString(PVLocalizedNoDataString());
    return formattedValue(*number, displayType, unitController, valueFont, unitFont);
}

std::optional<std::string> VLGenericQuantityDataProviderCurrentValue::stringWithDisplayType(
    const PVDisplayType& displayType,
    const PVUnitPreferenceController& unitController) const {
    auto number = displayNumber(displayType, unitController);
    auto unit = unitController.unitForDisplayType(displayType);
    // displayNumber already fails without a unit, but the formatter needs the unit itself, so it
    // is fetched again. A missing number gives no string here, where the attributed form shows the
    // no-data text.
    if (!number || !unit)
        return std::nullopt;
    return vl_valueFormatterForUnit(displayType, *unit)
        ->stringFromValue(*number, displayType, unitController);
}

base::AttributedString VLDataProviderNoDataCurrentValue::attributedStringWithDisplayType(
    const PVDisplayType&,
    const PVUnitPreferenceController&,
    const std::optional<gfx::Font>&,
    const std::optional<gfx::Font>&,
    const PVDateCache&) const {
    return VLAttributedString(PVLocalizedNoDataString());
}

// The label is looked up once, at construction, and kept with the value. The average may be empty.
VLGenericDataProviderSecondaryValue::VLGenericDataProviderSecondaryValue(
    std::optional<double> average)
    : average_(average), formatString_(appText("AVERAGE %@")) {}

base::AttributedString VLGenericDataProviderSecondaryValue::attributedStringWithDisplayType(
    const PVDisplayType& displayType,
    const PVUnitPreferenceController& unitController,
    const std::optional<gfx::Font>&,
    const std::optional<gfx::Font>&,
    const PVDateCache&) const {
    // Without an average the label stays and the no-data text fills its placeholder.
    return VLAttributedString(
        base::format(formatString_, formattedNumber(average_, displayType, unitController)));
}

// Reduces the correlation to two quantities and its end date; the correlation itself is not kept.
VLBloodPressureDataProviderCurrentValue::VLBloodPressureDataProviderCurrentValue(
    const health::PVCorrelation& correlation)
    : date_(correlation.endDate()) {
    // Returns the first quantity sample of the type and ignores further ones. An unknown type or a
    // correlation without such a sample gives an empty value, so either half can be missing on its
    // own.
    auto member = [&](const char* identifier) -> std::optional<health::PVQuantity> {
        auto type = health::PVObjectType::quantityTypeForIdentifier(identifier);
        if (!type)
            return std::nullopt;
        for (const auto& sample : correlation.objectsForType(*type))
            if (auto q = std::dynamic_pointer_cast<health::PVQuantitySample>(sample))
                return q->quantity();
        return std::nullopt;
    };
    systolic_ = member(health::PVQuantityTypeIdentifierBloodPressureSystolic);
    diastolic_ = member(health::PVQuantityTypeIdentifierBloodPressureDiastolic);
}

VLBloodPressureDataProviderCurrentValue::VLBloodPressureDataProviderCurrentValue(
    std::optional<health::PVQuantity> systolicValue,
    std::optional<health::PVQuantity> diastolicValue,
    std::optional<base::Date> date)
    : systolic_(std::move(systolicValue)), diastolic_(std::move(diastolicValue)), date_(date) {}

// Writes the two halves around a slash, all in the value font, as in 120/80. The quantities are
// converted to mmHg whatever unit the user prefers, and no unit name is added.
base::AttributedString VLBloodPressureDataProviderCurrentValue::attributedStringWithDisplayType(
    const PVDisplayType& displayType,
    const PVUnitPreferenceController& unitController,
    const std::optional<gfx::Font>& valueFont,
    const std::optional<gfx::Font>&,
    const PVDateCache&) const {
    auto mmHg = health::PVUnit::unitFromString("mmHg");
    auto formatter = displayType.pv_numberFormatterForUnit(mmHg);
    // Each half falls back by itself: a missing diastolic value still leaves the systolic number
    // and the slash. Without a formatter both halves read as no data.
    auto text = [&](const std::optional<health::PVQuantity>& q) {
        if (!q || !q->isCompatibleWithUnit(mmHg))
            return PVLocalizedNoDataString();
        double v = displayType.adjustedValueForDaemonValue(q->doubleValueForUnit(mmHg));
        std::optional<std::string> s;
        if (formatter)
            s = formatter->stringFromNumber(v, &displayType, &unitController);
        return s ? *s : PVLocalizedNoDataString();
    };
    return joined({inFont(text(systolic_), valueFont), inFont("/", valueFont),
                   inFont(text(diastolic_), valueFont)});
}

VLDataProviderValuePtr VLSleepDataProviderCurrentValue::dataProviderValueWithSleepQueryResult(
    const health::PVSleepQueryResult& result) {
    // This check also protects back() below, which must not be called on an empty list.
    if (result.preferredDateIntervals.empty())
        return std::make_shared<VLDataProviderNoDataCurrentValue>();
    double duration = health::PVQueryUtilities::totalDurationFromCoalescedDateIntervals(
        result.preferredDateIntervals);
    // The query prefers the periods asleep (1) and falls back to those in bed (0).
    auto value = std::make_shared<VLSleepDataProviderCurrentValue>(duration, 1);
    // The date is the end of the last interval, which is the latest one as long as the list is in
    // time order.
    value->setDate(result.preferredDateIntervals.back().end());
    return value;
}

base::AttributedString VLSleepDataProviderCurrentValue::attributedStringWithDisplayType(
    const PVDisplayType& displayType,
    const PVUnitPreferenceController& unitController,
    const std::optional<gfx::Font>& valueFont,
    const std::optional<gfx::Font>& unitFont,
    const PVDateCache&) const {
    return formattedValue(timeIntervalSlept_, displayType, unitController, valueFont, unitFont);
}

base::AttributedString VLLastUpdatedTimeDataProviderCurrentValue::attributedStringWithDisplayType(
    const PVDisplayType&,
    const PVUnitPreferenceController&,
    const std::optional<gfx::Font>& valueFont,
    const std::optional<gfx::Font>&,
    const PVDateCache&) const {
    auto d = date();
    auto text = d ? PVLocalizedStringForDateAndTemplate(*d, 17) : std::nullopt;
    // The no-data text covers two cases: no date, and a date for which the template yields no
    // string.
    return inFont(text.value_or(PVLocalizedNoDataString()), valueFont);
}

// Picks one of three forms by age: a template for today and yesterday, a count of days up to 40,
// and another template for anything older or in the future. A date 12 days back gives the sentence
// with 12 in the value font and the rest in the unit font; one 41 days back gives the template
// form.
base::AttributedString VLLastUpdatedDayDataProviderCurrentValue::attributedStringWithDisplayType(
    const PVDisplayType&,
    const PVUnitPreferenceController&,
    const std::optional<gfx::Font>& valueFont,
    const std::optional<gfx::Font>& unitFont,
    const PVDateCache& dateCache) const {
    auto d = date();
    if (!d)
        return VLAttributedString(PVLocalizedNoDataString());
    // Today and yesterday are settled by the date cache before any days are counted, so the
    // sentence below is not used for them.
    if (dateCache.isDateInToday(*d) || dateCache.isDateInYesterday(*d))
        return inFont(PVLocalizedStringForDateAndTemplate(*d, 23).value_or(""), valueFont);
    auto days = dateCache.calendar()
                    .components(base::CalendarUnit::Day, *d, base::Date::now())
                    .day()
                    .value_or(0);
    // A negative count means a date in the future. A count the calendar cannot supply has already
    // become 0 and goes on to the sentence.
    if (days > 40 || days < 0)
        return inFont(PVLocalizedStringForDateAndTemplate(*d, 7).value_or(""), valueFont);
    auto text = base::format(PVCorlithLocalizedString("%d DAYS_AGO"), days);
    base::AttributedString result(text, VLFontAttributes(unitFont));
    // The count is written a second time, on its own, to find where it stands in the sentence. The
    // first match is the one that gets the value font.
    auto count = PVIntegerFormatter().stringFromInt64(days);
    auto at = text.find(count);
    // A translation that writes the count differently keeps the unit font throughout.
    if (at != std::string::npos && valueFont) {
        // find counts UTF-8 bytes, while the attribute range is in UTF-16 units. They drift apart
        // once a non-ASCII character comes before the number: a single é takes two bytes but one
        // unit, which would move the font by one place.
        auto range = base::utf16RangeFromUtf8Range(
            text, base::Range{static_cast<int64_t>(at), static_cast<int64_t>(count.size())});
        result.addAttributes(VLFontAttributes(valueFont), range);
    }
    return result;
}

namespace {

// Equal ends collapse to one number, so 72 to 72 reads as 72. The raw values are compared, not the
// rounded texts. In a right-to-left interface the maximum is placed first in the string.
base::AttributedString rangeText(const PVNumberRange& range,
                                 const PVDisplayType& displayType,
                                 const PVUnitPreferenceController& unitController) {
    auto minText = formattedNumber(range.minValue(), displayType, unitController);
    if (range.minValue() == range.maxValue())
        return VLAttributedString(minText);
    auto maxText = formattedNumber(range.maxValue(), displayType, unitController);
    auto separator = appText("RANGE_SEPARATOR");
    if (PVUIIsRightToLeft())
        return VLAttributedString(maxText + separator + minText);
    return VLAttributedString(minText + separator + maxText);
}

}  // namespace

base::AttributedString
VLPortraitBloodPressureDataProviderSecondaryValue::attributedStringWithDisplayType(
    const PVDisplayType& displayType,
    const PVUnitPreferenceController& unitController,
    const std::optional<gfx::Font>&,
    const std::optional<gfx::Font>&,
    const PVDateCache&) const {
    // Puts a marker before one range. The two calls below differ only in range and marker style, 3
    // for systolic and 2 for diastolic, so the markers share size and colour. The unit name
    // follows once, after both.
    auto piece = [&](const PVNumberRange& range, int64_t style) {
        auto marker = VLChartSeriesPointMarker::chartPointWithColor(gfx::Color::white(), 3.0, 1.5,
                                                                    style, kMarkerScale);
        return pv_attributedStringPrefixedWithImage(rangeText(range, displayType, unitController),
                                                    marker, 0.0, 2.5);
    };
    return joined(std::vector<base::AttributedString>{
        piece(systolic_, 3), pv_attributedStringForSpacing(3), VLAttributedString("/"),
        pv_attributedStringForSpacing(3), piece(diastolic_, 2), pv_attributedStringForSpacing(3),
        VLAttributedString(unitController.localizedDisplayNameForDisplayType(displayType))});
}

base::AttributedString
VLPortraitChartDataProviderMinMaxSecondaryValue::attributedStringWithDisplayType(
    const PVDisplayType& displayType,
    const PVUnitPreferenceController& unitController,
    const std::optional<gfx::Font>&,
    const std::optional<gfx::Font>&,
    const PVDateCache&) const {
    // Both stay empty when there is no range, and each label then appears with the no-data text.
    std::optional<double> lo, hi;
    if (range_) {
        lo = range_->minValue();
        hi = range_->maxValue();
    }
    return joined({VLAttributedString(base::format(
                       appText("MIN_LONG %@"), formattedNumber(lo, displayType, unitController))),
                   pv_attributedStringForSpacing(6),
                   VLAttributedString(base::format(
                       appText("MAX_LONG %@"), formattedNumber(hi, displayType, unitController)))});
}

base::AttributedString
VLMostRecentDateSecondaryValueDataProviderValue::attributedStringWithDisplayType(
    const PVDisplayType&,
    const PVUnitPreferenceController&,
    const std::optional<gfx::Font>&,
    const std::optional<gfx::Font>&,
    const PVDateCache&) const {
    auto d = date();
    auto dateText =
        d ? PVLocalizedStringForDateAndTemplate(*d, 8).value_or("") : PVLocalizedNoDataString();
    // The no-data text goes through the same format as a date, so a label such as the
    // last-recorded one remains when there is nothing to show.
    auto text = VLAttributedString(base::format(format_, dateText));
    if (!dot_)
        return text;
    // Made on first use and shared by later calls. That works because its arguments are the same
    // for every value; a marker that depended on the value could not be static.
    static const auto marker = VLChartSeriesPointMarker::chartPointWithColor(
        gfx::Color::white(), 3.0, 1.5, 1, kMarkerScale);
    return pv_attributedStringPrefixedWithImage(text, marker, 1.0, 5.0);
}

// Tries category, quantity and correlation in turn. A null sample fails each cast, and it gives a
// null pointer just like a kind with no class here, so callers have to check the result.
VLDataProviderValuePtr VLDataProviderValueForSample(const health::PVSamplePtr& sample) {
    if (auto category = std::dynamic_pointer_cast<health::PVCategorySample>(sample)) {
        // The category's integer value becomes the number to show, without any unit.
        auto value = std::make_shared<VLGenericDataProviderCurrentValue>(
            static_cast<double>(category->value()));
        value->setDate(category->endDate());
        return value;
    }
    if (auto quantity = std::dynamic_pointer_cast<health::PVQuantitySample>(sample)) {
        auto value =
            std::make_shared<VLGenericQuantityDataProviderCurrentValue>(quantity->quantity());
        value->setDate(quantity->endDate());
        return value;
    }
    if (auto correlation = std::dynamic_pointer_cast<health::PVCorrelation>(sample)) {
        // The object type can be null, so it is tested before its code is read. Only a correlation
        // with code 80 is wrapped, and its constructor takes the end date itself, which is why no
        // setDate follows.
        if (correlation->objectType() && correlation->objectType()->code() == 80)
            return std::make_shared<VLBloodPressureDataProviderCurrentValue>(*correlation);
    }
    return nullptr;
}
