/*
 * Builds and runs the bar under the front side. didCreate makes the buttons, dots and label and
 * then registers for quote updates; a change of stock, delegate, page count or ratio asks for
 * layout, and layoutSubviews places everything from the bounds and that state. The label text
 * comes from the stock through quotesUpdated, whether the stock was just set or an update names
 * it. A tap between the buttons goes to the delegate as a direction, while the buttons go straight
 * to the main controller.
 */
#include "StocksStatusView.h"

#include <algorithm>

#include "StocksMainController.h"
#include "StocksStatusViewDelegate.h"
#include "base/Date.h"
#include "base/DateFormatter.h"
#include "base/Locale.h"
#include "base/Make.h"
#include "base/StringFormat.h"
#include "gfx/Context.h"
#include "gfx/ImageContext.h"
#include "stocks/NetPreferences.h"
#include "stocks/Stock.h"
#include "stocks/StockUpdateManager.h"
#include "stocks/StocksBundles.h"
#include "stocks/StocksStyle.h"
#include "stocks/StocksUtilities.h"
#include "ui/controls/Button.h"
#include "ui/controls/PageControl.h"
#include "ui/text/Label.h"
#include "ui/views/Screen.h"
#include "ui/views/Touch.h"

namespace {

// A button whose touch area reaches past its frame, so the small glyphs of
// the bar are easy to hit.
class OutsetButton : public ui::Button {
  public:
    explicit OutsetButton(double outset) : outset_(outset) {}
    // The negative inset grows the bounds: with an outset of 8, a 22 by 22 button accepts points
    // from -8 to 30 on both axes.
    bool pointInside(gfx::Point point, const ui::Event*) const override {
        return bounds().insetBy(-outset_, -outset_).contains(point);
    }

  private:
    double outset_;
};

// Three lines with a dot before each: the list the info button opens.
std::shared_ptr<gfx::Image> listGlyph(const gfx::Color& color, bool flipped) {
    double size = StocksStatusView::kInfoGlyphSize;
    return gfx::ImageContext::render({size, size}, ui::Screen::main()->scale(), false,
                                     [&](gfx::Context& context) {
                                         // Maps x to size - x for right-to-left, so the dots,
                                         // drawn from 2 to 4.5, land at 17.5 to 20 with their
                                         // lines to the left.
                                         if (flipped) {
                                             context.translateBy(size, 0);
                                             context.scaleBy(-1, 1);
                                         }
                                         context.setFillColor(color);
                                         for (int i = 0; i < 3; ++i) {
                                             double y = 5 + i * 6;
                                             context.fillEllipse(gfx::Rect(2, y - 1.25, 2.5, 2.5));
                                             context.fillRect(gfx::Rect(7, y - 0.75, 13, 1.5));
                                         }
                                     });
}

}  // namespace

// Leaves the controls null: their setup needs shared_from_this, which does not work before a
// shared_ptr owns the view, so didCreate does it.
StocksStatusView::StocksStatusView(const gfx::Rect& frame) : ui::View(frame) {}

void StocksStatusView::didCreate() {
    ui::View::didCreate();
    bool rtl = ui::Screen::main()->traitCollection().layoutDirection() ==
               ui::TraitEnvironmentLayoutDirection::RightToLeft;
    // The buttons hold these handlers and the view holds the buttons, so a strong pointer here
    // would form a cycle and the bar would not be freed.
    std::weak_ptr<StocksStatusView> weakSelf =
        std::static_pointer_cast<StocksStatusView>(shared_from_this());

    infoButton_ = base::make<OutsetButton>(kButtonTouchOutset);
    infoButton_->setExclusiveTouch(true);
    infoButton_->setAdjustsImageWhenHighlighted(false);
    infoButton_->setImage(listGlyph(gfx::Color(1, 1, 1, 0.5), rtl), ui::ControlStateNormal);
    infoButton_->setImage(listGlyph(gfx::Color(1, 1, 1, 0.2), rtl), ui::ControlStateHighlighted);
    infoButton_->setAccessibilityIdentifier("InfoButton");
    infoButton_->addTarget(
        [weakSelf](ui::Control&) {
            if (auto self = weakSelf.lock())
                self->infoButtonPressed();
        },
        ui::ControlEventTouchUpInside);
    addSubview(infoButton_);
    infoButton_->sizeToFit();

    auto logo = NetPreferences::sharedPreferences().logoButtonImage();
    viewStockButton_ = base::make<OutsetButton>(kButtonTouchOutset * 0.7);
    viewStockButton_->setExclusiveTouch(true);
    viewStockButton_->setAdjustsImageWhenHighlighted(false);
    viewStockButton_->setImage(logo->withTintColor(gfx::Color(1, 1, 1, 0.5)),
                               ui::ControlStateNormal);
    viewStockButton_->setImage(logo->withTintColor(gfx::Color(1, 1, 1, 0.2)),
                               ui::ControlStateHighlighted);
    viewStockButton_->setAccessibilityIdentifier(
        NetPreferences::sharedPreferences().providerName() + "Button");
    viewStockButton_->addTarget(
        [weakSelf](ui::Control&) {
            if (auto self = weakSelf.lock())
                self->viewStockButtonPressed();
        },
        ui::ControlEventTouchUpInside);
    addSubview(viewStockButton_);
    viewStockButton_->sizeToFit();

    // The launch image is never rendered on this platform, so the dots always exist.
    pageControl_ = base::make<ui::PageControl>();
    // The dots take no touches; page steps come from touchesEnded on the bar itself.
    pageControl_->setUserInteractionEnabled(false);
    addSubview(pageControl_);

    statusLabel_ = base::make<ui::Label>();
    statusLabel_->setFont(StocksStyle::sharedStyle().lightFontOfSize(12));
    statusLabel_->setTextColor(gfx::Color(140 / 255.0, 143 / 255.0, 147 / 255.0, 1));
    statusLabel_->setBackgroundColor(std::nullopt);
    statusLabel_->setTextAlignment(ui::TextAlignment::Center);
    statusLabel_->setAdjustsFontSizeToFitWidth(true);
    addSubview(statusLabel_);

    // Registered last, since an update writes to the label made above.
    StockUpdateManager::sharedManager().addUpdateObserver(
        std::static_pointer_cast<StocksStatusView>(shared_from_this()));
}

StocksStatusView::~StocksStatusView() = default;

void StocksStatusView::setStock(const std::shared_ptr<Stock>& stock) {
    stock_ = stock;
    quotesUpdated();
}

void StocksStatusView::setDelegate(std::weak_ptr<StocksStatusViewDelegate> delegate) {
    delegate_ = std::move(delegate);
    setNeedsLayout();
}

int64_t StocksStatusView::numberOfPages() const {
    return pageControl_ ? pageControl_->numberOfPages() : 0;
}

void StocksStatusView::setNumberOfPages(int64_t pages) {
    if (!pageControl_)
        return;
    // A negative count becomes 0. Below two pages the dots vanish through alpha, which leaves the
    // hidden flag to layoutSubviews, where it follows the delegate.
    pageControl_->setNumberOfPages(static_cast<int>(std::max<int64_t>(0, pages)));
    gfx::Rect frame = pageControl_->frame();
    frame.size = ui::PageControl::sizeForNumberOfPages(pageControl_->numberOfPages());
    pageControl_->setFrame(frame);
    pageControl_->setAlpha(pages < 2 ? 0 : 1);
    setNeedsLayout();
}

void StocksStatusView::setCurrentPage(int64_t page) {
    if (pageControl_)
        pageControl_->setCurrentPage(static_cast<int>(page));
}

void StocksStatusView::setCenteringRatio(double ratio) {
    centeringRatio_ = ratio;
    setNeedsLayout();
}

void StocksStatusView::quotesUpdated() {
    // An out-of-date quote shows the time of its last update, a current one the market status.
    // With no stock, a time of 0 or no status the text stays as it was, but the label is still
    // sized and laid out.
    if (stock_ && stock_->doesQuoteNeedUpdate()) {
        if (stock_->timeQuoteLastUpdated() != 0) {
            base::Date time(stock_->timeQuoteLastUpdated());
            std::string when = base::DateFormatter::localizedStringFromDate(
                time, base::DateFormatter::Style::Short, base::DateFormatter::Style::Short);
            statusLabel_->setText(base::localizedFormat(
                base::Locale::current(), StocksBundles::localizedString("Updated at %@"), when));
        }
    } else if (stock_) {
        if (auto status = stock_->marketStatusDescription())
            statusLabel_->setText(*status);
    }
    statusLabel_->sizeToFit();
    setNeedsLayout();
}

// Compares pointers, so the selection counts as updated when the list holds the very same object.
// Updates of other kinds or for other stocks are ignored.
void StocksStatusView::stockUpdateManager(StockUpdateManager&,
                                          const std::vector<std::shared_ptr<Stock>>& stocks,
                                          unsigned updates) {
    // Comprehensive updates carry the quote too; the label would otherwise
    // stay empty when the selection's first quote came with its statistics.
    if ((updates & (StockUpdateFlagBasic | StockUpdateFlagComprehensive)) && stock_ &&
        std::find(stocks.begin(), stocks.end(), stock_) != stocks.end())
        quotesUpdated();
}

bool StocksStatusView::isRightToLeft() const {
    return effectiveUserInterfaceLayoutDirection() == ui::UserInterfaceLayoutDirection::RightToLeft;
}

void StocksStatusView::layoutSubviews() {
    gfx::Rect b = bounds();
    double w = b.width(), h = b.height();
    double scale = ui::Screen::main()->scale();
    bool rtl = isRightToLeft();
    gfx::Size info = infoButton_->frame().size;
    gfx::Size logo = viewStockButton_->frame().size;
    // The info button sits at the trailing side and the logo at the leading side, both 16 points
    // in. In a bar 320 wide, a 22-point info button starts at 320 - 22 - 16 = 282, or at 16 in
    // right-to-left.
    infoButton_->setFrame(gfx::Rect(rtl ? b.minX() + 16 : b.minX() + w - info.width - 16,
                                    h - info.height - 11, info.width, info.height));
    viewStockButton_->setFrame(gfx::Rect(rtl ? b.minX() + w - logo.width - 16 : b.minX() + 16,
                                         h - logo.height - 10, logo.width, logo.height));
    const auto& left = rtl ? infoButton_ : viewStockButton_;
    const auto& right = rtl ? viewStockButton_ : infoButton_;
    // The wider side sets the margin for both. With the left button ending at 46 and the right one
    // starting at 282, the margin is max(46, 38) = 46, and the label gets at most 320 - 2 * 52 =
    // 216 points; longer text is shrunk to fit.
    double margin = std::max(left->frame().maxX(), w - right->frame().minX());

    gfx::Size label = statusLabel_->sizeThatFits({});
    double labelWidth = std::max(0.0, std::min(label.width, w - 2 * (margin + 6)));
    // With dots the bar is split in thirds: at a height of 48 the dots centre on 16 and the label
    // on 32. Without them the label centres on 24.
    double labelY = numberOfPages() >= 2 ? h * 2 / 3 - label.height / 2 : h / 2 - label.height / 2;
    statusLabel_->setFrame(RoundRectToPixel(
        gfx::Rect(w * centeringRatio_ - labelWidth / 2, labelY, labelWidth, label.height), scale));

    if (pageControl_) {
        gfx::Size dots = pageControl_->frame().size;
        pageControl_->setFrame(
            RoundRectToPixel(gfx::Rect(w * centeringRatio_ - dots.width / 2,
                                       h / 3 - dots.height / 2, dots.width, dots.height),
                             scale));
        auto delegate = delegate_.lock();
        // Without a delegate nobody can say which page shows, so the dots are hidden; otherwise
        // the page is asked for again on each layout.
        pageControl_->setHidden(!delegate);
        if (delegate)
            pageControl_->setCurrentPage(
                static_cast<int>(delegate->statusViewCurrentPageForPageIndicator(*this)));
    }
}

// Accepts y between -20 and 0 within the bar's width; touchesEnded applies the same upper limit to
// the lift.
bool StocksStatusView::pointInside(gfx::Point point, const ui::Event* event) const {
    // Touches that end a little above the bar still step the pages.
    return ui::View::pointInside(point, event) || (point.y > -kTouchSlopAbove && point.y < 0 &&
                                                   point.x >= 0 && point.x <= bounds().width());
}

void StocksStatusView::touchesEnded(const ui::TouchSet& touches, const ui::Event&) {
    if (touches.empty())
        return;
    gfx::Point location = touches.front()->locationInView(this);
    bool rtl = isRightToLeft();
    const auto& left = rtl ? infoButton_ : viewStockButton_;
    const auto& right = rtl ? viewStockButton_ : infoButton_;
    // Left and right are meant as seen on screen, also in right-to-left. In a bar 320 wide with a
    // ratio of 0.5, a lift at x = 100 sends -1 and one at exactly 160 sends +1; a lift beyond
    // either button's inner edge does nothing.
    if (location.x > left->frame().maxX() && location.x < right->frame().minX() &&
        location.y > -kTouchSlopAbove) {
        if (auto delegate = delegate_.lock())
            delegate->statusViewUpdatePageControlForDirection(
                *this, location.x < bounds().width() * centeringRatio_ ? -1 : +1);
    }
}

void StocksStatusView::infoButtonPressed() {
    StocksMainController::sharedStocksController()->setShowingBackside(true);
}

void StocksStatusView::viewStockButtonPressed() {
    // The stock comes from the main controller's selection, not from stock_.
    auto controller = StocksMainController::sharedStocksController();
    controller->viewFullQuoteForStock(controller->selectedStock());
}
