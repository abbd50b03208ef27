/*
 * Adds half the signed gap to start, so 100 and 40 give 70.
 */
#include "healthui/PVDateMidpoint.h"

namespace healthui {

base::Date PVDateMidpoint(base::Date start, base::Date end) {
    double a = start.timeIntervalSinceReferenceDate();
    double b = end.timeIntervalSinceReferenceDate();
    return base::Date(a + (b - a) / 2);
}

}  // namespace healthui
