#pragma once
// A tab bar item: what the tab bar shows for one tab — a title, an image, a
// selected image, a badge (a short text in a red lozenge) and a tag. A model
// object owned by its view controller; the tab bar watches it for changes.
// Not a view.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gfx/Color.h"
#include "gfx/Image.h"

namespace ui {

class TabBarItem : public std::enable_shared_from_this<TabBarItem> {
  public:
    TabBarItem() = default;
    TabBarItem(std::optional<std::string> title, std::shared_ptr<gfx::Image> image, int64_t tag);
    TabBarItem(std::optional<std::string> title,
               std::shared_ptr<gfx::Image> image,
               std::shared_ptr<gfx::Image> selectedImage);

    const std::optional<std::string>& title() const { return title_; }
    void setTitle(std::optional<std::string> title);
    // Drawn as templates: grey, or in the tint when selected (an image of the
    // original rendering mode keeps its colours).
    const std::shared_ptr<gfx::Image>& image() const { return image_; }
    void setImage(std::shared_ptr<gfx::Image> image);
    // The image while selected; the plain image when absent.
    const std::shared_ptr<gfx::Image>& selectedImage() const { return selectedImage_; }
    void setSelectedImage(std::shared_ptr<gfx::Image> image);
    // Absent: no badge; an empty text: a small dot.
    const std::optional<std::string>& badgeValue() const { return badgeValue_; }
    void setBadgeValue(std::optional<std::string> value);
    // Absent: system red.
    const std::optional<gfx::Color>& badgeColor() const { return badgeColor_; }
    void setBadgeColor(std::optional<gfx::Color> color);
    int64_t tag() const { return tag_; }
    void setTag(int64_t tag) { tag_ = tag; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);

    // --- For the tab bar ---------------------------------------------------------------
    // Runs `handler` after each change of what the item shows; answers an id.
    int addChangeObserver(std::function<void()> handler);
    void removeChangeObserver(int id);

  private:
    void changed();

    std::optional<std::string> title_;
    std::shared_ptr<gfx::Image> image_;
    std::shared_ptr<gfx::Image> selectedImage_;
    std::optional<std::string> badgeValue_;
    std::optional<gfx::Color> badgeColor_;
    int64_t tag_ = 0;
    bool enabled_ = true;
    std::vector<std::pair<int, std::function<void()>>> observers_;
    int nextObserverId_ = 1;
};

}  // namespace ui
