/*
 * Shows a list of titles as an action sheet and reports one chosen index to a handler. A tap on an
 * action and dismissWithActionIndex() both end in finish(), which acts only while alert_ is set,
 * so the first of them to arrive decides the index. From showing until finish() the sheet holds a
 * reference to itself.
 */
#include "recordings/MQActionSheetController.h"

#include "base/Assert.h"
#include "ui/controllers/AlertController.h"
#include "ui/controls/AlertAction.h"

MQActionSheetController::MQActionSheetController(std::optional<std::string> title,
                                                 std::optional<std::string> cancelTitle,
                                                 std::vector<std::string> actionTitles)
    : title_(std::move(title)),
      cancelTitle_(std::move(cancelTitle)),
      actionTitles_(std::move(actionTitles)) {}

MQActionSheetController::~MQActionSheetController() = default;

void MQActionSheetController::showInViewController(
    const std::shared_ptr<ui::ViewController>& presenter,
    ActionHandler actionHandlerBlock) {
    BASE_ASSERT(presenter, "an action sheet needs a presenting view controller");
    BASE_ASSERT(!alert_, "the action sheet is already shown");
    handler_ = std::move(actionHandlerBlock);
    alert_ = ui::AlertController::alertControllerWithTitle(title_, std::nullopt,
                                                           ui::AlertControllerStyle::ActionSheet);
    // The actions hold the sheet weakly, so keepAlive_ is the only reference the sheet takes on
    // itself and finish() can end it.
    std::weak_ptr<MQActionSheetController> weak = weak_from_this();
    for (size_t i = 0; i < actionTitles_.size(); ++i) {
        auto index = static_cast<int64_t>(i);
        // destructive_ is read here, so changing it once the sheet is up has no effect on that
        // showing.
        alert_->addAction(ui::AlertAction::actionWithTitle(
            actionTitles_[i],
            destructive_ ? ui::AlertActionStyle::Destructive : ui::AlertActionStyle::Default,
            [weak, index](ui::AlertAction&) {
                if (auto self = weak.lock())
                    self->finish(index);
            }));
    }
    if (cancelTitle_) {
        alert_->addAction(ui::AlertAction::actionWithTitle(
            *cancelTitle_, ui::AlertActionStyle::Cancel, [weak](ui::AlertAction&) {
                if (auto self = weak.lock())
                    self->finish(CancelIndex);
            }));
    }
    keepAlive_ = shared_from_this();
    presenter->presentViewController(alert_, true);
}

void MQActionSheetController::dismissWithActionIndex(int64_t index) {
    if (!alert_)
        return;
    // This copy keeps the alert alive through the dismissal even if the completion resets alert_
    // before the call returns.
    auto alert = alert_;
    std::weak_ptr<MQActionSheetController> weak = weak_from_this();
    alert->dismissViewControllerAnimated(true, [weak, index] {
        if (auto self = weak.lock())
            self->finish(index);
    });
}

void MQActionSheetController::finish(int64_t index) {
    if (!alert_)
        return;
    // All state is cleared before the handler runs, so the handler may show the same sheet again.
    alert_.reset();
    auto handler = std::move(handler_);
    handler_ = nullptr;
    // Released after the handler, which may still use the sheet.
    auto self = std::move(keepAlive_);
    if (handler)
        handler(index);
}
