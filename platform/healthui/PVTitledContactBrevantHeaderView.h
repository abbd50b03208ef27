#pragma once
// The title over an onboarding table page: a large centred title below a top
// inset. The owner sizes it (sizeThatFits answers the inset, the title and a
// margin below).

#include <memory>
#include <string>

#include "ui/controllers/ViewController.h"
#include "ui/text/Label.h"
#include "ui/views/View.h"

namespace healthui {

class PVTitledContactBrevantHeaderView : public ui::View {
  public:
    PVTitledContactBrevantHeaderView(double topInset,
                                     std::weak_ptr<ui::ViewController> parentViewController);
    void didCreate() override;
    std::string className() const override { return "PVTitledContactBrevantHeaderView"; }

    double topInset() const { return topInset_; }
    const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
    void setTitleText(const std::string& text);

    // ui::View:
    gfx::Size sizeThatFits(gfx::Size size) const override;
    void layoutSubviews() override;

  private:
    double topInset_;
    std::weak_ptr<ui::ViewController> parent_;
    std::shared_ptr<ui::Label> titleLabel_;
};

}  // namespace healthui
