#pragma once
// An alert controller: a title, a message and actions, shown either as an
// alert (a card in the middle of the dimmed screen, with text fields when
// asked for) or as an action sheet (cards at the bottom, the cancel action in
// a card of its own). It presents itself with its own presentation and
// animations once handed to presentViewController. Choosing an action
// dismisses the alert and then runs that action's handler, once; tapping
// outside an action sheet chooses its cancel action. At most one action may
// have the cancel style. Create with base::make<T>(); subclassable.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/controllers/ViewController.h"
#include "ui/controls/AlertAction.h"

namespace ui {

class Button;
class Label;
class TextField;
class View;

// The platform's numbers.
enum class AlertControllerStyle { ActionSheet = 0, Alert = 1 };

class AlertController : public ViewController {
  public:
    AlertController(std::optional<std::string> title,
                    std::optional<std::string> message,
                    AlertControllerStyle preferredStyle);
    ~AlertController() override;
    void didCreate() override;
    static std::shared_ptr<AlertController> alertControllerWithTitle(
        std::optional<std::string> title,
        std::optional<std::string> message,
        AlertControllerStyle preferredStyle);

    std::string className() const override { return "AlertController"; }

    const std::optional<std::string>& message() const { return message_; }
    void setMessage(std::optional<std::string> message);
    AlertControllerStyle preferredStyle() const { return style_; }

    // Adds a button; a second cancel action is a programming error.
    void addAction(const std::shared_ptr<AlertAction>& action);
    const std::vector<std::shared_ptr<AlertAction>>& actions() const { return actions_; }
    // Drawn bold (instead of the cancel action); it must be one of the actions.
    const std::shared_ptr<AlertAction>& preferredAction() const { return preferredAction_; }
    void setPreferredAction(std::shared_ptr<AlertAction> action);

    // Alerts only (a programming error for an action sheet): adds a text field
    // under the message; the handler configures it before it is shown.
    void addTextFieldWithConfigurationHandler(
        std::function<void(TextField& textField)> configurationHandler = nullptr);
    const std::vector<std::shared_ptr<TextField>>& textFields() const { return textFields_; }

    // What a tap on the action's button does: dismisses, then runs the handler.
    // Only the first choice counts; disabled actions are ignored.
    void chooseAction(const std::shared_ptr<AlertAction>& action);
    // The button shown for an action (once the view is loaded).
    std::shared_ptr<Button> buttonForAction(const std::shared_ptr<AlertAction>& action) const;

    // --- ViewController ----------------------------------------------------------------
    void loadView() override;
    void setTitle(std::optional<std::string> title) override;
    void viewDidAppear(bool animated) override;

    // --- For its presentation ----------------------------------------------------------
    // The cards laid out in the view's bounds (the view covers the whole container).
    void layoutCards();
    // The cards (the alert's one, or the sheet's main and cancel cards).
    std::vector<std::shared_ptr<View>> cards() const;

  private:
    class Transitioning;

    void rebuildContent();
    std::shared_ptr<Button> makeButton(const std::shared_ptr<AlertAction>& action, bool sheet);
    void updateButton(const std::shared_ptr<AlertAction>& action);
    bool isBold(const std::shared_ptr<AlertAction>& action) const;
    std::shared_ptr<AlertAction> cancelAction() const;

    std::optional<std::string> message_;
    AlertControllerStyle style_;
    std::vector<std::shared_ptr<AlertAction>> actions_;
    std::vector<int> actionObservers_;
    std::shared_ptr<AlertAction> preferredAction_;
    std::vector<std::shared_ptr<TextField>> textFields_;
    std::vector<std::function<void(TextField&)>> textFieldConfigurations_;
    std::shared_ptr<Transitioning> transitioning_;
    bool chosen_ = false;

    // The views (made by loadView).
    std::shared_ptr<View> card_;        // the alert, or the sheet's main card
    std::shared_ptr<View> cancelCard_;  // the sheet's cancel card
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<Label> messageLabel_;
    std::vector<std::pair<std::weak_ptr<AlertAction>, std::shared_ptr<Button>>> buttons_;
    std::vector<std::shared_ptr<View>> separators_;
};

}  // namespace ui
