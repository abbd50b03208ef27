#pragma once
// The stocks library's shared names: defaults keys, the error domain, the
// notifications it posts (always on the main thread), its log categories and
// the pixel-rounding helpers of its layouts. Not a place for behaviour.

#include <cstdint>

#include "base/Logger.h"
#include "gfx/Geometry.h"

// Stocks preferences keys.
inline constexpr const char* RowDataTypeKey = "RowDataType";
inline constexpr const char* ShowsPercentKey = "ShowsPercent";
inline constexpr const char* SelectedChartIntervalDefaultsKey = "SelectedChartInterval";
// The user-activity key that carries a symbol.
inline constexpr const char* StockSymbolKey = "Stock";

// Errors of the library. Code 3: the network is unreachable.
inline constexpr const char* StocksErrorDomain = "StocksErrorDomain";
enum StocksErrorCode : int64_t {
    StocksErrorNoService = 1,    // no service address is configured
    StocksErrorBadResponse = 2,  // the service answered with a failure status
    StocksErrorNetworkUnreachable = 3,
    StocksErrorMalformedData = 4,  // the answer is not in the service's format
    StocksErrorInvalidSymbol = 5,
    StocksErrorCancelled = 6,
};

// Notifications, on base::NotificationCenter::defaultCenter().
inline constexpr const char* StocksWillSyncNotification = "StocksWillSyncNotification";
inline constexpr const char* StockListDidChangeNotification = "StockListDidChangeNotification";
inline constexpr const char* StockShortNameDidChangeNotification =
    "StockShortNameDidChangeNotification";
inline constexpr const char* StockShortNameDidChangeNotificationStockKey = "Stock";
inline constexpr const char* StockWillBeRemovedNotification = "StockWillBeRemovedNotification";
inline constexpr const char* StocksUpdateLoadingStatusNotification =
    "StocksUpdateLoadingStatusNotification";

// The status bar's height in points.
inline constexpr double kStatusBarHeight = 20;

// The library's loggers (subsystem "com.quenvar.stocks"): 0 coordinator, 1
// network, 2 background fetch, 3 watch user-info transfers, 9 watch link.
const base::Logger& StocksLogForCategory(int category);

// Rounding to the device pixels of a display scale.
double RoundToPixel(double value, double scale);
double FloorToPixel(double value, double scale);
gfx::Rect RoundRectToPixel(const gfx::Rect& rect, double scale);
