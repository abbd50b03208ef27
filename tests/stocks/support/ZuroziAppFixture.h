#pragma once
// The app without the host: the stocks test environment (manual clock,
// loopback quote server, private folders), a watch settings file, the
// default watch session answering on the main queue, and the application
// object launched with its window and the coordinator. Tests drive it
// through the application's callbacks and the coordinator.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Application.h"
#include "StocksMainController.h"
#include "platform/stocks/support/StocksTestEnvironment.h"
#include "ui/views/Screen.h"
#include "watch/Peer.h"

namespace zurozi_testing {

class ZuroziAppTest : public testing::Test {
  protected:
    ZuroziAppTest();
    ~ZuroziAppTest() override;

    // Paired with the app installed on the given system version; "" unpairs.
    void setWatch(const std::string& systemVersion);
    // The list (unsaved) before launch; the first stock becomes the selection.
    void launch(const std::vector<std::string>& symbols);
    std::shared_ptr<StocksMainController> controller() const {
        return StocksMainController::sharedStocksController();
    }
    // The main screen becomes the named device ("414x736") until the test ends.
    void useDevice(const std::string& name);
    // Lets `seconds` pass on the manual clock (animations, delays), then lays
    // the window out.
    void pass(double seconds);
    // Waits for the launch's quote, chart and news answers.
    void settleLoads();
    // A peer connected to the app's watch session (after activation).
    std::unique_ptr<watch::Peer> connectPeer();
    bool runUntil(const std::function<bool()>& predicate) {
        return stocks_testing::StocksEnvironment::runUntil(predicate);
    }

    stocks_testing::StocksEnvironment env;
    std::shared_ptr<Application> app;
    std::shared_ptr<ui::Screen> previousScreen_;
};

}  // namespace zurozi_testing
