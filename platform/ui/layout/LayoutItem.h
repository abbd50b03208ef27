#pragma once
// What a layout constraint relates: a view or a layout guide, held weakly.
// Converts implicitly from either, so constraint and visual-format calls take
// both. A value; compared by the identity of the object it names.

#include <concepts>
#include <memory>
#include <string>

#include "ui/views/View.h"

namespace ui {

class LayoutGuide;

class LayoutItem {
  public:
    LayoutItem() = default;
    LayoutItem(std::nullptr_t) {}
    template <class T>
    requires std::derived_from<T, View> LayoutItem(const std::shared_ptr<T>& view)
        : view_(std::static_pointer_cast<View>(view)), identity_(view.get()) {}
    LayoutItem(const std::shared_ptr<LayoutGuide>& guide);

    // Whether an object was given (it may have gone away since).
    bool isNull() const { return identity_ == nullptr; }
    std::shared_ptr<View> view() const { return view_.lock(); }
    std::shared_ptr<LayoutGuide> guide() const { return guide_.lock(); }
    bool isGuide() const { return isGuide_; }
    // The view itself, or the view that owns the guide.
    std::shared_ptr<View> owningView() const;
    const void* identity() const { return identity_; }
    // "Label:0x…" or "guide 'identifier'", for messages.
    std::string description() const;

    bool operator==(const LayoutItem& other) const { return identity_ == other.identity_; }

  private:
    std::weak_ptr<View> view_;
    std::weak_ptr<LayoutGuide> guide_;
    const void* identity_ = nullptr;
    bool isGuide_ = false;
};

}  // namespace ui
