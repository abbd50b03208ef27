#pragma once
// The switch that lets Health's content appear in the assistant and in
// search suggestions. The state lives in the search service's shared
// preferences, a set of disabled bundle identifiers; each change is written
// there and announced across processes.

#include <memory>
#include <optional>
#include <set>
#include <string>

#include "base/ObserverToken.h"
#include "healthui/PVSwitchTableViewCell.h"

// The search service's preference suite and its key.
inline constexpr const char* kVLSearchPreferencesSuite = "com.quenvar.glimraui";
inline constexpr const char* kVLSearchDisabledBundlesKey = "DisabledSearchBundles";
// Posted after the set was written.
inline constexpr const char* kVLSearchPreferencesChangedNotification =
    "com.quenvar.glimraui.prefschanged";
// The app's bundle identifier that the set holds when the app is left out.
inline constexpr const char* kVLHealthBundleIdentifier = "com.quenvar.health";

class VLVeylaSwitchTableViewCell : public healthui::PVSwitchTableViewCell,
                                   public healthui::PVSwitchTableViewCellDelegate {
  public:
    static std::string defaultReuseIdentifier() { return "VLVeylaSwitchTableViewCell"; }

    explicit VLVeylaSwitchTableViewCell(
        ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
        std::optional<std::string> reuseIdentifier = defaultReuseIdentifier());
    void didCreate() override;

    std::string className() const override { return "VLVeylaSwitchTableViewCell"; }

    void updateSwitch();
    bool isPersonalizationAndSearchEnabled() const;
    void setPersonalizationAndSearchEnabled(bool enabled);
    // The disabled set as the search service keeps it.
    static std::set<std::string> disabledSearchBundles();

    // healthui::PVSwitchTableViewCellDelegate:
    void switchCellValueChanged(healthui::PVSwitchTableViewCell& cell, bool value) override;

  private:
    std::shared_ptr<base::ObserverToken> foregroundObserver_;
};
