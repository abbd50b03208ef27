// Feeds arbitrary bytes as a launch URL (--open-url, a script's `url`) to the
// rule of every app: the health app's sample-type links, the weather app's
// city links, the recorder's recording links, the stocks app's symbol and the
// calculator's number. Each rule is strict, so what it accepts must be well
// formed, and a link made from an accepted answer must name the same thing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "FormattedPasteboardValue.h"
#include "base/URL.h"
#include "health/PVSampleTypeActivity.h"
#include "recordings/MQSavedRecording.h"
#include "stocks/Stock.h"
#include "weather/WeatherOpenURLHelper.h"

namespace {

void check(bool condition) {
    if (!condition)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);

    if (auto uuid = MQSavedRecording::uuidFromURI(text))
        check(MQSavedRecording::uuidFromURI(MQSavedRecording::uriForUUID(*uuid)) == uuid);

    auto url = base::URL::parse(text);
    if (!url)
        return 0;
    if (auto type = health::PVSampleTypeFromURL(*url)) {
        auto again = health::PVSampleTypeFromURL(health::PVURLForSampleType(*type));
        check(again && again->identifier() == type->identifier());
    }
    if (auto id = weather::WeatherOpenURLHelper::locationIDForURL(*url)) {
        auto link = base::URL::parse("weather://city?id=" + *id);
        check(link && weather::WeatherOpenURLHelper::locationIDForURL(*link) == id);
    }
    if (auto symbol = Stock::symbolForURL(*url))
        check(Stock::normalizedSymbol(*symbol) == symbol);
    if (auto value = formattedPasteboardValue(url->host()))
        check(!value->empty());
    return 0;
}
