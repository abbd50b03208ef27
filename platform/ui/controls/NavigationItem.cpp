/*
 * Holds what a navigation bar shows for one view controller and tells observers when it is set.
 * Setters store the new value before they call changed(), so a handler that reads the item finds
 * the new state. Handlers receive only the animated flag, not what changed, and have to read the
 * item again.
 */
#include "ui/controls/NavigationItem.h"

#include <algorithm>

#include "ui/controls/BarButtonItem.h"
#include "ui/views/View.h"

namespace ui {

void NavigationItem::setTitle(std::optional<std::string> title) {
    if (title == title_)
        return;
    title_ = std::move(title);
    changed();
}

void NavigationItem::setTitleView(std::shared_ptr<View> view) {
    if (view == titleView_)
        return;
    titleView_ = std::move(view);
    changed();
}

void NavigationItem::setPrompt(std::optional<std::string> prompt) {
    if (prompt == prompt_)
        return;
    prompt_ = std::move(prompt);
    changed();
}

void NavigationItem::setBackBarButtonItem(std::shared_ptr<BarButtonItem> item) {
    // Not compared with the old item: setting the same one again still notifies.
    backBarButtonItem_ = std::move(item);
    changed();
}

void NavigationItem::setHidesBackButton(bool hides, bool animated) {
    if (hides == hidesBackButton_)
        return;
    hidesBackButton_ = hides;
    changed(animated);
}

void NavigationItem::setLeftBarButtonItems(Items items, bool animated) {
    // Null entries are dropped here, so {null, a} is kept as {a} and leftBarButtonItem() finds a
    // real item at the front.
    std::erase(items, nullptr);
    leftItems_ = std::move(items);
    changed(animated);
}

std::shared_ptr<BarButtonItem> NavigationItem::leftBarButtonItem() const {
    return leftItems_.empty() ? nullptr : leftItems_.front();
}

void NavigationItem::setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item, bool animated) {
    // Replaces the whole list, not just its first entry; null empties it.
    setLeftBarButtonItems(item ? Items{std::move(item)} : Items{}, animated);
}

void NavigationItem::setRightBarButtonItems(Items items, bool animated) {
    std::erase(items, nullptr);
    rightItems_ = std::move(items);
    changed(animated);
}

std::shared_ptr<BarButtonItem> NavigationItem::rightBarButtonItem() const {
    return rightItems_.empty() ? nullptr : rightItems_.front();
}

void NavigationItem::setRightBarButtonItem(std::shared_ptr<BarButtonItem> item, bool animated) {
    setRightBarButtonItems(item ? Items{std::move(item)} : Items{}, animated);
}

void NavigationItem::setLeftItemsSupplementBackButton(bool supplements) {
    if (supplements == leftItemsSupplementBackButton_)
        return;
    leftItemsSupplementBackButton_ = supplements;
    changed();
}

void NavigationItem::setLargeTitleDisplayMode(NavigationItemLargeTitleDisplayMode mode) {
    if (mode == largeTitleMode_)
        return;
    largeTitleMode_ = mode;
    changed();
}

void NavigationItem::setLargeTitleTwoLineMode(bool twoLines) {
    if (twoLines == largeTitleTwoLineMode_)
        return;
    largeTitleTwoLineMode_ = twoLines;
    changed();
}

void NavigationItem::setSearchController(std::shared_ptr<SearchController> searchController) {
    if (searchController == searchController_)
        return;
    searchController_ = std::move(searchController);
    changed();
}

int NavigationItem::addChangeObserver(std::function<void(bool)> handler) {
    // Ids count up from 1 and are not handed out again, so removing with an old id cannot hit a
    // later observer.
    int id = nextObserverId_++;
    observers_.emplace_back(id, std::move(handler));
    return id;
}

void NavigationItem::removeChangeObserver(int id) {
    std::erase_if(observers_, [id](const auto& entry) { return entry.first == id; });
}

void NavigationItem::changed(bool animated) {
    // A handler may remove itself (or another) while we go through them.
    auto observers = observers_;
    // Goes through the copy: a handler removed during the pass still runs in it, and one added
    // during it first hears the next change.
    for (const auto& [id, handler] : observers) {
        if (handler)
            handler(animated);
    }
}

}  // namespace ui
