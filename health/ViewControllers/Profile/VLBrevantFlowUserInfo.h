#pragma once
// The My info page's model: name, date of birth, sex, height and weight,
// made from what the store knows, one data-entry row per value, the Medical
// ID record they make, and the writes that save them. What was stored when
// the model was made is kept apart, so that only changes become samples;
// a model made without the store's answer writes only what the user entered.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/DateComponents.h"
#include "base/Value.h"
#include "health/PVDemographicsInformationWrapper.h"
#include "health/PVMedicalIDData.h"
#include "healthui/PVSimpleDataEntryItem.h"

namespace health {
class PVHealthStore;
}

class VLBrevantFlowUserInfo : public healthui::PVSimpleDataEntryItemDelegate,
                              public std::enable_shared_from_this<VLBrevantFlowUserInfo> {
  public:
    VLBrevantFlowUserInfo() = default;
    // None: the store did not answer (or failed).
    static std::shared_ptr<VLBrevantFlowUserInfo> brevantFlowUserInfoWithDemographicsInformation(
        const std::optional<health::PVDemographicsInformationWrapper>& information);

    // The six rows in display order (the family name first where the locale
    // writes it first); each row is made once.
    std::vector<std::shared_ptr<healthui::PVSimpleDataEntryItem>> defaultDataEntryItems();
    health::PVMedicalIDData medicalIDRepresentation() const;
    void saveChangesToHealthStore(const std::shared_ptr<health::PVHealthStore>& store,
                                  const health::PVMedicalIDData& medicalIDTemplate);

    // healthui::PVSimpleDataEntryItemDelegate:
    void dataEntryItemDidUpdateValue(healthui::PVSimpleDataEntryItem& item) override;

    const std::optional<std::string>& firstName() const { return firstName_; }
    void setFirstName(std::optional<std::string> name) { firstName_ = std::move(name); }
    const std::optional<std::string>& lastName() const { return lastName_; }
    void setLastName(std::optional<std::string> name) { lastName_ = std::move(name); }
    const std::optional<base::DateComponents>& dateOfBirthComponents() const {
        return dateOfBirthComponents_;
    }
    void setDateOfBirthComponents(std::optional<base::DateComponents> components) {
        dateOfBirthComponents_ = std::move(components);
    }
    int64_t sex() const { return sex_; }
    void setSex(int64_t sex) { sex_ = sex; }
    const std::optional<double>& heightInCm() const { return heightInCm_; }
    void setHeightInCm(std::optional<double> height) { heightInCm_ = height; }
    const std::optional<double>& weightInKg() const { return weightInKg_; }
    void setWeightInKg(std::optional<double> weight) { weightInKg_ = weight; }
    double originalHeightInCm() const { return originalHeightInCm_; }
    double originalWeightInKg() const { return originalWeightInKg_; }
    bool isFromStoredDemographics() const { return fromStore_; }

    // The values by key ("firstName" …, as the rows report them): null for none.
    base::Value valueForKey(const std::string& key) const;
    void setValueForKey(const std::string& key, const base::Value& value);
    // Whether a row changed the value of the key.
    bool wasEdited(const std::string& key) const { return edited_.count(key) > 0; }

    // The record's name: both names in the locale's medium form, else the one given.
    std::optional<std::string> medicalIDName() const;
    // A name made non-empty, then trimmed of white space (so blanks give "").
    static std::optional<std::string> cleanedName(const std::optional<std::string>& name);
    // Today's date of birth in the rows' calendar, moved by whole years.
    static base::Date birthdayYearsAgo(int64_t years);

  private:
    std::shared_ptr<healthui::PVSimpleDataEntryItem> dataEntryItemForRegistrantField(int64_t field);

    std::optional<std::string> firstName_, lastName_;
    std::optional<base::DateComponents> dateOfBirthComponents_;
    int64_t sex_ = 0;
    std::optional<double> heightInCm_, weightInKg_;
    double originalHeightInCm_ = 0, originalWeightInKg_ = 0;
    bool fromStore_ = false;
    std::set<std::string> edited_;
    std::map<int64_t, std::shared_ptr<healthui::PVSimpleDataEntryItem>> dataEntryItems_;
};
