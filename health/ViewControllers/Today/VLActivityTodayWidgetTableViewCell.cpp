/*
 * Shows one day's activity on a black rounded card with a title, a date text and a ring widget.
 * didCreate builds the views and registers the cell with the profile's caches, and it has to run
 * before the other methods, because they use the labels and the widget without a null check.
 * setActivitySummary is the main entry: it marks the summary with the wheelchair state, then
 * refreshes the date and the widget and asks for layout. The cache callbacks refresh the widget
 * from the state already stored, and layoutSubviews derives each frame from the margin mode and
 * the cell's bounds.
 */
#include "ViewControllers/Today/VLActivityTodayWidgetTableViewCell.h"

#include <algorithm>

#include "VLProfile.h"
#include "ViewControllers/Today/VLActivityCardImage.h"
#include "base/Make.h"
#include "healthui/PVDisplayTypeController.h"
#include "healthui/PVFormatting.h"
#include "healthui/PVLocalizedStrings.h"
#include "healthui/PVUIFonts.h"
#include "healthui/PVUIUtilities.h"
#include "healthui/PVUnitPreferenceController.h"

namespace {

constexpr double kCornerRadius = 6;

}  // namespace

// Only stores the profile. Building the views waits for didCreate, because shared_from_this cannot
// yield a pointer to the cell while its constructor is still running.
VLActivityTodayWidgetTableViewCell::VLActivityTodayWidgetTableViewCell(
    ui::TableViewCellStyle style,
    std::string reuseIdentifier,
    std::shared_ptr<VLProfile> profile)
    : ui::TableViewCell(style, std::move(reuseIdentifier)), profile_(std::move(profile)) {}

VLActivityTodayWidgetTableViewCell::~VLActivityTodayWidgetTableViewCell() = default;

void VLActivityTodayWidgetTableViewCell::didCreate() {
    ui::TableViewCell::didCreate();
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    setBackgroundColor(gfx::Color::clear());
    // Needs a shared_ptr that already owns the cell; without one shared_from_this throws. The cast
    // restores the derived type, which carries the observer interfaces.
    auto self = std::static_pointer_cast<VLActivityTodayWidgetTableViewCell>(shared_from_this());
    dateCache_ = profile_->dateCache();
    if (dateCache_)
        dateCache_->addObserver(self);
    wheelchairCache_ = profile_->wheelchairUseCharacteristicCache();
    if (wheelchairCache_) {
        // The current state is read before the widget is made, so the widget starts with the right
        // value and does not have to wait for a first notification.
        isWheelchairUser_ = wheelchairCache_->isWheelchairUser();
        wheelchairCache_->addObserver(self);
    }

    card_ = std::make_shared<ui::ImageView>(contentView()->bounds());
    card_->setOpaque(true);
    // Clipping makes the rounded corners cut the image and the subviews too, not just the
    // background colour.
    card_->setClipsToBounds(true);
    card_->setImage(VLActivityCardGradientWithHeight(preferredCellHeight()));
    card_->setCornerRadius(kCornerRadius);
    card_->setBackgroundColor(gfx::Color::black());
    contentView()->addSubview(card_);

    titleLabel_ = std::make_shared<ui::Label>(healthui::PVLocalizedStringFromTable(
        "ACTIVITY_SUMMARY", healthui::PVVessraStringsTableName, ""));
    titleLabel_->setTextColor(gfx::Color::white());
    titleLabel_->setFont(healthui::pv_titleLabelFontScaledBy(1));
    card_->addSubview(titleLabel_);
    dateLabel_ = std::make_shared<ui::Label>();
    // Layout may give the date less width than its text needs, and then the font shrinks instead
    // of the text being cut off.
    dateLabel_->setAdjustsFontSizeToFitWidth(true);
    dateLabel_->setTextColor(gfx::Color::systemGray());
    dateLabel_->setFont(healthui::pv_defaultCaption1Font());
    card_->addSubview(dateLabel_);
    separator_ = std::make_shared<ui::View>();
    separator_->setBackgroundColor(gfx::Color::systemGray());
    card_->addSubview(separator_);
    widget_ = base::make<healthui::PVActivityTodayWidgetView>(card_->bounds(), activeEnergyUnit(),
                                                              basalEnergyUnit());
    widget_->setIsWheelchairUser(isWheelchairUser_);
    card_->addSubview(widget_);
}

// Looks up the display type first and then the user's unit for it. If either step finds nothing,
// the result is kcal, so callers always get a usable unit.
health::PVUnit VLActivityTodayWidgetTableViewCell::unitOfDisplayType(int64_t identifier) const {
    if (const auto type = profile_->displayTypeController()->displayTypeWithIdentifier(identifier))
        if (auto unit = profile_->unitController()->unitForDisplayType(*type))
            return *unit;
    return health::PVUnit::unitFromString("kcal");
}

health::PVUnit VLActivityTodayWidgetTableViewCell::activeEnergyUnit() const {
    return unitOfDisplayType(8);
}

health::PVUnit VLActivityTodayWidgetTableViewCell::basalEnergyUnit() const {
    return unitOfDisplayType(61);
}

void VLActivityTodayWidgetTableViewCell::setActivitySummary(health::PVActivitySummaryPtr summary,
                                                            bool animated) {
    summary_ = std::move(summary);
    // The mark is written into the summary object itself, so other holders of the same object see
    // it as well. It has to come before the widget is given the summary below.
    if (summary_)
        summary_->_setWheelchairUse(isWheelchairUser_ ? 2 : 1);
    updateDateLabel();
    updateActivitySummaryAnimated(animated);
    setNeedsLayout();
}

// Does nothing without a summary. The units are read again on each call and set before the
// summary, so a changed unit preference takes effect with the next refresh.
void VLActivityTodayWidgetTableViewCell::updateActivitySummaryAnimated(bool animated) {
    if (!summary_)
        return;
    widget_->setActiveEnergyUnit(activeEnergyUnit(), basalEnergyUnit());
    widget_->setActivitySummary(summary_, animated);
}

// Picks one of three texts: empty without a summary or its date, a last-updated text for today, or
// else the formatted day. A summary of yesterday gets the formatted day even when it has a
// creation date.
void VLActivityTodayWidgetTableViewCell::updateDateLabel() {
    if (!summary_ || !summary_->_gregorianDateComponents()) {
        dateLabel_->setText("");
        return;
    }
    const auto components = *summary_->_gregorianDateComponents();
    // The stored components are Gregorian, so they are turned into a date with a Gregorian
    // calendar whatever calendar the user has set.
    const auto day = base::Calendar(base::Calendar::kGregorian).dateFromComponents(components);
    // The checks run from left to right, so the cache and both optionals are known to be present
    // before they are used. A summary of today without a creation date falls through to the plain
    // date.
    if (day && dateCache_ && dateCache_->isDateInToday(*day) && summary_->creationDate()) {
        dateLabel_->setText(healthui::PVLastUpdatedText(*summary_->creationDate(), *dateCache_));
        return;
    }
    // For display the day is expressed in the user's own calendar. Either conversion can fail, and
    // the label is then left empty.
    const auto current = summary_->dateComponentsForCalendar(base::Calendar::current());
    const auto date =
        current ? base::Calendar::current().dateFromComponents(*current) : std::nullopt;
    dateLabel_->setText(date ? healthui::PVDateFormatterFromTemplate(6)->stringFromDate(*date)
                             : "");
}

void VLActivityTodayWidgetTableViewCell::setIsWheelchairUser(bool wheelchairUser) {
    // An unchanged value stops here, so repeated notifications do not touch the widget.
    if (wheelchairUser == isWheelchairUser_)
        return;
    isWheelchairUser_ = wheelchairUser;
    widget_->setIsWheelchairUser(wheelchairUser);
}

void VLActivityTodayWidgetTableViewCell::dateCacheDidUpdate(healthui::PVDateCache&,
                                                            const std::string&) {
    updateActivitySummaryAnimated(true);
    setNeedsLayout();
}

void VLActivityTodayWidgetTableViewCell::wheelchairUseCharacteristicCache(
    health::PVWheelchairUseCharacteristicCache& cache,
    bool) {
    // The flag passed in tells whether the use changed, not what it is now, so the state is read
    // from the cache.
    setIsWheelchairUser(cache.isWheelchairUser());
}

gfx::Size VLActivityTodayWidgetTableViewCell::sizeThatFits(gfx::Size size) const {
    return {size.width, preferredCellHeight()};
}

// Adds the card's offset to the cell's origin. A cell at (0, 100) whose card starts at (8, 0)
// gives an origin of (8, 100).
gfx::Rect VLActivityTodayWidgetTableViewCell::tamprelFrame() const {
    const gfx::Rect card = card_->frame();
    return {frame().minX() + card.minX(), frame().minY() + card.minY(), card.width(),
            card.height()};
}

void VLActivityTodayWidgetTableViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const gfx::Rect b = bounds();
    // The modes differ in their side margins: for a cell 375 wide the card becomes 359, 335 or 367
    // wide. Mode 0 leaves its 4 points free below the card, modes 1 and 2 above it. Another mode
    // keeps the card's present frame.
    switch (marginMode_) {
        case 0:
            card_->setFrame({b.minX() + 8, b.minY(), b.width() - 16, b.height() - 4});
            break;
        case 1:
            card_->setFrame({b.minX() + 20, b.minY() + 4, b.width() - 40, b.height() - 4});
            break;
        case 2:
            card_->setFrame({b.minX() + 4, b.minY() + 4, b.width() - 8, b.height() - 4});
            break;
        default:
            break;
    }
    const double width = card_->bounds().width();
    const bool ltr =
        effectiveUserInterfaceLayoutDirection() == ui::UserInterfaceLayoutDirection::LeftToRight;
    // Title and date share the first baseline (24); the date may shrink, the title wins.
    const gfx::Size date = dateLabel_->sizeThatFits({width, 100});
    const gfx::Size title = titleLabel_->sizeThatFits({width, 100});
    const double titleWidth = std::min(title.width, width - 24);
    // The date gets what the title leaves, less a gap of 8. With a width of 359 and a title of 150
    // that is 359 - 24 - 150 - 8 = 177. A title that fills the row would give -8, which is raised
    // to 0.
    const double dateWidth = std::max(0.0, std::min(date.width, width - 24 - titleWidth - 8));
    const double titleTop = 24 - titleLabel_->firstBaselineOffsetFromTop();
    titleLabel_->setFrame({ltr ? 12 : width - 12 - titleWidth, titleTop, titleWidth, title.height});
    // The date is first sized at the origin, because its baseline offset must be read at the final
    // width, where the font may have shrunk. The second call moves it into place.
    dateLabel_->setFrame({0, 0, dateWidth, date.height});
    const double dateTop = 24 - dateLabel_->firstBaselineOffsetFromTop();
    dateLabel_->setFrame({ltr ? width - 12 - dateWidth : 12, dateTop, dateWidth, date.height});
    // The top 34 points belong to the title row, and the widget takes the rest. The lower bound
    // keeps the height from going negative in a very low cell.
    widget_->setFrame({0, 34, width, std::max(0.0, card_->bounds().height() - 34)});
    separator_->setFrame({12, 34, width - 24, healthui::PVUIOnePixel()});
}
