/*
 * Maps picker rows to whole heights or weights and back. The scale function picks the unit and
 * range from the current region on each call, and the row functions share its offset: row 0 is
 * unset and row 1 is the first amount. A row number therefore has meaning only under the
 * measurement system it was made in, and must not be kept across a region change.
 */
#include "healthui/PVBodyMeasurementChoices.h"

#include <algorithm>
#include <cmath>

#include "base/Locale.h"
#include "base/StringFormat.h"
#include "health/PVUnit.h"

namespace healthui {

namespace {

constexpr int64_t kFirstCentimetre = 30, kLastCentimetre = 272;
// 107 is 8 × 12 + 11, the last whole inch below nine feet.
constexpr int64_t kFirstInch = 12, kLastInch = 107;
constexpr int64_t kLastKilogram = 400, kLastPound = 900;

// The unit shown and its first and last whole amounts.
struct Scale {
    health::PVUnit unit;
    int64_t first;
    int64_t last;
};

Scale scale(PVBodyMeasurement kind) {
    const bool us = PVBodyMeasurementUsesUSUnits();
    if (kind == PVBodyMeasurement::Height)
        return us ? Scale{health::PVUnit::inchUnit(), kFirstInch, kLastInch}
                  : Scale{health::PVUnit::unitFromString("cm"), kFirstCentimetre, kLastCentimetre};
    return us ? Scale{health::PVUnit::poundUnit(), 1, kLastPound}
              : Scale{health::PVUnit::unitFromString("kg"), 1, kLastKilogram};
}

std::string amountText(PVBodyMeasurement kind, int64_t amount) {
    const bool us = PVBodyMeasurementUsesUSUnits();
    // Amounts are whole inches here: 71 gives 5 and remainder 11, shown as 5′ 11″.
    if (kind == PVBodyMeasurement::Height && us)
        return base::format("%ld\u2032 %ld\u2033", static_cast<long>(amount / 12),
                            static_cast<long>(amount % 12));
    if (kind == PVBodyMeasurement::Height)
        return base::format("%ld cm", static_cast<long>(amount));
    return base::format(us ? "%ld lb" : "%ld kg", static_cast<long>(amount));
}

}  // namespace

bool PVBodyMeasurementUsesUSUnits() {
    // A locale without a region yields an empty string and so counts as metric.
    const auto region = base::Locale::current().regionCode().value_or("");
    return region == "US" || region == "LR" || region == "MM";
}

int64_t PVBodyMeasurementRowCount(PVBodyMeasurement kind) {
    const auto s = scale(kind);
    // One unset row plus an inclusive range: for centimetres 1 + 272 - 30 + 1 = 244 rows, numbered
    // 0 to 243.
    return 1 + s.last - s.first + 1;
}

std::optional<std::string> PVBodyMeasurementTitleForRow(PVBodyMeasurement kind, int64_t row) {
    if (row <= 0 || row >= PVBodyMeasurementRowCount(kind))
        return std::nullopt;
    return amountText(kind, scale(kind).first + row - 1);
}

std::string PVBodyMeasurementText(PVBodyMeasurement kind, const health::PVQuantity& quantity) {
    // Rounding comes before the split into feet, so 71.6 inches reads 6′ 0″ and never 5′ 12″. The
    // amount is not clamped: 300 cm is shown as such although the picker ends at 272.
    return amountText(kind, std::llround(quantity.doubleValueForUnit(scale(kind).unit)));
}

std::optional<health::PVQuantity> PVBodyMeasurementQuantityForRow(PVBodyMeasurement kind,
                                                                  int64_t row) {
    if (row <= 0 || row >= PVBodyMeasurementRowCount(kind))
        return std::nullopt;
    const auto s = scale(kind);
    return health::PVQuantity(s.unit, static_cast<double>(s.first + row - 1));
}

int64_t PVBodyMeasurementRowForQuantity(PVBodyMeasurement kind,
                                        const std::optional<health::PVQuantity>& quantity) {
    if (!quantity)
        return 0;
    const auto s = scale(kind);
    const auto amount = std::llround(quantity->doubleValueForUnit(s.unit));
    // Clamping keeps a set quantity off row 0 and inside the picker: 300 cm becomes 272 and lands
    // on row 243, the last.
    return std::clamp<int64_t>(amount, s.first, s.last) - s.first + 1;
}

}  // namespace healthui
