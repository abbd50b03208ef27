/*
 * Turns quick actions and their icons into dictionary values and back, and whole lists of them
 * into JSON text and back. Writing goes from the list through each item to its icon, and leaves
 * out what is not set. Reading takes the same path and is lenient about optional parts: a bad icon
 * or user info is dropped while the item survives, but an item without its type or title is
 * refused.
 */
#include "ui/app/ShortcutItem.h"

#include <array>
#include <utility>

#include "base/Assert.h"
#include "base/Json.h"

namespace ui {

namespace {

// These strings are the stored form of the icon types, and both directions search this one table.
// A type added to the enum needs a row here, or it is written without a name and cannot be read
// back.
constexpr std::array<std::pair<ShortcutIcon::Type, const char*>, 7> kIconTypeNames = {{
    {ShortcutIcon::Type::Compose, "compose"},
    {ShortcutIcon::Type::Play, "play"},
    {ShortcutIcon::Type::Pause, "pause"},
    {ShortcutIcon::Type::Add, "add"},
    {ShortcutIcon::Type::Location, "location"},
    {ShortcutIcon::Type::Search, "search"},
    {ShortcutIcon::Type::Share, "share"},
}};

}  // namespace

ShortcutIcon ShortcutIcon::iconWithType(Type type) {
    ShortcutIcon icon;
    icon.type_ = type;
    return icon;
}

ShortcutIcon ShortcutIcon::iconWithTemplateImageName(std::string name) {
    ShortcutIcon icon;
    icon.templateImageName_ = std::move(name);
    return icon;
}

base::Value ShortcutIcon::toValue() const {
    base::Value value = base::Value::dictionary();
    if (type_) {
        for (const auto& [type, name] : kIconTypeNames) {
            if (type == *type_)
                value.set("type", name);
        }
    }
    if (templateImageName_)
        value.set("templateImageName", *templateImageName_);
    return value;
}

// The image name is looked at first, so it wins when a dictionary holds both keys. A type name
// that is not in the table gives no icon at all.
std::optional<ShortcutIcon> ShortcutIcon::fromValue(const base::Value& value) {
    if (const std::string* name = value["templateImageName"].getString()) {
        return iconWithTemplateImageName(*name);
    }
    if (const std::string* typeName = value["type"].getString()) {
        for (const auto& [type, name] : kIconTypeNames) {
            if (*typeName == name)
                return iconWithType(type);
        }
    }
    return std::nullopt;
}

ShortcutItem::ShortcutItem(std::string type,
                           std::string localizedTitle,
                           std::optional<std::string> localizedSubtitle,
                           std::optional<ShortcutIcon> icon,
                           base::Value userInfo)
    : type_(std::move(type)),
      localizedTitle_(std::move(localizedTitle)),
      localizedSubtitle_(std::move(localizedSubtitle)),
      icon_(std::move(icon)) {
    // Goes through the setter so that constructed items meet the same assertion as later changes.
    setUserInfo(std::move(userInfo));
}

void ShortcutItem::setUserInfo(base::Value userInfo) {
    BASE_ASSERT(userInfo.isNull() || (userInfo.isDictionary() && userInfo.isPropertyList()));
    userInfo_ = std::move(userInfo);
}

base::Value ShortcutItem::toValue() const {
    base::Value value = base::Value::dictionary();
    value.set("type", type_);
    value.set("localizedTitle", localizedTitle_);
    if (localizedSubtitle_)
        value.set("localizedSubtitle", *localizedSubtitle_);
    if (icon_)
        value.set("icon", icon_->toValue());
    // Null means no user info and is left out; reading a dictionary without the key gives null
    // again, so the round trip keeps the value.
    if (!userInfo_.isNull())
        value.set("userInfo", userInfo_);
    return value;
}

std::optional<ShortcutItem> ShortcutItem::fromValue(const base::Value& value) {
    const std::string* type = value["type"].getString();
    const std::string* title = value["localizedTitle"].getString();
    if (!type || !title)
        return std::nullopt;
    std::optional<std::string> subtitle;
    if (const std::string* s = value["localizedSubtitle"].getString())
        subtitle = *s;
    std::optional<ShortcutIcon> icon;
    if (const base::Value* v = value.find("icon"))
        icon = ShortcutIcon::fromValue(*v);
    base::Value userInfo;
    // Checked here because the constructor asserts the same shape: malformed user info in a file
    // is left as null instead of tripping that assertion.
    if (const base::Value* v = value.find("userInfo");
        v && v->isDictionary() && v->isPropertyList()) {
        userInfo = *v;
    }
    return ShortcutItem(*type, *title, std::move(subtitle), std::move(icon), std::move(userInfo));
}

std::string ShortcutItem::jsonFromItems(const std::vector<ShortcutItem>& items) {
    base::Value array = base::Value::array();
    for (const ShortcutItem& item : items)
        array.append(item.toValue());
    return base::toJSON(array, true) + "\n";
}

base::Result<std::vector<ShortcutItem>> ShortcutItem::itemsFromJSON(std::string_view text) {
    auto parsed = base::parseJSON(text);
    if (!parsed.ok())
        return parsed.error();
    if (!parsed->isArray()) {
        return base::Error::withDescription(base::kBaseErrorDomain, base::kBaseErrorCorruptData,
                                            "The quick-action list is not a JSON array.");
    }
    std::vector<ShortcutItem> items;
    // Order is kept and refused entries vanish silently: three entries, the second without a
    // title, give two items, the first and the third.
    for (const base::Value& entry : parsed->asArray()) {
        if (auto item = fromValue(entry))
            items.push_back(std::move(*item));
    }
    return items;
}

}  // namespace ui
