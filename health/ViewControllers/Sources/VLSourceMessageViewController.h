#pragma once
// A full-screen message in place of a source's permissions: the app is not
// installed (style 1), the watch is paired (2) or not (3), this device (4);
// any other style shows no text.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "healthui/PVViewController.h"

namespace ui {
class Label;
}

class VLSourceMessageViewController : public healthui::PVViewController {
  public:
    explicit VLSourceMessageViewController(int64_t style);
    void didCreate() override;

    std::string className() const override { return "VLSourceMessageViewController"; }

    int64_t style() const { return style_; }
    const std::shared_ptr<ui::Label>& messageLabel() const { return messageLabel_; }
    // The text a style shows.
    static std::string messageForStyle(int64_t style);

    // ui::ViewController:
    void viewDidLoad() override;
    void traitCollectionDidChange(const std::optional<ui::TraitCollection>& previous) override;

  private:
    void _updateFont();

    int64_t style_;
    std::shared_ptr<ui::Label> messageLabel_;
};
