/*
 * Looks up texts in the main bundle, whatever index getBundle is given.
 */
#include "stocks/StocksBundles.h"

base::Bundle StocksBundles::getBundle(int) {
    return base::Bundle::main();
}

std::string StocksBundles::localizedString(std::string_view key) {
    return getBundle(0).localizedString(key, std::string(), "Localizable");
}
