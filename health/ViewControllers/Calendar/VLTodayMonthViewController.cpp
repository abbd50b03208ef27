/*
 * Hosts the scrolling calendar as a child controller and keeps two dates apart: the chosen day,
 * which titles the back item, and the centred month, which drives the visible title. Taps and
 * scrolling arrive through the calendar's delegate calls; a tap is stored and passed on to this
 * controller's own delegate, while scrolling only changes the title. didCreate builds the
 * calendar, so it must run before the view loads or a date is set.
 */
#include "ViewControllers/Calendar/VLTodayMonthViewController.h"

#include <algorithm>
#include <vector>

#include "VLProfile.h"
#include "base/Make.h"
#include "base/SelfReference.h"
#include "gfx/Font.h"
#include "healthui/PVCalendarAdditions.h"
#include "healthui/PVFormatting.h"
#include "ui/controls/BarButtonItem.h"
#include "ui/controls/NavigationItem.h"

VLTodayMonthViewController::VLTodayMonthViewController(std::shared_ptr<VLProfile> profile,
                                                       base::Date date)
    : profile_(std::move(profile)), currentDate_(date) {}

// The back item and the calendar's delegate need shared pointers to this object, which a
// constructor can't hand out. The title alignment is read when the view loads, so a subclass that
// wants another must set it after this method and before then.
void VLTodayMonthViewController::didCreate() {
    healthui::PVViewController::didCreate();
    updateBackButton();
    createCalendarScrollViewController();
    setTitleAlignment(4);
}

void VLTodayMonthViewController::storeCurrentDate(base::Date date) {
    currentDate_ = date;
    updateBackButton();
}

// Moves the calendar as well as storing the date. The visible title isn't touched here; it changes
// when the calendar reports a new centred month.
void VLTodayMonthViewController::setCurrentDate(base::Date date, bool animateIfPossible) {
    storeCurrentDate(date);
    calendar_->scrollToDate(date, animateIfPossible);
}

void VLTodayMonthViewController::updateBackButton() {
    // The item is kept by this controller's navigation item, so a strong capture would form a
    // cycle and keep the controller alive.
    std::weak_ptr<VLTodayMonthViewController> weak =
        std::static_pointer_cast<VLTodayMonthViewController>(shared_from_this());
    auto item = std::make_shared<ui::BarButtonItem>(
        healthui::PVRelativeMonthYearText(currentDate_, *profile_->dateCache()),
        ui::BarButtonItemStyle::Plain, [weak](ui::BarButtonItem&) {
            if (auto self = weak.lock())
                if (auto delegate = self->delegate_.lock())
                    delegate->didTapBackButtonForMonthViewController(*self);
        });
    navigationItem()->setBackBarButtonItem(item);
}

void VLTodayMonthViewController::createCalendarScrollViewController() {
    calendar_ = base::make<VLCalendarScrollViewController>(currentDate_);
    calendar_->setDelegate(base::sharedFrom<VLCalendarScrollViewControllerDelegate>(this));
    addChildViewController(calendar_);
}

void VLTodayMonthViewController::viewDidLoad() {
    healthui::PVViewController::viewDidLoad();
    view()->addSubview(calendar_->view());
    // Completes the containment begun by addChildViewController, once the child's view is in
    // place.
    calendar_->didMoveToParentViewController(shared_from_this());
    createTitleLabel();
}

void VLTodayMonthViewController::viewWillLayoutSubviews() {
    healthui::PVViewController::viewWillLayoutSubviews();
    calendar_->view()->setFrame(view()->bounds());
}

// Other alignments set no title, and only 4 creates the label that updateCurrentMonthTitle later
// changes.
void VLTodayMonthViewController::createTitleLabel() {
    if (titleAlignment_ == 1) {
        navigationItem()->setTitle(healthui::PVLocalizedStringForDateAndTemplate(currentDate_, 0));
    } else if (titleAlignment_ == 4) {
        titleLabel_ = base::make<ui::Label>();
        titleLabel_->setAttributedText(titleStringForDate(currentDate_));
        titleLabel_->sizeToFit();
        navigationItem()->setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(titleLabel_));
    }
}

// Finds the year and month inside the localized full string, so their order and the text between
// them follow the locale. For "March 2024" the runs are "March" in ultra-light, a plain space and
// "2024" in medium.
gfx::AttributedText VLTodayMonthViewController::titleStringForDate(base::Date date) const {
    const std::string full = healthui::PVLocalizedStringForDateAndTemplate(date, 4).value_or("");
    const std::string year = healthui::PVLocalizedStringForDateAndTemplate(date, 3).value_or("");
    const std::string month = healthui::PVLocalizedStringForDateAndTemplate(date, 0).value_or("");
    const gfx::Color color = gfx::Color::label();
    // Searching for an empty string would match at position 0, so a failed format is treated as
    // not found.
    const size_t yearAt = year.empty() ? std::string::npos : full.find(year);
    const size_t monthAt = month.empty() ? std::string::npos : full.find(month);
    // Without both positions the text can't be split, so it's returned whole in one plain run.
    if (yearAt == std::string::npos || monthAt == std::string::npos)
        return gfx::AttributedText(full, gfx::TextAttributes::of(gfx::Font::systemFont(17), color));
    auto category = traitCollection().effectiveContentSizeCategory();
    // Caps the growth of the title at AccessibilityExtraLarge.
    if (category > ui::ContentSizeCategory::AccessibilityExtraLarge)
        category = ui::ContentSizeCategory::AccessibilityExtraLarge;
    const double size = gfx::Font::scaledValue(gfx::TextStyle::Body, 17, category);
    struct Part {
        size_t at, length;
        gfx::FontWeight weight;
    };
    std::vector<Part> parts{{yearAt, year.size(), gfx::FontWeight::Medium},
                            {monthAt, month.size(), gfx::FontWeight::UltraLight}};
    // The loop below moves forward only, so the parts must come in text order, whichever the
    // locale puts first.
    std::sort(parts.begin(), parts.end(), [](const Part& a, const Part& b) { return a.at < b.at; });
    std::vector<gfx::TextRun> runs;
    size_t at = 0;
    const auto plain = gfx::TextAttributes::of(gfx::Font::systemFont(size), color);
    for (const Part& part : parts) {
        // A part that overlaps the one before it is skipped, so no text appears twice.
        if (part.at < at)
            continue;
        if (part.at > at)
            runs.push_back({full.substr(at, part.at - at), plain});
        runs.push_back({full.substr(part.at, part.length),
                        gfx::TextAttributes::of(gfx::Font::systemFont(size, part.weight), color)});
        at = part.at + part.length;
    }
    // Keeps whatever follows the last part, such as a suffix after the year.
    if (at < full.size())
        runs.push_back({full.substr(at), plain});
    return gfx::AttributedText(runs);
}

// Stores the date without scrolling, since the tapped day is already on screen. The date is
// updated before the delegate runs, so currentDate() is already the new one there.
void VLTodayMonthViewController::calendarScrollViewControllerDidSelectDate(
    VLCalendarScrollViewController&,
    base::Date date) {
    storeCurrentDate(date);
    if (auto delegate = delegate_.lock())
        delegate->monthViewControllerDidSelectDate(*this, date);
}

void VLTodayMonthViewController::calendarScrollViewControllerDidUpdateCenteredMonth(
    VLCalendarScrollViewController&,
    base::Date weekStart) {
    updateCurrentMonthTitle(weekStart);
}

// Scrolling can report many weeks of the same month, so the title is rebuilt only when the year
// and month pair changes. The year is part of the key because March 2024 and March 2025 need
// different titles.
void VLTodayMonthViewController::updateCurrentMonthTitle(base::Date date) {
    const base::Calendar& calendar = profile_->dateCache()->calendar();
    const std::pair<int64_t, int64_t> yearMonth{
        calendar.component(base::CalendarUnit::Year, date),
        calendar.component(base::CalendarUnit::Month, date)};
    if (cachedYearMonth_ == yearMonth)
        return;
    if (titleAlignment_ == 1) {
        navigationItem()->setTitle(healthui::PVLocalizedStringForDateAndTemplate(date, 0));
    } else if (titleAlignment_ == 4 && titleLabel_) {
        titleLabel_->setAttributedText(titleStringForDate(date));
        titleLabel_->sizeToFit();
    }
    cachedYearMonth_ = yearMonth;
}

// A change of text size reports the current date to the delegate through the same call as a tapped
// day. Without previous traits nothing is reported, so the first call can't pass for a selection.
void VLTodayMonthViewController::traitCollectionDidChange(
    const std::optional<ui::TraitCollection>& previous) {
    healthui::PVViewController::traitCollectionDidChange(previous);
    if (previous && previous->preferredContentSizeCategory() !=
                        traitCollection().preferredContentSizeCategory())
        if (auto delegate = delegate_.lock())
            delegate->monthViewControllerDidSelectDate(*this, currentDate_);
}
