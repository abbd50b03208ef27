#pragma once
// A navigation item: what the navigation bar shows while its view controller
// is on top — the title (or a title view), a prompt above it, the back button
// (the previous item's back item or title, or "Back"), the left and right bar
// button items, how large titles apply, and the search controller whose bar
// sits under the title. A model object owned by its view controller; the bar
// watches it for changes. Not a view.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class BarButtonItem;
class SearchController;
class View;

// The platform's numbers.
enum class NavigationItemLargeTitleDisplayMode {
    Automatic = 0,  // as the item below it on the stack (large for the root)
    Always = 1,
    Never = 2,
};

class NavigationItem : public std::enable_shared_from_this<NavigationItem> {
  public:
    using Items = std::vector<std::shared_ptr<BarButtonItem>>;

    NavigationItem() = default;
    explicit NavigationItem(std::optional<std::string> title) : title_(std::move(title)) {}

    const std::optional<std::string>& title() const { return title_; }
    void setTitle(std::optional<std::string> title);
    // Shown in place of the title (at its fitting size, centred).
    const std::shared_ptr<View>& titleView() const { return titleView_; }
    void setTitleView(std::shared_ptr<View> view);
    // A line of text above the title; the bar grows by NavigationBar::PromptHeight.
    const std::optional<std::string>& prompt() const { return prompt_; }
    void setPrompt(std::optional<std::string> prompt);

    // The item that stands for this one in the back button of the next item.
    const std::shared_ptr<BarButtonItem>& backBarButtonItem() const { return backBarButtonItem_; }
    void setBackBarButtonItem(std::shared_ptr<BarButtonItem> item);
    bool hidesBackButton() const { return hidesBackButton_; }
    void setHidesBackButton(bool hides, bool animated = false);

    // Left items replace the back button unless leftItemsSupplementBackButton.
    const Items& leftBarButtonItems() const { return leftItems_; }
    void setLeftBarButtonItems(Items items, bool animated = false);
    std::shared_ptr<BarButtonItem> leftBarButtonItem() const;
    void setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item, bool animated = false);
    // Right items are laid out from the trailing edge inwards.
    const Items& rightBarButtonItems() const { return rightItems_; }
    void setRightBarButtonItems(Items items, bool animated = false);
    std::shared_ptr<BarButtonItem> rightBarButtonItem() const;
    void setRightBarButtonItem(std::shared_ptr<BarButtonItem> item, bool animated = false);
    bool leftItemsSupplementBackButton() const { return leftItemsSupplementBackButton_; }
    void setLeftItemsSupplementBackButton(bool supplements);

    NavigationItemLargeTitleDisplayMode largeTitleDisplayMode() const { return largeTitleMode_; }
    void setLargeTitleDisplayMode(NavigationItemLargeTitleDisplayMode mode);
    // Whether a large title too long for one line wraps onto a second one
    // (the bar grows by the second line) instead of being cut short.
    bool largeTitleTwoLineMode() const { return largeTitleTwoLineMode_; }
    void setLargeTitleTwoLineMode(bool twoLines);

    // The search whose bar the navigation controller shows under the title
    // (the large title included) while this item is on top.
    const std::shared_ptr<SearchController>& searchController() const { return searchController_; }
    void setSearchController(std::shared_ptr<SearchController> searchController);

    // --- For bars ----------------------------------------------------------------------
    // Runs `handler(animated)` after each change of what the item shows; answers an id.
    int addChangeObserver(std::function<void(bool animated)> handler);
    void removeChangeObserver(int id);

  private:
    void changed(bool animated = false);

    std::optional<std::string> title_;
    std::shared_ptr<View> titleView_;
    std::optional<std::string> prompt_;
    std::shared_ptr<BarButtonItem> backBarButtonItem_;
    bool hidesBackButton_ = false;
    Items leftItems_;
    Items rightItems_;
    bool leftItemsSupplementBackButton_ = false;
    NavigationItemLargeTitleDisplayMode largeTitleMode_ =
        NavigationItemLargeTitleDisplayMode::Automatic;
    bool largeTitleTwoLineMode_ = false;
    std::shared_ptr<SearchController> searchController_;
    std::vector<std::pair<int, std::function<void(bool)>>> observers_;
    int nextObserverId_ = 1;
};

}  // namespace ui
