/*
 * Shows a date, or the length of a count-down, on a set of wheels and reads the settled rows back.
 * rebuild picks the wheels for the mode and locale; valueForDate and rowForValue lead from the
 * date to rows, valueOfRow and dateWithValue from a row to a date. A settled wheel ends in
 * wheelDidSettle, which stores the new value, turns the wheels to it and sends ValueChanged if it
 * differs. Changes of locale, zone, calendar, mode, minute interval or limits go through rebuild,
 * because the formatters, the cached calendar and the first day row depend on them.
 */
#include "ui/controls/DatePicker.h"

#include <algorithm>
#include <cmath>

#include "base/LocalizedString.h"
#include "base/Make.h"
#include "ui/controls/PickerView.h"
#include "ui/controls/PickerWheel.h"
#include "ui/text/Label.h"

namespace ui {

namespace {

using Component = DatePickerComponent;

// Seconds in a day without a clock change. Real days may last 23 or 25 hours, so this serves the
// GMT titles and the fallbacks for when the calendar cannot add days.
constexpr double kDay = 86400;
// Endless wheels repeat their values this many times; the date starts in the middle.
constexpr int64_t kLoopCycles = 400;
// How many days either side of the date the date-and-time wheel holds.
constexpr int64_t kDaySpan = 3650;
// A wheel's room around its widest title.
constexpr double kComponentPadding = 16;
constexpr double kTitleFontSize = 21;
// The year wheel holds the years 1 to 10000 and does not repeat.
constexpr int64_t kYears = 10000;

std::string toolkitString(const char* text) {
    return base::localizedString(text, "Toolkit", text);
}

// The field letters of a date pattern in order, skipping quoted literals, with
// the run of the first occurrence of each letter ("h:mm a" -> h, m, a).
struct PatternField {
    char letter;
    std::string run;
};

std::vector<PatternField> patternFields(const std::string& pattern) {
    std::vector<PatternField> fields;
    bool quoted = false;
    for (size_t i = 0; i < pattern.size();) {
        char c = pattern[i];
        // Quoted letters are plain text: "d 'de' MMMM" gives d and MMMM, with nothing from "de". A
        // doubled quote flips the flag twice and so changes nothing.
        if (c == '\'') {
            quoted = !quoted;
            ++i;
            continue;
        }
        if (quoted || !((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < pattern.size() && pattern[j] == c)
            ++j;
        // Repeats are dropped by letter, so two letters for the same kind of field, such as y and
        // U, both come through and callers must cope with that.
        bool seen = std::any_of(fields.begin(), fields.end(),
                                [c](const PatternField& f) { return f.letter == c; });
        if (!seen)
            fields.push_back({c, pattern.substr(i, j - i)});
        i = j;
    }
    return fields;
}

// Hours, minutes and day numbers are formatted as moments in GMT, so the picker's zone and clock
// changes cannot shift their titles.
base::Calendar gregorianGMT(const base::Locale& locale) {
    base::Calendar calendar(base::Calendar::kGregorian);
    calendar.setLocale(locale);
    calendar.setTimeZone(base::TimeZone::gmt());
    return calendar;
}

// The label a date picker row shows.
class DatePickerRowLabel final : public Label {
  public:
    using Label::Label;
    std::string className() const override { return "DatePickerRowLabel"; }
};

}  // namespace

// Formatters of the row titles, made again when the locale, zone or calendar change.
struct DatePicker::Formatters {
    base::DateFormatter year;        // "y" in the picker's calendar and zone
    base::DateFormatter day;         // "d", Gregorian, GMT
    base::DateFormatter dateOfYear;  // "MMMEd" in the picker's calendar and zone
    base::DateFormatter hour;        // the locale's hour field, GMT
    base::DateFormatter minute;      // "mm", GMT
    base::DateFormatter hours;       // "H", GMT: the count-down's hours
    base::DateFormatter minutes;     // "m", GMT: the count-down's minutes
};

// The picker view's data source and delegate.
class DatePicker::Wheels final : public PickerViewDataSource, public PickerViewDelegate {
  public:
    // A plain back pointer that the methods below use unchecked; it must be set before the picker
    // view asks for anything.
    DatePicker* owner = nullptr;

    int64_t numberOfComponentsInPickerView(PickerView&) override {
        return static_cast<int64_t>(owner->components_.size());
    }
    int64_t numberOfRowsInComponent(PickerView&, int64_t component) override {
        return owner->rowCount(component);
    }
    std::optional<double> widthForComponent(PickerView&, int64_t component) override {
        return owner->widthOfComponent(component);
    }
    std::shared_ptr<View> viewForRow(PickerView& picker,
                                     int64_t row,
                                     int64_t component,
                                     std::shared_ptr<View> reusing) override {
        // A missing or foreign view gives a null cast and so a fresh label. A reused one still
        // carries its former row's look, so font, text and colour are all set again.
        auto label = std::dynamic_pointer_cast<DatePickerRowLabel>(reusing);
        if (!label)
            label = base::make<DatePickerRowLabel>();
        label->setFont(picker.font());
        label->setTextAlignment(TextAlignment::Center);
        label->setText(owner->titleForRow(row, component));
        // A disabled row is only drawn paler here; if the wheel settles on it, wheelDidSettle
        // moves the date to one that is allowed.
        label->setTextColor(owner->isRowEnabled(row, component) ? picker.textColor()
                                                                : gfx::Color::tertiaryLabel());
        return label;
    }
    void didSelectRow(PickerView&, int64_t row, int64_t component) override {
        owner->wheelDidSettle(component, row);
    }
};

DatePicker::DatePicker() : Control(gfx::Rect{0, 0, DefaultWidth, DefaultHeight}) {
    commonInit();
}

DatePicker::DatePicker(const gfx::Rect& frame) : Control(frame) {
    commonInit();
}

DatePicker::~DatePicker() = default;

void DatePicker::commonInit() {
    date_ = base::Date::now();
    setOpaque(false);
}

void DatePicker::didCreate() {
    Control::didCreate();
    wheels_ = std::make_shared<Wheels>();
    // The owner must be in place before rebuild, which makes the picker view call the wheels.
    // Until picker_ exists, rebuild and selectRowsForDate return at once, so setters called
    // earlier just store their values.
    wheels_->owner = this;
    picker_ = base::make<PickerView>(bounds());
    picker_->setAutoresizingMask(ViewAutoresizingFlexibleWidth | ViewAutoresizingFlexibleHeight);
    picker_->setFont(gfx::Font::systemFont(kTitleFontSize));
    addSubview(picker_);
    rebuild();
}

// --- Interpretation -----------------------------------------------------------------------

base::Locale DatePicker::locale() const {
    return locale_.value_or(base::Locale::current());
}

base::TimeZone DatePicker::timeZone() const {
    return timeZone_.value_or(base::TimeZone::current());
}

// Answers the copy cached by updateFormatters, which keeps its locale and zone until the next
// rebuild. Without one it takes the set calendar, or the locale's own kind, and puts the picker's
// locale and zone over whatever that calendar came with.
base::Calendar DatePicker::calendar() const {
    if (effectiveCalendar_)
        return *effectiveCalendar_;
    base::Locale loc = locale();
    base::Calendar calendar = calendar_ ? *calendar_ : base::Calendar(loc.calendarIdentifier());
    calendar.setLocale(loc);
    calendar.setTimeZone(timeZone());
    return calendar;
}

void DatePicker::setLocale(std::optional<base::Locale> locale) {
    locale_ = std::move(locale);
    rebuild();
}

void DatePicker::setTimeZone(std::optional<base::TimeZone> zone) {
    timeZone_ = std::move(zone);
    rebuild();
}

void DatePicker::setCalendar(std::optional<base::Calendar> calendar) {
    calendar_ = std::move(calendar);
    rebuild();
}

void DatePicker::setDatePickerMode(DatePickerMode mode) {
    if (mode == mode_)
        return;
    mode_ = mode;
    rebuild();
}

void DatePicker::setMinuteInterval(int interval) {
    // Only divisors of 60 up to 30 are taken, so that the minute rows fill the hour evenly: 15
    // gives four rows, while 7 is ignored and the old interval stays.
    if (interval < 1 || interval > 30 || 60 % interval != 0 || interval == minuteInterval_)
        return;
    minuteInterval_ = interval;
    rebuild();
}

void DatePicker::setCountDownDuration(double seconds) {
    // Kept between one minute and 23 hours 59 minutes (86340 seconds), then cut to whole minutes:
    // 150 seconds become 2 minutes, stored as 120.
    double minutes = std::floor(std::clamp(seconds, 60.0, 86340.0) / 60);
    countDownDuration_ = minutes * 60;
    if (mode_ == DatePickerMode::CountDownTimer)
        selectRowsForDate(false);
}

// --- Value ----------------------------------------------------------------------------------

base::Date DatePicker::clamp(base::Date date) const {
    if (minimumDate_ && date < *minimumDate_)
        date = *minimumDate_;
    if (maximumDate_ && date > *maximumDate_)
        date = *maximumDate_;
    return date;
}

void DatePicker::setDate(base::Date date) {
    setDate(date, false);
}

// The date is clamped before any row is chosen. Setting it from code sends no ValueChanged; that
// comes from wheelDidSettle.
void DatePicker::setDate(base::Date date, bool animated) {
    date_ = clamp(date);
    if (mode_ == DatePickerMode::DateAndTime)
        anchorDateRows();
    selectRowsForDate(animated);
}

void DatePicker::setMinimumDate(std::optional<base::Date> date) {
    minimumDate_ = date;
    // The limit set last wins: a minimum of 10 March over a maximum of 5 March moves the maximum
    // to 10 March too, so the range never turns inside out. setMaximumDate does the same the other
    // way round.
    if (minimumDate_ && maximumDate_ && *maximumDate_ < *minimumDate_)
        maximumDate_ = minimumDate_;
    date_ = clamp(date_);
    rebuild();
}

void DatePicker::setMaximumDate(std::optional<base::Date> date) {
    maximumDate_ = date;
    if (minimumDate_ && maximumDate_ && *maximumDate_ < *minimumDate_)
        minimumDate_ = maximumDate_;
    date_ = clamp(date_);
    rebuild();
}

// --- Wheels ---------------------------------------------------------------------------------

void DatePicker::updateFormatters() {
    formatters_ = std::make_unique<Formatters>();
    base::Locale loc = locale();
    // Cleared first, or calendar() would hand back the old copy instead of building one from the
    // new settings.
    effectiveCalendar_.reset();
    base::Calendar cal = calendar();
    effectiveCalendar_ = cal;
    base::Calendar plain = gregorianGMT(loc);
    // `local` sets up formatters for real moments in the picker's calendar and zone; `fixed` sets
    // up those for bare numbers, which are passed as seconds from midnight GMT on the reference
    // day, 1 January 2001.
    auto local = [&](base::DateFormatter& f, const char* dateTemplate) {
        f.setLocale(loc);
        f.setCalendar(cal);
        f.setTimeZone(cal.timeZone());
        f.setLocalizedDateFormatFromTemplate(dateTemplate);
    };
    auto fixed = [&](base::DateFormatter& f, const std::string& pattern) {
        f.setLocale(loc);
        f.setCalendar(plain);
        f.setTimeZone(base::TimeZone::gmt());
        f.setDateFormat(pattern);
    };
    local(formatters_->year, "y");
    local(formatters_->dateOfYear, "MMMEd");
    // The day goes through a template, not a fixed pattern, because some locales write a sign
    // after the day number.
    formatters_->day.setLocale(loc);
    formatters_->day.setCalendar(plain);
    formatters_->day.setTimeZone(base::TimeZone::gmt());
    formatters_->day.setLocalizedDateFormatFromTemplate("d");
    fixed(formatters_->minute, "mm");
    fixed(formatters_->hours, "H");
    fixed(formatters_->minutes, "m");

    // The clock: the locale's pattern for hours and minutes.
    std::string hourRun = "H";
    twelveHour_ = false;
    hourFromZero_ = false;
    for (const auto& field :
         patternFields(base::DateFormatter::dateFormatFromTemplate("jm", loc))) {
        // The letter tells which clock the locale uses: h counts 1 to 12, K 0 to 11, H 0 to 23 and
        // k 1 to 24.
        if (field.letter == 'h' || field.letter == 'K' || field.letter == 'H' ||
            field.letter == 'k') {
            hourRun = field.run;
            twelveHour_ = field.letter == 'h' || field.letter == 'K';
            hourFromZero_ = field.letter == 'K';
            // k would write midnight as 24, but the wheel's hours start at 0, so the run becomes H
            // of the same length.
            if (field.letter == 'k')
                hourRun = std::string(field.run.size(), 'H');
        }
    }
    fixed(formatters_->hour, hourRun);
}

void DatePicker::rebuild() {
    if (!picker_)
        return;
    // Comes first, because the wheel order reads twelveHour_ and the titles need the formatters.
    updateFormatters();
    components_.clear();
    base::Locale loc = locale();
    // Puts the time wheels in the locale's order: "h:mm a" gives hour, minute, AM/PM, while "a
    // h:mm" puts AM/PM first. A 24-hour clock gets no AM/PM wheel.
    auto timeOrder = [&] {
        std::vector<Component> order;
        for (const auto& field :
             patternFields(base::DateFormatter::dateFormatFromTemplate("jm", loc))) {
            switch (field.letter) {
                case 'h':
                case 'H':
                case 'k':
                case 'K':
                    order.push_back(Component::Hour);
                    break;
                case 'm':
                    order.push_back(Component::Minute);
                    break;
                case 'a':
                case 'b':
                case 'B':
                    if (twelveHour_)
                        order.push_back(Component::AmPm);
                    break;
                default:
                    break;
            }
        }
        // A field the pattern lacks still gets its wheel, so each part of the time can be set
        // whatever the locale's pattern says.
        if (std::find(order.begin(), order.end(), Component::Hour) == order.end())
            order.insert(order.begin(), Component::Hour);
        if (std::find(order.begin(), order.end(), Component::Minute) == order.end())
            order.push_back(Component::Minute);
        if (twelveHour_ && std::find(order.begin(), order.end(), Component::AmPm) == order.end())
            order.push_back(Component::AmPm);
        return order;
    };
    switch (mode_) {
        case DatePickerMode::Time:
            components_ = timeOrder();
            break;
        case DatePickerMode::DateAndTime:
            components_ = timeOrder();
            components_.insert(components_.begin(), Component::DateOfYear);
            // Must run before the reload below, since the row count of the day wheel is dayRows_.
            anchorDateRows();
            break;
        case DatePickerMode::Date:
            // The locale's long date gives the order: "MMMM d, y" makes month, day, year and "d.
            // MMMM y" makes day, month, year.
            for (const auto& field :
                 patternFields(base::DateFormatter::dateFormatFromTemplate("yMMMMd", loc))) {
                switch (field.letter) {
                    case 'y':
                    case 'Y':
                    case 'u':
                    case 'U':
                    case 'r':
                        // Several letters stand for a year and one pattern may hold two of them,
                        // so the wheel is added once.
                        if (std::find(components_.begin(), components_.end(), Component::Year) ==
                            components_.end())
                            components_.push_back(Component::Year);
                        break;
                    case 'M':
                    case 'L':
                        components_.push_back(Component::Month);
                        break;
                    case 'd':
                        components_.push_back(Component::Day);
                        break;
                    default:
                        break;
                }
            }
            for (Component c : {Component::Month, Component::Day, Component::Year}) {
                if (std::find(components_.begin(), components_.end(), c) == components_.end())
                    components_.push_back(c);
            }
            break;
        case DatePickerMode::CountDownTimer:
            components_ = {Component::CountDownHours, Component::CountDownMinutes};
            // A duration under a minute is raised before its rows are chosen, in line with the
            // shortest count-down the wheels can settle on.
            if (countDownDuration_ < 60)
                countDownDuration_ = 60;
            break;
    }
    picker_->setDataSource(wheels_);
    picker_->setDelegate(wheels_);
    // The reload precedes the selection, because rows are selected by component index and those
    // indexes belong to the new list.
    picker_->reloadAllComponents();
    selectRowsForDate(false);
    setNeedsLayout();
}

int64_t DatePicker::indexOfComponent(DatePickerComponent component) const {
    auto it = std::find(components_.begin(), components_.end(), component);
    return it == components_.end() ? -1 : static_cast<int64_t>(it - components_.begin());
}

// Looping wheels repeat their values, so their rows are read modulo the value count. Years, days
// of the year and AM/PM have a first and a last row.
bool DatePicker::loops(DatePickerComponent component) const {
    switch (component) {
        case Component::Month:
        case Component::Day:
        case Component::Hour:
        case Component::Minute:
        case Component::CountDownHours:
        case Component::CountDownMinutes:
            return true;
        default:
            return false;
    }
}

int64_t DatePicker::valueCount(DatePickerComponent component) const {
    switch (component) {
        case Component::Year:
            return kYears;
        case Component::Month: {
            // Takes the most months a year of this calendar can have, 13 in the Hebrew calendar,
            // so the wheel keeps its length whatever the year.
            auto range = calendar().maximumRangeOfUnit(base::CalendarUnit::Month);
            return range ? std::max<int64_t>(1, range->length) : 12;
        }
        case Component::Day: {
            // The longest month sets the length, 31 rows in the Gregorian calendar; days the
            // current month lacks stay on the wheel and are disabled by isRowEnabled.
            auto range = calendar().maximumRangeOfUnit(base::CalendarUnit::Day);
            return range ? std::max<int64_t>(1, range->length) : 31;
        }
        case Component::DateOfYear:
            return dayRows_;
        case Component::Hour:
            return twelveHour_ ? 12 : 24;
        case Component::Minute:
        case Component::CountDownMinutes:
            return 60 / minuteInterval_;
        case Component::AmPm:
            return 2;
        case Component::CountDownHours:
            return 24;
    }
    return 0;
}

int64_t DatePicker::rowCount(int64_t component) const {
    if (component < 0 || component >= static_cast<int64_t>(components_.size()))
        return 0;
    Component c = components_[static_cast<size_t>(component)];
    int64_t count = valueCount(c);
    // At an interval of 5 the minute wheel has 12 values and so 12 × 400 = 4800 rows.
    return loops(c) ? count * kLoopCycles : count;
}

// The component must be in range; callers check it. At a minute interval of 5, row 2403 gives 2403
// % 12 = 3 and so minute 15.
int64_t DatePicker::valueOfRow(int64_t row, int64_t component) const {
    Component c = components_[static_cast<size_t>(component)];
    int64_t count = std::max<int64_t>(1, valueCount(c));
    // Adding count before the second modulo keeps the index from going negative, as % takes the
    // sign of the row.
    int64_t index = loops(c) ? ((row % count) + count) % count : row;
    switch (c) {
        case Component::Year:
        case Component::Month:
        case Component::Day:
            return index + 1;
        case Component::Hour:
            // A 12-hour wheel starts at 1 and ends at 12 (12 is hour 0 of its half).
            return twelveHour_ && !hourFromZero_ ? (index + 1) % 12 : index;
        case Component::Minute:
        case Component::CountDownMinutes:
            return index * minuteInterval_;
        default:
            return index;
    }
}

// The inverse of valueOfRow, with the choice among the repeated copies of a value added.
int64_t DatePicker::rowForValue(int64_t value, int64_t component, bool nearCurrent) const {
    Component c = components_[static_cast<size_t>(component)];
    int64_t count = std::max<int64_t>(1, valueCount(c));
    int64_t index = value;
    switch (c) {
        case Component::Year:
        case Component::Month:
        case Component::Day:
            index = value - 1;
            break;
        case Component::Hour:
            // Undoes the shift in valueOfRow: hour 0, shown as 12, gives (0 + 11) % 12 = 11, the
            // last row, and hour 1 gives row 0.
            index = twelveHour_ && !hourFromZero_ ? (value + 11) % 12 : value;
            break;
        case Component::Minute:
        case Component::CountDownMinutes:
            index = value / minuteInterval_;
            break;
        default:
            break;
    }
    // A value off the wheel, such as a year past the last row, lands on the nearest end.
    index = std::clamp<int64_t>(index, 0, count - 1);
    if (!loops(c))
        return index;
    // The copy of the value nearest the row the wheel shows now (for a short
    // turn), else the middle copy.
    int64_t current = picker_ && nearCurrent ? picker_->selectedRowInComponent(component) : -1;
    if (current < 0)
        return (kLoopCycles / 2) * count + index;
    // `base` is the first row of the cycle the wheel is in; the copies one cycle before and after
    // are tried too. On a 24-hour wheel at row 4823 (hour 23), hour 1 is at 4801 or 4825, and 4825
    // wins at a distance of 2. Copies beyond the ends are skipped.
    int64_t base = current - ((current % count) + count) % count;
    int64_t best = base + index;
    for (int64_t candidate : {base + index - count, base + index + count}) {
        if (candidate >= 0 && candidate < count * kLoopCycles &&
            std::llabs(candidate - current) < std::llabs(best - current))
            best = candidate;
    }
    return best;
}

int64_t DatePicker::valueForDate(DatePickerComponent component, base::Date date) const {
    base::Calendar cal = calendar();
    switch (component) {
        case Component::Year:
            return cal.component(base::CalendarUnit::Year, date);
        case Component::Month:
            return cal.component(base::CalendarUnit::Month, date);
        case Component::Day:
            return cal.component(base::CalendarUnit::Day, date);
        case Component::DateOfYear: {
            // Both dates are starts of days, so the difference is in whole calendar days and the
            // time of day cannot change the row.
            auto days =
                cal.components(base::CalendarUnit::Day, firstDay_, cal.startOfDayForDate(date));
            return days.day().value_or(0);
        }
        case Component::Hour: {
            int64_t hour = cal.component(base::CalendarUnit::Hour, date);
            // On a 12-hour clock 15 becomes 3; the AM/PM wheel carries the half of the day.
            return twelveHour_ ? hour % 12 : hour;
        }
        case Component::Minute: {
            int64_t minute = cal.component(base::CalendarUnit::Minute, date);
            // Rounds down to a minute the wheel has: 17 shows as 15 at an interval of 5. The date
            // itself keeps its 17.
            return minute / minuteInterval_ * minuteInterval_;
        }
        case Component::AmPm:
            return cal.component(base::CalendarUnit::Hour, date) >= 12 ? 1 : 0;
        case Component::CountDownHours:
            // The count-down wheels leave `date` aside and read the stored duration: 5400 seconds
            // give 1 hour and 30 minutes.
            return static_cast<int64_t>(countDownDuration_) / 3600;
        case Component::CountDownMinutes:
            return (static_cast<int64_t>(countDownDuration_) % 3600) / 60 / minuteInterval_ *
                   minuteInterval_;
    }
    return 0;
}

// The calendar adds the days, so a row still starts a day after a clock change, which a multiple
// of 86400 seconds would miss.
base::Date DatePicker::dateOfDayRow(int64_t value) const {
    return calendar()
        .dateByAddingUnit(base::CalendarUnit::Day, value, firstDay_)
        .value_or(firstDay_.addingTimeInterval(static_cast<double>(value) * kDay));
}

// Replaces one field of `from` and keeps the rest, down to the seconds. The answer is empty for
// the count-down wheels, for a day the month lacks and for fields that make no date.
std::optional<base::Date> DatePicker::dateWithValue(DatePickerComponent component,
                                                    int64_t value,
                                                    base::Date from) const {
    base::Calendar cal = calendar();
    using U = base::CalendarUnit;
    auto parts = cal.components(
        U::Era | U::Year | U::Month | U::Day | U::Hour | U::Minute | U::Second, from);
    // The parts hold whole seconds, so the fraction is set aside and added back at the end.
    // Flooring keeps it from 0 up to 1 even before the reference date: −0.25 gives 0.75.
    double fraction =
        from.timeIntervalSinceReferenceDate() - std::floor(from.timeIntervalSinceReferenceDate());
    int64_t hour = parts.hour().value_or(0);
    switch (component) {
        case Component::Year:
            parts.setYear(value);
            break;
        case Component::Month:
            parts.setMonth(value);
            break;
        case Component::Day:
            parts.setDay(value);
            break;
        case Component::DateOfYear: {
            // Takes over the row's whole day, since moving one row can change the month, year or
            // era as well; the time of day stays.
            auto day = cal.components(U::Era | U::Year | U::Month | U::Day, dateOfDayRow(value));
            parts.setEra(day.era());
            parts.setYear(day.year());
            parts.setMonth(day.month());
            parts.setDay(day.day());
            break;
        }
        case Component::Hour:
            // A 12-hour row says nothing about the half of the day, so the present one is kept: at
            // 15:20, value 4 gives 16:20.
            parts.setHour(twelveHour_ ? value % 12 + (hour >= 12 ? 12 : 0) : value);
            break;
        case Component::Minute:
            parts.setMinute(value);
            break;
        case Component::AmPm:
            // Moves between the halves and keeps the clock reading: 9 becomes 21 for PM, and noon
            // becomes hour 0 for AM.
            parts.setHour(hour % 12 + (value ? 12 : 0));
            break;
        default:
            return std::nullopt;
    }
    // A day the month lacks makes no date (the calendar would roll it over).
    if (component == Component::Day || component == Component::Month ||
        component == Component::Year) {
        // Works on a copy set to noon on the first, a day that every month has, so asking for the
        // month's length does not roll over into the next one.
        base::DateComponents first = parts;
        first.setDay(1);
        first.setHour(12);
        auto start = cal.dateFromComponents(first);
        if (!start)
            return std::nullopt;
        // The last day is location + length − 1. Going from 31 January to April compares 31 with
        // 30 and gives no date; 29 February fails the same way in a common year.
        auto days = cal.rangeOfUnit(U::Day, U::Month, *start);
        if (days && parts.day().value_or(1) > days->location + days->length - 1)
            return std::nullopt;
    }
    auto date = cal.dateFromComponents(parts);
    if (!date)
        return std::nullopt;
    return date->addingTimeInterval(fraction);
}

bool DatePicker::isRowEnabled(int64_t row, int64_t component) const {
    if (component < 0 || component >= static_cast<int64_t>(components_.size()))
        return false;
    Component c = components_[static_cast<size_t>(component)];
    // Date limits have no bearing on a length of time.
    if (c == Component::CountDownHours || c == Component::CountDownMinutes)
        return true;
    int64_t value = valueOfRow(row, component);
    // Tests the row together with the date's other fields, so what is enabled on one wheel depends
    // on the others: day 31 is off while the month is April.
    auto candidate = dateWithValue(c, value, date_);
    if (!candidate)
        return false;
    if (!minimumDate_ && !maximumDate_)
        return true;
    // Enabled when some moment of what the row stands for lies within the limits.
    base::Calendar cal = calendar();
    // A span is compared, not the candidate alone. With a minimum of 10 March 15:00 and the date
    // at 09:00, the row for the 10th gives a candidate before the minimum, but its day runs past
    // it. The row stays enabled, and clamp then lifts the date to 15:00.
    std::optional<base::DateInterval> span;
    switch (c) {
        case Component::Year:
            span = cal.rangeOfUnit(base::CalendarUnit::Year, *candidate);
            break;
        case Component::Month:
            span = cal.rangeOfUnit(base::CalendarUnit::Month, *candidate);
            break;
        case Component::Day:
        case Component::DateOfYear:
            span = cal.rangeOfUnit(base::CalendarUnit::Day, *candidate);
            break;
        case Component::Hour:
            span = cal.rangeOfUnit(base::CalendarUnit::Hour, *candidate);
            break;
        case Component::Minute:
            // A minute row stands for its whole interval: at an interval of 5, row 15 runs up to
            // minute 20 and so stays enabled for a minimum at minute 17.
            if (auto minute = cal.rangeOfUnit(base::CalendarUnit::Minute, *candidate))
                span = base::DateInterval(minute->start, 60.0 * minuteInterval_);
            break;
        case Component::AmPm: {
            base::Date start =
                cal.startOfDayForDate(*candidate).addingTimeInterval(value * 43200.0);
            span = base::DateInterval(start, 43200.0);
            break;
        }
        default:
            break;
    }
    // Without a span the limits cannot be tested, and the row counts as enabled.
    if (!span)
        return true;
    if (maximumDate_ && span->start > *maximumDate_)
        return false;
    // The end of a span is not part of it, so one that ends exactly at the minimum is disabled,
    // while one that starts exactly at the maximum is enabled.
    if (minimumDate_ && span->end() <= *minimumDate_)
        return false;
    return true;
}

std::string DatePicker::titleForRow(int64_t row, int64_t component) const {
    if (component < 0 || component >= static_cast<int64_t>(components_.size()) || !formatters_)
        return {};
    Component c = components_[static_cast<size_t>(component)];
    int64_t value = valueOfRow(row, component);
    base::Calendar cal = calendar();
    switch (c) {
        case Component::Year: {
            base::DateComponents parts;
            // A year number means little without its era, so the date's own era is used. Noon on
            // the first day of the year keeps the moment clear of midnight.
            parts.setEra(cal.component(base::CalendarUnit::Era, date_));
            parts.setYear(value);
            parts.setMonth(1);
            parts.setDay(1);
            parts.setHour(12);
            auto date = cal.dateFromComponents(parts);
            return date ? formatters_->year.stringFromDate(*date) : std::to_string(value);
        }
        case Component::Month: {
            // The names are counted from 0 and month values from 1. A month beyond the list shows
            // its number.
            auto names = cal.standaloneMonthSymbols();
            return value >= 1 && value <= static_cast<int64_t>(names.size())
                       ? names[static_cast<size_t>(value - 1)]
                       : std::to_string(value);
        }
        case Component::Day:
            // January 2001 has every day number.
            return formatters_->day.stringFromDate(base::Date((value - 1) * kDay + 43200));
        case Component::DateOfYear: {
            base::Date day = dateOfDayRow(value);
            if (cal.isDateInToday(day))
                return toolkitString("Today");
            // Twelve hours after its start is still the same day, even when a clock change makes
            // that day shorter or longer.
            return formatters_->dateOfYear.stringFromDate(day.addingTimeInterval(43200));
        }
        case Component::Hour:
            // Value 3 is 10800 seconds after midnight GMT, which formats as 3 o'clock. On an h
            // clock value 0 formats as 12, and morning and afternoon share their titles.
            return formatters_->hour.stringFromDate(base::Date(value * 3600.0));
        case Component::Minute:
            return formatters_->minute.stringFromDate(base::Date(value * 60.0));
        case Component::AmPm:
            return value ? cal.PMSymbol() : cal.AMSymbol();
        case Component::CountDownHours:
            // The singular is chosen for exactly 1, so zero reads as "hours".
            return formatters_->hours.stringFromDate(base::Date(value * 3600.0)) + " " +
                   toolkitString(value == 1 ? "hour" : "hours");
        case Component::CountDownMinutes:
            return formatters_->minutes.stringFromDate(base::Date(value * 60.0)) + " " +
                   toolkitString("min");
    }
    return {};
}

double DatePicker::widthOfComponent(int64_t component) const {
    if (component < 0 || component >= static_cast<int64_t>(components_.size()))
        return 0;
    Component c = components_[static_cast<size_t>(component)];
    // Sample titles: every value of small wheels, typical ones of the others.
    std::vector<std::string> samples;
    int64_t count = valueCount(c);
    auto addRows = [&](int64_t first, int64_t n) {
        for (int64_t row = first; row < first + n; ++row)
            samples.push_back(titleForRow(row, component));
    };
    switch (c) {
        case Component::Year: {
            int64_t year = valueForDate(Component::Year, date_);
            // Year rows start at year 1, so year − 1 is the row of the current year and row 1999
            // is the year 2000, which makes sure a four-digit title is measured.
            addRows(std::max<int64_t>(0, year - 1), 1);
            addRows(std::max<int64_t>(0, std::min<int64_t>(kYears - 1, 1999)), 1);
            break;
        }
        case Component::DateOfYear: {
            samples.push_back(toolkitString("Today"));
            // Held at least 7 rows before the end where the wheel is long enough, so that seven
            // days in a row are measured and each weekday name is among them.
            int64_t today =
                std::clamp<int64_t>(valueForDate(c, date_), 0, std::max<int64_t>(0, count - 7));
            addRows(today, std::min<int64_t>(count, 7));
            // Long month names lie ahead in the year too.
            for (int64_t m = 0; m < 12 && count > 0; ++m)
                addRows(std::clamp<int64_t>(today + m * 30, 0, count - 1), 1);
            break;
        }
        default:
            // Sixty rows cover a full turn of each wheel handled here, since none has more values
            // than that.
            addRows(0, std::min<int64_t>(count, 60));
            break;
    }
    auto probe = base::make<Label>();
    // Measured in the picker view's own font, as the row labels use it.
    probe->setFont(picker_ ? picker_->font() : gfx::Font::systemFont(kTitleFontSize));
    double widest = 0;
    for (const auto& text : samples) {
        probe->setText(text);
        // The huge size keeps the text from being wrapped or cut, so this is its natural width.
        widest = std::max(widest, probe->sizeThatFits({1e6, 1e6}).width);
    }
    // Rounded up so the widest title is not cut: 87.3 gives 88 + 2 × 16 = 120.
    return std::ceil(widest) + 2 * kComponentPadding;
}

// Sets the first day and the length of the day wheel around the date. Row numbers count from
// firstDay_, so a row worked out before this call may mean another day after it.
void DatePicker::anchorDateRows() {
    base::Calendar cal = calendar();
    base::Date day = cal.startOfDayForDate(date_);
    auto add = [&](base::Date from, int64_t days) {
        return cal.dateByAddingUnit(base::CalendarUnit::Day, days, from)
            .value_or(from.addingTimeInterval(static_cast<double>(days) * kDay));
    };
    // Without limits the window runs 3650 days each way: 7301 rows, with the date at row 3650.
    base::Date lo = add(day, -kDaySpan);
    base::Date hi = add(day, kDaySpan);
    // Limits cut the window at whole days, so the day of a limit keeps its row even when the limit
    // falls in the middle of it.
    if (minimumDate_ && cal.startOfDayForDate(*minimumDate_) > lo)
        lo = cal.startOfDayForDate(*minimumDate_);
    if (maximumDate_ && cal.startOfDayForDate(*maximumDate_) < hi)
        hi = cal.startOfDayForDate(*maximumDate_);
    firstDay_ = lo;
    // One more than the difference, because both end days have a row; equal ends give one row.
    dayRows_ = cal.components(base::CalendarUnit::Day, lo, hi).day().value_or(0) + 1;
}

void DatePicker::selectRowsForDate(bool animated) {
    if (!picker_)
        return;
    if (mode_ == DatePickerMode::DateAndTime) {
        // Near an open end of the day wheel: centre the wheel on the date again.
        int64_t index = indexOfComponent(Component::DateOfYear);
        int64_t row = valueForDate(Component::DateOfYear, date_);
        if (index >= 0 && (row < 30 || row >= dayRows_ - 30)) {
            int64_t before = dayRows_;
            base::Date first = firstDay_;
            anchorDateRows();
            // At a date limit the anchor may come out the same; then the rows still hold and no
            // reload is needed.
            if (before != dayRows_ || first != firstDay_)
                picker_->reloadComponent(index);
        }
    }
    for (size_t i = 0; i < components_.size(); ++i) {
        auto index = static_cast<int64_t>(i);
        int64_t value = valueForDate(components_[i], date_);
        // `animated` also decides which copy of a value is used: a visible turn takes the nearest
        // one, a jump goes back to the middle of the wheel.
        picker_->selectRow(rowForValue(value, index, animated), index, animated);
        // Titles and colours can change with the other fields of the date, as when the 31st pales
        // in a shorter month, so the rows are drawn afresh even if this wheel stays put.
        if (auto wheel = picker_->wheelForComponent(index))
            wheel->reloadRows();
    }
}

void DatePicker::wheelDidSettle(int64_t component, int64_t row) {
    if (component < 0 || component >= static_cast<int64_t>(components_.size()))
        return;
    Component c = components_[static_cast<size_t>(component)];
    int64_t value = valueOfRow(row, component);
    if (mode_ == DatePickerMode::CountDownTimer) {
        // The settled wheel gives its own part and the stored duration gives the other, so each
        // wheel can be read by itself.
        int64_t hours =
            c == Component::CountDownHours ? value : valueForDate(Component::CountDownHours, date_);
        int64_t minutes = c == Component::CountDownMinutes
                              ? value
                              : valueForDate(Component::CountDownMinutes, date_);
        double before = countDownDuration_;
        // The shortest count-down is one minute.
        if (hours == 0 && minutes == 0)
            minutes = minuteInterval_;
        countDownDuration_ = static_cast<double>(hours * 3600 + minutes * 60);
        // Turns the minute wheel on when both wheels were left at zero and the minutes were
        // raised.
        selectRowsForDate(true);
        if (countDownDuration_ != before)
            sendActionsForControlEvents(ControlEventValueChanged);
        return;
    }
    auto next = dateWithValue(c, value, date_);
    if (!next && (c == Component::Day || c == Component::Month || c == Component::Year)) {
        // A day the month lacks: the month's last day.
        base::Calendar cal = calendar();
        // The day is left out of the parts, as it is what fails. Turning 30 April's day wheel to
        // 31 gives last = 30 and so stays on 30 April.
        auto parts = cal.components(
            base::CalendarUnit::Era | base::CalendarUnit::Year | base::CalendarUnit::Month, date_);
        if (c == Component::Year)
            parts.setYear(value);
        if (c == Component::Month)
            parts.setMonth(value);
        parts.setDay(1);
        parts.setHour(12);
        if (auto start = cal.dateFromComponents(parts)) {
            auto days = cal.rangeOfUnit(base::CalendarUnit::Day, base::CalendarUnit::Month, *start);
            int64_t last = days ? days->location + days->length - 1 : 28;
            // The day is lowered first, in the old month, and the month or year is changed after
            // that. From 31 January to February: last is 28 in a common year, withDay is 28
            // January, and the second step gives 28 February. The other order would meet the
            // missing day again.
            auto withDay = dateWithValue(Component::Day, last, date_);
            if (withDay && c != Component::Day)
                next = dateWithValue(c, value, *withDay);
            else
                next = withDay;
        }
    }
    // Kept so that a wheel that merely turns back, or a date clamped to where it was, sends no
    // event.
    base::Date before = date_;
    if (next)
        date_ = clamp(*next);
    // Wheels left on values the date cannot take turn back.
    selectRowsForDate(true);
    if (date_ != before)
        sendActionsForControlEvents(ControlEventValueChanged);
}

// --- View -----------------------------------------------------------------------------------

gfx::Size DatePicker::sizeThatFits(gfx::Size size) const {
    (void)size;
    // The wheels have a fixed natural size, whatever room is offered.
    return {DefaultWidth, DefaultHeight};
}

gfx::Size DatePicker::intrinsicContentSize() const {
    // The width is left to the layout, while the height stays fixed.
    return {NoIntrinsicMetric, DefaultHeight};
}

void DatePicker::layoutSubviews() {
    Control::layoutSubviews();
    // picker_ is made in didCreate, so layout must not run before that.
    picker_->setFrame(bounds());
}

}  // namespace ui
