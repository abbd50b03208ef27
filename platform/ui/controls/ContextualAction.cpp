/*
 * Runs one revealed swipe action by handing its handler the action, the tapped view and a
 * completion through which the handler reports the outcome.
 */
#include "ui/controls/ContextualAction.h"

#include <utility>

#include "ui/views/View.h"

namespace ui {

ContextualAction::ContextualAction(ContextualActionStyle style,
                                   std::optional<std::string> title,
                                   Handler handler)
    : style_(style), title_(std::move(title)), handler_(std::move(handler)) {}

std::shared_ptr<ContextualAction> ContextualAction::contextualActionWithStyle(
    ContextualActionStyle style,
    std::optional<std::string> title,
    Handler handler) {
    return std::make_shared<ContextualAction>(style, std::move(title), std::move(handler));
}

// The default colour is worked out on each call, so clearing the set colour brings it back.
gfx::Color ContextualAction::backgroundColor() const {
    if (backgroundColor_)
        return *backgroundColor_;
    return style_ == ContextualActionStyle::Destructive ? gfx::Color::systemRed()
                                                        : gfx::Color::systemGray();
}

void ContextualAction::perform(View& sourceView, CompletionHandler completion) {
    if (!handler_) {
        // With no handler to answer, false is reported at once, so a caller that waits for the
        // completion still gets its answer.
        if (completion)
            completion(false);
        return;
    }
    // Calling an empty std::function throws, so a do-nothing one stands in and the handler can
    // call its completion without a check.
    if (!completion)
        completion = [](bool) {};
    handler_(*this, sourceView, std::move(completion));
}

SwipeActionsConfiguration::SwipeActionsConfiguration(
    std::vector<std::shared_ptr<ContextualAction>> actions)
    : actions_(std::move(actions)) {}

std::shared_ptr<SwipeActionsConfiguration> SwipeActionsConfiguration::configurationWithActions(
    std::vector<std::shared_ptr<ContextualAction>> actions) {
    return std::make_shared<SwipeActionsConfiguration>(std::move(actions));
}

}  // namespace ui
