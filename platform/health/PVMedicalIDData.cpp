/*
 * Converts a medical ID to a property-list dictionary and back, checks whether it can be saved,
 * and merges its emergency contacts with others. toValue leaves absent optional fields out, and
 * fromValue reads a missing one back as absent. Neither conversion validates, so validationFailure
 * has to be asked separately. Equality compares the dictionaries, so a new field must be added to
 * both conversions to be kept and compared.
 */
#include "health/PVMedicalIDData.h"

#include <algorithm>

#include "base/Calendar.h"
#include "health/PVCharacteristicValues.h"

namespace health {

namespace {

void setText(base::Value& value, const char* key, const std::optional<std::string>& text) {
    if (text)
        value.set(key, base::Value(*text));
}

std::optional<std::string> textAt(const base::Value& value, const char* key) {
    if (const auto* text = value[key].getString())
        return *text;
    return std::nullopt;
}

// Stored as a pair of number and unit text, so a height of 1.8 metres keeps its unit beside the
// 1.8. quantityAt reads the same layout, and the two must change together.
base::Value quantityValue(const PVQuantity& quantity) {
    return base::Value::array(
        {base::Value(quantity._value()), base::Value(quantity._unit().unitString())});
}

// Anything but a two-element array with a parsable unit as its second element reads as absent,
// without failing the whole record.
std::optional<PVQuantity> quantityAt(const base::Value& value, const char* key) {
    const auto& pair = value[key];
    if (!pair.isArray() || pair.size() != 2 || !pair[1].isString())
        return std::nullopt;
    auto unit = PVUnit::parse(pair[1].asString());
    if (!unit)
        return std::nullopt;
    return PVQuantity(*unit, pair[0].asDouble());
}

}  // namespace

namespace {

// Reduces a number to its digits and plus signs for comparison: "+1 (20) 30-4" becomes "+120304".
// Text without either gives an empty string.
std::string dialable(const std::string& number) {
    std::string out;
    for (char c : number) {
        if ((c >= '0' && c <= '9') || c == '+')
            out.push_back(c);
    }
    return out;
}

}  // namespace

// The result is an array even when the record has no contacts. Numbers already in it are kept in
// reduced form, and each further contact is compared with them.
base::Value PVMedicalIDData::consolidatedSOSContacts(
    const std::vector<std::pair<std::string, std::string>>& others) const {
    base::Value::Array merged;
    std::vector<std::string> numbers;
    if (emergencyContacts.isArray()) {
        for (const auto& contact : emergencyContacts.asArray()) {
            // The record's own contacts go in unchanged, including those without a number and
            // those that repeat one another.
            merged.push_back(contact);
            const auto& phone = contact[kPVEmergencyContactPhoneNumberKey];
            if (phone.isString())
                numbers.push_back(dialable(phone.asString()));
        }
    }
    for (const auto& [name, phone] : others) {
        std::string key = dialable(phone);
        // A contact with nothing to dial is left out, as is one already held: "20-304" matches
        // "20304", but "+20304" does not, because the plus sign counts.
        if (key.empty() || std::find(numbers.begin(), numbers.end(), key) != numbers.end())
            continue;
        // Remembering the number here is what stops a later duplicate in others. The contact
        // itself keeps the phone text as it was written, not the reduced form.
        numbers.push_back(key);
        merged.push_back(base::Value::dictionary(
            {{kPVEmergencyContactNameKey, name}, {kPVEmergencyContactPhoneNumberKey, phone}}));
    }
    return base::Value(std::move(merged));
}

base::Value PVMedicalIDData::toValue() const {
    base::Value value = base::Value::dictionary();
    setText(value, "name", name);
    // The birthday is written as separate parts, so it stays a calendar day with no time or zone.
    // Parts that are absent are left out.
    if (gregorianBirthday) {
        base::Value day = base::Value::dictionary();
        if (gregorianBirthday->year())
            day.set("year", base::Value(*gregorianBirthday->year()));
        if (gregorianBirthday->month())
            day.set("month", base::Value(*gregorianBirthday->month()));
        if (gregorianBirthday->day())
            day.set("day", base::Value(*gregorianBirthday->day()));
        value.set("gregorianBirthday", day);
    }
    if (height)
        value.set("height", quantityValue(*height));
    if (weight)
        value.set("weight", quantityValue(*weight));
    // Written even when it is 0 (not set), unlike the optional fields.
    value.set("bloodType", base::Value(bloodType));
    if (isOrganDonor)
        value.set("isOrganDonor", base::Value(*isOrganDonor));
    setText(value, "medicalConditions", medicalConditions);
    setText(value, "medicalNotes", medicalNotes);
    setText(value, "allergiesInfo", allergiesInfo);
    setText(value, "medicationInfo", medicationInfo);
    setText(value, "primaryLanguageCode", primaryLanguageCode);
    if (!emergencyContacts.isNull())
        value.set("emergencyContacts", emergencyContacts);
    if (dateSaved)
        value.set("dateSaved", base::Value(*dateSaved));
    return value;
}

std::optional<PVMedicalIDData> PVMedicalIDData::fromValue(const base::Value& value) {
    if (!value.isDictionary())
        return std::nullopt;
    PVMedicalIDData record;
    record.name = textAt(value, "name");
    // An incomplete birthday is accepted here with its missing parts absent; validationFailure is
    // what refuses it.
    if (const auto& day = value["gregorianBirthday"]; day.isDictionary()) {
        base::DateComponents components;
        components.setYear(day["year"].getInt64());
        components.setMonth(day["month"].getInt64());
        components.setDay(day["day"].getInt64());
        record.gregorianBirthday = components;
    }
    record.height = quantityAt(value, "height");
    record.weight = quantityAt(value, "weight");
    record.bloodType = value["bloodType"].asInt64();
    record.isOrganDonor = value["isOrganDonor"].getInt64();
    record.medicalConditions = textAt(value, "medicalConditions");
    record.medicalNotes = textAt(value, "medicalNotes");
    record.allergiesInfo = textAt(value, "allergiesInfo");
    record.medicationInfo = textAt(value, "medicationInfo");
    record.primaryLanguageCode = textAt(value, "primaryLanguageCode");
    // Taken over whatever its type; validationFailure refuses a value that is neither null nor an
    // array.
    record.emergencyContacts = value["emergencyContacts"];
    record.dateSaved = value["dateSaved"].getDate();
    return record;
}

// Returns the first problem found. Absent fields pass, and units need only be compatible, so a
// weight in kilograms satisfies the check against grams.
std::optional<std::string> PVMedicalIDData::validationFailure() const {
    if (height && !height->isCompatibleWithUnit(PVUnit::meterUnit()))
        return "The medical ID's height is not a length: " + height->description();
    if (weight && !weight->isCompatibleWithUnit(PVUnit::gramUnit()))
        return "The medical ID's weight is not a mass: " + weight->description();
    if (bloodType < PVBloodTypeNotSet || bloodType > PVBloodTypeONegative)
        return "The medical ID's blood type is unknown: " + std::to_string(bloodType);
    // All three parts are required before the calendar is asked, so a birthday without a year
    // fails, and so does 30 February.
    if (gregorianBirthday) {
        if (!gregorianBirthday->year() || !gregorianBirthday->month() ||
            !gregorianBirthday->day() ||
            !gregorianBirthday->isValidDateInCalendar(base::Calendar(base::Calendar::kGregorian)))
            return "The medical ID's birthday is not a day of the calendar";
    }
    if (!emergencyContacts.isNull() && !emergencyContacts.isArray())
        return "The medical ID's emergency contacts are not a list";
    return std::nullopt;
}

// dateSaved is part of the dictionary, so two records with the same content but different save
// times are unequal.
bool PVMedicalIDData::operator==(const PVMedicalIDData& other) const {
    return toValue() == other.toValue();
}

}  // namespace health
