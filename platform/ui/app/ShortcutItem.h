#pragma once
// A home-screen quick action: its type (what the app tests when the action
// comes back), title, optional subtitle and icon, and user info. A value. The
// app's dynamic items are published by Application::setShortcutItems to
// <data dir>/shortcut-items.json, the file the host reads to find the item a
// `--shortcut TYPE` or a script's `shortcut TYPE` names.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Error.h"
#include "base/Value.h"

namespace ui {

// The icon beside a quick action: one of the system's glyphs or a template
// image of the app's own (drawn in the system's tint).
class ShortcutIcon {
  public:
    enum class Type { Compose, Play, Pause, Add, Location, Search, Share };

    static ShortcutIcon iconWithType(Type type);
    static ShortcutIcon iconWithTemplateImageName(std::string name);

    std::optional<Type> type() const { return type_; }
    const std::optional<std::string>& templateImageName() const { return templateImageName_; }

    // {"type": "location"} or {"templateImageName": "…"}.
    base::Value toValue() const;
    static std::optional<ShortcutIcon> fromValue(const base::Value& value);

    bool operator==(const ShortcutIcon&) const = default;

  private:
    ShortcutIcon() = default;
    std::optional<Type> type_;
    std::optional<std::string> templateImageName_;
};

class ShortcutItem {
  public:
    // userInfo is a dictionary of property-list values, or null for none.
    ShortcutItem(std::string type,
                 std::string localizedTitle,
                 std::optional<std::string> localizedSubtitle = std::nullopt,
                 std::optional<ShortcutIcon> icon = std::nullopt,
                 base::Value userInfo = {});

    const std::string& type() const { return type_; }
    void setType(std::string type) { type_ = std::move(type); }
    const std::string& localizedTitle() const { return localizedTitle_; }
    void setLocalizedTitle(std::string title) { localizedTitle_ = std::move(title); }
    const std::optional<std::string>& localizedSubtitle() const { return localizedSubtitle_; }
    void setLocalizedSubtitle(std::optional<std::string> subtitle) {
        localizedSubtitle_ = std::move(subtitle);
    }
    const std::optional<ShortcutIcon>& icon() const { return icon_; }
    void setIcon(std::optional<ShortcutIcon> icon) { icon_ = std::move(icon); }
    const base::Value& userInfo() const { return userInfo_; }
    void setUserInfo(base::Value userInfo);

    bool operator==(const ShortcutItem&) const = default;

    // {"type", "localizedTitle", "localizedSubtitle"?, "icon"?, "userInfo"?}.
    base::Value toValue() const;
    // Absent when the value lacks a string type or title.
    static std::optional<ShortcutItem> fromValue(const base::Value& value);

    // The quick-action file: a JSON array of items. Reading skips entries that
    // are not items; a file that is not a JSON array is an error.
    static std::string jsonFromItems(const std::vector<ShortcutItem>& items);
    static base::Result<std::vector<ShortcutItem>> itemsFromJSON(std::string_view text);

  private:
    std::string type_;
    std::string localizedTitle_;
    std::optional<std::string> localizedSubtitle_;
    std::optional<ShortcutIcon> icon_;
    base::Value userInfo_;
};

}  // namespace ui
