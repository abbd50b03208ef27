/*
 * Stacks the edit table, the value-column control and the provider's button on black. didCreate
 * builds the three, and layoutSubviews measures them and hands the sizes to layoutFrames, which
 * does the arithmetic without touching a view.
 */
#include "StocksBacksideView.h"

#include <cmath>

#include "base/Make.h"
#include "gfx/Color.h"
#include "stocks/StocksBundles.h"
#include "stocks/StocksUtilities.h"
#include "ui/controls/Button.h"
#include "ui/controls/SegmentedControl.h"
#include "ui/lists/TableView.h"
#include "ui/text/Label.h"
#include "ui/views/Screen.h"

// Works up from the bottom to find the room for the table, cuts that to whole rows, then shares
// out what is left. For 375 by 667, a 100 by 30 logo, a 29-point control and a 64-point inset, 499
// points are free for rows: 9 fit, and the table is 514 tall.
StocksBacksideView::Frames StocksBacksideView::layoutFrames(gfx::Size size,
                                                            gfx::Size logo,
                                                            double controlHeight,
                                                            double topInset,
                                                            double scale) {
    double W = size.width, H = size.height;
    double logoX = RoundToPixel((W - logo.width) * 0.5, scale);
    double logoTop = H - kMargin - logo.height;
    double controlTop = logoTop - kMargin - controlHeight;
    double space = controlTop - kMargin;
    // Whole rows only, counted in single precision.
    float rows = std::floor(static_cast<float>((space - topInset) / kRowStep));
    double tableHeight = static_cast<double>(rows) * kRowStep + topInset;
    // Continuing that example, 94 points are left, about 31.33 for each gap. The lower gaps get
    // the whole 31 and the first takes the three fractions too, about 32, so the control and logo
    // stay on whole points: 546 and 606.
    float leftover = static_cast<float>((H - tableHeight - logo.height - controlHeight) / 3);
    double i = std::floor(leftover);
    double f = static_cast<double>(leftover) - i;
    Frames frames;
    frames.table = gfx::Rect(0, 0, W, tableHeight);
    frames.control = gfx::Rect(16, tableHeight + i + 3 * f, W - 32, controlHeight);
    frames.logo = gfx::Rect(logoX, frames.control.maxY() + i, logo.width, logo.height);
    return frames;
}

StocksBacksideView::StocksBacksideView() {
    setBackgroundColor(gfx::Color(0, 0, 0));
}

// Must run before the first layout, which uses all three subviews without checking them.
void StocksBacksideView::didCreate() {
    ui::View::didCreate();
    table_ = base::make<ui::TableView>(ui::TableViewStyle::Plain);
    table_->setShowsHorizontalScrollIndicator(false);
    table_->setIndicatorStyle(ui::ScrollViewIndicatorStyle::White);
    table_->setSectionHeaderHeight(0);
    table_->setSectionFooterHeight(0);
    table_->setEstimatedRowHeight(ui::TableView::DefaultRowHeight);
    // Rows take their height from their content, so larger text makes them taller; kRowStep sizes
    // the table, not its rows.
    table_->setRowHeight(ui::TableViewAutomaticDimension);
    table_->setBackgroundColor(gfx::Color(0, 0, 0));
    table_->setSeparatorColor(gfx::Color(0.2, 0.2, 0.2, 1));
    addSubview(table_);

    // The order is a contract: StocksBackSideViewController passes the segment index to the front
    // list as its row data type.
    segmentedControl_ = base::make<ui::SegmentedControl>(std::vector<std::string>{
        StocksBundles::localizedString("percentage"), StocksBundles::localizedString("price"),
        StocksBundles::localizedString("market cap")});
    addSubview(segmentedControl_);

    // The provider's mark: its name, dimmed as a logo on the dark side.
    logoView_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    logoView_->setTitle(StocksBundles::localizedString("PROVIDER_LOGO"), ui::ControlStateNormal);
    logoView_->setTitleColor(gfx::Color(1, 1, 1, 0.4), ui::ControlStateNormal);
    logoView_->setTitleColor(gfx::Color(1, 1, 1, 0.2), ui::ControlStateHighlighted);
    // Sized once the title is set, because layoutSubviews takes the logo's size from this frame
    // and changes only its position.
    logoView_->sizeToFit();
    logoView_->setAccessibilityIdentifier("LogoButton");
    addSubview(logoView_);
}

// The table's adjusted top inset is passed along so that rows are counted in the space below it.
// Without a screen the scale falls back to 1.
void StocksBacksideView::layoutSubviews() {
    ui::View::layoutSubviews();
    auto screen = ui::Screen::main();
    double controlHeight = segmentedControl_->sizeThatFits({0, 0}).height;
    auto frames = layoutFrames(bounds().size, logoView_->frame().size, controlHeight,
                               table_->adjustedContentInset().top, screen ? screen->scale() : 1);
    table_->setFrame(frames.table);
    segmentedControl_->setFrame(frames.control);
    logoView_->setFrame(frames.logo);
}
