#pragma once
// The gallery: every control of the toolkit, in sections with a caption each
// (labels, buttons, screens, controls, a stack view, a visual effect, a date
// picker, images and colours), stacked from its top. It is the content of a
// scroll view and reports its height through sizeThatFits. The "Tap me"
// button counts its taps in the label beside it, so a scripted tap shows in
// the dump; the buttons that open something (a pushed screen, the table and
// collection screens, an alert) run the open action its view controller
// gives it, with their name.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/controls/Button.h"
#include "ui/text/Label.h"
#include "ui/views/View.h"

namespace uidemo {

class GalleryView : public ui::View {
  public:
    // What the open buttons ask for.
    enum class Destination { Pushed, Table, Collection, Alert };

    std::string className() const override { return "GalleryView"; }
    void didCreate() override;
    void layoutSubviews() override;
    // The width given and the height all rows need at it.
    gfx::Size sizeThatFits(gfx::Size size) const override;

    int tapCount() const { return taps_; }
    void setOpenAction(std::function<void(Destination)> action) { openAction_ = std::move(action); }

  private:
    struct Row {
        std::vector<std::shared_ptr<ui::View>> views;  // side by side
        double spacing = 12;
        bool isCaption = false;  // a section's caption: more room above
        double height = 0;       // a fixed height for views that do not size themselves
    };

    void addCaption(const std::string& text);
    Row& addRow(std::vector<std::shared_ptr<ui::View>> views);
    std::shared_ptr<ui::Button> openButton(const std::string& title, Destination destination);
    void updateCounter();
    // Places the rows at a width (when `apply`) and answers their height.
    double placeRows(double width, bool apply) const;

    std::vector<Row> rows_;
    std::shared_ptr<ui::Label> counter_;
    int taps_ = 0;
    std::function<void(Destination)> openAction_;
};

}  // namespace uidemo
