#pragma once
// The gallery: every control of the toolkit on one screen, in sections with
// a caption each (labels, buttons, controls, images and colours), stacked
// from the top of the safe area. The "Tap me" button counts its taps in the
// label beside it, so a scripted tap shows in the dump; "Push a screen" runs
// the push action its view controller gives it.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/View.h"

namespace uidemo {

class GalleryView : public ui::View {
  public:
    std::string className() const override { return "GalleryView"; }
    void didCreate() override;
    void layoutSubviews() override;

    int tapCount() const { return taps_; }
    void setPushAction(std::function<void()> action) { pushAction_ = std::move(action); }

  private:
    struct Row {
        std::vector<std::shared_ptr<ui::View>> views;  // side by side
        double spacing = 12;
        bool isCaption = false;  // a section's caption: more room above
    };

    void addCaption(const std::string& text);
    void addRow(std::vector<std::shared_ptr<ui::View>> views);
    void updateCounter();

    std::vector<Row> rows_;
    std::shared_ptr<ui::Label> counter_;
    int taps_ = 0;
    std::function<void()> pushAction_;
};

}  // namespace uidemo
