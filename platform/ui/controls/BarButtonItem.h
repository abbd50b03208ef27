#pragma once
// A bar button item: what a navigation bar (or a toolbar) shows as one button —
// a title, an image, one of the system items (Done, Cancel, Edit, Add, Share …)
// or a custom view — with a style, an enabled state, a tint and an action run
// on tap. A model object, shared between the item's owner and the bar that
// shows it; bars watch it for changes and make its view (makeView). Not a view.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gfx/Color.h"
#include "gfx/Image.h"

namespace ui {

class View;

// The platform's numbers.
enum class BarButtonSystemItem {
    Done = 0,
    Cancel = 1,
    Edit = 2,
    Save = 3,
    Add = 4,
    FlexibleSpace = 5,
    FixedSpace = 6,
    Compose = 7,
    Reply = 8,
    Action = 9,  // share
    Organize = 10,
    Bookmarks = 11,
    Search = 12,
    Refresh = 13,
    Stop = 14,
    Camera = 15,
    Trash = 16,
    Play = 17,
    Pause = 18,
    Rewind = 19,
    FastForward = 20,
    Undo = 21,
    Redo = 22,
};

enum class BarButtonItemStyle { Plain = 0, Bordered = 1, Done = 2 };

class BarButtonItem : public std::enable_shared_from_this<BarButtonItem> {
  public:
    using Action = std::function<void(BarButtonItem& item)>;

    BarButtonItem() = default;
    BarButtonItem(std::optional<std::string> title,
                  BarButtonItemStyle style,
                  Action action = nullptr);
    BarButtonItem(std::shared_ptr<gfx::Image> image,
                  BarButtonItemStyle style,
                  Action action = nullptr);
    // Done is drawn in the done style; the titled system items take their
    // localised titles ("Done", "Cancel", "Edit", "Save", "Undo", "Redo"), the
    // others a glyph.
    explicit BarButtonItem(BarButtonSystemItem systemItem, Action action = nullptr);
    explicit BarButtonItem(std::shared_ptr<View> customView);
    virtual ~BarButtonItem() = default;

    const std::optional<std::string>& title() const { return title_; }
    void setTitle(std::optional<std::string> title);
    // The image shown instead of a title (drawn as a template in the tint).
    const std::shared_ptr<gfx::Image>& image() const { return image_; }
    void setImage(std::shared_ptr<gfx::Image> image);
    BarButtonItemStyle style() const { return style_; }
    void setStyle(BarButtonItemStyle style);
    const std::optional<BarButtonSystemItem>& systemItem() const { return systemItem_; }
    bool isSpace() const {
        return systemItem_ == BarButtonSystemItem::FlexibleSpace ||
               systemItem_ == BarButtonSystemItem::FixedSpace;
    }

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Absent: the bar's tint.
    const std::optional<gfx::Color>& tintColor() const { return tintColor_; }
    void setTintColor(std::optional<gfx::Color> color);
    // The title's colour while the item is disabled; absent: the button's own.
    const std::optional<gfx::Color>& disabledTitleColor() const { return disabledTitleColor_; }
    void setDisabledTitleColor(std::optional<gfx::Color> color);
    // Fixed spaces and items of a fixed width; 0 fits the content.
    double width() const { return width_; }
    void setWidth(double width);
    const std::shared_ptr<View>& customView() const { return customView_; }
    void setCustomView(std::shared_ptr<View> view);
    int64_t tag() const { return tag_; }
    void setTag(int64_t tag) { tag_ = tag; }
    const std::optional<std::string>& accessibilityLabel() const { return accessibilityLabel_; }
    void setAccessibilityLabel(std::optional<std::string> label);

    const Action& action() const { return action_; }
    void setAction(Action action) { action_ = std::move(action); }
    // What a tap does: runs the action, when the item is enabled.
    void performAction();

    // The title a system item shows (absent for glyph items and spaces).
    static std::optional<std::string> systemItemTitle(BarButtonSystemItem item);
    // The glyph of a system item as a template image (22 points high) at the
    // given scale; absent for titled items and spaces.
    static std::shared_ptr<gfx::Image> systemItemImage(BarButtonSystemItem item, double scale);

    // --- For bars ----------------------------------------------------------------------
    // Runs `handler` after each change of what the item shows; answers an id.
    int addChangeObserver(std::function<void()> handler);
    void removeChangeObserver(int id);
    // The view a bar shows for this item: the custom view, or a system button
    // with the title or image (glyphs at `scale`), in the item's tint or the
    // bar's, the done style in semibold, that runs the action. A new button each
    // time (the bar keeps it); spaces answer nullptr.
    std::shared_ptr<View> makeView(double scale);
    // The view the bar made last (nullptr when none is shown).
    // Subclasses adjust a view makeView made here (an overlay, say).
    virtual void didMakeView(View& view) { (void)view; }
    std::shared_ptr<View> view() const { return view_.lock(); }

  private:
    void changed();

    std::optional<std::string> title_;
    std::shared_ptr<gfx::Image> image_;
    BarButtonItemStyle style_ = BarButtonItemStyle::Plain;
    std::optional<BarButtonSystemItem> systemItem_;
    bool enabled_ = true;
    std::optional<gfx::Color> tintColor_;
    std::optional<gfx::Color> disabledTitleColor_;
    double width_ = 0;
    std::shared_ptr<View> customView_;
    int64_t tag_ = 0;
    std::optional<std::string> accessibilityLabel_;
    Action action_;
    std::weak_ptr<View> view_;
    std::vector<std::pair<int, std::function<void()>>> observers_;
    int nextObserverId_ = 1;
};

}  // namespace ui
