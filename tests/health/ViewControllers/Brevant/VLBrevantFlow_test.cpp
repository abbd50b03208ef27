/*
 * Runs the onboarding pages against a real store in a temporary directory, with a manual clock and
 * a run loop that the tests drive by hand. The fixture presents a page in a navigation controller
 * on the root screen, and a test then taps, settles and looks at which page is on top and what the
 * store holds. Some tests skip the pages and work on the user info model alone, from a
 * demographics answer to the saved changes. Store answers arrive asynchronously, so a test must
 * drain the store before it relies on a page having them, and settle before it checks navigation.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <future>

#include "VLProfile.h"
#include "VLUserActivityManager.h"
#include "VLUserDefaults.h"
#include "VideoServer.h"
#include "ViewControllers/GeneralUIElements/VLUtilities.h"
#include "ViewControllers/HealthData/VLPosterImageView.h"
#include "ViewControllers/HealthData/Video/VLHealthDataCategoryVideoPlayerViewController.h"
#include "ViewControllers/HealthData/Video/VLVideoURLManager.h"
#include "ViewControllers/Profile/VLBrevantFlowGetStartedViewController.h"
#include "ViewControllers/Profile/VLBrevantFlowMedicalIDViewController.h"
#include "ViewControllers/Profile/VLBrevantFlowOnboardingViewController.h"
#include "ViewControllers/Profile/VLBrevantFlowOrganDonationViewController.h"
#include "ViewControllers/Profile/VLBrevantFlowUserInfo.h"
#include "ViewControllers/Profile/VLBrevantFlowUserInfoViewController.h"
#include "base/Bundle.h"
#include "base/Clock.h"
#include "base/FileSystem.h"
#include "base/Locale.h"
#include "base/Make.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "contacts/CNContactStore.h"
#include "health/PVBehavior.h"
#include "health/PVQuantitySample.h"
#include "health/PVQueryExecutor.h"
#include "health/PVSampleQuery.h"
#include "health/PVTypeIdentifiers.h"
#include "health/PVUnit.h"
#include "healthui/PVNavigationController.h"
#include "healthui/PVOrganDonationConnectionManager.h"
#include "healthui/PVSimpleDataEntryDateItem.h"
#include "healthui/PVSimpleDataEntryHeightItem.h"
#include "healthui/PVSimpleDataEntryMultipleChoiceItem.h"
#include "healthui/PVSimpleDataEntryPlainTextItem.h"
#include "media/Player.h"
#include "support/HealthTestSupport.h"
#include "support/ScopedTimeZone.h"
#include "support/TempDir.h"
#include "ui/controls/NavigationItem.h"
#include "ui/views/Screen.h"
#include "ui/views/Window.h"

namespace {

using health::PVMedicalIDData;

class BrevantFlowTest : public ::testing::Test {
  protected:
    // The environment comes first because it supplies the screen and writes the behavior settings.
    // The root is in a visible window before a test presents anything on it, and it is also the
    // activity manager's root, without which reports from the pages would throw.
    void SetUp() override {
        auto screen = environment.setUp(
            dir.path(), R"({"forceBrevant": true, "hasTelephonyCapability": true})");
        store = base::make<health::PVHealthStore>(dir.path() / "store");
        profile = std::make_shared<VLProfile>(store);
        window = base::make<ui::Window>(screen);
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        profile->userActivityManager()->setRootViewController(root);
    }
    // The pages and the window are released before the run loop is drained, so work they left
    // queued runs while the environment still stands. The server URL is removed because the video
    // test writes it to the standard defaults, where it would carry over to later tests.
    void TearDown() override {
        navigation.reset();
        window.reset();
        base::RunLoop::main().runUntilIdle();
        base::UserDefaults::standardUserDefaults()->removeObjectForKey(
            kPVInternalSettingsKeyVideoPlaybackServerURL);
        environment.tearDown();
    }
    void writeBehavior(const std::string& json) { environment.writeBehavior(json); }
    // Each round runs the queued work, moves the clock by 1 and lays out the window, as one step
    // can queue work for the next. The last run picks up what the fourth round queued. A call
    // moves the clock by 4 in all, so a time read before it no longer equals now.
    void settle() {
        for (int i = 0; i < 4; ++i) {
            base::RunLoop::main().runUntilIdle();
            clock->advance(1);
            window->layoutIfNeeded();
        }
        base::RunLoop::main().runUntilIdle();
    }
    // The store answers in order: once a later question is answered, the
    // page's answers are on the main queue.
    void drainStore() {
        // The flag is atomic because the store's completion can run on another thread than the one
        // turning the run loop.
        std::atomic<bool> answered = false;
        store->pv_fetchExistingDemographicInformationWithCompletion(
            [&](auto, auto) { answered = true; });
        base::RunLoop::main().runUntil([&] { return answered.load(); }, 10);
        settle();
    }
    // The new controller replaces the fixture's previous one. A test that shows several pages in
    // turn dismisses the old one from the root first.
    void show(std::shared_ptr<ui::ViewController> page) {
        navigation = base::make<healthui::PVNavigationController>(std::move(page));
        root->presentViewController(navigation, false);
        settle();
    }
    std::shared_ptr<ui::ViewController> top() { return navigation->topViewController(); }
    void saveRecord(PVMedicalIDData record) { health_testing::updateMedicalID(store, record); }
    std::optional<PVMedicalIDData> fetchRecord() { return health_testing::fetchMedicalID(store); }
    // Blocks on the future without turning the run loop, so it relies on the results handler being
    // called off the main thread. The query has no sort descriptors, so callers must not count on
    // the order of the samples.
    std::vector<health::PVQuantitySamplePtr> heights() {
        std::promise<std::vector<health::PVQuantitySamplePtr>> done;
        auto query = base::make<health::PVSampleQuery>(
            health::PVObjectType::quantityTypeForIdentifier(health::PVQuantityTypeIdentifierHeight),
            std::nullopt, 0, std::vector<health::PVSortDescriptor>{},
            [&](const auto&, health::PVSampleArray results, auto) {
                std::vector<health::PVQuantitySamplePtr> samples;
                // The static cast holds because the query asks for a single quantity type.
                for (const auto& s : results)
                    samples.push_back(std::static_pointer_cast<health::PVQuantitySample>(s));
                done.set_value(samples);
            });
        health::executeQuery(store, query);
        return done.get_future().get();
    }
    // The outer optional is empty when no names are stored. Otherwise the value is a dictionary
    // keyed by first and last name, holding just the names that were given.
    std::optional<base::Value> storedNames() {
        std::promise<std::optional<base::Value>> done;
        store->getDefaultValueForKey(health::kPVTivoranNameUserDefaultKey,
                                     [&](auto value, auto) { done.set_value(value); });
        return done.get_future().get();
    }
    // The page of My info, its first answers in.
    std::shared_ptr<VLBrevantFlowUserInfoViewController> openMyInfo() {
        auto page = base::make<VLBrevantFlowUserInfoViewController>(profile);
        show(page);
        drainStore();
        return page;
    }
    // An unknown key is recorded as a failure and gives null. A row of another class than Item
    // gives null as well, but without a failure of its own.
    template <class Item>
    std::shared_ptr<Item> item(VLBrevantFlowUserInfoViewController& page, const std::string& key) {
        for (const auto& row : page.dataEntryItems())
            if (row->key() == key)
                return std::dynamic_pointer_cast<Item>(row);
        ADD_FAILURE() << "no row " << key;
        return nullptr;
    }
    // The editing event is sent by hand after the text is set, so that the row takes the new text
    // as if it had been typed.
    void type(healthui::PVSimpleDataEntryPlainTextItem& row, const std::string& text) {
        row.cell()->valueField()->setText(text);
        row.cell()->valueField()->sendActionsForControlEvents(ui::ControlEventEditingChanged);
    }

    // Members are destroyed in reverse order, so the directory outlives the store whose files lie
    // in it, and the manual clock outlives the store, the profile and the pages.
    testing_support::TempDir dir;
    health_testing::ScreenTestEnvironment environment;
    testing_support::ScopedTimeZone zone{"UTC"};
    // The fixed noon in UTC makes date results exact: the date row's bounds and the new height
    // sample's time are compared with values derived from it.
    base::ScopedManualClock clock{*base::Date::fromISO8601("2026-06-05T12:00:00Z")};
    std::shared_ptr<health::PVHealthStore> store;
    std::shared_ptr<VLProfile> profile;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<health_testing::ActivityRootScreen> root =
        base::make<health_testing::ActivityRootScreen>();
    std::shared_ptr<healthui::PVNavigationController> navigation;
};

// --- My info
// --------------------------------------------------------------------------------------

TEST_F(BrevantFlowTest, HeightSamplesAreSavedOnlyForRealChanges) {
    struct Case {
        const char* name;
        std::optional<double> stored;
        // Row to pick, or none to leave the row alone; row 0 clears it.
        std::optional<double> entered;
        bool clear;
        size_t newSamples;
    };
    // 171 against 170 is a change and adds a sample. 170 + 1e-8 is too close to the stored height
    // to count. Clearing the row adds nothing and also deletes nothing, as the number of samples
    // must stay the same.
    const Case cases[] = {
        {"left alone", 170, std::nullopt, false, 0},
        {"changed", 170, 171, false, 1},
        {"below the epsilon", 170, 170 + 1e-8, false, 0},
        {"nothing stored", std::nullopt, 175, false, 1},
        {"cleared", 170, std::nullopt, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a store of its own, so its count starts at 0 or 1 whatever the cases
        // before it saved.
        store = base::make<health::PVHealthStore>(dir.path() / (std::string("store-") + c.name));
        // The stored sample is dated 86400 seconds, one day, before now, so a newly saved one is
        // the later of the two.
        if (c.stored)
            health_testing::save(
                store,
                {health_testing::quantity(health::PVQuantityTypeIdentifierHeight, "cm", *c.stored,
                                          clock->now().timeIntervalSinceReferenceDate() - 86400)});
        std::promise<std::optional<health::PVDemographicsInformationWrapper>> read;
        store->pv_fetchExistingDemographicInformationWithCompletion(
            [&](auto information, auto) { read.set_value(information); });
        auto model = VLBrevantFlowUserInfo::brevantFlowUserInfoWithDemographicsInformation(
            read.get_future().get());
        // This tells that the read succeeded, not that it found something: it holds for the case
        // with nothing stored too, where the original height reads as 0.
        ASSERT_TRUE(model->isFromStoredDemographics());
        EXPECT_EQ(model->originalHeightInCm(), c.stored.value_or(0));
        if (c.entered)
            model->setValueForKey("heightInCm", base::Value(*c.entered));
        // An empty value stands for the cleared row, which differs from never setting the key at
        // all.
        if (c.clear)
            model->setValueForKey("heightInCm", base::Value());
        const size_t before = heights().size();
        model->saveChangesToHealthStore(store, model->medicalIDRepresentation());
        auto after = heights();
        ASSERT_EQ(after.size(), before + c.newSamples);
        if (c.newSamples) {
            // The last element is only a starting point. The loop looks for the latest start date
            // because the query promises no order.
            auto added = after.back();
            for (const auto& s : after)
                if (s->startDate() > added->startDate())
                    added = s;
            // The sample starts and ends at the same moment. Nothing in this test advances the
            // clock, so now is still the time of the save.
            EXPECT_EQ(added->startDate(), clock->now());
            EXPECT_EQ(added->endDate(), clock->now());
            // The height may pass through another unit on its way, so it is compared with a
            // tolerance and not for equality.
            EXPECT_NEAR(added->quantity().doubleValueForUnit(health::PVUnit::unitFromString("cm")),
                        *c.entered, 1e-6);
        }
    }
}

TEST_F(BrevantFlowTest, NamesSexAndBirthDateAreWrittenAsTheStoreAnswerAllows) {
    // A successful read: sex not set still writes 0, no birth date writes none.
    ASSERT_FALSE(store->_setBiologicalSex(2));
    // A default-constructed wrapper stands for a read that worked and found nothing, while the
    // nullopt further down stands for a read that failed. The two lead to different writes.
    auto model = VLBrevantFlowUserInfo::brevantFlowUserInfoWithDemographicsInformation(
        health::PVDemographicsInformationWrapper{});
    // The spaces around the name check the trimming: both the record's name and the stored first
    // name come out as "Ann".
    model->setValueForKey("firstName", base::Value("  Ann "));
    model->saveChangesToHealthStore(store, model->medicalIDRepresentation());
    // The sex was 2 before the save, so reading "not set" here proves that the save wrote it and
    // did not leave the field alone.
    EXPECT_EQ(store->biologicalSexWithError()->biologicalSex, health::PVBiologicalSexNotSet);
    // The star opens the result of the read, which must have succeeded. The optional inside it is
    // empty as there is no birth date.
    EXPECT_FALSE(*store->dateOfBirthComponentsWithError());
    EXPECT_EQ(model->medicalIDName(), "Ann");
    EXPECT_EQ(
        storedNames(),
        base::Value::dictionary({{health::kPVTivoranFirstNameUserDefaultKey, base::Value("Ann")}}));

    // After a failed read only what was entered is written.
    ASSERT_FALSE(store->_setBiologicalSex(1));
    auto blind =
        VLBrevantFlowUserInfo::brevantFlowUserInfoWithDemographicsInformation(std::nullopt);
    EXPECT_FALSE(blind->isFromStoredDemographics());
    // Nothing was entered, so this save must leave both the sex 1 and the name "Ann" as they are.
    // Writing the model's empty fields would erase data that it never got to read.
    blind->saveChangesToHealthStore(store, blind->medicalIDRepresentation());
    EXPECT_EQ(store->biologicalSexWithError()->biologicalSex, health::PVBiologicalSexFemale);
    EXPECT_EQ(
        storedNames(),
        base::Value::dictionary({{health::kPVTivoranFirstNameUserDefaultKey, base::Value("Ann")}}));
    // Once a value is entered it is written even though the read failed: 3 replaces 1.
    blind->setValueForKey("sex", base::Value(int64_t(3)));
    blind->saveChangesToHealthStore(store, blind->medicalIDRepresentation());
    EXPECT_EQ(store->biologicalSexWithError()->biologicalSex, health::PVBiologicalSexOther);
}

TEST_F(BrevantFlowTest, TheMedicalIDNameTakesWhatWasGiven) {
    struct Case {
        const char* locale;
        std::optional<std::string> first, last;
        std::optional<std::string> expected;
    };
    // An empty last name counts as none and leaves no trailing space, and a first name of spaces
    // alone gives no name at all. The Japanese locale puts the family name first, so "Ann" and
    // "Lee" become "Lee Ann".
    const Case cases[] = {
        {"en_US", "Ann", std::nullopt, "Ann"},        {"en_US", "Ann", "", "Ann"},
        {"en_US", "Ann", "Lee", "Ann Lee"},           {"en_US", std::nullopt, " Lee", "Lee"},
        {"en_US", "   ", std::nullopt, std::nullopt}, {"ja_JP", "Ann", "Lee", "Lee Ann"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.first.value_or("-") + "/" +
                     c.last.value_or("-"));
        base::Locale::setCurrent(base::Locale(c.locale));
        VLBrevantFlowUserInfo model;
        model.setFirstName(c.first);
        model.setLastName(c.last);
        EXPECT_EQ(model.medicalIDName(), c.expected);
        // The record built for saving must carry the same composed name, including its absence.
        EXPECT_EQ(model.medicalIDRepresentation().name, c.expected);
    }
}

TEST_F(BrevantFlowTest, RowsFollowTheLocalesNameOrderAndTheDateRowsRange) {
    for (const auto& [locale, firstKey] :
         {std::pair{"en_US", "firstName"}, std::pair{"ja_JP", "lastName"}}) {
        SCOPED_TRACE(locale);
        base::Locale::setCurrent(base::Locale(locale));
        auto model =
            VLBrevantFlowUserInfo::brevantFlowUserInfoWithDemographicsInformation(std::nullopt);
        // Only the two name rows trade places between the locales. The birth date stays at index 2
        // and the weight at index 5, which other tests rely on when they pick rows by position.
        auto rows = model->defaultDataEntryItems();
        ASSERT_EQ(rows.size(), 6u);
        EXPECT_EQ(rows[0]->key(), firstKey);
        EXPECT_EQ(rows[2]->key(), "dateOfBirthComponents");
        EXPECT_EQ(rows[5]->key(), "weightInKg");
        // Made once each.
        EXPECT_EQ(model->defaultDataEntryItems()[3], rows[3]);
    }
    auto model =
        VLBrevantFlowUserInfo::brevantFlowUserInfoWithDemographicsInformation(std::nullopt);
    auto date = std::dynamic_pointer_cast<healthui::PVSimpleDataEntryDateItem>(
        model->defaultDataEntryItems()[2]);
    ASSERT_TRUE(date);
    // The dates are counted from the start of the clock's day, not from noon: the default is 30
    // years back (2026 - 30 = 1996), the earliest 130 years back (1896), and the latest is today.
    EXPECT_EQ(date->defaultDate(), *base::Date::fromISO8601("1996-06-05T00:00:00Z"));
    EXPECT_EQ(date->datePicker()->minimumDate(), base::Date::fromISO8601("1896-06-05T00:00:00Z"));
    EXPECT_EQ(date->datePicker()->maximumDate(), base::Date::fromISO8601("2026-06-05T00:00:00Z"));
    // The default only positions the picker. Until a date is picked the row has no value, so an
    // untouched row does not pass for a birth date.
    EXPECT_FALSE(date->date());
    date->pickDate(*base::Date::fromISO8601("1800-01-01T00:00:00Z"));
    // 1800 lies before the minimum, so the pick is moved up to 1896-06-05, and the model receives
    // the limited date, not the one picked.
    EXPECT_EQ(date->date(), base::Date::fromISO8601("1896-06-05T00:00:00Z"));
    ASSERT_TRUE(model->dateOfBirthComponents());
    EXPECT_EQ(model->dateOfBirthComponents()->year(), 1896);
}

TEST_F(BrevantFlowTest, PrevOnTheFirstRowGoesToTheLastAndNextOnTheLastToTheFirst) {
    auto page = openMyInfo();
    const auto& rows = page->dataEntryItems();
    ASSERT_EQ(rows.size(), 6u);
    // The rows form a ring: Prev on row 0 leads to row 5, and Next on row 5 leads back to row 0.
    // For the last row the focus is checked on the cell, for the name rows on the text field
    // inside it.
    page->dataEntryItemPrevPressed(*rows[0]);
    EXPECT_TRUE(rows[5]->cell()->isFirstResponder());
    page->dataEntryItemNextPressed(*rows[5]);
    EXPECT_TRUE(rows[0]->cell()->valueField()->isFirstResponder());
    page->dataEntryItemNextPressed(*rows[0]);
    EXPECT_TRUE(rows[1]->cell()->valueField()->isFirstResponder());
    // Done gives up the focus and does not move on to the next row.
    page->dataEntryItemDonePressed(*rows[1]);
    EXPECT_FALSE(rows[1]->cell()->valueField()->isFirstResponder());
}

TEST_F(BrevantFlowTest, ContinueBeforeTheAnswerWaitsAndKeepsWhatIsStored) {
    ASSERT_FALSE(store->_setBiologicalSex(2));
    std::promise<void> saved;
    // The name is stored before the page exists, and the test waits for the write to finish, so
    // that the page's own read will find it.
    store->setDefaultValue(
        base::Value::dictionary({{health::kPVTivoranFirstNameUserDefaultKey, base::Value("Zoe")}}),
        health::kPVTivoranNameUserDefaultKey, [&](bool, auto) { saved.set_value(); });
    saved.get_future().get();

    // The page is presented without show(), whose settling would run the main queue and could let
    // the store's answer in before the tap.
    auto page = base::make<VLBrevantFlowUserInfoViewController>(profile);
    navigation = base::make<healthui::PVNavigationController>(page);
    root->presentViewController(navigation, false);
    // The view loaded and asked the store; nothing has answered yet.
    ASSERT_FALSE(page->hasDemographicsAnswer());
    page->continueButtonTapped();
    // The tap is remembered but not acted on: the navigation stack still holds one page. Saving
    // now would work from a model that does not know the stored values.
    EXPECT_TRUE(page->isContinuePending());
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    drainStore();
    EXPECT_FALSE(page->isContinuePending());
    // The answer releases the waiting tap, which pushes the next page exactly once without a
    // second tap.
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
    // Sex and name are still those stored before, as the delayed save started from the store's
    // answer and not from empty rows.
    EXPECT_EQ(store->biologicalSexWithError()->biologicalSex, health::PVBiologicalSexMale);
    EXPECT_EQ(
        storedNames(),
        base::Value::dictionary({{health::kPVTivoranFirstNameUserDefaultKey, base::Value("Zoe")}}));
}

TEST_F(BrevantFlowTest, OneTapOnContinueRunsItOnceAndUpdatesTheStoredRecord) {
    PVMedicalIDData record;
    record.name = "Zoe Ng";
    record.medicalConditions = "Asthma";
    saveRecord(record);
    auto page = openMyInfo();
    // The page must have read the record before the tap, or there would be nothing for the save to
    // update.
    ASSERT_TRUE(page->medicalIDData());
    // An empty name never erases the record's.
    page->footerView()->continueButton()->sendActionsForControlEvents(
        ui::ControlEventTouchUpInside);
    settle();
    // The tap went through the button's own action. Two pages mean that it ran once; a second run
    // would have pushed a third.
    ASSERT_EQ(navigation->viewControllers().size(), 2u);
    auto next = std::dynamic_pointer_cast<VLBrevantFlowMedicalIDViewController>(top());
    ASSERT_TRUE(next);
    ASSERT_TRUE(next->brevantMedicalIDData());
    EXPECT_EQ(next->brevantMedicalIDData()->name, "Zoe Ng");
    // The next page gets its record directly from this one, while the save travels through the
    // store, so the store is drained before the record is read back.
    drainStore();
    EXPECT_EQ(fetchRecord()->name, "Zoe Ng");
    // A field that My info does not show must survive, so the save has to change the existing
    // record and not write a new one from the rows.
    EXPECT_EQ(fetchRecord()->medicalConditions, "Asthma");
}

TEST_F(BrevantFlowTest, TypedNamesReachTheRecordAndTheNextPage) {
    auto page = openMyInfo();
    type(*item<healthui::PVSimpleDataEntryPlainTextItem>(*page, "firstName"), "Ann");
    type(*item<healthui::PVSimpleDataEntryPlainTextItem>(*page, "lastName"), "Lee");
    // Row 0 is the one that clears the height, so row 1 is the first that enters one.
    item<healthui::PVSimpleDataEntryHeightItem>(*page, "heightInCm")->pickRow(1);
    page->continueButtonTapped();
    settle();
    auto next = std::dynamic_pointer_cast<VLBrevantFlowMedicalIDViewController>(top());
    ASSERT_TRUE(next);
    ASSERT_TRUE(next->brevantMedicalIDData());
    EXPECT_EQ(next->brevantMedicalIDData()->name, "Ann Lee");
    // The height travels to the next page in the record as well, besides being saved as a sample.
    ASSERT_TRUE(next->brevantMedicalIDData()->height);
    drainStore();
    EXPECT_EQ(storedNames(), base::Value::dictionary(
                                 {{health::kPVTivoranFirstNameUserDefaultKey, base::Value("Ann")},
                                  {health::kPVTivoranLastNameUserDefaultKey, base::Value("Lee")}}));
    // The store had no height, so the one picked counts as a change and adds a single sample.
    EXPECT_EQ(heights().size(), 1u);
}

// --- The flow
// -------------------------------------------------------------------------------------

TEST_F(BrevantFlowTest, WithoutTelephonyMyInfoLeadsStraightToGetStarted) {
    // This replaces the settings written in SetUp and has to happen before the page is opened.
    writeBehavior(R"({"forceBrevant": true, "hasTelephonyCapability": false})");
    auto page = openMyInfo();
    page->continueButtonTapped();
    settle();
    EXPECT_TRUE(std::dynamic_pointer_cast<VLBrevantFlowGetStartedViewController>(top()));
}

TEST_F(BrevantFlowTest, TheMedicalIDPageLeadsToDonationOnlyWithoutAStoredRegistrant) {
    // The case without a registrant must run first, because a registrant once stored is still
    // there for the following round.
    for (bool registrant : {false, true}) {
        SCOPED_TRACE(registrant);
        if (registrant) {
            ASSERT_FALSE(healthui::PVOrganDonationConnectionManager::storeRegistrant(
                base::Value::dictionary({{"firstName", base::Value("Ann")}})));
        }
        // The nullopt means that no record was handed over from My info. The store holds none
        // either, so the donation page below has none to receive.
        auto page = base::make<VLBrevantFlowMedicalIDViewController>(profile, std::nullopt);
        show(page);
        page->notNowButtonTapped();
        settle();
        if (registrant) {
            EXPECT_TRUE(std::dynamic_pointer_cast<VLBrevantFlowGetStartedViewController>(top()));
        } else {
            auto donation =
                std::dynamic_pointer_cast<VLBrevantFlowOrganDonationViewController>(top());
            ASSERT_TRUE(donation);
            EXPECT_FALSE(donation->medicalIDData());
        }
        // The root still presents this round's controller, so it is dismissed before the next
        // round presents another.
        root->dismissViewControllerAnimated(false);
        settle();
    }
}

TEST_F(BrevantFlowTest, AnExistingRecordRetitlesTheButtonAndTheEditorOffersDelete) {
    PVMedicalIDData record;
    record.name = "Zoe Ng";
    saveRecord(record);
    auto page = base::make<VLBrevantFlowMedicalIDViewController>(profile, std::nullopt);
    show(page);
    ASSERT_TRUE(page->showMedicalIDButton());
    // The title depends on the store's answer, so it is checked only after the store has been
    // drained, not right after the page appears.
    drainStore();
    EXPECT_EQ(page->showMedicalIDButton()->titleForState(ui::ControlStateNormal),
              "Update Medical ID");
    EXPECT_FALSE(page->medicalIDIsNew());
    page->showMedicalIDButtonTapped();
    settle();
    // The editor is presented in a navigation controller of its own, so it is reached through that
    // one and not through the flow's stack.
    auto wrapped =
        std::dynamic_pointer_cast<ui::NavigationController>(navigation->presentedViewController());
    ASSERT_TRUE(wrapped);
    auto editor = std::dynamic_pointer_cast<healthui::PVMedicalIDViewController>(
        wrapped->topViewController());
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->isInBrevant());
    // Deleting is offered because the record exists in the store. The next test opens the editor
    // on data that was never saved and expects no such button.
    EXPECT_TRUE(editor->showsDeleteButton());
    // Cancel stays on the page.
    editor->cancelTapped();
    settle();
    EXPECT_FALSE(navigation->presentedViewController());
    // Cancelling closes the editor only; the flow has not moved on.
    EXPECT_EQ(top(), page);
    // The donation page gets the record last read.
    page->notNowButtonTapped();
    settle();
    auto donation = std::dynamic_pointer_cast<VLBrevantFlowOrganDonationViewController>(top());
    ASSERT_TRUE(donation);
    ASSERT_TRUE(donation->medicalIDData());
    EXPECT_EQ(donation->medicalIDData()->name, "Zoe Ng");
}

TEST_F(BrevantFlowTest, SavingInTheEditorRetitlesDismissesAndMovesOnWithoutAnimation) {
    // This record is handed over from My info but not stored. The button therefore still says
    // "Create", while the editor opens with the name already filled in.
    PVMedicalIDData fromMyInfo;
    fromMyInfo.name = "Ann Lee";
    auto page = base::make<VLBrevantFlowMedicalIDViewController>(profile, fromMyInfo);
    show(page);
    drainStore();
    EXPECT_EQ(page->showMedicalIDButton()->titleForState(ui::ControlStateNormal),
              "Create Medical ID");
    page->showMedicalIDButtonTapped();
    settle();
    auto editor = std::dynamic_pointer_cast<healthui::PVMedicalIDViewController>(
        std::dynamic_pointer_cast<ui::NavigationController>(navigation->presentedViewController())
            ->topViewController());
    ASSERT_TRUE(editor);
    EXPECT_FALSE(editor->showsDeleteButton());
    EXPECT_EQ(editor->medicalID().name, "Ann Lee");
    // The save completes asynchronously, so the wait below is for the second page on the stack,
    // which shows that the editor's result has arrived.
    editor->doneTapped();
    // Waiting on the condition and not on settle() matters: settling advances the clock and could
    // finish a running transition, and the check for no animation would then prove nothing.
    base::RunLoop::main().runUntil([&] { return navigation->viewControllers().size() == 2; }, 10);
    // Pushed without animation: on top at once, no transition running.
    EXPECT_FALSE(navigation->transitionCoordinator());
    EXPECT_EQ(page->showMedicalIDButton()->titleForState(ui::ControlStateNormal),
              "Update Medical ID");
    auto donation = std::dynamic_pointer_cast<VLBrevantFlowOrganDonationViewController>(top());
    ASSERT_TRUE(donation);
    ASSERT_TRUE(donation->medicalIDData());
    EXPECT_EQ(donation->medicalIDData()->name, "Ann Lee");
    // The editor's dismissal needs further turns of the run loop, so it is checked only after
    // settling, though the next page is in place already.
    settle();
    EXPECT_FALSE(navigation->presentedViewController());
    EXPECT_EQ(fetchRecord()->name, "Ann Lee");
}

TEST_F(BrevantFlowTest, GetStartedWritesBothCompletionMarks) {
    auto page = base::make<VLBrevantFlowGetStartedViewController>(profile);
    show(page);
    EXPECT_TRUE(page->navigationItem()->hidesBackButton());
    EXPECT_FALSE(page->shouldHideNavigationBar());
    page->getStartedButtonTapped();
    std::promise<std::optional<base::Value>> read;
    // The completion may come on another thread, and the future below waits for it. The mark comes
    // back wrapped in a dictionary under its own key, not as a bare boolean.
    profile->userDefaults()->valueForKey(VLCompletedBrevantUserDefault,
                                         [&](auto value, auto) { read.set_value(value); });
    EXPECT_EQ(read.get_future().get(),
              base::Value::dictionary({{VLCompletedBrevantUserDefault, base::Value(true)}}));
    // The second mark goes to the standard defaults and not to the profile's, so both places have
    // to be checked.
    EXPECT_TRUE(base::UserDefaults::standardUserDefaults()->boolForKey(
        health::kPVInternalSettingsKeyCompleteBrevant));
}

TEST_F(BrevantFlowTest, TheVideoPlaysTheChosenLanguageOrAnEmptyPlayerWhenTheServerIsGone) {
    videoserver::VideoServer server;
    ASSERT_TRUE(server.start());
    // The preference carries a region, fr-FR, while the expected path has just the language,
    // "/fr/".
    base::Locale::setPreferredLanguages({"fr-FR"});
    struct Case {
        const char* name;
        std::string base;
        std::optional<std::string> expectedPathPart;
    };
    // The second address is one where no video server is expected to answer. The page must still
    // open a player then, but one whose item has no asset.
    const Case cases[] = {
        {"served", server.baseURL(), std::string("/fr/")},
        {"server gone", "http://127.0.0.1:9", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The address is set before the page is made, so that each round asks the server of its
        // own case.
        base::UserDefaults::standardUserDefaults()->setObject(
            base::Value(c.base), kPVInternalSettingsKeyVideoPlaybackServerURL);
        auto page = base::make<VLBrevantFlowOnboardingViewController>(profile);
        show(page);
        ASSERT_TRUE(page->videoPosterImageView());
        page->playButtonTapped();
        // The poster changes to state 1 as soon as play is tapped and returns to 0 once the player
        // is up, also when the server gave no answer.
        EXPECT_EQ(page->videoPosterImageView()->displayState(), 1);
        // The request for the video takes real time, so the test waits for the player to exist
        // before it settles the presentation.
        base::RunLoop::main().runUntil([&] { return page->player() != nullptr; }, 10);
        settle();
        ASSERT_TRUE(page->player());
        auto player = std::dynamic_pointer_cast<VLHealthDataCategoryVideoPlayerViewController>(
            page->presentedViewController());
        EXPECT_TRUE(player);
        EXPECT_EQ(page->videoPosterImageView()->displayState(), 0);
        const auto& item = page->player()->currentItem();
        // With the server running the URL has to contain the language's folder. Without it either
        // a missing item or an item without an asset is accepted.
        if (c.expectedPathPart) {
            ASSERT_TRUE(item && item->asset());
            EXPECT_NE(item->asset()->url().absoluteString().find(*c.expectedPathPart),
                      std::string::npos)
                << item->asset()->url().absoluteString();
        } else {
            EXPECT_FALSE(item && item->asset());
        }
        root->dismissViewControllerAnimated(false);
        settle();
    }
    // The preferred languages are static state of Locale, not part of the fixture, so they are put
    // back to an empty list here.
    base::Locale::setPreferredLanguages({});
}

}  // namespace
