#pragma once
// Draws ring groups: each group's rings concentric about the view's centre
// (groups side by side when there are several), each ring a faint track and
// an arc in its gradient with round ends. Once drawn while a group animates,
// and not paused, a display link redraws it every frame until all settle.

#include <memory>
#include <string>
#include <vector>

#include "healthui/PVRingGroupController.h"
#include "ui/animation/DisplayLink.h"
#include "ui/views/View.h"

namespace healthui {

class PVRingsView : public ui::View {
  public:
    PVRingsView() = default;
    explicit PVRingsView(const gfx::Rect& frame) : ui::View(frame) {}
    ~PVRingsView() override;
    void didCreate() override;

    std::string className() const override { return "PVRingsView"; }

    const std::vector<std::shared_ptr<PVRingGroupController>>& ringGroups() const {
        return groups_;
    }
    void setRingGroups(std::vector<std::shared_ptr<PVRingGroupController>> groups,
                       size_t numberOfRingsPerGroup);
    size_t numberOfRingsPerGroup() const { return ringsPerGroup_; }
    // Paused, animations are drawn only when something else redraws the view.
    bool isPaused() const { return paused_; }
    void setPaused(bool paused);
    // ui::View:
    void draw(gfx::Context& context, const gfx::Rect& dirtyRect) override;

  private:
    void updateDisplayLink();
    void drawGroup(gfx::Context& context,
                   const PVRingGroupController& group,
                   gfx::Point center) const;

    std::vector<std::shared_ptr<PVRingGroupController>> groups_;
    size_t ringsPerGroup_ = 0;
    bool paused_ = false;
    std::shared_ptr<ui::DisplayLink> displayLink_;
};

}  // namespace healthui
