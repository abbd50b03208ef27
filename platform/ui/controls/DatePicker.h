#pragma once
// A date picker: wheels for the parts of a date, a time of day, both, or a
// count-down duration, arranged and named as the locale writes them (month
// names, the order of day, month and year, a 12- or 24-hour clock with the
// locale's AM/PM symbols), in the picker's calendar and time zone. The date
// stays within the minimum and maximum; wheel values outside them (and days a
// month lacks) are shown greyed, and a wheel left on one turns back. Turning
// a wheel changes the date and sends valueChanged once the wheel rests;
// setting the date from code sends nothing. The hour and minute wheels (and
// the month and day wheels of the date mode) go round without end. Built on a
// PickerView; not a calendar view.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Calendar.h"
#include "base/Date.h"
#include "base/DateFormatter.h"
#include "base/Locale.h"
#include "base/TimeZone.h"
#include "ui/controls/Control.h"

namespace ui {

class PickerView;

// The platform's numbers.
enum class DatePickerMode { Time = 0, Date = 1, DateAndTime = 2, CountDownTimer = 3 };

// What one wheel of a date picker shows.
enum class DatePickerComponent {
    Year,
    Month,
    Day,
    DateOfYear,  // the day in the date-and-time mode ("Today", "Wed, Jan 3")
    Hour,
    Minute,
    AmPm,
    CountDownHours,
    CountDownMinutes,
};

class DatePicker : public Control {
  public:
    static constexpr double DefaultHeight = 216;
    static constexpr double DefaultWidth = 320;

    DatePicker();
    explicit DatePicker(const gfx::Rect& frame);
    ~DatePicker() override;
    void didCreate() override;

    std::string className() const override { return "DatePicker"; }

    // --- Mode and value ----------------------------------------------------------------
    DatePickerMode datePickerMode() const { return mode_; }
    void setDatePickerMode(DatePickerMode mode);

    // The moment shown; the current moment when the picker is made.
    base::Date date() const { return date_; }
    // Clamped into [minimumDate, maximumDate]; sends no event.
    void setDate(base::Date date);
    void setDate(base::Date date, bool animated);

    // Absent: no limit. Setting a limit moves the date inside it (no event).
    const std::optional<base::Date>& minimumDate() const { return minimumDate_; }
    void setMinimumDate(std::optional<base::Date> date);
    const std::optional<base::Date>& maximumDate() const { return maximumDate_; }
    void setMaximumDate(std::optional<base::Date> date);

    // --- Interpretation -----------------------------------------------------------------
    // Absent: the current locale, time zone, and the locale's calendar.
    base::Locale locale() const;
    void setLocale(std::optional<base::Locale> locale);
    base::TimeZone timeZone() const;
    void setTimeZone(std::optional<base::TimeZone> zone);
    // The calendar in use, with the picker's locale and time zone.
    base::Calendar calendar() const;
    void setCalendar(std::optional<base::Calendar> calendar);

    // The minute wheel's step: 1 … 30, dividing 60; other values are ignored.
    int minuteInterval() const { return minuteInterval_; }
    void setMinuteInterval(int interval);

    // The count-down mode's value in seconds (whole minutes, 1 minute to 23 h 59 min).
    double countDownDuration() const { return countDownDuration_; }
    void setCountDownDuration(double seconds);

    // --- For tests and layout ------------------------------------------------------------
    // The wheels shown, in their order on screen for a left-to-right layout.
    const std::vector<DatePickerComponent>& components() const { return components_; }
    // The picker component of a wheel, -1 when the mode has none.
    int64_t indexOfComponent(DatePickerComponent component) const;
    // The text of a row of a wheel, and whether it is a value the date may take.
    std::string titleForRow(int64_t row, int64_t component) const;
    bool isRowEnabled(int64_t row, int64_t component) const;
    const std::shared_ptr<PickerView>& pickerView() const { return picker_; }

    // --- View -----------------------------------------------------------------------------
    gfx::Size sizeThatFits(gfx::Size size) const override;
    gfx::Size intrinsicContentSize() const override;
    void layoutSubviews() override;

  private:
    class Wheels;
    friend class Wheels;

    struct Formatters;

    void commonInit();
    void rebuild();
    void updateFormatters();
    void selectRowsForDate(bool animated);
    base::Date clamp(base::Date date) const;
    // Rows of a wheel and the value a row stands for.
    int64_t rowCount(int64_t component) const;
    int64_t valueCount(DatePickerComponent component) const;
    int64_t valueOfRow(int64_t row, int64_t component) const;
    // `nearCurrent`: the copy of an endless wheel's value nearest its row now.
    int64_t rowForValue(int64_t value, int64_t component, bool nearCurrent) const;
    bool loops(DatePickerComponent component) const;
    // The date with one wheel's value put in (absent when the value makes no date).
    std::optional<base::Date> dateWithValue(DatePickerComponent component,
                                            int64_t value,
                                            base::Date from) const;
    // The value a wheel shows for a date.
    int64_t valueForDate(DatePickerComponent component, base::Date date) const;
    double widthOfComponent(int64_t component) const;
    void wheelDidSettle(int64_t component, int64_t row);
    void anchorDateRows();
    base::Date dateOfDayRow(int64_t value) const;

    std::shared_ptr<PickerView> picker_;
    std::shared_ptr<Wheels> wheels_;
    std::unique_ptr<Formatters> formatters_;

    DatePickerMode mode_ = DatePickerMode::DateAndTime;
    base::Date date_;
    std::optional<base::Date> minimumDate_;
    std::optional<base::Date> maximumDate_;
    std::optional<base::Locale> locale_;
    std::optional<base::TimeZone> timeZone_;
    std::optional<base::Calendar> calendar_;
    // calendar() as made at the last rebuild (locale, zone and calendar applied).
    std::optional<base::Calendar> effectiveCalendar_;
    int minuteInterval_ = 1;
    double countDownDuration_ = 0;

    std::vector<DatePickerComponent> components_;
    bool twelveHour_ = false;
    // 'K' clocks count 0 … 11 instead of 12, 1 … 11.
    bool hourFromZero_ = false;
    // The date-and-time wheel: its first row's day and how many days it holds.
    base::Date firstDay_;
    int64_t dayRows_ = 0;
};

}  // namespace ui
