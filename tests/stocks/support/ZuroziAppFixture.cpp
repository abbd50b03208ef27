/*
 * Brings the app up inside the test process and takes it down again, so that one test's shared
 * objects don't reach the next. The constructor resets the process-wide pieces, launch() builds
 * the application on top of them, and the destructor undoes both in a fixed order. In between,
 * time moves only when pass() advances the manual clock, while answers from the server and the
 * watch link arrive as the main run loop turns.
 */
#include "support/ZuroziAppFixture.h"

#include <cstdlib>

#include "base/Bundle.h"
#include "base/DispatchQueue.h"
#include "base/Make.h"
#include "ui/app/Application.h"
#include "ui/views/Window.h"
#include "watch/Session.h"

namespace zurozi_testing {

ZuroziAppTest::ZuroziAppTest() {
    base::Bundle::setMainResourcePath(testing_support::sourceDir() / "stocks" / "Resources");
    // setWatch() writes this file in the test's own folder; the destructor takes the variable away
    // again.
    setenv("SUITE_WATCH_SETTINGS", (env.dir / "watch-settings.json").c_str(), 1);
    watch::Session::Configuration configuration;
    configuration.delegateQueue = base::DispatchQueue::main();
    watch::Session::resetDefaultSession(configuration);
    StocksController::setObservesHostReachability(false);
    StocksMainController::resetSharedStocksController();
    Application::resetLaunchTasks();
}

ZuroziAppTest::~ZuroziAppTest() {
    // The window list outlives the test; the coordinator must not.
    if (app && app->window()) {
        app->window()->setRootViewController(nullptr);
        app->window()->setHidden(true);
    }
    env.server.stop();
    // Work still queued runs now, before the coordinator and the application it may refer to are
    // released. The second run further down handles what the release itself queues.
    base::RunLoop::main().runUntilIdle();
    StocksMainController::resetSharedStocksController();
    watch::Session::resetDefaultSession();
    ui::Application::setShared(nullptr);
    app.reset();
    base::RunLoop::main().runUntilIdle();
    unsetenv("SUITE_WATCH_SETTINGS");
    StocksController::setObservesHostReachability(true);
    if (previousScreen_)
        ui::Screen::setMain(previousScreen_);
}

void ZuroziAppTest::useDevice(const std::string& name) {
    // Only the first call saves the screen, so a test that changes device twice still gets the
    // original back.
    if (!previousScreen_)
        previousScreen_ = ui::Screen::main();
    auto device = ui::Screen::deviceNamed(name);
    ASSERT_TRUE(device) << name;
    ui::Screen::setMain(std::make_shared<ui::Screen>(*device));
}

void ZuroziAppTest::pass(double seconds) {
    // The clock moves first, so timers that have come due fire in the run below. With 0 seconds
    // this only runs queued work and lays out.
    env.clock->advance(seconds);
    base::RunLoop::main().runUntilIdle();
    if (app && app->window())
        app->window()->layoutIfNeeded();
}

void ZuroziAppTest::settleLoads() {
    ASSERT_TRUE(runUntil([&] { return !controller()->isLoading(); }));
    base::RunLoop::main().runUntilIdle();
    if (app && app->window())
        app->window()->layoutIfNeeded();
}

void ZuroziAppTest::setWatch(const std::string& systemVersion) {
    // Opening the file empties it, so an empty version leaves a file with no settings at all.
    std::ofstream out(env.dir / "watch-settings.json");
    if (!systemVersion.empty())
        out << R"({"paired": true, "watchAppInstalled": true, "systemVersion": ")" << systemVersion
            << "\"}";
}

void ZuroziAppTest::launch(const std::vector<std::string>& symbols) {
    // The list must be in place before the application finishes launching, which is when it is
    // used.
    stocks_testing::StocksEnvironment::setList(symbols);
    app = base::make<Application>();
    ui::Application::setShared(app);
    app->didFinishLaunching(*app, {});
}

std::unique_ptr<watch::Peer> ZuroziAppTest::connectPeer() {
    auto session = watch::Session::defaultSession();
    // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that returns a
    // value.
    EXPECT_TRUE(
        runUntil([&] { return session->activationState() == watch::ActivationState::Activated; }));
    auto peer = std::make_unique<watch::Peer>(session->socketPath());
    EXPECT_TRUE(peer->connect());
    return peer;
}

}  // namespace zurozi_testing
