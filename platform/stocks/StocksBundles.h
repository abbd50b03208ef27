#pragma once
// The library's bundles: bundle 0 holds the "Localizable" table (the app's
// main bundle on this platform). Texts by key; a key without a text shows itself.

#include <string>
#include <string_view>

#include "base/Bundle.h"

class StocksBundles {
  public:
    StocksBundles() = delete;
    static base::Bundle getBundle(int index);
    static std::string localizedString(std::string_view key);
};
