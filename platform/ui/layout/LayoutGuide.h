#pragma once
// A layout guide: a rectangle that takes part in auto layout like a view but
// draws nothing and receives nothing — spacing between views, an area that a
// group of views is placed in. It belongs to the view it was added to
// (View::addLayoutGuide); its layoutFrame, in that view's coordinates, comes
// from the constraint engine. A view's layout-margins and safe-area guides
// are guides whose frame follows the view's layoutMargins and safeAreaInsets.

#include <memory>
#include <string>

#include "gfx/Geometry.h"
#include "ui/layout/ItemVariables.h"
#include "ui/layout/LayoutAnchor.h"

namespace ui {

class View;

class LayoutGuide : public std::enable_shared_from_this<LayoutGuide> {
  public:
    // What a guide's frame follows.
    enum class Kind { Free, LayoutMargins, SafeArea, ReadableContent };

    LayoutGuide() = default;
    explicit LayoutGuide(Kind kind) : kind_(kind) {}
    virtual ~LayoutGuide() = default;

    std::shared_ptr<View> owningView() const { return owningView_.lock(); }
    const std::string& identifier() const { return identifier_; }
    void setIdentifier(std::string identifier) { identifier_ = std::move(identifier); }
    Kind kind() const { return kind_; }

    // The guide's rectangle in its owning view's coordinates: for a free guide
    // as the last layout pass solved it (zero before), for the others the
    // owning view's bounds inset by the margins or safe area.
    gfx::Rect layoutFrame() const;

    std::shared_ptr<LayoutXAxisAnchor> leadingAnchor();
    std::shared_ptr<LayoutXAxisAnchor> trailingAnchor();
    std::shared_ptr<LayoutXAxisAnchor> leftAnchor();
    std::shared_ptr<LayoutXAxisAnchor> rightAnchor();
    std::shared_ptr<LayoutXAxisAnchor> centerXAnchor();
    std::shared_ptr<LayoutYAxisAnchor> topAnchor();
    std::shared_ptr<LayoutYAxisAnchor> bottomAnchor();
    std::shared_ptr<LayoutYAxisAnchor> centerYAnchor();
    std::shared_ptr<LayoutDimension> widthAnchor();
    std::shared_ptr<LayoutDimension> heightAnchor();

    // The widest a readable-content guide gets.
    static constexpr double kReadableWidth = 672;

  private:
    friend class View;
    friend class layout::LayoutEngine;

    void setOwningView(const std::shared_ptr<View>& view) { owningView_ = view; }
    // Set by the engine after it solved the guide.
    void setSolvedFrame(const gfx::Rect& frame) { solvedFrame_ = frame; }

    template <class Anchor>
    std::shared_ptr<Anchor> anchor(LayoutAttribute attribute);

    Kind kind_ = Kind::Free;
    std::weak_ptr<View> owningView_;
    std::string identifier_;
    gfx::Rect solvedFrame_;
    layout::ItemVariables variables_;
    std::shared_ptr<LayoutAnchor> anchors_[13];
};

}  // namespace ui
