/*
 * Holds the values of the My info page between the health store and the data-entry rows. A model
 * starts from the store's answer, or empty without one, and makes its rows from those values on
 * first request. Rows report back through dataEntryItemDidUpdateValue, which changes the model by
 * key and notes the key as edited. On saving, the caller first takes medicalIDRepresentation and
 * passes it to saveChangesToHealthStore, which uses the edit notes, the origin of the model and
 * the original height and weight to choose what to write.
 */
#include "ViewControllers/Profile/VLBrevantFlowUserInfo.h"

#include <cmath>

#include "base/Date.h"
#include "base/Locale.h"
#include "base/LocalizedString.h"
#include "base/Make.h"
#include "contacts/CNContact.h"
#include "health/PVBirthDate.h"
#include "health/PVHealthStore.h"
#include "health/PVLogging.h"
#include "health/PVObjectType.h"
#include "health/PVQuantitySample.h"
#include "health/PVTypeIdentifiers.h"
#include "health/PVUnit.h"
#include "healthui/PVLocalizedStrings.h"
#include "healthui/PVSimpleDataEntryDateItem.h"
#include "healthui/PVSimpleDataEntryHeightItem.h"
#include "healthui/PVSimpleDataEntryMultipleChoiceItem.h"
#include "healthui/PVSimpleDataEntryPlainTextItem.h"
#include "healthui/PVSimpleDataEntryWeightItem.h"

namespace {

// These keys link the rows, valueForKey, setValueForKey and the edit notes. The user info page
// spells the same strings out in loadData, so a key renamed only here would no longer carry the
// user's early entries over to the new model.
constexpr const char* kFirstNameKey = "firstName";
constexpr const char* kLastNameKey = "lastName";
constexpr const char* kDateOfBirthKey = "dateOfBirthComponents";
constexpr const char* kSexKey = "sex";
constexpr const char* kHeightKey = "heightInCm";
constexpr const char* kWeightKey = "weightInKg";
// Single-precision epsilon: smaller changes are the store's rounding.
constexpr double kChangeThreshold = 1.1920928955078125e-7;

std::string appText(const std::string& key) {
    return base::localizedString(key, "Tivoran-Localizable", "");
}

std::string healthDataText(const std::string& key) {
    return healthui::PVLocalizedStringFromTable(key, healthui::PVVessraStringsTableName);
}

const health::PVUnit& centimetres() {
    static const auto unit = health::PVUnit::meterUnit(health::PVMetricPrefix::Centi);
    return unit;
}

const health::PVUnit& kilograms() {
    static const auto unit = health::PVUnit::gramUnit(health::PVMetricPrefix::Kilo);
    return unit;
}

// The components are read in the same GMT calendar that setValueForKey uses to take a date apart.
// With two different time zones, a birthday could move by a day on its way to a row and back.
std::optional<base::Date> dateOfComponents(const std::optional<base::DateComponents>& c) {
    if (!c)
        return std::nullopt;
    return healthui::PVSimpleDataEntryDateItem::gregorianGMTCalendar().dateFromComponents(*c);
}

std::optional<double> optionalDouble(const base::Value& value) {
    if (value.isNull())
        return std::nullopt;
    return value.asDouble();
}

bool isSpace(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

}  // namespace

std::shared_ptr<VLBrevantFlowUserInfo>
VLBrevantFlowUserInfo::brevantFlowUserInfoWithDemographicsInformation(
    const std::optional<health::PVDemographicsInformationWrapper>& information) {
    // Without information the model stays at its defaults: no values, originals of 0 and
    // fromStore_ false, which later limits the writes to what was entered.
    auto model = base::make<VLBrevantFlowUserInfo>();
    if (!information)
        return model;
    const auto& d = *information;
    // Set even when each single value is missing: an answer with no data is still an answer, and
    // it lets names and sex be saved without an edit.
    model->fromStore_ = true;
    model->firstName_ = d.firstName;
    model->lastName_ = d.lastName;
    model->dateOfBirthComponents_ = d.dateOfBirthComponents;
    model->sex_ =
        d.biologicalSexObject ? static_cast<int64_t>(d.biologicalSexObject->biologicalSex) : 0;
    // A missing quantity counts as 0. The original keeps that 0 for the later comparison, while
    // the current value stays empty so that its row shows no entry. A stored 180 cm gives 180 for
    // both; nothing stored gives an original of 0 and no height.
    const double h = d.heightQuantity ? d.heightQuantity->doubleValueForUnit(centimetres()) : 0;
    const double w = d.weightQuantity ? d.weightQuantity->doubleValueForUnit(kilograms()) : 0;
    model->originalHeightInCm_ = h;
    model->originalWeightInKg_ = w;
    if (h > 0)
        model->heightInCm_ = h;
    if (w > 0)
        model->weightInKg_ = w;
    return model;
}

// Reduces the current time to date-of-birth components and turns them back into a date, which
// drops the time of day. A positive count goes into the past, so 30 means thirty calendar years
// back. If the components make no date, the current time is used; if the subtraction fails,
// today's date is returned.
base::Date VLBrevantFlowUserInfo::birthdayYearsAgo(int64_t years) {
    const auto& calendar = healthui::PVSimpleDataEntryDateItem::gregorianGMTCalendar();
    auto today = calendar.dateFromComponents(
        health::pv_dateOfBirthDateComponentsWithDate(calendar, base::Date::now()));
    auto day = today.value_or(base::Date::now());
    if (years == 0)
        return day;
    return calendar.dateByAddingUnit(base::CalendarUnit::Year, -years, day).value_or(day);
}

// Makes the row of a field from the model's present value and keeps it, so that later calls return
// the same object with its editing state. Nothing here passes later changes of the model on to a
// row already made; values must be in place before the rows are asked for.
std::shared_ptr<healthui::PVSimpleDataEntryItem>
VLBrevantFlowUserInfo::dataEntryItemForRegistrantField(int64_t field) {
    if (auto found = dataEntryItems_.find(field); found != dataEntryItems_.end())
        return found->second;
    std::shared_ptr<healthui::PVSimpleDataEntryItem> item;
    switch (field) {
        case 0:
            item = base::make<healthui::PVSimpleDataEntryPlainTextItem>(
                appText("FIRST_NAME"), kFirstNameKey, firstName_, 0);
            break;
        case 1:
            item = base::make<healthui::PVSimpleDataEntryPlainTextItem>(appText("LAST_NAME"),
                                                                        kLastNameKey, lastName_, 2);
            break;
        case 2:
            item = base::make<healthui::PVSimpleDataEntryDateItem>(
                healthDataText("DATE_OF_BIRTH"), kDateOfBirthKey,
                dateOfComponents(dateOfBirthComponents_), birthdayYearsAgo(30),
                birthdayYearsAgo(130), birthdayYearsAgo(0));
            break;
        case 3:
            item = base::make<healthui::PVSimpleDataEntryMultipleChoiceItem>(
                healthDataText("BIOLOGICAL_SEX"), kSexKey,
                std::vector<healthui::PVSimpleDataEntryMultipleChoiceItem::Choice>{
                    {0, appText("BIOLOGICAL_SEX_NOT_SET")},
                    {1, appText("FEMALE")},
                    {2, appText("MALE")},
                    {3, appText("OTHER")}},
                sex_ == 0 ? std::nullopt : std::optional<int64_t>(sex_));
            // A sex of 0 means not set and is passed as no choice, although 0 is also listed among
            // the choices; 1 to 3 are passed as they are.
            break;
        case 4:
            item = base::make<healthui::PVSimpleDataEntryHeightItem>(appText("HEIGHT"), kHeightKey,
                                                                     heightInCm_);
            break;
        case 5:
            item = base::make<healthui::PVSimpleDataEntryWeightItem>(appText("WEIGHT"), kWeightKey,
                                                                     weightInKg_);
            break;
        default:
            // An unknown field leaves before the shared set-up below, which would dereference a
            // null row, and nothing is kept for it.
            return nullptr;
    }
    // The model owns its rows, so a row gets only a weak pointer back; a strong one would keep
    // both alive. The model must itself be held by a shared_ptr, or this pointer is empty and no
    // update arrives.
    item->setDelegate(weak_from_this());
    item->setPlaceholderType(0);
    dataEntryItems_[field] = item;
    return item;
}

std::vector<std::shared_ptr<healthui::PVSimpleDataEntryItem>>
VLBrevantFlowUserInfo::defaultDataEntryItems() {
    const bool givenFirst =
        contacts::CNContactIsGivenNameFirst(base::Locale::current().identifier());
    std::vector<int64_t> order =
        givenFirst ? std::vector<int64_t>{0, 1} : std::vector<int64_t>{1, 0};
    // Fields 2 to 5 follow the names in fixed order, so a locale with the family name first gives
    // 1, 0, 2, 3, 4, 5. Each number needs a case in dataEntryItemForRegistrantField; raising the
    // limit alone would put a null row in the list.
    for (int64_t field = 2; field <= 5; ++field)
        order.push_back(field);
    std::vector<std::shared_ptr<healthui::PVSimpleDataEntryItem>> items;
    for (auto field : order)
        items.push_back(dataEntryItemForRegistrantField(field));
    return items;
}

base::Value VLBrevantFlowUserInfo::valueForKey(const std::string& key) const {
    auto text = [](const std::optional<std::string>& s) {
        return s ? base::Value(*s) : base::Value();
    };
    auto number = [](const std::optional<double>& n) {
        return n ? base::Value(*n) : base::Value();
    };
    if (key == kFirstNameKey)
        return text(firstName_);
    if (key == kLastNameKey)
        return text(lastName_);
    if (key == kDateOfBirthKey) {
        auto date = dateOfComponents(dateOfBirthComponents_);
        return date ? base::Value(*date) : base::Value();
    }
    // Sex has no null form here: when unset it reads as 0.
    if (key == kSexKey)
        return base::Value(sex_);
    if (key == kHeightKey)
        return number(heightInCm_);
    if (key == kWeightKey)
        return number(weightInKg_);
    return {};
}

// Stores a value under its key and marks the key as edited, also when the value clears the field.
// The plain setters of the class leave no such mark, so a change that must survive the store's
// answer, or be saved without one, has to come through here.
void VLBrevantFlowUserInfo::setValueForKey(const std::string& key, const base::Value& value) {
    auto text = [&]() -> std::optional<std::string> {
        return value.isString() ? std::optional<std::string>(value.asString()) : std::nullopt;
    };
    if (key == kFirstNameKey) {
        firstName_ = text();
    } else if (key == kLastNameKey) {
        lastName_ = text();
    } else if (key == kDateOfBirthKey) {
        // Anything but a date clears the birthday. A date is kept as calendar components, without
        // its time.
        if (value.isDate())
            dateOfBirthComponents_ = health::pv_dateOfBirthDateComponentsWithDate(
                healthui::PVSimpleDataEntryDateItem::gregorianGMTCalendar(), value.asDate());
        else
            dateOfBirthComponents_.reset();
    } else if (key == kSexKey) {
        sex_ = value.isNull() ? 0 : value.asInt64();
    } else if (key == kHeightKey) {
        heightInCm_ = optionalDouble(value);
    } else if (key == kWeightKey) {
        weightInKg_ = optionalDouble(value);
    } else {
        // An unknown key leaves before the edit mark is set.
        return;
    }
    edited_.insert(key);
}

void VLBrevantFlowUserInfo::dataEntryItemDidUpdateValue(healthui::PVSimpleDataEntryItem& item) {
    const auto reported = item.formattedKeyAndValue();
    if (!reported.isDictionary())
        return;
    // Only a value that differs is stored. A row that reports what the model already holds thus
    // does not count as an edit, and does not later override the store's answer.
    for (const auto& [key, value] : reported.asDictionary())
        if (!(valueForKey(key) == value))
            setValueForKey(key, value);
}

std::optional<std::string> VLBrevantFlowUserInfo::cleanedName(
    const std::optional<std::string>& name) {
    if (!name || name->empty())
        return std::nullopt;
    // Both ends move inwards until they meet a character that is not white space. " Ann " gives
    // start 1 and end 4, so "Ann"; a single blank gives start and end 1, and substr returns an
    // empty string.
    size_t start = 0, end = name->size();
    while (start < end && isSpace(static_cast<unsigned char>((*name)[start])))
        ++start;
    while (end > start && isSpace(static_cast<unsigned char>((*name)[end - 1])))
        --end;
    return name->substr(start, end - start);
}

std::optional<std::string> VLBrevantFlowUserInfo::medicalIDName() const {
    const auto f = cleanedName(firstName_);
    const auto l = cleanedName(lastName_);
    // cleanedName can return an empty string for a name of blanks, so having a value is not
    // enough: such a name counts as missing here.
    const bool hasFirst = f && !f->empty();
    const bool hasLast = l && !l->empty();
    if (hasFirst && hasLast)
        return contacts::CNContactMediumFullName(*f, *l, base::Locale::current().identifier());
    if (hasFirst)
        return f;
    if (hasLast)
        return l;
    return std::nullopt;
}

// Fields without a usable value stay empty, zero or negative sizes included. Both the writes below
// and the page's merge into the stored record take an empty field as nothing to write.
health::PVMedicalIDData VLBrevantFlowUserInfo::medicalIDRepresentation() const {
    health::PVMedicalIDData data;
    data.name = medicalIDName();
    data.gregorianBirthday = dateOfBirthComponents_;
    if (heightInCm_ && *heightInCm_ > 0)
        data.height = health::PVQuantity(centimetres(), *heightInCm_);
    if (weightInKg_ && *weightInKg_ > 0)
        data.weight = health::PVQuantity(kilograms(), *weightInKg_);
    return data;
}

void VLBrevantFlowUserInfo::saveChangesToHealthStore(
    const std::shared_ptr<health::PVHealthStore>& store,
    const health::PVMedicalIDData& medicalIDTemplate) {
    const auto now = base::Date::now();
    const auto& log = health::PVLogTivoran();

    // Without the store's answer the model knows only what was entered: the
    // stored names and sex are kept unless the user gave new ones.
    if (fromStore_ || wasEdited(kFirstNameKey) || wasEdited(kLastNameKey)) {
        // Both names go out as one dictionary under one key, so a change to either sends the other
        // along with it.
        base::Value names = base::Value::dictionary();
        if (auto f = cleanedName(firstName_))
            names.set(health::kPVTivoranFirstNameUserDefaultKey, base::Value(*f));
        if (auto l = cleanedName(lastName_))
            names.set(health::kPVTivoranLastNameUserDefaultKey, base::Value(*l));
        store->setDefaultValue(names, health::kPVTivoranNameUserDefaultKey,
                               [&log](bool, std::optional<base::Error> error) {
                                   if (error)
                                       log.error("Failed to save first/last name in brevant: " +
                                                 error->localizedDescription());
                               });
    }
    // The birthday needs no edit mark: it is written whenever the template has one. With none in
    // the template, the stored birthday is left alone.
    if (medicalIDTemplate.gregorianBirthday) {
        if (auto error = store->_setDateOfBirthComponents(medicalIDTemplate.gregorianBirthday))
            log.error("Failed to save date of birth in brevant: " + error->localizedDescription());
    }
    if (fromStore_ || wasEdited(kSexKey)) {
        if (auto error = store->_setBiologicalSex(sex_))
            log.error("Failed to save biological sex in brevant: " + error->localizedDescription());
    }

    std::vector<health::PVObjectPtr> samples;
    // A missing value counts as 0. A stored height of 180 left unchanged gives a difference of 0
    // and no sample; 181 gives 1 and a sample. Without a stored height the original is 0, so an
    // entry of 170 differs by 170 and is saved. A cleared height also differs, but a template made
    // from this model then has no height, so no sample is made.
    const double dh = std::fabs(heightInCm_.value_or(0) - originalHeightInCm_);
    const double dw = std::fabs(weightInKg_.value_or(0) - originalWeightInKg_);
    if (dh > kChangeThreshold && medicalIDTemplate.height)
        samples.push_back(health::PVQuantitySample::quantitySampleWithType(
            health::PVObjectType::quantityTypeForIdentifier(health::PVQuantityTypeIdentifierHeight),
            *medicalIDTemplate.height, now, now));
    if (dw > kChangeThreshold && medicalIDTemplate.weight)
        samples.push_back(health::PVQuantitySample::quantitySampleWithType(
            health::PVObjectType::quantityTypeForIdentifier(
                health::PVQuantityTypeIdentifierBodyMass),
            *medicalIDTemplate.weight, now, now));
    // Height and weight are saved in one call, and not at all when neither changed.
    if (!samples.empty())
        store->saveObjects(samples, [&log](bool, std::optional<base::Error> error) {
            if (error)
                log.error("Failed to save height and weight samples in brevant: " +
                          error->localizedDescription());
        });
}
