/*
 * Drives the organ donation screens and their stored results without showing any user interface. A
 * test fills in or confirms a screen, which then saves a registrant through
 * PVOrganDonationConnectionManager and, if it was given a Medical ID record, writes that record to
 * the health store. The tests read both places back to see what was kept. Registrant and metrics
 * log live under the application data directory, a process-wide setting, so the fixture points it
 * at a fresh temporary folder before the test body runs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>

#include "base/FileSystem.h"
#include "base/Make.h"
#include "health/PVHealthStore.h"
#include "healthui/PVMedicalIDFieldCell.h"
#include "healthui/PVOrganDonationAlreadyDonorViewController.h"
#include "healthui/PVOrganDonationConnectionManager.h"
#include "healthui/PVOrganDonationRegisterViewController.h"
#include "healthui/PVOrganDonationSubmitImpressionMetric.h"
#include "support/TempDir.h"
#include "ui/controls/BarButtonItem.h"
#include "ui/controls/NavigationItem.h"
#include "ui/text/TextField.h"

namespace healthui {
namespace {

class OrganDonationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        base::setApplicationDataDirectory(dir.path() / "app");
        store = base::make<health::PVHealthStore>(dir.path() / "store");
    }
    // TearDown runs before the fixture's members are destroyed, so the setting is cleared while
    // the folder it names still exists.
    void TearDown() override { base::setApplicationDataDirectory({}); }
    // Turns the store's callback into a plain return value: get() blocks until the completion has
    // set the promise, which also keeps the by-reference capture valid. The error is dropped, so
    // callers see only whether a record came back.
    std::optional<health::PVMedicalIDData> fetch() {
        std::promise<std::optional<health::PVMedicalIDData>> done;
        store->fetchMedicalIDDataWithCompletion(
            [&](auto record, std::optional<base::Error>) { done.set_value(record); });
        return done.get_future().get();
    }
    health::PVMedicalIDData record() {
        health::PVMedicalIDData data;
        data.name = "Ana Lima";
        return data;
    }

    testing_support::TempDir dir;
    std::shared_ptr<health::PVHealthStore> store;
};

TEST_F(OrganDonationTest, TheFormNeedsBothNamesThenKeepsTheRegistrantAndMarksTheRecord) {
    auto form = base::make<PVOrganDonationRegisterViewController>();
    form->setHealthStore(store);
    form->setMedicalIDData(record());
    form->setCompletionButtonTitle("Next");
    EXPECT_EQ(form->navigationItem()->rightBarButtonItem()->title(), "Next");
    int completions = 0;
    form->setRegistrationCompletion([&] { ++completions; });

    // Must stop the test on failure, as the fields are then reached by index: 0 is the first name,
    // 1 the last name and 2 the email. Field 3 stays untouched, and submit() still succeeds.
    ASSERT_EQ(form->fieldCells().size(), 4u);
    form->fieldCells()[0]->valueField()->setText("Ana");
    EXPECT_FALSE(form->submit());
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(PVOrganDonationConnectionManager::hasStoredRegistrant());
    // A refused form leaves no trace in any of the three places: no completion, no registrant and
    // no record.
    EXPECT_FALSE(fetch());

    form->fieldCells()[1]->valueField()->setText("Lima");
    form->fieldCells()[2]->valueField()->setText("ana@example.org");
    EXPECT_TRUE(form->submit());
    EXPECT_EQ(completions, 1);
    ASSERT_TRUE(PVOrganDonationConnectionManager::hasStoredRegistrant());
    auto registrant = PVOrganDonationConnectionManager::storedRegistrant();
    EXPECT_EQ((*registrant)["lastName"], base::Value("Lima"));
    EXPECT_EQ((*registrant)["email"], base::Value("ana@example.org"));
    auto stored = fetch();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->isOrganDonor, 2);
    // The name comes from the record handed to the form, so submitting must carry its other
    // content along with the donor mark.
    EXPECT_EQ(stored->name, "Ana Lima");
}

TEST_F(OrganDonationTest, AnAlreadyRegisteredDonorIsKeptWithOrWithoutARecord) {
    int completions = 0;
    // Starts without a record: confirming still stores the registrant and reports completion, but
    // no record is made up for the store.
    auto page = base::make<PVOrganDonationAlreadyDonorViewController>(std::nullopt);
    page->setHealthStore(store);
    page->setRegistrationCompletion([&] { ++completions; });
    page->confirm();
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(PVOrganDonationConnectionManager::hasStoredRegistrant());
    EXPECT_FALSE(fetch());

    page->setMedicalIDData(record());
    page->confirm();
    auto stored = fetch();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->isOrganDonor, 2);
}

TEST_F(OrganDonationTest, ADamagedRegistrantFileIsNoRegistrant) {
    const auto path = PVOrganDonationConnectionManager::registrantFilePath();
    // An ofstream does not create missing folders. Without this step the writes would fail
    // silently and the loop would pass merely because there was no file.
    std::filesystem::create_directories(path.parent_path());
    for (const char* contents : {"", "not json", "[1, 2]"}) {
        SCOPED_TRACE(contents);
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the check reads it. "[1, 2]" is valid JSON but not an object, which shows that parsing
        // alone is not enough.
        std::ofstream(path) << contents;
        EXPECT_FALSE(PVOrganDonationConnectionManager::hasStoredRegistrant());
    }
    std::ofstream(path) << R"({"firstName": "Ana"})";
    EXPECT_TRUE(PVOrganDonationConnectionManager::hasStoredRegistrant());
}

TEST_F(OrganDonationTest, EachImpressionAppendsALineToTheMetricsLog) {
    PVOrganDonationSubmitImpressionMetric({});
    PVOrganDonationSubmitImpressionMetric({.flowSource = 3});
    auto log = base::readFile(PVOrganDonationMetricsLogPath());
    ASSERT_TRUE(log);
    // Two calls, two newlines: the second call adds to the log and does not replace it. The
    // newline in the searches below ends the number, so "source=3" could not match a longer value
    // such as 30.
    EXPECT_EQ(std::count(log->begin(), log->end(), '\n'), 2);
    EXPECT_NE(log->find("source=0\n"), std::string::npos);
    EXPECT_NE(log->find("source=3\n"), std::string::npos);
}

}  // namespace
}  // namespace healthui
