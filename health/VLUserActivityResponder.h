#pragma once
// A screen that takes part in hand-off and state restoration: it applies its
// own part of a breadcrumb chain (a change dictionary for its state, a
// transition dictionary naming the next screen). Dictionaries come from
// outside (search results, hand-offs, restoration archives): adopters check
// the types of what they read and answer the empty responder when a
// transition names nothing they have.

#include <memory>
#include <optional>

#include "base/Value.h"

namespace ui {
class ViewController;
}

class VLUserActivityResponder {
  public:
    virtual ~VLUserActivityResponder() = default;
    virtual void applyChangeActivity(const base::Value& activity) = 0;
    // The next responder, or nullptr when the transition cannot be followed.
    virtual std::shared_ptr<VLUserActivityResponder> applyTransitionActivity(
        const base::Value& activity) = 0;
};

// Swallows changes and passes transitions through to itself, so that a chain
// can cross a level without a real screen. One shared instance a process.
class VLEmptyUserActivityResponder : public VLUserActivityResponder {
  public:
    static std::shared_ptr<VLEmptyUserActivityResponder> emptyUserActivityResponder();

    void applyChangeActivity(const base::Value& activity) override;
    std::shared_ptr<VLUserActivityResponder> applyTransitionActivity(
        const base::Value& activity) override;
};

// The controller itself when it is a responder, else (also for nullptr) the
// shared empty responder.
std::shared_ptr<VLUserActivityResponder> VLAsUserActivityResponder(
    const std::shared_ptr<ui::ViewController>& object);

// The integer under a key of a dictionary, absent when the value is missing
// or of another type.
std::optional<int64_t> VLIntegerForActivityKey(const base::Value& activity, const char* key);
