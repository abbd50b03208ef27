#pragma once
// A one-line text with an optional spinning activity indicator before it,
// sized to fit both: what a page shows while its data is being fetched.

#include <memory>
#include <string>

#include "ui/views/View.h"

namespace ui {
class ActivityIndicatorView;
class Label;
}  // namespace ui

class LoadingLabel : public ui::View {
  public:
    static constexpr double kSpacing = 6;

    LoadingLabel();
    void didCreate() override;
    std::string className() const override { return "LoadingLabel"; }

    // Sets the text, shows or hides the indicator and sizes the view to fit.
    void setText(const std::string& text, bool showingActivity);
    std::string text() const;
    bool isShowingActivity() const { return showingActivity_; }

    // ui::View:
    gfx::Size sizeThatFits(gfx::Size size) const override;
    void layoutSubviews() override;

  private:
    std::shared_ptr<ui::Label> label_;
    std::shared_ptr<ui::ActivityIndicatorView> indicator_;
    bool showingActivity_ = false;
};
