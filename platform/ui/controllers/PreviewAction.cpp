/*
 * Moves the title and handler into a preview action, built directly or through a shared pointer
 * factory. Neither is checked, so an empty handler is stored as is.
 */
#include "ui/controllers/PreviewAction.h"

namespace ui {

PreviewAction::PreviewAction(std::string title, Style style, Handler handler)
    : title_(std::move(title)), style_(style), handler_(std::move(handler)) {}

std::shared_ptr<PreviewAction> PreviewAction::actionWithTitle(std::string title,
                                                              Style style,
                                                              Handler handler) {
    return std::make_shared<PreviewAction>(std::move(title), style, std::move(handler));
}

}  // namespace ui
