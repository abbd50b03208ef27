#pragma once
// A contextual action: one button that a swipe on a table row reveals, with a
// style (normal or destructive), a title, an image, a background colour and a
// handler that is told when the button is tapped and answers, through its
// completion, whether the action was performed. SwipeActionsConfiguration
// groups the actions of one edge of a row. Model objects, shared with the
// table that shows them; not views.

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
enum class ContextualActionStyle { Normal = 0, Destructive = 1 };

class ContextualAction : public std::enable_shared_from_this<ContextualAction> {
  public:
    // Tells the table whether the action was performed: a performed destructive
    // action leaves the row to the data source (which deletes it), anything
    // else closes the row again.
    using CompletionHandler = std::function<void(bool actionPerformed)>;
    // `sourceView` is the button that was tapped.
    using Handler = std::function<
        void(ContextualAction& action, View& sourceView, CompletionHandler completion)>;

    ContextualAction(ContextualActionStyle style,
                     std::optional<std::string> title,
                     Handler handler);
    static std::shared_ptr<ContextualAction> contextualActionWithStyle(
        ContextualActionStyle style,
        std::optional<std::string> title,
        Handler handler);

    ContextualActionStyle style() const { return style_; }
    const std::optional<std::string>& title() const { return title_; }
    void setTitle(std::optional<std::string> title) { title_ = std::move(title); }
    const std::shared_ptr<gfx::Image>& image() const { return image_; }
    void setImage(std::shared_ptr<gfx::Image> image) { image_ = std::move(image); }
    // System red for destructive actions and system grey otherwise, until set.
    gfx::Color backgroundColor() const;
    void setBackgroundColor(std::optional<gfx::Color> color) { backgroundColor_ = color; }
    const Handler& handler() const { return handler_; }

    // Runs the handler (a missing handler counts as not performed).
    void perform(View& sourceView, CompletionHandler completion);

  private:
    ContextualActionStyle style_;
    std::optional<std::string> title_;
    std::shared_ptr<gfx::Image> image_;
    std::optional<gfx::Color> backgroundColor_;
    Handler handler_;
};

// The actions one swipe reveals, first action nearest the edge the swipe
// starts from (on the trailing edge: the rightmost button).
class SwipeActionsConfiguration {
  public:
    explicit SwipeActionsConfiguration(std::vector<std::shared_ptr<ContextualAction>> actions);
    static std::shared_ptr<SwipeActionsConfiguration> configurationWithActions(
        std::vector<std::shared_ptr<ContextualAction>> actions);

    const std::vector<std::shared_ptr<ContextualAction>>& actions() const { return actions_; }
    // A swipe across most of the row performs the first action (true by default).
    bool performsFirstActionWithFullSwipe() const { return performsFirstActionWithFullSwipe_; }
    void setPerformsFirstActionWithFullSwipe(bool performs) {
        performsFirstActionWithFullSwipe_ = performs;
    }

  private:
    std::vector<std::shared_ptr<ContextualAction>> actions_;
    bool performsFirstActionWithFullSwipe_ = true;
};

}  // namespace ui
