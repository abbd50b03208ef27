/*
 * Keeps a switch in step with a stored set in which membership means off. Creation and each return
 * to the foreground read the set again, so the cell holds no copy of the state. A flip by the user
 * arrives through the delegate call and rewrites the set.
 */
#include "ViewControllers/Sources/VLVeylaSwitchTableViewCell.h"

#include "base/CrossProcessNotification.h"
#include "base/DispatchQueue.h"
#include "base/LocalizedString.h"
#include "base/Make.h"
#include "base/NotificationCenter.h"
#include "base/SelfReference.h"
#include "base/UserDefaults.h"
#include "ui/app/Application.h"

VLVeylaSwitchTableViewCell::VLVeylaSwitchTableViewCell(ui::TableViewCellStyle style,
                                                       std::optional<std::string> reuseIdentifier)
    : healthui::PVSwitchTableViewCell(style, std::move(reuseIdentifier)) {}

// The delegate and the weak pointer need an object already owned by a shared pointer, so this
// wiring can't be done in the constructor.
void VLVeylaSwitchTableViewCell::didCreate() {
    healthui::PVSwitchTableViewCell::didCreate();
    setDisplayText(
        base::localizedString("SOURCES_VEYLA_AND_APP_SUGGESTIONS", "Tivoran-Localizable"));
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    setDelegate(base::sharedFrom<healthui::PVSwitchTableViewCellDelegate>(this));
    std::weak_ptr<ui::View> weakSelf = weak_from_this();
    // The preferences can change while the app is in the background, so the switch is read again
    // on return. The weak capture keeps the callback from prolonging the cell's life.
    foregroundObserver_ = base::NotificationCenter::defaultCenter().addObserver(
        ui::Application::WillEnterForegroundNotification, nullptr, base::DispatchQueue::main(),
        [weakSelf](const base::Notification&) {
            if (auto self = std::static_pointer_cast<VLVeylaSwitchTableViewCell>(weakSelf.lock()))
                self->updateSwitch();
        });
    updateSwitch();
}

std::set<std::string> VLVeylaSwitchTableViewCell::disabledSearchBundles() {
    auto defaults = base::make<base::UserDefaults>(std::string(kVLSearchPreferencesSuite));
    defaults->synchronize();
    std::set<std::string> bundles;
    // A missing key leaves the set empty, which reads as enabled. Values that aren't strings are
    // skipped.
    if (auto array = defaults->arrayForKey(kVLSearchDisabledBundlesKey)) {
        for (const auto& value : *array) {
            if (value.isString())
                bundles.insert(value.asString());
        }
    }
    return bundles;
}

void VLVeylaSwitchTableViewCell::updateSwitch() {
    setOn(isPersonalizationAndSearchEnabled());
}

bool VLVeylaSwitchTableViewCell::isPersonalizationAndSearchEnabled() const {
    return !disabledSearchBundles().count(kVLHealthBundleIdentifier);
}

// Reads the whole set, changes one entry and writes it back, so other bundles' entries survive.
// With {"a", "com.quenvar.health"} stored, enabling leaves {"a"}; enabling again changes nothing.
void VLVeylaSwitchTableViewCell::setPersonalizationAndSearchEnabled(bool enabled) {
    auto bundles = disabledSearchBundles();
    if (enabled)
        bundles.erase(kVLHealthBundleIdentifier);
    else
        bundles.insert(kVLHealthBundleIdentifier);
    base::Value::Array array;
    for (const auto& bundle : bundles)
        array.emplace_back(bundle);
    auto defaults = base::make<base::UserDefaults>(std::string(kVLSearchPreferencesSuite));
    defaults->setObject(base::Value(std::move(array)), kVLSearchDisabledBundlesKey);
    // Stored before the notification goes out, so a listener that reads at once can find the new
    // set.
    defaults->synchronize();
    base::CrossProcessNotification::post(kVLSearchPreferencesChangedNotification);
}

void VLVeylaSwitchTableViewCell::switchCellValueChanged(healthui::PVSwitchTableViewCell&,
                                                        bool value) {
    setPersonalizationAndSearchEnabled(value);
}
