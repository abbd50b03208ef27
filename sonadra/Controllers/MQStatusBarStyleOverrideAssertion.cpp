/*
 * Holds one status-bar claim in memory: acquire grants it at once, on the caller's stack, and
 * invalidate ends it.
 */
#include "MQStatusBarStyleOverrideAssertion.h"

MQStatusBarStyleOverrideAssertion::MQStatusBarStyleOverrideAssertion(unsigned styleOverrides,
                                                                     int processIdentifier,
                                                                     bool exclusive,
                                                                     bool showsWhenForeground)
    : styleOverrides_(styleOverrides),
      pid_(processIdentifier),
      exclusive_(exclusive),
      showsWhenForeground_(showsWhenForeground) {}

void MQStatusBarStyleOverrideAssertion::setStatusString(std::string text, bool paused) {
    statusString_ = std::move(text);
    paused_ = paused;
}

void MQStatusBarStyleOverrideAssertion::acquire(std::function<void(bool)> acquisitionHandler,
                                                std::function<void()> invalidationHandler) {
    // The flag and the invalidation handler are in place before the acquisition handler runs, so
    // that handler may itself call invalidate.
    acquired_ = true;
    invalidationHandler_ = std::move(invalidationHandler);
    if (acquisitionHandler)
        acquisitionHandler(true);
}

void MQStatusBarStyleOverrideAssertion::invalidate() {
    if (!acquired_)
        return;
    // The flag is cleared and the handler moved out before it runs, so a nested invalidate returns
    // at once.
    acquired_ = false;
    auto handler = std::move(invalidationHandler_);
    invalidationHandler_ = nullptr;
    if (handler)
        handler();
}
