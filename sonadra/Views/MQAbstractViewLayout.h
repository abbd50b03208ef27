#pragma once
// A view layout: a small object that owns a few views, one layout guide that
// stands for its area and the constraints that place the views in that
// guide. Views and guide constraints are made lazily, once, by the concrete
// layout's hooks; the layout inserts them into a host view and removes them
// again, and applies hidden, alpha and enabled to all its views. Rows of the
// recordings lists stack such layouts (MQViewLayoutTableViewCell). Not a view.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class LayoutConstraint;
class LayoutGuide;
class View;
}  // namespace ui

using MQConstraintList = std::vector<std::shared_ptr<ui::LayoutConstraint>>;
using MQViewList = std::vector<std::shared_ptr<ui::View>>;

// The four hooks a concrete layout supplies.
class MQConcreteViewLayout {
  public:
    virtual ~MQConcreteViewLayout() = default;
    // Once, the first time the views are needed (asked again while it gives none).
    virtual std::optional<MQViewList> loadViews() = 0;
    // Once, at the first insertion, with the views in the host view.
    virtual std::optional<MQConstraintList> loadGuideConstraints() = 0;
    // By the layout's owner after it configured a row.
    virtual void prepareViewsForDisplay() = 0;
    virtual void prepareViewsForReuse() = 0;
};

class MQAbstractViewLayout : public MQConcreteViewLayout,
                             public std::enable_shared_from_this<MQAbstractViewLayout> {
  public:
    MQAbstractViewLayout();
    ~MQAbstractViewLayout() override;
    // Names the guide after the concrete class.
    virtual void didCreate();
    virtual std::string className() const { return "MQAbstractViewLayout"; }

    const std::shared_ptr<ui::LayoutGuide>& guide() const { return guide_; }
    const std::optional<MQViewList>& views() const { return views_; }
    const std::optional<MQConstraintList>& guideLayoutConstraints() const {
        return guideConstraints_;
    }
    // The view the layout was last inserted into (kept after removal).
    std::shared_ptr<ui::View> hostView() const { return hostView_.lock(); }

    double horizontalContentMargin() const { return horizontalContentMargin_; }
    // Concrete layouts override it to move their constraints.
    virtual void setHorizontalContentMargin(double margin) { horizontalContentMargin_ = margin; }

    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden);
    double alpha() const { return alpha_; }
    void setAlpha(double alpha);
    // Applied to the views that are controls; the others are skipped.
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);

    void loadViewsIfNecessary();
    void loadGuideConstraintsIfNecessary();
    void insertIntoHostView(const std::shared_ptr<ui::View>& host);
    void removeFromHostView();
    void prepareForReuse();

    // Calls `block` for each view in order (loading them first when asked).
    void performWithLoadedViews(bool loadFirst, const std::function<void(ui::View&)>& block);

  private:
    std::shared_ptr<ui::LayoutGuide> guide_;
    std::optional<MQViewList> views_;
    std::optional<MQConstraintList> guideConstraints_;
    std::weak_ptr<ui::View> hostView_;
    double horizontalContentMargin_ = 0;
    bool enabled_ = true;
    bool hidden_ = false;
    double alpha_ = 1;
};
