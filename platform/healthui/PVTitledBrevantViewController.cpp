/*
 * Builds a page from the answers of a subclass's virtual methods and lays it out by frames.
 * viewDidLoad makes views only for the answers given, so absent ones stay null and the layout
 * skips them. The layout places the buttons first, because the space left above them sets the
 * scroll view's height, and then stacks the content from the top down. Taps come back through the
 * virtual handlers.
 */
#include "healthui/PVTitledBrevantViewController.h"

#include <algorithm>

#include "base/Make.h"
#include "base/SelfReference.h"
#include "gfx/Font.h"
#include "healthui/PVBrevantButtons.h"
#include "healthui/PVUIUtilities.h"
#include "ui/controllers/NavigationController.h"

namespace healthui {

namespace {

constexpr double kSideMargin = 24;
constexpr double kTopMargin = 48;
constexpr double kSpacing = 16;
constexpr double kButtonHeight = 50;
constexpr double kButtonSpacing = 12;
constexpr double kBottomMargin = 24;

// Holds one view centred horizontally within minimum insets.
class EmbeddingView : public ui::View {
  public:
    EmbeddingView(std::shared_ptr<ui::View> view, gfx::EdgeInsets insets)
        : view_(std::move(view)), insets_(insets) {}
    void didCreate() override {
        ui::View::didCreate();
        addSubview(view_);
    }
    std::string className() const override { return "PVTitledBrevantEmbeddingView"; }

    // A frame that already has a size is used as it is; otherwise the view is measured in the
    // width the insets leave. The width is then capped: in a 320-wide container with insets of 24
    // on both sides, a 300-wide view gets 272.
    gfx::Size embeddedSize(double width) const {
        auto size = view_->frame().size;
        if (size.width <= 0 || size.height <= 0)
            size = view_->sizeThatFits({width - insets_.left - insets_.right, 10000});
        size.width = std::min(size.width, std::max(0.0, width - insets_.left - insets_.right));
        return size;
    }
    gfx::Size sizeThatFits(gfx::Size size) const override {
        return {size.width, embeddedSize(size.width).height + insets_.top + insets_.bottom};
    }
    void layoutSubviews() override {
        ui::View::layoutSubviews();
        const auto size = embeddedSize(bounds().size.width);
        // The view is centred between the insets, not in the container, so unequal insets shift
        // it: a width of 320, insets of 40 and 0 and a 100-wide view give x = 40 + 90 = 130.
        const double x =
            insets_.left + (bounds().size.width - insets_.left - insets_.right - size.width) / 2;
        view_->setFrame({x, insets_.top, size.width, size.height});
    }

  private:
    std::shared_ptr<ui::View> view_;
    gfx::EdgeInsets insets_;
};

}  // namespace

std::shared_ptr<ui::View> PVTitledBrevantViewController::embedView(
    std::shared_ptr<ui::View> view,
    const gfx::EdgeInsets& minimumEdgeInsets) {
    return base::make<EmbeddingView>(std::move(view), minimumEdgeInsets);
}

void PVTitledBrevantViewController::viewDidLoad() {
    PVViewController::viewDidLoad();
    // The texts take the interface style's colours, so the page does too.
    view()->setBackgroundColor(gfx::Color::systemBackground());
    scrollView_ = base::make<ui::ScrollView>();
    view()->addSubview(scrollView_);
    if (auto image = titleImage()) {
        titleImageView_ = base::make<ui::ImageView>(image);
        scrollView_->addSubview(titleImageView_);
    }
    // Answers null for an absent text, which the layout relies on to leave no gap for it.
    auto label = [&](const std::optional<std::string>& text, gfx::Font font) {
        if (!text)
            return std::shared_ptr<ui::Label>();
        auto made = base::make<ui::Label>(*text);
        made->setFont(font);
        made->setNumberOfLines(0);
        made->setTextAlignment(gfx::TextAlignment::Center);
        scrollView_->addSubview(made);
        return made;
    };
    titleLabel_ =
        label(titleString(),
              gfx::Font::preferred(gfx::TextStyle::LargeTitle).withWeight(gfx::FontWeight::Bold));
    bodyLabel_ = label(bodyString(), gfx::Font::preferred(gfx::TextStyle::Body));
    // Kept in a member because an override may build new views on each call, while the layout must
    // place the very ones added to the scroll view.
    subsequentViews_ = subsequentViews();
    for (const auto& extra : subsequentViews_)
        scrollView_->addSubview(extra);
    // The handlers hold the controller weakly. It owns the buttons, so a strong capture in their
    // handlers would close an ownership cycle and keep the page alive.
    std::weak_ptr<PVTitledBrevantViewController> weak = base::sharedFrom(this);
    if (auto title = linkButtonTitle()) {
        linkButton_ = ui::Button::buttonWithType(ui::ButtonType::System);
        linkButton_->setTitle(*title, ui::ControlStateNormal);
        linkButton_->titleLabel()->setNumberOfLines(0);
        linkButton_->setTintColor(PVHealthKeyColor());
        linkButton_->addTarget(
            weak,
            [weak](ui::Control&) {
                if (auto self = weak.lock())
                    self->linkButtonTapped();
            },
            ui::ControlEventTouchUpInside);
        scrollView_->addSubview(linkButton_);
    }
    const auto titles = bottomAnchoredButtons();
    for (size_t i = 0; i < titles.size(); ++i) {
        // Captured by value, so each handler keeps its own position.
        const auto index = static_cast<int64_t>(i);
        std::shared_ptr<ui::Button> button;
        if (i == 0) {
            button = pv_multiLineRoundRectButtonTintedWithColor(
                PVHealthKeyColor(), titles[i], weak, [weak, index] {
                    if (auto self = weak.lock())
                        self->buttonAtIndexTapped(index);
                });
        } else {
            // Later buttons are the lighter choices ("Not Now").
            button = ui::Button::buttonWithType(ui::ButtonType::System);
            button->setTitle(titles[i], ui::ControlStateNormal);
            button->setTintColor(PVHealthKeyColor());
            button->addTarget(
                weak,
                [weak, index](ui::Control&) {
                    if (auto self = weak.lock())
                        self->buttonAtIndexTapped(index);
                },
                ui::ControlEventTouchUpInside);
        }
        // The list keeps the order of the titles, so a button's position equals the index it
        // reports. The buttons join the page's view and not the scroll view, so they stay in place
        // while the content scrolls.
        buttons_.push_back(button);
        view()->addSubview(button);
    }
}

void PVTitledBrevantViewController::viewWillAppear(bool animated) {
    PVViewController::viewWillAppear(animated);
    // Set on each appearance rather than once at load, since the bar belongs to the navigation
    // controller and another page may have changed it meanwhile.
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(shouldHideNavigationBar(), animated);
}

void PVTitledBrevantViewController::viewDidLayoutSubviews() {
    PVViewController::viewDidLayoutSubviews();
    const auto bounds = view()->bounds();
    const auto safe = view()->safeAreaInsets();
    // Clamped so that bounds narrower than the two margins give zero and not a negative width.
    const double width = std::max(0.0, bounds.size.width - 2 * kSideMargin);

    // The buttons, bottom up.
    double bottom = bounds.size.height - safe.bottom - kBottomMargin;
    // Walks the list backwards so that the first button ends on top. With a height of 800, a
    // bottom inset of 34 and two 50-high buttons, bottom starts at 742, the last button lands at
    // 692, the first at 630, and the scroll view ends at 618.
    for (auto it = buttons_.rbegin(); it != buttons_.rend(); ++it) {
        const double height = std::max(kButtonHeight, (*it)->sizeThatFits({width, 10000}).height);
        bottom -= height;
        (*it)->setFrame({kSideMargin, bottom, width, height});
        bottom -= kButtonSpacing;
    }
    scrollView_->setFrame({0, 0, bounds.size.width, std::max(0.0, bottom)});

    // The top of the next item in content coordinates; only items that exist advance it.
    double y = kTopMargin;
    if (titleImageView_) {
        // The image keeps its own size. One wider than the page gets a negative x and sticks out
        // evenly on both sides.
        const auto size =
            titleImageView_->image() ? titleImageView_->image()->size() : gfx::Size{0, 0};
        titleImageView_->setFrame(
            {(bounds.size.width - size.width) / 2, y, size.width, size.height});
        y += size.height + kSpacing;
    }
    for (const auto& label : {titleLabel_, bodyLabel_}) {
        if (!label)
            continue;
        const double height = label->sizeThatFits({width, 10000}).height;
        label->setFrame({kSideMargin, y, width, height});
        y += height + kSpacing;
    }
    // These views get the full width and no spacing after them, so they must bring their own
    // margins, as the insets of embedView do.
    for (const auto& extra : subsequentViews_) {
        const double height = extra->sizeThatFits({bounds.size.width, 10000}).height;
        extra->setFrame({0, y, bounds.size.width, height});
        y += height;
    }
    if (linkButton_) {
        const double height = std::max(44.0, linkButton_->sizeThatFits({width, 10000}).height);
        linkButton_->setFrame({kSideMargin, y, width, height});
        y += height + kSpacing;
    }
    // The content height includes the spacing added after the last item.
    scrollView_->setContentSize({bounds.size.width, y});
}

}  // namespace healthui
