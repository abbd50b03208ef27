// The emergency-contacts library: its three classes over the feature's shared
// defaults suite, and the factories a program finds by name.

#include "base/Make.h"
#include "base/UserDefaults.h"
#include "sos/SOSInterfaces.h"

namespace sos {
namespace {

std::shared_ptr<base::UserDefaults> suite() {
    auto defaults = base::make<base::UserDefaults>(kSOSDefaultsSuiteName);
    (void)defaults->synchronize();
    return defaults;
}

class LegacyContacts final : public SOSLegacyContactsManager {
  public:
    std::vector<SOSContact> SOSLegacyContacts() const override {
        std::vector<SOSContact> contacts;
        auto value = suite()->objectForKey(kSOSLegacyContactsKey);
        if (!value || !value->isArray())
            return contacts;
        for (const auto& entry : value->asArray()) {
            const auto& phone = entry["phoneNumber"];
            if (!phone.isString() || phone.asString().empty())
                continue;
            const auto& name = entry["name"];
            contacts.push_back({name.isString() ? name.asString() : "", phone.asString()});
        }
        return contacts;
    }
    bool SOSLegacyContactsExist() const override { return !SOSLegacyContacts().empty(); }
};

class ContactsManager final : public SOSContactsManager {
  public:
    const SOSLegacyContactsManager& legacyContactsManager() const override { return legacy_; }
    std::vector<SOSContact> SOSContacts() const override { return legacy_.SOSLegacyContacts(); }

  private:
    LegacyContacts legacy_;
};

class Utilities final : public SOSUtilities {
  public:
    bool isAllowedToMessageSOSContacts() const override {
        return suite()->boolForKey(kSOSAllowedToMessageContactsKey);
    }
    void setAllowedToMessageSOSContacts(bool allowed) override {
        suite()->setBool(allowed, kSOSAllowedToMessageContactsKey);
    }
};

class Manager final : public SOSManager {
  public:
    bool deviceSupportsSOS() const override {
        auto value = suite()->objectForKey(kSOSDeviceSupportedKey);
        return !value || !value->isBool() || value->asBool();
    }
};

}  // namespace
}  // namespace sos

extern "C" {

__attribute__((visibility("default"))) void* SOSContactsManagerShared() {
    static sos::ContactsManager manager;
    return static_cast<sos::SOSContactsManager*>(&manager);
}

__attribute__((visibility("default"))) void* SOSUtilitiesShared() {
    static sos::Utilities utilities;
    return static_cast<sos::SOSUtilities*>(&utilities);
}

__attribute__((visibility("default"))) void* SOSManagerShared() {
    static sos::Manager manager;
    return static_cast<sos::SOSManager*>(&manager);
}
}
