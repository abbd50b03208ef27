/*
 * Turns a page number and its current state into a tinted image, looking first for the name and
 * then in a cache shared by all instances.
 */
#include "TabScrollIndicatorView.h"

#include <unordered_map>

#include "weather/WeatherPreferences.h"
#include "weatherui/WeatherChromeImages.h"

std::string TabScrollIndicatorView::imageNameForPage(int page) const {
    bool local = weather::WeatherPreferences::sharedPreferences()->isLocalWeatherEnabled();
    return page == 0 && local ? "Location" : "DivisionDots";
}

std::shared_ptr<gfx::Image> TabScrollIndicatorView::imageForPage(int page, bool current) const {
    static std::unordered_map<std::string, std::shared_ptr<gfx::Image>> cache(4);
    std::string name = imageNameForPage(page);
    std::string key = current ? name + "-sel" : name;
    // The reference points into the cache, so the assignment below also stores the image.
    auto& image = cache[key];
    if (!image) {
        if (auto shape = weatherui::WeatherChromeImageNamed(name))
            image = weatherui::TintedImage(*shape, current ? 1.0 : 0.4);
    }
    return image;
}
