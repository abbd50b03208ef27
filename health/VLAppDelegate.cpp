/*
 * Builds the window, the profile and the tabs at launch, then runs a chain of start-up screens in
 * which closing one step starts the next: onboarding or splash, contact check, diagnostics prompt.
 * Links, quick actions and continued activities all pass through
 * restoreToBaseStateAndSelectTabAtIndex, which clears what earlier use left on screen before a tab
 * is chosen. Tab positions come from VLIndexForTab, both when the tabs are built and when one is
 * selected, so the two agree. The performance tests store their name and count in members, because
 * their bodies run later from the main queue.
 */
#include "VLAppDelegate.h"

#include <cstdio>
#include <map>

#include "InteractiveCharts/VLInteractiveChartViewController.h"
#include "VLProfile.h"
#include "VLSplashScreenViewController.h"
#include "VLTabBarController.h"
#include "VLUserActivityManager.h"
#include "ViewControllers/GeneralUIElements/VLUtilities.h"
#include "ViewControllers/HealthData/VLHealthDataViewController.h"
#include "ViewControllers/MedicalID/VLMedicalIDViewController.h"
#include "ViewControllers/Profile/VLBrevantFlowOnboardingViewController.h"
#include "ViewControllers/Profile/VLContactConsolidationController.h"
#include "ViewControllers/Profile/VLFitnessDiagnosticsRequestViewController.h"
#include "ViewControllers/Profile/VLProfileTableViewController.h"
#include "ViewControllers/Sources/VLSourcesViewController.h"
#include "ViewControllers/Today/VLTodayViewController.h"
#include "base/DispatchQueue.h"
#include "base/Make.h"
#include "base/SelfReference.h"
#include "base/StringFormat.h"
#include "health/PVBehavior.h"
#include "health/PVSampleTypeActivity.h"
#include "healthui/PVDisplayTypeController.h"
#include "healthui/PVNavigationController.h"
#include "healthui/PVOrganDonationConnectionManager.h"
#include "healthui/PVUIUtilities.h"
#include "ui/app/UserActivity.h"
#include "ui/controllers/AlertController.h"
#include "ui/controls/Button.h"
#include "ui/views/Screen.h"
#include "ui/views/Window.h"

namespace {

// The size check comes first because the subtraction is unsigned: a text shorter than the suffix
// would wrap round to a huge position and make compare throw.
bool endsWith(const std::string& text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// What follows the scheme and its colon.
std::string resourceSpecifier(const base::URL& url) {
    const std::string& text = url.absoluteString();
    auto colon = text.find(':');
    return colon == std::string::npos ? text : text.substr(colon + 1);
}

void printLine(const std::string& line) {
    std::printf("%s\n", line.c_str());
    // Flushed line by line, since stdout is buffered when it goes to a pipe or file, and a reader
    // there would otherwise see the lines late.
    std::fflush(stdout);
}

}  // namespace

const std::vector<int64_t>& VLAppDelegate::storeDemoModeFavoriteIdentifiers() {
    static const std::vector<int64_t> identifiers = {86, 8, 85, 58, 22, 90};
    return identifiers;
}

VLAppDelegate::VLAppDelegate() = default;
VLAppDelegate::~VLAppDelegate() = default;

// --- Launch --------------------------------------------------------------------

bool VLAppDelegate::willFinishLaunching(ui::Application& application, const ui::LaunchOptions&) {
    // The order matters: buildUIWithProfile puts the tab bar into window_ and hands the profile to
    // every screen, so both must exist before it runs.
    window_ = base::make<ui::Window>();
    window_->setFrame(ui::Screen::main()->bounds());
    window_->setBackgroundColor(gfx::Color::white());
    window_->setTintColor(healthui::PVHealthKeyColor());

    profile_ = std::make_shared<VLProfile>();
    buildUIWithProfile(profile_);

    if (!application.shortcutItems().empty())
        application.setShortcutItems({});

    // Made before the branch below, because both the onboarding and the splash path end in the
    // contact check, which returns at once without this controller. It also needs the tab bar just
    // built.
    contactConsolidationController_ =
        std::make_shared<VLContactConsolidationController>(profile_, tabBarController_);

    // Onboarding takes the place of the splash screen. dismissBrevant later marks the splash as
    // seen and carries on with the contact check, so the chain does not stop here.
    if (health::PVBehavior::shouldShowBrevant()) {
        auto start = base::make<VLBrevantFlowOnboardingViewController>(profile_);
        brevantNavigationController_ = base::make<healthui::PVNavigationController>(start);
        tabBarController_->presentViewController(brevantNavigationController_, true);
        if (health::PVBehavior::isQuenvarInternalInstall())
            health::PVBehavior::disableForceBrevant();
    } else {
        showSplashScreenIfNecessary();
    }
    restoreStoreDemoModeFavoritesIfNeeded();
    return true;
}

bool VLAppDelegate::didFinishLaunching(ui::Application&, const ui::LaunchOptions&) {
    return true;
}

void VLAppDelegate::buildUIWithProfile(const std::shared_ptr<VLProfile>& profile) {
    // The delegate owns these controllers, so they get it back only as a weak observer; a strong
    // one would form a cycle and keep both sides alive.
    std::weak_ptr<healthui::PVProfileIconObserver> observer =
        base::sharedFrom<healthui::PVProfileIconObserver>(this);
    // Keyed by position, because std::map iterates in ascending key order: the tabs are created as
    // 2, 0, 3 and 1 but come out in the order VLIndexForTab gives. A tab that was not created
    // takes no slot.
    std::map<uint64_t, std::shared_ptr<ui::ViewController>> tabs;

    auto profileScreen = base::make<VLProfileTableViewController>(profile);
    // Kept out of the tabs: presentProfileViewController shows it over the tab bar when a profile
    // icon is tapped.
    profileNavigationController_ = base::make<healthui::PVNavigationController>(profileScreen);

    todayViewController_ = base::make<VLTodayViewController>(profile);
    todayViewController_->commonProfileBarButtonItem()->setProfileIconObserver(observer);
    tabs[VLIndexForTab(2)] = todayViewController_;

    healthDataViewController_ = base::make<VLHealthDataViewController>(profile);
    auto healthData = healthui::PVNavigationController::largeTitlesNavigationController(
        healthDataViewController_);
    healthData->commonProfileBarButtonItem()->setProfileIconObserver(observer);
    tabs[VLIndexForTab(0)] = healthData;

    sourcesNavigationController_ =
        healthui::PVNavigationController::largeTitlesNavigationController(
            base::make<VLSourcesViewController>(profile));
    tabs[VLIndexForTab(3)] = sourcesNavigationController_;

    // Without telephony medicalIDNavigationController_ stays null and the tab bar is one tab
    // shorter, which is why later code compares a position with the number of tabs before relying
    // on it.
    if (health::PVBehavior::hasTelephonyCapability()) {
        medicalIDNavigationController_ =
            healthui::PVNavigationController::largeTitlesNavigationController(
                base::make<VLMedicalIDViewController>(profile));
        tabs[VLIndexForTab(1)] = medicalIDNavigationController_;
        healthui::PVOrganDonationConnectionManager::refreshOrganDonationFeatureAvailability();
    }

    tabBarController_ = base::make<VLTabBarController>(profile);
    std::vector<std::shared_ptr<ui::ViewController>> ordered;
    for (auto& [position, controller] : tabs)
        ordered.push_back(controller);
    tabBarController_->setViewControllers(ordered);
    tabBarController_->setNoDoubleTapViewController(medicalIDNavigationController_);

    // The activity manager gets the same root as the window, so the screens it restores open
    // inside the visible tab bar. The window is shown last, once it has its content.
    profile->userActivityManager()->setRootViewController(tabBarController_);
    window_->setRootViewController(tabBarController_);
    window_->makeKeyAndVisible();
}

// --- Gating ------------------------------------------------------------------------

void VLAppDelegate::dismissBrevant() {
    // The null check lets this run when no onboarding is up, as runTestBody does before each test;
    // the splash is still marked and the contact check still follows.
    if (brevantNavigationController_)
        brevantNavigationController_->dismissViewControllerAnimated(true);
    brevantNavigationController_.reset();
    // Onboarding bypasses showSplashScreenIfNecessary, so the splash version is recorded here
    // instead of in dismissSplashScreen.
    VLSplashScreenViewController::markSplashScreenAtVersion(VLSplashScreenVersion);
    showContactConsolidationAlertIfNecessary();
}

void VLAppDelegate::showSplashScreenIfNecessary() {
    splashViewController_ =
        VLSplashScreenViewController::splashScreenForSplashScreenVersion(VLSplashScreenVersion);
    // No controller means there is no splash to show for this version, so the chain moves straight
    // on to the contact check.
    if (!splashViewController_) {
        showContactConsolidationAlertIfNecessary();
        return;
    }
    // The splash owns the button and the delegate owns the splash, so the handler holds the
    // delegate weakly to avoid a cycle.
    splashViewController_->continueButton()->addTarget(
        base::weakBlock(this, [](const auto& self, ui::Control&) { self->dismissSplashScreen(); }),
        ui::ControlEventTouchUpInside);
    tabBarController_->presentViewController(splashViewController_, true);
}

void VLAppDelegate::dismissSplashScreen() {
    if (!splashViewController_)
        return;
    // Emptying the member first makes a second tap on the button return at the check above, while
    // the local pointer keeps the controller alive for the calls below.
    auto splash = std::move(splashViewController_);
    splashViewController_.reset();
    VLSplashScreenViewController::markSplashScreenAtVersion(splash->splashScreenVersion());
    // The completion holds the delegate strongly until the splash is gone. The contact check waits
    // for that moment, so its alert does not compete with a screen that is still being dismissed.
    auto self = shared_from_this();
    splash->dismissViewControllerAnimated(
        true, [self] { self->showContactConsolidationAlertIfNecessary(); });
}

void VLAppDelegate::showContactConsolidationAlertIfNecessary() {
    // The controller exists only until its check has completed, so a later call, for example
    // through dismissBrevant in a test, does nothing.
    if (!contactConsolidationController_)
        return;
    // The completion presents the diagnostics prompt and then drops the controller, which marks
    // the check as done for this run. The block is weak because the delegate owns the controller
    // that receives it.
    contactConsolidationController_->presentContactConsolidationAlertWithCompletionHandler(
        base::weakBlock(this, [](const auto& self) {
            self->showDataCollectionPrompt();
            self->contactConsolidationController_.reset();
        }));
}

// Last step of the start-up chain: nothing follows it, and nothing is presented when the
// permission no longer needs asking for.
void VLAppDelegate::showDataCollectionPrompt() {
    if (VLFitnessDiagnosticsRequestViewController::needsRequestedPermission())
        tabBarController_->presentViewController(
            VLFitnessDiagnosticsRequestViewController::fitnessDiagnosticsRequestViewController(),
            true);
}

void VLAppDelegate::presentProfileViewController() {
    tabBarController_->presentViewController(profileNavigationController_, true);
}

void VLAppDelegate::didTapProfileIcon() {
    presentProfileViewController();
}

// --- Outside requests --------------------------------------------------------------

bool VLAppDelegate::shouldSaveApplicationState(ui::Application&, base::KeyedArchiver&) {
    return true;
}

bool VLAppDelegate::shouldRestoreApplicationState(ui::Application&, base::KeyedUnarchiver&) {
    // Saved screens are not brought back while onboarding is due or the contact alert is up, since
    // both occupy the tab bar that restoration would rearrange.
    if (health::PVBehavior::shouldShowBrevant())
        return false;
    if (contactConsolidationController_ &&
        contactConsolidationController_->isPresentingConsolidationAlert())
        return false;
    return true;
}

void VLAppDelegate::restoreToBaseStateAndSelectTabAtIndex(size_t index) {
    // A presented screen is closed unless an export is running or it is an alert, so an unfinished
    // export or an unanswered question survives an outside request. The tabs beneath are still
    // reset in both cases. Nothing is animated, so the new tab appears without the intermediate
    // steps.
    auto presented = tabBarController_->presentedViewController();
    if (presented && !tabBarController_->exportInProgress() &&
        !std::dynamic_pointer_cast<ui::AlertController>(presented))
        tabBarController_->dismissViewControllerAnimated(false);
    if (auto navigation = healthDataViewController_->navigationController())
        navigation->popToRootViewControllerAnimated(false);
    sourcesNavigationController_->popToRootViewControllerAnimated(false);
    // A device without telephony has no Medical ID tab: nothing is selected then.
    if (index < tabBarController_->viewControllers().size())
        tabBarController_->setSelectedIndex(index);
}

void VLAppDelegate::restoreApplicationStateWithUserActivity(
    const std::shared_ptr<ui::UserActivity>& activity) {
    // The activity is applied on top of a clean Today tab, so screens it opens do not pile up on
    // older ones. A null activity simply leaves the user on Today.
    restoreToBaseStateAndSelectTabAtIndex(VLIndexForTab(2));
    if (activity)
        profile_->userActivityManager()->restoreFromUserActivity(*activity);
}

bool VLAppDelegate::openURL(ui::Application&, const base::URL& url, const ui::OpenURLOptions&) {
    if (health::PVBehavior::shouldShowBrevant())
        return false;
    // A link to a sample type is rewritten as a user activity, so it opens its screen by the same
    // path as a continued activity and needs no routing of its own.
    if (auto type = health::PVSampleTypeFromURL(url)) {
        auto described = health::PVCreateActivityForSampleType(*type);
        auto activity = std::make_shared<ui::UserActivity>(described.activityType);
        activity->setTitle(described.title);
        activity->setUserInfo(described.userInfo);
        restoreApplicationStateWithUserActivity(activity);
        return true;
    }
    if (resourceSpecifier(url) == "MedicalID") {
        const size_t position = VLIndexForTab(1);
        restoreToBaseStateAndSelectTabAtIndex(position);
        // The result tells whether the tab exists: with three tabs, position 3 selects nothing and
        // gives false, though the screens were already returned to their roots.
        return position < tabBarController_->viewControllers().size();
    }
    return false;
}

void VLAppDelegate::performActionForShortcutItem(ui::Application&,
                                                 const ui::ShortcutItem& item,
                                                 std::function<void(bool handled)> completion) {
    bool handled = false;
    // While onboarding is due both shortcuts are ignored, and the completion still runs with
    // false, as it does for an unknown type.
    if (!health::PVBehavior::shouldShowBrevant()) {
        // Only the end of the type is compared, so it may carry any prefix: "x.openmedicalid"
        // matches as well as "openmedicalid".
        if (endsWith(item.type(), "openmedicalid")) {
            const size_t position = VLIndexForTab(1);
            restoreToBaseStateAndSelectTabAtIndex(position);
            handled = position < tabBarController_->viewControllers().size();
        } else if (endsWith(item.type(), "opentoday")) {
            restoreToBaseStateAndSelectTabAtIndex(VLIndexForTab(2));
            handled = true;
        }
    }
    if (completion)
        completion(handled);
}

bool VLAppDelegate::willContinueUserActivity(ui::Application&, const std::string&) {
    return true;
}

bool VLAppDelegate::continueUserActivity(ui::Application&,
                                         const std::shared_ptr<ui::UserActivity>& activity,
                                         RestorationHandler) {
    restoreApplicationStateWithUserActivity(activity);
    return true;
}

void VLAppDelegate::willPresentNotification(VLUserNotificationCenter&,
                                            const VLNotification&,
                                            PresentationCompletion completion) {
    if (completion)
        completion(VLNotificationPresentationOptionBadge | VLNotificationPresentationOptionSound |
                   VLNotificationPresentationOptionAlert);
}

void VLAppDelegate::didReceiveNotificationResponse(VLUserNotificationCenter&,
                                                   const VLNotificationResponse&,
                                                   std::function<void()> completion) {
    // The response only gets acknowledged: tapping a notification selects no tab and opens no
    // screen here.
    if (completion)
        completion();
}

// --- Shop demo favourites ---------------------------------------------------------

void VLAppDelegate::restoreStoreDemoModeFavoritesIfNeeded() {
    if (!health::PVBehavior::isRunningStoreDemoMode())
        return;
    auto favorites = profile_->favoriteDisplayTypesController();
    // Favourites can be replaced only after their stored state has loaded; otherwise the delegate
    // registers as an observer and favoriteDisplayTypesControllerReady does the reset.
    if (favorites->hasLoadedInitialState())
        resetStoreDemoModeFavorites();
    else
        favorites->addObserver(base::sharedFrom<VLFavoriteDisplayTypesControllerObserver>(this));
}

void VLAppDelegate::favoriteDisplayTypesControllerReady(
    VLFavoriteDisplayTypesController& controller) {
    // Unregistering first makes this a one-time reset, so favourites changed later in the session
    // are not overwritten by another notification.
    controller.removeObserver(base::sharedFrom<VLFavoriteDisplayTypesControllerObserver>(this));
    resetStoreDemoModeFavorites();
}

void VLAppDelegate::resetStoreDemoModeFavorites() {
    auto favorites = profile_->favoriteDisplayTypesController();
    // Everything is removed before the demo list is set, so favourites added by an earlier visitor
    // do not remain beside it.
    favorites->removeAllFavorites();
    favorites->setIsFavorited(true, storeDemoModeFavoriteDisplayTypes());
}

std::vector<healthui::PVDisplayTypePtr> VLAppDelegate::storeDemoModeFavoriteDisplayTypes() {
    // The static list is filled on the first call and reused for the life of the process, so
    // display types must be available by then. An identifier without a display type is skipped: if
    // one of the six is unknown, the list has five entries.
    static const std::vector<healthui::PVDisplayTypePtr> list = [this] {
        std::vector<healthui::PVDisplayTypePtr> types;
        for (int64_t identifier : storeDemoModeFavoriteIdentifiers())
            if (auto type =
                    profile_->displayTypeController()->displayTypeWithIdentifier(identifier))
                types.push_back(type);
        return types;
    }();
    return list;
}

// --- Performance tests ------------------------------------------------------------

bool VLAppDelegate::runTest(ui::Application&, const std::string& name, const base::Value& options) {
    // Stored before any check, so a skipped test also replaces the previous name and count.
    testName_ = name;
    // Options that are not a dictionary yield null here and for the type below, so the count
    // becomes 0 and the test is skipped without a lookup.
    const base::Value* iterations = options.isDictionary() ? options.find("iterations") : nullptr;
    testIterations_ = iterations ? iterations->asInt64(0) : 0;
    const base::Value* type = options.isDictionary() ? options.find("testType") : nullptr;
    if (!type || !type->isString()) {
        printLine(base::format("Skipping unspecified performance test type for: %@", name));
        return false;
    }
    // Looking up directly is fine here, because a type was found and options is therefore a
    // dictionary. Only the exact string "NO" disables a test; a missing key, a boolean false or
    // "no" lets it run.
    const base::Value* enabled = options.find("enabled");
    if (enabled && enabled->isString() && enabled->asString() == "NO") {
        printLine(base::format("Skipping disabled performance test: %@", name));
        return false;
    }
    const std::string& testType = type->asString();
    printLine(base::format("Running performance test: %@ (%@)", name, testType));
    // True from here on means that the test was scheduled, not that it passed; its outcome is
    // reported later through the application.
    if (testType == "categoryViewScrollTestActivity")
        return categoryViewScrollTest(2);
    if (testType == "categoryViewScrollTestVitals")
        return categoryViewScrollTest(1);
    if (testType == "todayViewScrollTest")
        return todayViewScrollTest();
    if (testType == "landscapeChartAnimationTest")
        return landscapeChartAnimationTest();
    printLine(base::format("Unrecognized performance test type: %@", name));
    return false;
}

void VLAppDelegate::runTestBody(int64_t orientation, double delay, std::function<void()> body) {
    auto application = ui::Application::shared();
    application->rotateToInterfaceOrientation(static_cast<ui::InterfaceOrientation>(orientation));
    // Clears any onboarding off the tab bar before the body runs. The delay then gives the
    // rotation and the dismissal time to finish, so they do not disturb the measurement.
    dismissBrevant();
    base::DispatchQueue::main()->asyncAfter(delay, std::move(body));
}

bool VLAppDelegate::categoryViewScrollTest(int64_t displayCategory) {
    runTestBody(
        1, 3, base::weakBlock(this, [displayCategory](const auto& self) {
            // The tab is selected and its stack popped first, so the scroll starts from the health
            // data screen itself whatever was open before.
            self->tabBarController_->setSelectedIndex(VLIndexForTab(0));
            if (auto navigation = self->healthDataViewController_->navigationController())
                navigation->popToRootViewControllerAnimated(false);
            // The scroll itself reports the start, the frames and the end.
            self->healthDataViewController_->testScrollPerformanceWithTestName(
                self->testName_, static_cast<int32_t>(self->testIterations_), 30,
                base::Value::dictionary({{PVScrollPerformanceOptionCategoryKey, displayCategory}}));
        }));
    return true;
}

bool VLAppDelegate::todayViewScrollTest() {
    runTestBody(1, 6, base::weakBlock(this, [](const auto& self) {
                    auto application = ui::Application::shared();
                    self->tabBarController_->setSelectedIndex(VLIndexForTab(2));
                    if (!self->todayViewController_) {
                        application->failedTest(self->testName_, std::string("no Today tab"));
                        return;
                    }
                    self->todayViewController_->testCurrentDayScrollPerformance(
                        self->testName_, self->testIterations_, 30);
                }));
    return true;
}

bool VLAppDelegate::landscapeChartAnimationTest() {
    // Each lookup may fail, leaving displayType and then chart null. The test is scheduled all the
    // same, so the failure is reported under its name instead of being lost.
    auto type = health::PVObjectType::dataTypeWithCode(7);
    auto displayType = type && profile_->displayTypeController()
                           ? profile_->displayTypeController()->displayTypeForObjectType(*type)
                           : nullptr;
    std::shared_ptr<VLInteractiveChartViewController> chart;
    if (displayType)
        chart = base::make<VLInteractiveChartViewController>(
            std::vector<healthui::PVDisplayTypePtr>{displayType}, profile_, std::nullopt, 0);
    // The block keeps the chart alive until it runs but holds the delegate weakly.
    runTestBody(4, 3, base::weakBlock(this, [chart](const auto& self) {
                    auto application = ui::Application::shared();
                    const auto* graph = chart ? chart->graphView() : nullptr;
                    if (!graph) {
                        // Start is reported by hand here because no scroll will run to report it,
                        // and the failure then closes a test that was opened.
                        application->startedTest(self->testName_);
                        application->failedTest(self->testName_,
                                                std::string("no chart for the display type"));
                        return;
                    }
                    // A false result means the graph did not take the test on, so the failure must
                    // be reported here or the test would have no outcome.
                    if (!chart->graphView()->testScrollPerformance(
                            self->testName_, self->testIterations_, 30, base::Value()))
                        application->failedTest(self->testName_,
                                                std::string("a scroll test is running"));
                }));
    // Presented after runTestBody has asked for the rotation and removed the onboarding, but
    // before the delayed body, which scrolls this chart's graph.
    if (chart && window_ && window_->rootViewController())
        window_->rootViewController()->presentViewController(chart, false);
    return true;
}
