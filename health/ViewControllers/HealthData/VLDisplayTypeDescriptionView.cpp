/*
 * Builds a stack of texts and an optional picture from one display type, then measures and places
 * it with one routine. setupUI creates only the parts the type has content for, so the optional
 * members stay null and later code tests them. updateFont sets the fonts after setup and again
 * when the preferred text size changes. layout does the arithmetic for both sizeThatFits and
 * layoutSubviews, so the measured height and the frames can't drift apart.
 */
#include "ViewControllers/HealthData/VLDisplayTypeDescriptionView.h"

#include <algorithm>

#include "base/LocalizedString.h"
#include "base/Make.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "health/PVBehavior.h"
#include "healthui/PVUIFonts.h"
#include "healthui/PVUIUtilities.h"
#include "ui/app/Application.h"
#include "ui/text/Label.h"
#include "ui/views/ImageView.h"

namespace {

constexpr const char* kCompanionScheme = "spanlow";

gfx::Color greyText() {
    return gfx::Color::dynamic(gfx::Color::fromWhite(109.0 / 255), gfx::Color::secondaryLabel());
}

}  // namespace

VLDisplayTypeDescriptionView::Metrics VLDisplayTypeDescriptionView::metricsForStyle(
    uint64_t style) {
    if (style == 1)
        return {10, 10, 0, 2, 21};
    // Any style but 1 gets these figures, although minimumHeightForStyle answers 0 for a style
    // above 1.
    return {16, 10, 28, 2, 0};
}

double VLDisplayTypeDescriptionView::minimumHeightForStyle(uint64_t style) {
    if (style > 1)
        return 0;
    const auto m = metricsForStyle(style);
    // Style 0 gives 0 + max(28, 20) + 4 + 10 = 42, style 1 gives 21 + max(0, 20) + 4 + 10 = 55. No
    // text is measured, so the real height can be larger.
    return (style == 1 ? m.T : 0) + std::max(m.D, 2 * m.M) + 2 * m.A + m.M;
}

VLDisplayTypeDescriptionView::VLDisplayTypeDescriptionView(healthui::PVDisplayTypePtr displayType,
                                                           uint64_t style)
    : displayType_(std::move(displayType)), style_(style) {}

void VLDisplayTypeDescriptionView::didCreate() {
    ui::View::didCreate();
    // Called here and not in the constructor because setupUI may use shared_from_this, which needs
    // a shared_ptr that already owns the view.
    setupUI();
}

void VLDisplayTypeDescriptionView::setupUI() {
    setBackgroundColor(gfx::Color::clear());
    if (style_ == 1) {
        headingLabel_ = base::make<ui::Label>();
        headingLabel_->setText(
            base::localizedString("DESCRIPTION_HEADING", "Tivoran-Localizable", ""));
        headingLabel_->setTextColor(greyText());
        addSubview(headingLabel_);
    }
    descriptionLabel_ = base::make<ui::Label>();
    descriptionLabel_->setNumberOfLines(0);
    descriptionLabel_->setTextColor(style_ == 1 ? greyText() : gfx::Color::label());
    // The watch wording is used only if the type has one and a watch is paired; otherwise the
    // general summary stands.
    const std::string watchSummary = displayType_->summaryForPairedWatch();
    descriptionLabel_->setText(!watchSummary.empty() && health::PVBehavior::hasPairedWatch()
                                   ? watchSummary
                                   : displayType_->summary());
    addSubview(descriptionLabel_);

    if (auto image = displayType_->detailImage()) {
        imageView_ = base::make<ui::ImageView>(image);
        imageView_->setBorderWidth(healthui::PVUIOnePixel());
        imageView_->setBorderColor(gfx::Color::fromWhite(178.0 / 255));
        addSubview(imageView_);
    }
    const auto attribution = displayType_->attributedSummaryAttribution();
    if (attribution.length() > 0) {
        attributionTextView_ = base::make<ui::TextView>();
        attributionTextView_->setEditable(false);
        // The text view needs no scrolling because layout gives it its full height. With no inset
        // and no padding its text starts at the same left edge as the labels.
        attributionTextView_->setScrollEnabled(false);
        attributionTextView_->setTextContainerInset({});
        attributionTextView_->setLineFragmentPadding(0);
        attributionTextView_->setBackgroundColor(gfx::Color::clear());
        const bool hasLink = displayType_->summaryAttributionHasLink();
        attributionTextView_->setSelectable(hasLink);
        attributionTextView_->setTextColor(hasLink ? healthui::PVHealthKeyColor()
                                                   : gfx::Color::systemGray());
        attributionTextView_->setAttributedText(attribution);
        attributionTextView_->setDelegate(
            std::static_pointer_cast<VLDisplayTypeDescriptionView>(shared_from_this()));
        addSubview(attributionTextView_);
    }
    const std::string caution = displayType_->cautionaryText();
    if (!caution.empty()) {
        cautionaryLabel_ = base::make<ui::Label>();
        cautionaryLabel_->setNumberOfLines(0);
        cautionaryLabel_->setText(caution);
        addSubview(cautionaryLabel_);
    }
    // Comes last because updateFont works on the labels made above and uses descriptionLabel_
    // without a test.
    updateFont();
}

void VLDisplayTypeDescriptionView::updateFont() {
    using healthui::pv_preferredFontForTextStyle;
    const gfx::TextStyle body = style_ == 1 ? gfx::TextStyle::Footnote : gfx::TextStyle::Body;
    if (headingLabel_)
        headingLabel_->setFont(pv_preferredFontForTextStyle(gfx::TextStyle::Footnote)
                                   .withWeight(gfx::FontWeight::Bold));
    descriptionLabel_->setFont(pv_preferredFontForTextStyle(body));
    if (attributionTextView_)
        attributionTextView_->setFont(pv_preferredFontForTextStyle(gfx::TextStyle::Footnote));
    if (cautionaryLabel_)
        cautionaryLabel_->setFont(pv_preferredFontForTextStyle(gfx::TextStyle::Caption2));
}

double VLDisplayTypeDescriptionView::layout(double width, bool apply) const {
    const auto m = metricsForStyle(style_);
    double y = 0;
    // Puts a view at the current y, then moves y past it. When only measuring, the frames stay as
    // they are but y moves all the same.
    auto place = [&](ui::View& view, double x, double w, double h) {
        if (apply)
            view.setFrame({x, y, w, h});
        y += h;
    };
    if (headingLabel_) {
        y += m.T;
        place(*headingLabel_, 0, width, headingLabel_->sizeThatFits({width, 0}).height);
    }
    y += m.M;
    if (imageView_ && imageView_->image()) {
        const auto size = imageView_->image()->size();
        const double w = std::max(0.0, width - 2 * m.P);
        // The picture keeps its proportions: in style 0 at width 320, an image of 200 by 100 gets
        // 288 by 144, and the summary starts at 10 + 144 + 10 = 164. An image of zero width gets
        // no height, which avoids a division by zero.
        place(*imageView_, m.P, w, size.width > 0 ? w * size.height / size.width : 0);
        y += m.M;
    }
    place(*descriptionLabel_, 0, width, descriptionLabel_->sizeThatFits({width, 0}).height);
    if (attributionTextView_) {
        y += m.A;
        place(*attributionTextView_, 0, width,
              attributionTextView_->sizeThatFits({width, 0}).height);
    }
    if (cautionaryLabel_) {
        y += m.A;
        place(*cautionaryLabel_, 0, width, cautionaryLabel_->sizeThatFits({width, 0}).height);
    }
    return y + m.M;
}

gfx::Size VLDisplayTypeDescriptionView::sizeThatFits(gfx::Size size) const {
    return {size.width, layout(size.width, false)};
}

void VLDisplayTypeDescriptionView::layoutSubviews() {
    ui::View::layoutSubviews();
    layout(bounds().width(), true);
}

void VLDisplayTypeDescriptionView::traitCollectionDidChange(
    const std::optional<ui::TraitCollection>& previous) {
    ui::View::traitCollectionDidChange(previous);
    // Without a previous collection there is nothing to compare, and other trait changes don't
    // touch the fonts. New fonts change the text heights, hence the new layout.
    if (previous && previous->preferredContentSizeCategory() !=
                        traitCollection().preferredContentSizeCategory()) {
        updateFont();
        setNeedsLayout();
    }
}

bool VLDisplayTypeDescriptionView::textViewShouldInteractWithURL(ui::TextView&,
                                                                 const base::URL& url,
                                                                 base::Range,
                                                                 int64_t interaction) {
    // A URL without a scheme compares unequal too, and is left to the text view.
    if (url.scheme() != std::optional<std::string>(kCompanionScheme))
        return true;
    // The companion app opens on a tap only, never from a long press.
    if (interaction == ui::TextItemInteractionInvokeDefaultAction) {
        if (auto application = ui::Application::shared())
            application->openURL(url);
    }
    return false;
}
