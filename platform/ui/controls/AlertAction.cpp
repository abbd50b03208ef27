/*
 * Implements an alert button's model, whose observers are told when its enabled state really
 * changes.
 */
#include "ui/controls/AlertAction.h"

#include <algorithm>

#include "base/Make.h"

namespace ui {

AlertAction::AlertAction(std::optional<std::string> title, AlertActionStyle style, Handler handler)
    : title_(std::move(title)), style_(style), handler_(std::move(handler)) {}

std::shared_ptr<AlertAction> AlertAction::actionWithTitle(std::optional<std::string> title,
                                                          AlertActionStyle style,
                                                          Handler handler) {
    return base::make<AlertAction>(std::move(title), style, std::move(handler));
}

void AlertAction::setEnabled(bool enabled) {
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    // Iterates over a copy, so a handler may add or remove observers. One removed during the round
    // is still called in it.
    auto observers = observers_;
    for (const auto& [id, handler] : observers) {
        if (handler)
            handler();
    }
}

// Ids count up from 1 and are not reused after removal.
int AlertAction::addChangeObserver(std::function<void()> handler) {
    int id = nextObserverId_++;
    observers_.emplace_back(id, std::move(handler));
    return id;
}

// An unknown id is ignored.
void AlertAction::removeChangeObserver(int id) {
    std::erase_if(observers_, [id](const auto& entry) { return entry.first == id; });
}

}  // namespace ui
