/*
 * Exercises the offer to merge the emergency-call feature's contacts into the Medical ID, using a
 * real store in a temporary folder. A test writes the inputs (record, legacy list, phone and watch
 * support), calls start, answers through choose, then reads back the flag, the badge and the
 * record. Store calls answer through completions, so the helpers pump the main run loop until the
 * answer is in, and settle moves a manual clock so that presentations can finish. The last two
 * tests need no fixture: one covers a library that cannot be loaded, the other the merge of two
 * lists by itself.
 */
#include "ViewControllers/Profile/VLContactConsolidationController.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "VLNotificationManager.h"
#include "VLProfile.h"
#include "VLRuntimeClasses.h"
#include "ViewControllers/Profile/VLTextPageViewController.h"
#include "base/Bundle.h"
#include "base/Clock.h"
#include "base/FileSystem.h"
#include "base/LocalizedString.h"
#include "base/Make.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "health/PVBehavior.h"
#include "health/PVHealthStore.h"
#include "support/HealthTestSupport.h"
#include "support/TempDir.h"
#include "ui/controllers/AlertController.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controls/AlertAction.h"
#include "ui/views/Screen.h"
#include "ui/views/Window.h"

namespace {

using Contacts = std::vector<std::pair<std::string, std::string>>;

// Builds the array of name and phoneNumber dictionaries that both sides use, the Medical ID record
// and the legacy list in the defaults, so one helper can fill either.
base::Value contactsValue(const Contacts& contacts) {
    base::Value::Array array;
    for (const auto& [name, phone] : contacts)
        array.push_back(base::Value::dictionary({{"name", name}, {"phoneNumber", phone}}));
    return base::Value(std::move(array));
}

class ConsolidationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The library is a process of its own as far as defaults go: it reads
        // the shared folder from the environment, as another process would.
        setenv("SUITE_SHARED_DEFAULTS_DIR", (dir.path() / "shared").c_str(), 1);
        // Must name the same folder as the variable above, or the library would not see the
        // contacts and flags that the tests write.
        base::UserDefaults::setSharedDefaultsDirectory(dir.path() / "shared");
        base::setApplicationDataDirectory(dir.path() / "app");
        std::filesystem::create_directories(dir.path() / "app" / "Health");
        // Set before behavior() is called, because the reload in there reads from this path.
        health::PVBehavior::setSettingsFilePath(dir.path() / "behavior.json");
        behavior(R"({"pairedWatches": []})");
        base::Bundle::setMainResourcePath(testing_support::sourceDir() / "health" / "Resources");
        store = base::make<health::PVHealthStore>(dir.path() / "store");
        profile = std::make_shared<VLProfile>(store);
        auto screen = std::make_shared<ui::Screen>(*ui::Screen::deviceNamed("390x844"));
        window = base::make<ui::Window>(screen);
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        // With these keys gone a test starts unanswered and without legacy contacts. A missing
        // device-supported key does not stop the question: tests that leave it unset still expect
        // the alert.
        auto flag = sos();
        flag->removeObjectForKey(sos::kSOSAllowedToMessageContactsKey);
        flag->removeObjectForKey(sos::kSOSLegacyContactsKey);
        flag->removeObjectForKey(sos::kSOSDeviceSupportedKey);
        // Starts above zero, so that a badge of 0 later shows that the flow cleared it.
        setBadge(5);
    }
    // The folders, the settings path and the environment variable belong to the whole process, so
    // they are undone here or the next test would inherit them. The window goes first, while they
    // are still in place.
    void TearDown() override {
        window.reset();
        base::Bundle::setMainResourcePath({});
        health::PVBehavior::setSettingsFilePath({});
        base::setApplicationDataDirectory({});
        base::UserDefaults::setSharedDefaultsDirectory({});
        unsetenv("SUITE_SHARED_DEFAULTS_DIR");
    }
    void behavior(const std::string& json) {
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before the reload reads it.
        std::ofstream(dir.path() / "behavior.json") << json;
        health::PVBehavior::reload();
    }
    std::shared_ptr<base::UserDefaults> sos() {
        return base::make<base::UserDefaults>(sos::kSOSDefaultsSuiteName);
    }
    // Asks through the runtime class, as the app does, instead of reading the key from the
    // defaults directly.
    bool flag() { return VLSOSUtilities().isAllowedToMessageSOSContacts(); }
    void setBadge(int64_t count) {
        // Atomic because the completion may run on another thread than the loop that polls it.
        std::atomic<bool> done = false;
        store->setBadgeCount(count, 0, [&](bool, std::optional<base::Error>) { done = true; });
        base::RunLoop::main().runUntil([&] { return done.load(); }, 30);
    }
    int64_t badge() {
        std::atomic<bool> done = false;
        // Stays at -1 if no answer comes in time, so a timeout cannot pass for a cleared badge. A
        // reply without a count is read as 0.
        int64_t count = -1;
        store->badgeCountForDomain(0, [&](std::optional<int64_t> c, std::optional<base::Error>) {
            count = c.value_or(0);
            done = true;
        });
        base::RunLoop::main().runUntil([&] { return done.load(); }, 30);
        return count;
    }
    // Writes a whole record. The name is there so that a test can check that merging contacts
    // leaves the other fields alone.
    void saveMedicalID(const Contacts& contacts) {
        auto record = store->createMedicalIDData();
        record.name = "Ana";
        record.emergencyContacts = contactsValue(contacts);
        std::atomic<bool> done = false;
        store->updateMedicalIDData(record, [&](bool, std::optional<base::Error>) { done = true; });
        base::RunLoop::main().runUntil([&] { return done.load(); }, 30);
    }
    // Reads the record back from the fixture's own store, even when the controller under test
    // works on another one. Empty if the fetch gives no record.
    std::optional<health::PVMedicalIDData> medicalID() {
        std::atomic<bool> done = false;
        std::optional<health::PVMedicalIDData> result;
        store->fetchMedicalIDDataWithCompletion([&](auto record, auto) {
            result = record;
            done = true;
        });
        base::RunLoop::main().runUntil([&] { return done.load(); }, 30);
        return result;
    }
    // Starts the flow and lets the fetch come back.
    void start(const std::shared_ptr<VLContactConsolidationController>& controller) {
        controller->presentContactConsolidationAlertWithCompletionHandler(
            [this] { ++completions; });
        medicalID();  // the store answers in order
        settle();
    }
    // Runs several rounds because one finished transition can start the next, as when a page
    // closes and the alert returns. Each round empties the loop, moves the clock on by 1 and lays
    // the window out.
    void settle() {
        for (int i = 0; i < 3; ++i) {
            base::RunLoop::main().runUntilIdle();
            clock.clock().advance(1);
            window->layoutIfNeeded();
        }
    }
    std::shared_ptr<VLContactConsolidationController> make(
        std::shared_ptr<health::PVHealthStore> over = nullptr) {
        // A store passed in gets a profile of its own; otherwise the fixture's profile is used.
        // Either way the alert is presented on root.
        auto p = over ? std::make_shared<VLProfile>(over) : profile;
        return std::make_shared<VLContactConsolidationController>(p, root);
    }
    void choose(const std::shared_ptr<ui::AlertController>& alert, const std::string& title) {
        health_testing::chooseAlertAction(alert, title);
        settle();
    }

    // Declared first and therefore destroyed last, so the folder outlives the store that keeps its
    // files in it.
    testing_support::TempDir dir;
    base::ScopedManualClock clock{*base::Date::fromISO8601("2026-06-05T12:00:00Z")};
    std::shared_ptr<health::PVHealthStore> store;
    std::shared_ptr<VLProfile> profile;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::ViewController> root = base::make<ui::ViewController>();
    int completions = 0;
};

// Each case removes one reason to ask: the answer is already given, no device can make the calls,
// or there is nothing to merge. The first two keep a legacy contact, so that an empty list cannot
// be what stopped them. All of them still complete once, leave the flag set and clear the badge.
TEST_F(ConsolidationTest, NothingToAskCompletesAtOnce) {
    struct Case {
        const char* name;
        bool flagSet, phone, watch;
        Contacts record, legacy;
        bool flagAfter;
    } cases[] = {
        {"flag already set", true, true, false, {}, {{"Bo", "+1 555 0100"}}, true},
        {"no emergency calls anywhere", false, false, false, {}, {{"Bo", "+1 555 0100"}}, true},
        {"neither list has contacts", false, true, false, {}, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so the counter and the badge are put back before each one.
        completions = 0;
        setBadge(5);
        sos()->setBool(c.flagSet, sos::kSOSAllowedToMessageContactsKey);
        sos()->setBool(c.phone, sos::kSOSDeviceSupportedKey);
        sos()->setObject(contactsValue(c.legacy), sos::kSOSLegacyContactsKey);
        behavior(
            c.watch
                ? R"({"pairedWatches": [{"sourceBundleIdentifier": "w", "name": "W", "SOS": true}]})"
                : R"({"pairedWatches": []})");
        auto controller = make();
        start(controller);
        EXPECT_EQ(completions, 1);
        EXPECT_FALSE(controller->isPresentingConsolidationAlert());
        EXPECT_EQ(flag(), c.flagAfter);
        EXPECT_EQ(badge(), 0);
    }
}

// The legacy list stays empty, so the record's single contact has to be enough to ask. The phone
// is ruled out and a watch offers the calls, which selects the watch-only text.
TEST_F(ConsolidationTest, ContactsInTheRecordAloneStillAsk) {
    saveMedicalID({{"Cy", "+1 555 0111"}});
    behavior(R"({"pairedWatches": [{"sourceBundleIdentifier": "w", "name": "W", "SOS": true}]})");
    sos()->setBool(false, sos::kSOSDeviceSupportedKey);
    auto controller = make();
    start(controller);
    auto alert = controller->consolidationAlertController();
    ASSERT_TRUE(alert);
    EXPECT_EQ(root->presentedViewController(), alert);
    EXPECT_EQ(alert->message(),
              base::localizedString("MEDICAL_ID_CONSOLIDATION_ALERT_BODY_WATCH_ONLY",
                                    "Tivoran-Localizable", ""));
    // Showing the alert settles nothing: completion and flag both wait for the answer.
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(flag());
}

TEST_F(ConsolidationTest, MoreInfoLeadsBackAndOnlyOKMergesOnce) {
    saveMedicalID({{"Cy", "+1 555 0111"}});
    // Bo is new. "Cy again" has the digits 15550111, the same as the saved "+1 555 0111", so the
    // merge must drop that entry although name and punctuation differ.
    sos()->setObject(contactsValue({{"Bo", "+1 555 0100"}, {"Cy again", "+1 (555) 0111"}}),
                     sos::kSOSLegacyContactsKey);
    auto controller = make();
    start(controller);
    auto alert = controller->consolidationAlertController();
    ASSERT_TRUE(alert);
    // Asking again while it is up shows no second alert.
    controller->presentContactConsolidationAlertWithCompletionHandler([this] { ++completions; });
    medicalID();
    settle();
    EXPECT_EQ(controller->consolidationAlertController(), alert);

    choose(alert, "Learn More");
    alert.reset();  // the controller holds its alert weakly
    auto navigation =
        std::dynamic_pointer_cast<ui::NavigationController>(root->presentedViewController());
    ASSERT_TRUE(navigation);
    EXPECT_FALSE(controller->isPresentingConsolidationAlert());
    auto page =
        std::dynamic_pointer_cast<VLTextPageViewController>(navigation->topViewController());
    ASSERT_TRUE(page);
    // Closing the page brings the question back as a new alert; reading more does not count as an
    // answer.
    page->dismissButtonPressed();
    settle();
    auto again = controller->consolidationAlertController();
    ASSERT_TRUE(again);
    EXPECT_EQ(completions, 0);

    choose(again, "OK");
    // The merge is saved through the store, so completion comes some time after the tap. The
    // settle that follows gives a second completion the chance to show up.
    base::RunLoop::main().runUntil([&] { return completions > 0; }, 30);
    settle();
    // Two handlers were handed in, yet one completion is expected: the request made while the
    // alert was up adds none.
    EXPECT_EQ(completions, 1);
    auto record = medicalID();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->name, "Ana");
    // The saved contact keeps its place in front and the new one follows.
    ASSERT_EQ(record->emergencyContacts.size(), 2u);
    EXPECT_EQ(record->emergencyContacts[0]["name"].asString(), "Cy");
    EXPECT_EQ(record->emergencyContacts[1]["name"].asString(), "Bo");
    EXPECT_TRUE(
        base::UserDefaults::standardUserDefaults()->boolForKey(PVUILegacySOSContactsExistKey));
    EXPECT_TRUE(flag());
    EXPECT_EQ(badge(), 0);
}

TEST_F(ConsolidationTest, AFailedFetchOrSaveLeavesTheFlagUnset) {
    sos()->setObject(contactsValue({{"Bo", "+1 555 0100"}}), sos::kSOSLegacyContactsKey);
    saveMedicalID({{"Cy", "+1 555 0111"}});
    health::PVHealthStore::Options readOnly;
    readOnly.readOnly = true;
    // A second store on the same folder that can read but not write: it finds Cy and so asks, but
    // saving the merged list fails.
    auto locked = base::make<health::PVHealthStore>(dir.path() / "store", readOnly);
    // The save fails: the record stays as it was, and the next launch asks again.
    auto controller = make(locked);
    start(controller);
    auto alert = controller->consolidationAlertController();
    ASSERT_TRUE(alert);
    choose(alert, "OK");
    base::RunLoop::main().runUntil([&] { return completions > 0; }, 30);
    // The handler runs after a failure too. It tells that the flow is over, not that it succeeded;
    // the flag tells that.
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(flag());
    EXPECT_EQ(medicalID()->emergencyContacts.size(), 1u);

    // A store that cannot be read: nothing is merged, nothing is asked.
    std::filesystem::remove_all(dir.path() / "broken");
    std::filesystem::create_directories(dir.path() / "broken");
    // Puts plain text where the store expects its database, so that the fetch fails.
    std::ofstream(dir.path() / "broken" / "healthdb.sqlite") << "not a database";
    auto broken = base::make<health::PVHealthStore>(dir.path() / "broken");
    completions = 0;
    auto second = make(broken);
    second->presentContactConsolidationAlertWithCompletionHandler([this] { ++completions; });
    base::RunLoop::main().runUntil([&] { return completions > 0; }, 30);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(second->isPresentingConsolidationAlert());
    EXPECT_FALSE(flag());
}

// The library is loaded on first use from the directory set here. That directory is empty, so the
// call ends the process, and the loader's own message has to reach the error output.
TEST(EmergencyContactsLibraryTest, AMissingLibraryStopsWithTheLoadersMessage) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: nothing opened yet
    testing_support::TempDir empty;
    EXPECT_DEATH(
        {
            VLSetRuntimeLibraryDirectory(empty.path());
            VLSOSManager();
        },
        "libsos\\.so: cannot open shared object file");
}

TEST(MedicalIDMergeTest, TheFeaturesContactsFollowThoseWhoseNumberIsNew) {
    health::PVMedicalIDData record;
    record.emergencyContacts = contactsValue({{"Cy", "+1 555-0111"}});
    // Bo is added. Cy's number is already in the record once punctuation is ignored. "Bo twice"
    // has the digits 15550100, which Bo has just brought in, so added contacts count as known too.
    // An empty number is left out. Two entries remain.
    auto merged = record.consolidatedSOSContacts(
        {{"Bo", "+1 555 0100"}, {"Cy", "+1 (555) 0111"}, {"Bo twice", "+15550100"}, {"No", ""}});
    ASSERT_EQ(merged.size(), 2u);
    EXPECT_EQ(merged[0]["name"].asString(), "Cy");
    EXPECT_EQ(merged[1]["name"].asString(), "Bo");
    EXPECT_EQ(health::PVMedicalIDData().consolidatedSOSContacts({}).size(), 0u);
}

}  // namespace
