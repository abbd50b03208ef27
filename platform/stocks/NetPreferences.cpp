/*
 * Answers where the quote service is and draws the provider's mark. The address itself is kept by
 * the shared HttpClient, and the host and logo link are worked out from it on each call, so a
 * changed address shows at once. The two logo images are instead drawn once and kept.
 */
#include "stocks/NetPreferences.h"

#include "base/HttpClient.h"
#include "gfx/Context.h"
#include "gfx/Font.h"
#include "gfx/ImageContext.h"
#include "gfx/Path.h"
#include "gfx/TextLayout.h"
#include "stocks/Stock.h"
#include "ui/views/Screen.h"

namespace {

// Three rising bars and the provider's word beside them.
std::shared_ptr<gfx::Image> drawLogo(double height, const std::string& word) {
    gfx::Font font = gfx::Font::systemFont(height * 0.75, gfx::FontWeight::Semibold);
    gfx::AttributedText text(word, gfx::TextAttributes::of(font, gfx::Color(1, 1, 1)));
    gfx::TextLayout layout(text);
    // At height 16 a bar is 4 wide, the three bars with two gaps of 2 take 16, and the word starts
    // 5 further on.
    double bar = std::round(height * 0.22);
    double marks = bar * 3 + 2 * std::max(1.0, bar * 0.5);
    double gap = std::round(height * 0.3);
    gfx::Size size(std::ceil(marks + gap + layout.size().width), height);
    double scale = ui::Screen::main()->scale();
    return gfx::ImageContext::render(size, scale, false, [&](gfx::Context& context) {
        context.setFillColor(gfx::Color(1, 1, 1));
        // Must use the same gap as the width above: at height 16 the bars start at 0, 6 and 12 and
        // end at 16.
        double step = bar + std::max(1.0, bar * 0.5);
        for (int i = 0; i < 3; ++i) {
            // The tops fall at 55, 35 and 15 percent of the height, so each bar is taller than the
            // one before.
            double top = height * (0.55 - 0.2 * i);
            context.fillRect(gfx::Rect(i * step, top, bar, height - top));
        }
        layout.draw(context, gfx::Point(marks + gap, (height - layout.size().height) / 2));
    });
}

}  // namespace

NetPreferences& NetPreferences::sharedPreferences() {
    static NetPreferences preferences;
    return preferences;
}

std::optional<base::URL> NetPreferences::serviceBaseURL() const {
    return Stock::webURL(base::HttpClient::shared().baseURL(kServiceName));
}

void NetPreferences::setServiceBaseURL(std::optional<base::URL> url) {
    base::HttpClient::shared().setBaseURL(kServiceName, std::move(url));
}

std::optional<std::string> NetPreferences::serviceHost() const {
    auto url = serviceBaseURL();
    return url ? url->host() : std::nullopt;
}

std::optional<base::URL> NetPreferences::fullQuoteURLOverrideForStock(
    const std::shared_ptr<Stock>&) const {
    return std::nullopt;
}

std::optional<base::URL> NetPreferences::backsideLogoURL() const {
    auto url = serviceBaseURL();
    if (!url)
        return std::nullopt;
    return base::URL::parse("/", *url);
}

std::shared_ptr<gfx::Image> NetPreferences::logoButtonImage() const {
    // Drawn on the first call at the screen scale of that moment; later calls share the same
    // image.
    static auto image = drawLogo(16, providerName());
    return image;
}

std::shared_ptr<gfx::Image> NetPreferences::backsideLogoImage() const {
    static auto image = drawLogo(28, providerName());
    return image;
}
