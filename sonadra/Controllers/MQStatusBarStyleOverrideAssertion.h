#pragma once
// The recording indicator in the status bar while a recording runs with the
// app out of sight: a claim, held by the app, that the status bar shows the
// double-height style with a status text (the recording's length) and a
// paused flag. This machine has no home-screen process to draw it, so the
// claim is kept and logged, and always granted; the app's handling of
// acquisition and invalidation is the same as with a real one.

#include <functional>
#include <string>

class MQStatusBarStyleOverrideAssertion {
  public:
    static constexpr unsigned DoubleHeightStyleOverride = 4;

    MQStatusBarStyleOverrideAssertion(unsigned styleOverrides,
                                      int processIdentifier,
                                      bool exclusive,
                                      bool showsWhenForeground);

    unsigned styleOverrides() const { return styleOverrides_; }
    int processIdentifier() const { return pid_; }
    bool isExclusive() const { return exclusive_; }
    bool showsWhenForeground() const { return showsWhenForeground_; }
    const std::string& statusString() const { return statusString_; }
    bool isPaused() const { return paused_; }
    void setStatusString(std::string text, bool paused);

    // The handler hears whether the claim was granted; the invalidation handler
    // runs when the claim ends, whoever ends it.
    void acquire(std::function<void(bool acquired)> acquisitionHandler,
                 std::function<void()> invalidationHandler);
    void invalidate();
    bool isAcquired() const { return acquired_; }

  private:
    unsigned styleOverrides_;
    int pid_;
    bool exclusive_;
    bool showsWhenForeground_;
    std::string statusString_;
    bool paused_ = false;
    bool acquired_ = false;
    std::function<void()> invalidationHandler_;
};
