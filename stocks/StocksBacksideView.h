#pragma once
// The edit side's view: the edit table, the value-column control below it
// and the data provider's logo at the bottom, spaced so that the table
// shows whole 50-point rows and the three gaps below it are equal.

#include <memory>
#include <string>

#include "ui/views/View.h"

namespace ui {
class Button;
class SegmentedControl;
class TableView;
}  // namespace ui

class StocksBacksideView : public ui::View {
  public:
    static constexpr double kRowStep = 50;
    static constexpr double kMargin = 15;

    struct Frames {
        gfx::Rect table, control, logo;
    };
    // The layout for a view size, a logo size, a control height and the
    // table's top content inset.
    static Frames layoutFrames(gfx::Size size,
                               gfx::Size logo,
                               double controlHeight,
                               double topInset,
                               double scale);

    StocksBacksideView();
    void didCreate() override;
    std::string className() const override { return "StocksBacksideView"; }

    const std::shared_ptr<ui::TableView>& tableView() const { return table_; }
    const std::shared_ptr<ui::SegmentedControl>& segmentedControl() const {
        return segmentedControl_;
    }
    const std::shared_ptr<ui::Button>& logoView() const { return logoView_; }

    // ui::View:
    void layoutSubviews() override;

  private:
    std::shared_ptr<ui::TableView> table_;
    std::shared_ptr<ui::SegmentedControl> segmentedControl_;
    std::shared_ptr<ui::Button> logoView_;
};
