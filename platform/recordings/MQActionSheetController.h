#pragma once
// A choice among a few actions shown as the platform's action sheet, told
// by index: 0… for the actions in their order, CancelIndex for the cancel
// action (or a tap outside). The handler runs once, after the sheet has gone.
// It can also be closed from code with a given index (tests, defaults).
// Main queue.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class AlertController;
class ViewController;
}  // namespace ui

class MQActionSheetController : public std::enable_shared_from_this<MQActionSheetController> {
  public:
    static constexpr int64_t CancelIndex = -1;
    using ActionHandler = std::function<void(int64_t index)>;

    // No cancel title: no cancel action.
    MQActionSheetController(std::optional<std::string> title,
                            std::optional<std::string> cancelTitle,
                            std::vector<std::string> actionTitles);
    ~MQActionSheetController();

    const std::vector<std::string>& actionTitles() const { return actionTitles_; }
    // Actions that destroy something show as such.
    void setActionsDestructive(bool destructive) { destructive_ = destructive; }
    // Presents the sheet from the controller; the sheet keeps itself alive while up.
    void showInViewController(const std::shared_ptr<ui::ViewController>& presenter,
                              ActionHandler actionHandlerBlock);
    // Closes a shown sheet as if that action was chosen; does nothing when not shown.
    void dismissWithActionIndex(int64_t index);
    bool isShown() const { return alert_ != nullptr; }
    const std::shared_ptr<ui::AlertController>& alertController() const { return alert_; }

  private:
    void finish(int64_t index);

    std::optional<std::string> title_;
    std::optional<std::string> cancelTitle_;
    std::vector<std::string> actionTitles_;
    std::shared_ptr<ui::AlertController> alert_;
    ActionHandler handler_;
    std::shared_ptr<MQActionSheetController> keepAlive_;
    bool destructive_ = false;
};
