#include "stocks/NetPreferences.h"

#include "base/HttpClient.h"
#include "stocks/Stock.h"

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
