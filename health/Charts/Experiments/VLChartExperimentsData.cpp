/*
 * Turns short texts and plain points into the chart points and data blocks that the experiment
 * charts draw. Texts are cut at separators, numbers go through one shared formatter, and times
 * given as days back from today become dates. The data sources then wrap the results as points,
 * mostly with an info object carrying value and unit. Asked for a block,
 * VLChartExperimentsPointSource filters its points by the path's x range, while PVScalarDataSource
 * gives all of them at index 0. The sample heartbeat recordings are kept as texts in the form the
 * heart sequence parser reads.
 */
#include "Charts/Experiments/VLChartExperimentsData.h"

#include <cctype>
#include <cmath>
#include <iterator>
#include <numbers>
#include <utility>

#include "InteractiveCharts/VLInteractiveChartAnnotationData.h"
#include "InteractiveCharts/VLInteractiveChartSinglePointData.h"
#include "base/Calendar.h"
#include "base/DateComponents.h"
#include "base/Locale.h"
#include "base/NumberFormatter.h"
#include "healthui/PVHorizontalSingleLineChartPoint.h"
#include "healthui/PVNumericChartPoint.h"
#include "healthui/PVUIUtilities.h"

namespace {
// Recordings of a resting minute each: seconds from the start, beats per minute.
constexpr std::string_view kFirstRecordings[] = {
    "2.92 61.68 3.90 61.46 4.86 62.33 5.78 65.33 6.73 63.19 7.67 63.71 8.62 62.95 9.54 65.15 "
    "!12.95 63.39 13.94 61.00 !16.96 61.69 17.94 60.87 18.94 60.29 19.96 58.49 !23.77 58.57 24.77 "
    "59.80 25.77 59.96 26.75 61.39 27.71 62.57 28.69 61.37 !31.38 63.77 32.32 63.63 33.26 64.02 "
    "34.21 63.18 35.15 63.47 36.07 65.52 !39.39 65.10 40.33 63.90 41.30 61.75 42.27 61.39 !44.96 "
    "59.35 !48.78 60.62 49.79 59.06 50.79 60.04 51.79 60.29 52.80 59.58 53.79 60.22 54.77 61.40 "
    "55.74 61.61 56.70 62.74 57.64 63.72 58.58 63.93 59.53 63.39 ",
    "2.54 69.64 !4.78 70.01 !8.69 72.02 9.53 71.15 10.37 71.37 11.20 72.82 12.04 71.15 12.86 73.16 "
    "13.70 71.86 14.54 71.47 15.39 70.07 16.27 68.44 17.15 68.05 18.05 66.75 !21.44 67.32 22.35 "
    "66.41 23.23 68.08 !25.62 68.90 26.49 68.93 27.33 71.49 !30.40 70.86 31.22 73.08 !34.93 71.60 "
    "35.75 73.18 36.57 73.05 37.41 71.33 38.25 71.30 39.08 72.27 39.94 69.62 40.82 68.17 41.70 "
    "68.70 42.59 67.60 43.47 67.76 44.35 67.91 45.23 68.51 46.12 67.13 47.00 68.36 47.88 68.52 "
    "48.72 70.94 49.56 71.92 50.40 70.82 51.24 71.76 52.06 73.15 !54.13 73.88 54.96 72.07 55.80 "
    "71.57 !59.91 71.25 ",
    "2.67 78.85 3.42 79.57 4.19 78.58 4.94 79.60 5.68 81.84 6.42 80.19 7.16 80.95 7.93 78.69 8.67 "
    "80.36 9.45 77.29 10.21 78.96 11.00 76.30 !15.22 75.00 16.01 76.13 16.79 76.80 17.57 76.72 "
    "18.37 75.10 19.16 75.93 19.94 77.56 !23.98 77.88 24.75 78.50 25.50 79.89 26.25 79.93 26.99 "
    "80.46 !29.84 80.54 !33.59 79.27 34.36 78.74 35.11 79.71 35.88 77.71 36.66 77.57 37.45 75.46 "
    "38.25 75.27 39.03 76.45 39.83 75.69 40.61 76.88 41.39 76.38 42.17 76.70 42.95 77.28 43.72 "
    "78.18 ",
    "2.89 59.33 3.92 58.10 4.91 60.88 !8.03 59.02 9.04 59.15 10.06 59.21 11.04 61.13 12.06 58.77 "
    "!16.27 59.62 17.28 59.76 18.30 58.88 19.35 56.71 20.40 57.11 21.49 55.47 22.58 55.02 23.67 "
    "55.06 24.77 54.53 !27.66 56.38 28.70 57.67 29.76 56.82 30.76 59.80 31.79 58.46 32.81 58.79 "
    "!35.87 59.77 36.84 61.71 !41.14 59.49 42.15 59.93 !45.90 57.80 !50.28 58.00 51.32 57.80 52.41 "
    "55.39 53.50 54.73 54.58 55.50 55.66 55.66 !59.07 54.94 ",
    "1.88 85.30 2.59 85.20 3.30 84.66 3.99 86.62 4.68 87.34 !7.65 85.10 8.33 87.71 9.04 85.04 9.74 "
    "85.62 10.44 84.82 11.15 84.69 11.88 82.17 12.62 81.30 13.35 82.82 14.09 80.42 14.81 83.05 "
    "15.56 80.51 16.28 83.69 17.01 81.97 17.72 83.77 18.42 86.35 !20.58 86.22 !23.19 85.48 23.89 "
    "85.94 !27.79 85.94 28.50 85.37 !30.90 85.22 31.60 85.50 !35.35 85.06 36.08 82.33 ",
    "1.94 65.41 2.85 66.02 3.74 67.63 4.61 68.58 5.47 69.57 6.36 67.97 7.25 67.22 !11.22 68.24 "
    "12.09 68.32 12.99 67.05 13.92 64.44 14.85 64.76 15.77 65.02 16.71 63.93 17.64 64.05 !19.93 "
    "62.79 !23.97 63.55 24.89 64.73 25.81 65.68 !29.71 66.09 30.60 67.68 31.48 67.75 32.38 66.87 "
    "!34.93 67.71 35.80 69.16 36.67 68.94 37.55 67.70 38.45 66.97 39.34 67.03 !41.62 65.83 42.56 "
    "63.90 43.51 63.44 !46.15 62.17 47.08 64.02 48.02 64.17 48.95 64.09 !53.12 64.56 54.05 64.52 "
    "!57.08 67.56 57.97 68.01 58.85 67.58 59.74 67.36 ",
    "2.40 91.29 3.05 92.40 3.69 93.94 4.34 92.94 4.97 94.42 5.61 94.17 6.24 95.62 6.88 93.52 7.53 "
    "92.89 8.18 91.22 8.84 91.00 9.51 90.44 !13.03 89.20 !15.68 88.94 !19.65 90.61 20.32 90.37 "
    "!23.65 89.31 !27.73 90.96 28.39 91.11 29.04 92.94 !32.59 92.72 33.23 93.34 33.87 94.33 34.51 "
    "93.20 35.15 94.21 35.79 93.13 36.43 93.68 37.08 93.18 37.73 91.97 38.39 90.67 39.05 91.10 "
    "39.72 89.24 !42.99 90.14 43.67 88.23 44.34 90.58 45.00 89.90 45.66 91.44 46.32 91.57 46.97 "
    "91.27 47.62 92.51 48.26 94.66 48.90 92.79 ",
    "2.22 74.07 3.03 74.45 3.84 74.23 !6.87 77.51 7.65 76.82 8.45 75.64 9.24 75.52 10.03 75.65 "
    "10.82 76.19 !14.42 72.92 15.22 74.71 !18.02 73.01 18.84 73.39 19.66 72.74 !21.90 70.75 22.73 "
    "71.67 23.55 73.29 24.37 73.00 25.19 73.17 26.02 72.74 26.83 74.13 27.62 76.08 28.42 75.05 "
    "29.20 76.87 !32.31 75.31 33.09 76.47 33.89 74.89 34.71 73.56 35.52 74.11 36.33 73.83 37.16 "
    "72.57 38.00 71.27 38.83 72.25 39.68 70.07 40.52 72.16 41.36 71.31 42.17 73.93 43.00 72.02 "
    "43.81 74.01 44.62 74.14 45.41 76.45 46.20 75.34 46.99 75.91 47.79 75.64 48.57 76.94 49.35 "
    "76.98 50.16 73.98 50.97 73.85 !53.76 74.63 54.59 71.68 !56.59 70.88 57.43 71.28 58.26 72.65 "
    "59.08 73.18 59.92 71.61 ",
};

// Has a name so that the second table can list it twice, first and next to last, from one copy of
// the digits. Adjacent literals are joined as they stand, so the space at the end of each piece
// keeps two numbers from running together.
constexpr std::string_view kSecondTableStart0 =
    "2.24 64.68 3.15 65.84 !5.26 65.37 6.19 64.85 7.08 67.59 7.97 67.26 8.86 67.08 !12.53 66.72 "
    "13.46 64.23 14.40 64.19 15.33 64.24 16.28 63.14 17.24 62.48 18.22 61.30 !20.67 62.41 21.66 "
    "60.29 22.64 61.56 !26.44 63.92 27.38 63.87 28.33 63.52 29.25 65.22 !33.21 66.98 34.13 64.99 "
    "35.03 66.35 35.92 67.34 !39.06 67.16 39.99 64.24 40.92 64.44 ";
// Follows kSecondTableStart0 in both places, so the repeated pair keeps its order.
constexpr std::string_view kSecondTableStart1 =
    "2.45 71.48 3.28 72.28 !5.58 74.39 6.38 74.86 !9.58 73.12 10.39 73.97 11.19 75.42 !13.25 73.10 "
    "14.07 73.14 14.90 72.19 15.74 71.27 16.58 71.27 17.43 71.15 18.30 68.54 19.17 68.88 20.04 "
    "69.22 20.91 69.06 21.77 69.79 22.60 72.45 23.43 71.60 24.24 74.41 25.06 72.84 25.87 74.63 "
    "26.69 73.26 27.48 75.43 !30.01 75.46 30.84 72.58 31.65 74.45 32.46 73.52 33.29 72.50 34.15 "
    "69.92 !37.48 71.37 38.34 69.99 !40.71 69.11 41.58 68.91 42.44 70.50 43.30 69.19 44.14 71.96 "
    "44.97 71.69 45.78 73.94 !48.60 72.42 49.41 74.38 50.23 73.25 ";

// Its last two repeat its first two.
constexpr std::string_view kSecondRecordings[] = {
    kSecondTableStart0,
    kSecondTableStart1,
    "2.42 59.35 3.42 60.24 4.40 60.98 5.37 61.68 6.32 63.52 7.28 62.08 8.24 62.96 9.23 60.33 10.22 "
    "60.91 11.22 60.07 12.23 59.41 13.27 57.29 14.30 58.53 15.36 56.44 16.41 57.12 17.47 56.54 "
    "18.51 58.03 19.55 57.38 20.55 60.22 !24.92 59.22 25.88 62.36 26.88 60.30 27.85 61.83 28.80 "
    "62.82 29.78 61.45 30.76 61.38 31.71 62.76 32.71 60.08 33.71 59.93 !36.35 59.05 37.36 59.31 "
    "38.42 56.65 !42.54 58.41 43.60 56.35 44.64 57.79 45.69 57.46 46.71 58.91 47.71 59.90 !51.25 "
    "60.07 52.24 61.02 53.20 62.53 54.16 62.10 !56.44 62.40 !59.51 62.24 ",
    "2.61 87.44 !6.16 89.48 6.82 90.73 !8.65 90.96 9.31 90.77 !13.19 89.32 13.86 89.64 14.52 90.69 "
    "15.19 89.81 15.86 89.35 16.55 86.78 17.24 87.09 17.94 85.98 18.63 87.07 19.33 85.78 20.04 "
    "84.81 20.74 85.06 21.43 86.96 22.12 86.78 22.80 89.00 !26.61 89.74 27.27 91.04 27.94 90.23 "
    "28.59 91.64 29.25 90.58 29.91 90.93 30.59 89.35 31.27 87.97 31.96 86.97 32.64 87.75 33.34 "
    "86.03 34.04 85.46 34.73 86.74 35.42 86.69 ",
    "2.11 67.37 2.98 69.19 !6.07 69.14 !8.06 70.44 8.91 70.63 9.76 70.56 10.61 70.01 11.49 68.71 "
    "12.34 70.13 13.24 66.90 14.12 68.15 !17.70 65.44 18.62 65.42 !22.56 67.08 23.46 66.68 24.37 "
    "65.84 25.28 66.02 !27.35 65.55 28.26 65.88 29.16 67.10 30.04 67.75 30.90 70.11 31.76 69.91 "
    "32.60 70.88 33.46 70.22 !36.88 70.24 37.72 71.20 38.59 68.96 ",
    "2.63 76.74 3.41 76.71 4.18 77.40 4.96 76.92 5.74 77.05 6.50 79.24 7.26 79.31 8.03 77.11 8.81 "
    "76.95 9.60 76.42 10.39 75.95 11.20 73.90 12.03 72.65 12.85 72.89 13.65 74.84 14.47 73.08 "
    "15.29 73.45 16.08 75.78 16.87 75.88 17.65 77.56 18.42 77.95 19.18 78.72 19.94 78.84 20.71 "
    "77.88 !24.75 78.84 !26.79 77.15 27.55 79.01 !29.45 75.96 30.23 76.81 31.02 75.99 31.83 73.34 "
    "32.65 73.62 33.45 74.59 34.28 72.20 35.09 74.88 35.91 72.86 !39.84 73.49 40.63 76.36 41.41 "
    "77.23 !43.44 76.41 44.20 78.51 44.97 77.69 45.75 77.04 46.52 77.80 47.30 77.76 48.05 79.02 "
    "48.82 77.97 49.63 74.70 50.43 75.09 51.24 74.08 52.05 74.07 !55.90 74.68 !58.23 72.51 59.04 "
    "74.47 59.86 72.64 ",
    "7.75 69.85 8.602 70.42 9.48 68.34 !12.04 70.75 12.91 69.2 13.75 71.77 !24.62 72.12 !32.16 "
    "71.77 !39.66 69.85 40.52 70.09 41.39 69.2 42.26 68.57 43.13 68.89 !46.68 67.95 47.56 68.26 "
    "!50.2 68.26 !52.82 68.57 53.68 69.77 54.54 69.85 55.4 69.85 ",
    "1.93 80.98 2.66 81.36 3.40 81.83 4.12 82.45 4.84 84.03 5.57 82.32 6.30 82.02 7.02 83.40 7.74 "
    "82.53 8.48 81.06 !12.44 81.69 13.21 78.32 13.97 78.40 14.73 78.68 15.49 79.65 16.25 78.49 "
    "17.00 79.73 17.75 79.99 18.51 79.78 19.24 82.15 19.96 82.66 20.69 82.46 !23.57 83.41 24.27 "
    "84.61 25.00 82.55 25.72 83.83 26.45 81.68 27.19 81.27 27.93 81.29 28.68 79.89 29.42 81.07 "
    "30.19 77.83 30.96 77.44 31.72 79.95 32.47 79.34 33.24 78.13 34.00 78.48 !36.75 80.09 37.48 "
    "82.12 38.21 82.05 !41.45 82.62 42.17 82.94 42.88 84.70 43.60 83.67 44.32 82.92 45.04 83.29 "
    "45.77 82.74 46.50 82.16 47.24 80.70 48.00 78.98 48.77 77.75 49.53 79.44 50.29 78.89 51.05 "
    "78.46 51.81 79.49 52.55 80.29 53.31 79.59 54.04 82.21 54.77 82.13 55.50 81.44 ",
    kSecondTableStart0,
    kSecondTableStart1,
};

}  // namespace

namespace {

// The texts are the component's own, written with "." decimals whatever the
// user's locale.
const base::NumberFormatter& decimalFormatter() {
    // Built by the lambda on the first call and reused after that, so reading hundreds of numbers
    // sets up one formatter.
    static const base::NumberFormatter formatter = [] {
        base::NumberFormatter f;
        f.setNumberStyle(base::NumberFormatter::Style::Decimal);
        f.setLocale(base::Locale::posix());
        return f;
    }();
    return formatter;
}

// Cuts at every separator and keeps empty parts, so "a||b" gives three parts, the middle one
// empty. Even empty text gives one part, which is why callers may read parts[0] without a check.
// The parts are views into `text` and last only as long as its characters do.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos)
            return parts;
        // This may now equal text.size(), which find and substr both accept, so a trailing
        // separator yields one last empty part instead of an exception.
        start = end + 1;
    }
}

// Describes one reading, not a range. Each call makes a new object; points that should share one
// must be given the same pointer, as the dosage points are.
std::shared_ptr<VLInteractiveChartSinglePointData> singlePoint(double value,
                                                               const health::PVUnit& unit) {
    auto info = std::make_shared<VLInteractiveChartSinglePointData>();
    info->setValue(value);
    info->setUnit(unit);
    info->setRepresentsRange(false);
    return info;
}

}  // namespace

// Empty when the formatter cannot read the text. Callers decide what that means: dates and
// heartbeats fall back to 0, while doses and line values stay empty.
std::optional<double> VLChartExperimentsNumberFromText(std::string_view text) {
    return decimalFormatter().numberFromString(text);
}

// Reads "days:hours:minutes:seconds", with the days counted back from today. "3:9:30" is three
// days ago at 09:30:00, because missing fields stay 0, and "0" is midnight today. A negative day
// count gives a later day. The result hangs on the current date, so the same text means another
// day tomorrow.
base::Date VLChartExperimentsDateFromText(std::string_view text) {
    int64_t values[4] = {0, 0, 0, 0};
    const auto parts = split(text, ':');
    // Fields past the fourth are ignored, a field that cannot be read counts as 0, and a fraction
    // is cut off, so "1.9" counts as 1.
    for (size_t i = 0; i < parts.size() && i < 4; ++i)
        values[i] = static_cast<int64_t>(VLChartExperimentsNumberFromText(parts[i]).value_or(0));
    const base::Calendar calendar = base::Calendar::current();
    const base::Date now = base::Date::now();
    // Calendar days, so a daylight-saving change never moves the day.
    const base::Date shifted =
        calendar.dateByAddingUnit(base::CalendarUnit::Day, -values[0], now).value_or(now);
    // Takes over only year, month and day. This drops the present time of day, so the three fields
    // set below alone decide it.
    base::DateComponents components = calendar.components(
        base::CalendarUnit::Year | base::CalendarUnit::Month | base::CalendarUnit::Day, shifted);
    components.setHour(values[1]);
    components.setMinute(values[2]);
    components.setSecond(values[3]);
    // If the calendar cannot build a date from these parts, the start of that day stands in, so
    // the caller gets a date on every path.
    return calendar.dateFromComponents(components).value_or(calendar.startOfDayForDate(shifted));
}

// "2:14:30|Dr A" gives two days ago at 14:30 and the name "Dr A". Without a '|' the name is not
// assigned; with nothing after the '|' it is assigned an empty text. Further parts are ignored.
VLChartExperimentsDoctorAppointment VLChartExperimentsAppointmentFromText(std::string_view text) {
    const auto parts = split(text, '|');
    VLChartExperimentsDoctorAppointment appointment;
    appointment.date = VLChartExperimentsDateFromText(parts[0]);
    // The parts only view the input, so the name is copied into a string of its own that can
    // outlast it.
    if (parts.size() > 1)
        appointment.doctorName = std::string(parts[1]);
    return appointment;
}

// "10|3|50" runs from midnight ten days ago to midnight three days ago at 50 mg. Parts are known
// by position alone, and an end date or dose left off the end is not assigned.
VLChartExperimentsDosage VLChartExperimentsDosageFromText(std::string_view text) {
    const auto parts = split(text, '|');
    VLChartExperimentsDosage dosage;
    dosage.startDate = VLChartExperimentsDateFromText(parts[0]);
    if (parts.size() > 1)
        dosage.endDate = VLChartExperimentsDateFromText(parts[1]);
    // A dose that cannot be read stays empty instead of becoming 0, so it can still be told apart
    // from a real dose of 0.
    if (parts.size() > 2)
        dosage.doseInMilligrams = VLChartExperimentsNumberFromText(parts[2]);
    return dosage;
}

// Reads pairs of seconds and beats per minute, separated by any white space. A '!' on either
// number of a pair starts a new section with that pair: "2.92 61.68 !12.95 63.39 13.94 61.00" puts
// the first point in section 0 and the other two in section 1.
healthui::PVHeartbeatSequenceChartData VLChartExperimentsHeartSequenceDataFromString(
    std::string_view text) {
    std::vector<std::string_view> pieces;
    size_t i = 0;
    while (i < text.size()) {
        // The cast matters because isspace is undefined for negative values other than EOF, and
        // char may be signed.
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
            ++i;
        size_t start = i;
        while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])))
            ++i;
        // Trailing white space, which the sample recordings have, leaves i equal to start. Without
        // this check it would add an empty piece and make an even count odd.
        if (i > start)
            pieces.push_back(text.substr(start, i - start));
    }
    healthui::PVHeartbeatSequenceChartData data;
    // An odd count means some number has lost its partner and the pairs after it would be shifted,
    // so the whole text is refused and the result has no points.
    if (pieces.empty() || pieces.size() % 2 != 0)
        return data;
    int64_t section = 0;
    for (size_t k = 0; k + 1 < pieces.size(); k += 2) {
        std::string_view time = pieces[k];
        std::string_view rate = pieces[k + 1];
        bool starts = false;
        // Goes through pointers so that remove_prefix shortens time and rate themselves. Looping
        // over copies would leave the '!' in the text handed to the number reader.
        for (std::string_view* piece : {&time, &rate}) {
            if (!piece->empty() && piece->front() == '!') {
                piece->remove_prefix(1);
                starts = true;
            }
        }
        // Raised once per pair, even if both numbers are marked, and before the point is added, so
        // the marked point is the first of its section. A mark on the very first pair makes the
        // numbering begin at 1.
        if (starts)
            ++section;
        data.addSequencePoint({VLChartExperimentsNumberFromText(time).value_or(0),
                               VLChartExperimentsNumberFromText(rate).value_or(0)},
                              section);
    }
    return data;
}

// The vector is built on the first call and kept for the rest of the run. Its views point at
// string literals, so they stay valid, and copying the vector does not copy the digits.
const std::vector<std::string_view>& VLChartExperimentsFirstSampleRecordings() {
    static const std::vector<std::string_view> table(std::begin(kFirstRecordings),
                                                     std::end(kFirstRecordings));
    return table;
}

// Ten entries, where those at index 8 and 9 view the same characters as those at 0 and 1.
const std::vector<std::string_view>& VLChartExperimentsSecondSampleRecordings() {
    static const std::vector<std::string_view> table(std::begin(kSecondRecordings),
                                                     std::end(kSecondRecordings));
    return table;
}

// The info is made from the parameter and not from y_, so it does not depend on the order in which
// the members are declared.
PVScalarChartPoint::PVScalarChartPoint(gfx::Point point, const health::PVUnit& unitForY)
    : x_(point.x), y_(point.y), info_(singlePoint(point.y, unitForY)) {}

std::shared_ptr<healthui::PVGraphSeriesChartData> PVScalarChartPoint::userInfo() const {
    return info_;
}

// Scans all the points on each call, so they need not be sorted, and keeps their order. A range
// with nothing in it yields an empty block, not nullopt. The block shares the point objects with
// this source.
std::optional<healthui::PVGraphSeriesDataBlock> VLChartExperimentsPointSource::cachedBlockForPath(
    const healthui::PVGraphSeriesDataBlockPath& path,
    const std::any&) {
    // Both limits are in seconds since the reference date, so a point is found only if its x is on
    // that scale too.
    const double low =
        healthui::PVGraphSeriesDataBlockPathMinimumX(path).timeIntervalSinceReferenceDate();
    const double high =
        healthui::PVGraphSeriesDataBlockPathMaximumX(path).timeIntervalSinceReferenceDate();
    std::vector<healthui::PVChartPointPtr> inside;
    for (const auto& point : points_) {
        const double x = point->xValueAsGenericType();
        // Both ends count as inside: for a range of 100 to 200, points at exactly 100 and 200 are
        // kept.
        if (x >= low && x <= high)
            inside.push_back(point);
    }
    healthui::PVGraphSeriesDataBlock block;
    block.setChartPoints(std::move(inside));
    return block;
}

VLChartExperimentHorizontalSingleLineSource::VLChartExperimentHorizontalSingleLineSource(
    std::vector<healthui::PVChartPointPtr> points) {
    points_ = std::move(points);
}

// Makes one point per appointment, in the order given and all at y 0, so they lie on a single
// line. The doctor's name travels as the annotation, as an empty text if there is none. An
// appointment without a date lands on the default base::Date.
VLChartExperimentHorizontalSingleLineSource::VLChartExperimentHorizontalSingleLineSource(
    const std::vector<VLChartExperimentsDoctorAppointment>& appointments) {
    bool first = true;
    for (const auto& appointment : appointments) {
        auto point = std::make_shared<healthui::PVHorizontalSingleLineChartPoint>();
        point->setXValue(appointment.date.value_or(base::Date()).timeIntervalSinceReferenceDate());
        point->setYValue(0);
        // The first point has no predecessor to be grouped with, so three appointments give false,
        // true, true.
        point->setGroupToPrevious(!first);
        point->setMarkStyle(1);
        auto info = std::make_shared<VLInteractiveChartAnnotationData>();
        info->setAnnotation(appointment.doctorName.value_or(""));
        point->setUserInfo(std::move(info));
        points_.push_back(std::move(point));
        first = false;
    }
}

// Each dosage becomes two points of equal y, one at its start and one at its end, so 50 mg over a
// week is a level stretch. Two dosages give four points, in the order given and not sorted by
// date.
VLChartExperimentsSimpleDataSource::VLChartExperimentsSimpleDataSource(
    const std::vector<VLChartExperimentsDosage>& dosages,
    const health::PVUnit& unit) {
    for (const auto& dosage : dosages) {
        // Both points of a dosage share this object. Without a dose it says 0, while the points
        // themselves carry an empty value.
        auto info = singlePoint(dosage.doseInMilligrams.value_or(0), unit);
        points_.push_back(std::make_shared<VLChartExperimentsChartPoint>(
            dosage.startDate.value_or(base::Date()), dosage.doseInMilligrams, info));
        points_.push_back(std::make_shared<VLChartExperimentsChartPoint>(
            dosage.endDate.value_or(base::Date()), dosage.doseInMilligrams, info));
    }
}

// Makes an artificial wave: one point an hour for 28 days, 672 in all, between -10 and 10 metres.
// The offset moves the times but not the values, so sources made with 0 and 6 hold the same wave
// six hours apart.
VLChartExperimentsSimpleDataSource::VLChartExperimentsSimpleDataSource(double sineHourOffset) {
    constexpr int kHours = 28 * 24;
    constexpr double kPeriod = 172800;
    const base::Calendar calendar = base::Calendar::current();
    // With an offset of 0, the first point lies 28 times 86400 seconds before today's midnight and
    // the last, n = 671, one hour before it.
    const base::Date t0 = calendar.startOfDayForDate(base::Date::now())
                              .addingTimeInterval(-28.0 * 86400 + sineHourOffset * 3600);
    const health::PVUnit metre = health::PVUnit::meterUnit();
    points_.reserve(kHours);
    for (int n = 0; n < kHours; ++n) {
        const double elapsed = n * 3600.0;
        // The period is two days in seconds, so a full wave takes 48 points: n = 12 gives 10, n =
        // 24 about 0 and n = 36 gives -10.
        const double y = 10 * std::sin(2 * std::numbers::pi * elapsed / kPeriod);
        points_.push_back(std::make_shared<VLChartExperimentsChartPoint>(
            t0.addingTimeInterval(elapsed), y, singlePoint(y, metre)));
    }
}

VLChartExperimentsLineSource::VLChartExperimentsLineSource(std::string_view data) {
    const health::PVUnit second = health::PVUnit::secondUnit();
    for (std::string_view piece : split(data, ',')) {
        const auto parts = split(piece, '|');
        // Skips a piece that does not have exactly one '|'. This also covers empty text and a
        // trailing comma, since split returns an empty piece for them.
        if (parts.size() != 2)
            continue;
        // A value that cannot be read still gets a point at its time, with the value left empty
        // and 0 in its info.
        const auto value = VLChartExperimentsNumberFromText(parts[1]);
        points_.push_back(std::make_shared<healthui::PVNumericChartPoint>(
            VLChartExperimentsDateFromText(parts[0]).timeIntervalSinceReferenceDate(), value,
            singlePoint(value.value_or(0), second)));
    }
}

// Forwards to the pointer version, so both build the block the same way.
PVScalarDataSource::PVScalarDataSource(const std::vector<gfx::Point>& valuePoints,
                                       const health::PVUnit& unitForY)
    : PVScalarDataSource(valuePoints.data(), valuePoints.size(), unitForY) {}

// Wraps each point once and keeps the finished block for later requests. `points` must hold at
// least `count` entries; they are copied, so they need not outlive the call, and with a count of 0
// nothing is read.
PVScalarDataSource::PVScalarDataSource(const gfx::Point* points,
                                       size_t count,
                                       const health::PVUnit& unitForY) {
    std::vector<healthui::PVChartPointPtr> chartPoints;
    chartPoints.reserve(count);
    for (size_t i = 0; i < count; ++i)
        chartPoints.push_back(std::make_shared<PVScalarChartPoint>(points[i], unitForY));
    block_.setChartPoints(std::move(chartPoints));
}

// Looks at the index alone and not at the x range. Index 0 gets a block with every point, and
// other indexes get an empty one; handing out block_ for each index would deliver the same points
// again and again.
std::optional<healthui::PVGraphSeriesDataBlock> PVScalarDataSource::cachedBlockForPath(
    const healthui::PVGraphSeriesDataBlockPath& path,
    const std::any&) {
    if (path.index == 0)
        return block_;
    return healthui::PVGraphSeriesDataBlock();
}

// Ignores the graph view, so any graph that asks gets the same colour.
gfx::Color PVScalarGraphSeriesDelegate::seriesSelectionLineColorForGraphView(
    healthui::PVDateGraphView&) const {
    return healthui::PVHealthKeyColor();
}
