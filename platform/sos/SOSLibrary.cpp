// The emergency-contacts library: its three classes over the feature's shared
// defaults suite, and the lookup a program finds them through.

#include <cstring>

#include "base/Make.h"
#include "base/UserDefaults.h"
#include "sos/SOSInterfaces.h"

namespace sos {
namespace {

// Makes a new defaults object on each call and synchronizes it before handing it over. The result
// is ignored, so a failed synchronize does not stop the caller from reading.
std::shared_ptr<base::UserDefaults> suite() {
    auto defaults = base::make<base::UserDefaults>(kSOSDefaultsSuiteName);
    (void)defaults->synchronize();
    return defaults;
}

class LegacyContacts final : public SOSLegacyContactsManager {
  public:
    std::vector<SOSContact> SOSLegacyContacts() const override {
        std::vector<SOSContact> contacts;
        // A missing value, or one that is not an array, reads as no contacts rather than an error.
        auto value = suite()->objectForKey(kSOSLegacyContactsKey);
        if (!value || !value->isArray())
            return contacts;
        for (const auto& entry : value->asArray()) {
            // The phone number decides whether an entry counts: without a non-empty string here it
            // is skipped, while a missing name just becomes empty text.
            const auto& phone = entry["phoneNumber"];
            if (!phone.isString() || phone.asString().empty())
                continue;
            const auto& name = entry["name"];
            contacts.push_back({name.isString() ? name.asString() : "", phone.asString()});
        }
        return contacts;
    }
    // Goes through the same filter as the list, so a stored array holding nothing but unusable
    // entries counts as no contacts.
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
    void setAllowedToMessageSOSContacts(bool allowed) const override {
        suite()->setBool(allowed, kSOSAllowedToMessageContactsKey);
    }
};

class Manager final : public SOSManager {
  public:
    bool deviceSupportsSOS() const override {
        auto value = suite()->objectForKey(kSOSDeviceSupportedKey);
        // Only a stored false means no; a missing value or one of another type counts as
        // supported.
        return !value || !value->isBool() || value->asBool();
    }
};

}  // namespace
}  // namespace sos

// The three objects are built on the first call and live until the program exits, so the caller
// borrows the pointer and must not delete it.
extern "C" __attribute__((visibility("default"))) const void* SOSClassNamed(const char* name) {
    static const sos::ContactsManager contactsManager;
    static const sos::Utilities utilities;
    static const sos::Manager manager;
    if (!name)
        return nullptr;
    // The cast to the interface comes before the type is lost in the void pointer, so the caller
    // must cast back to exactly this interface.
    if (std::strcmp(name, "SOSContactsManager") == 0)
        return static_cast<const sos::SOSContactsManager*>(&contactsManager);
    if (std::strcmp(name, "SOSUtilities") == 0)
        return static_cast<const sos::SOSUtilities*>(&utilities);
    if (std::strcmp(name, "SOSManager") == 0)
        return static_cast<const sos::SOSManager*>(&manager);
    return nullptr;
}
