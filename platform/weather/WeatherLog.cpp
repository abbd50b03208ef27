/*
 * Maps a category number to one of five log handles, which are built together on the first call
 * and live until the process ends, so a returned reference can be kept.
 */
#include "weather/WeatherLog.h"

namespace weather {

const base::Logger& XELogForCategory(int category) {
    static const base::Logger interface("com.quenvar.weather", "interface");
    static const base::Logger search("com.quenvar.weather", "search");
    static const base::Logger update("com.quenvar.weather", "update");
    static const base::Logger background("com.quenvar.weather", "background");
    static const base::Logger general("com.quenvar.weather", "general");
    switch (category) {
        case kLogCategoryInterface:
            return interface;
        case kLogCategorySearch:
            return search;
        case kLogCategoryUpdate:
            return update;
        case kLogCategoryBackground:
            return background;
        // Category 1, for example, has no case of its own and gets this handle.
        default:
            return general;
    }
}

}  // namespace weather
