/*
 * Keeps one logger per category and snaps layout coordinates to device pixels.
 */
#include "stocks/StocksUtilities.h"

#include <cmath>
#include <map>
#include <mutex>
#include <string>

const base::Logger& StocksLogForCategory(int category) {
    static std::mutex mutex;
    // Map nodes don't move when others are added, so a returned reference stays valid after the
    // lock is released.
    static std::map<int, base::Logger> loggers;
    std::lock_guard lock(mutex);
    auto it = loggers.find(category);
    if (it == loggers.end()) {
        std::string name;
        switch (category) {
            case 0:
                name = "Coordinator";
                break;
            case 1:
                name = "Network";
                break;
            case 2:
                name = "BackgroundFetch";
                break;
            case 3:
                name = "WatchTransfers";
                break;
            case 9:
                name = "WatchLink";
                break;
            default:
                name = "Category" + std::to_string(category);
                break;
        }
        it = loggers.emplace(category, base::Logger("com.quenvar.stocks", name)).first;
    }
    return it->second;
}

double RoundToPixel(double value, double scale) {
    // A scale of zero or less counts as 1, which avoids dividing by zero.
    if (scale <= 0)
        scale = 1;
    return std::round(value * scale) / scale;
}

double FloorToPixel(double value, double scale) {
    if (scale <= 0)
        scale = 1;
    return std::floor(value * scale) / scale;
}

gfx::Rect RoundRectToPixel(const gfx::Rect& rect, double scale) {
    double left = RoundToPixel(rect.minX(), scale);
    double top = RoundToPixel(rect.minY(), scale);
    double right = RoundToPixel(rect.maxX(), scale);
    double bottom = RoundToPixel(rect.maxY(), scale);
    return gfx::Rect(left, top, right - left, bottom - top);
}
