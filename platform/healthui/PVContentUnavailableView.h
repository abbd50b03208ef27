#pragma once
// The empty state of a screen: a large grey title, and an optional message
// under it, centred in the view. Style 0 sits on a plain background, style 1
// on a grouped table's.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ui/views/View.h"

namespace ui {
class Label;
}

namespace healthui {

class PVContentUnavailableView : public ui::View {
  public:
    PVContentUnavailableView(gfx::Rect frame, std::string title, int64_t style);
    void didCreate() override;
    std::string className() const override { return "PVContentUnavailableView"; }

    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    const std::optional<std::string>& message() const { return message_; }
    void setMessage(std::optional<std::string> message);
    int64_t style() const { return style_; }

    // ui::View:
    void layoutSubviews() override;

  private:
    std::string title_;
    std::optional<std::string> message_;
    int64_t style_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Label> messageLabel_;
};

}  // namespace healthui
