#pragma once
// The onboarding's titled page. A page describes itself by answering the
// questions below; the base lays out, top to bottom, the title image, the
// title, the body, the further views and the link button in a scroll view,
// and stacks the buttons at the bottom, reporting their taps back by index.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gfx/Geometry.h"
#include "gfx/Image.h"
#include "healthui/PVViewController.h"
#include "ui/controls/Button.h"
#include "ui/lists/ScrollView.h"
#include "ui/text/Label.h"
#include "ui/views/ImageView.h"

namespace healthui {

class PVTitledBrevantViewController : public PVViewController {
  public:
    PVTitledBrevantViewController() = default;
    std::string className() const override { return "PVTitledBrevantViewController"; }

    // --- What a page answers (asked once, when the view loads) -------------------------
    virtual std::shared_ptr<gfx::Image> titleImage() { return nullptr; }
    virtual std::optional<std::string> titleString() { return std::nullopt; }
    virtual std::optional<std::string> bodyString() { return std::nullopt; }
    virtual std::vector<std::shared_ptr<ui::View>> subsequentViews() { return {}; }
    virtual std::optional<std::string> linkButtonTitle() { return std::nullopt; }
    // The titles of the bottom buttons, first on top.
    virtual std::vector<std::string> bottomAnchoredButtons() { return {}; }
    virtual void buttonAtIndexTapped(int64_t index) { (void)index; }
    virtual void linkButtonTapped() {}
    virtual bool shouldHideNavigationBar() const { return true; }

    // The views made from the answers.
    const std::vector<std::shared_ptr<ui::Button>>& buttons() const { return buttons_; }
    const std::shared_ptr<ui::Button>& linkButton() const { return linkButton_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<ui::Label>& bodyLabel() const { return bodyLabel_; }
    const std::shared_ptr<ui::ImageView>& titleImageView() const { return titleImageView_; }

    // A container holding `view` centred horizontally with at least `insets`
    // around it; the container's height is the view's height plus the insets.
    static std::shared_ptr<ui::View> embedView(std::shared_ptr<ui::View> view,
                                               const gfx::EdgeInsets& minimumEdgeInsets);

    // ui::ViewController:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

  private:
    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<ui::ImageView> titleImageView_;
    std::shared_ptr<ui::Label> titleLabel_, bodyLabel_;
    std::vector<std::shared_ptr<ui::View>> subsequentViews_;
    std::shared_ptr<ui::Button> linkButton_;
    std::vector<std::shared_ptr<ui::Button>> buttons_;
};

}  // namespace healthui
