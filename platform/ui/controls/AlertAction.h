#pragma once
// One button of an alert or an action sheet: a title, a style (default,
// cancel, destructive), whether it can be chosen, and what choosing it does.
// The handler runs once, after the alert has gone. A model object shared with
// the alert controller that shows it. Not a view.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

// The platform's numbers.
enum class AlertActionStyle { Default = 0, Cancel = 1, Destructive = 2 };

class AlertAction : public std::enable_shared_from_this<AlertAction> {
  public:
    using Handler = std::function<void(AlertAction& action)>;

    AlertAction(std::optional<std::string> title,
                AlertActionStyle style,
                Handler handler = nullptr);
    static std::shared_ptr<AlertAction> actionWithTitle(std::optional<std::string> title,
                                                        AlertActionStyle style,
                                                        Handler handler = nullptr);

    const std::optional<std::string>& title() const { return title_; }
    AlertActionStyle style() const { return style_; }
    const Handler& handler() const { return handler_; }
    // A disabled action's button is grey and takes no taps.
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);

    // For the alert controller: runs after each change of the enabled state.
    int addChangeObserver(std::function<void()> handler);
    void removeChangeObserver(int id);

  private:
    std::optional<std::string> title_;
    AlertActionStyle style_;
    Handler handler_;
    bool enabled_ = true;
    std::vector<std::pair<int, std::function<void()>>> observers_;
    int nextObserverId_ = 1;
};

}  // namespace ui
