/*
 * Holds what one tab shows and tells its observers when that changes. Setters store the value and
 * call changed, which runs the handlers before the setter returns. Title, badge text and the
 * enabled flag stay silent when set to an equal value, while the images and the badge colour
 * report each set.
 */
#include "ui/controls/TabBarItem.h"

#include <algorithm>

namespace ui {

TabBarItem::TabBarItem(std::optional<std::string> title,
                       std::shared_ptr<gfx::Image> image,
                       int64_t tag)
    : title_(std::move(title)), image_(std::move(image)), tag_(tag) {}

TabBarItem::TabBarItem(std::optional<std::string> title,
                       std::shared_ptr<gfx::Image> image,
                       std::shared_ptr<gfx::Image> selectedImage)
    : title_(std::move(title)),
      image_(std::move(image)),
      selectedImage_(std::move(selectedImage)) {}

void TabBarItem::setTitle(std::optional<std::string> title) {
    if (title == title_)
        return;
    title_ = std::move(title);
    changed();
}

void TabBarItem::setImage(std::shared_ptr<gfx::Image> image) {
    image_ = std::move(image);
    changed();
}

void TabBarItem::setSelectedImage(std::shared_ptr<gfx::Image> image) {
    selectedImage_ = std::move(image);
    changed();
}

void TabBarItem::setBadgeValue(std::optional<std::string> value) {
    if (value == badgeValue_)
        return;
    badgeValue_ = std::move(value);
    changed();
}

void TabBarItem::setBadgeColor(std::optional<gfx::Color> color) {
    badgeColor_ = color;
    changed();
}

void TabBarItem::setEnabled(bool enabled) {
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    changed();
}

int TabBarItem::addChangeObserver(std::function<void()> handler) {
    // Ids count up and are not reused, so removing an old id cannot hit a newer observer.
    int id = nextObserverId_++;
    observers_.emplace_back(id, std::move(handler));
    return id;
}

void TabBarItem::removeChangeObserver(int id) {
    std::erase_if(observers_, [id](const auto& entry) { return entry.first == id; });
}

void TabBarItem::changed() {
    // Loops over a copy, because a handler may add or remove observers. One removed during the
    // loop still runs this time.
    auto observers = observers_;
    for (const auto& [id, handler] : observers) {
        if (handler)
            handler();
    }
}

}  // namespace ui
