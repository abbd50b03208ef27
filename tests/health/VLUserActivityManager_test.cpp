// Breadcrumbs: the tree the screens' reports build, the chains that system
// search items and hand-offs become (and the ones of the wrong shape, which
// restore nothing), replays through responders, and the restoration archive
// with its version check.

#include <gtest/gtest.h>

#include "VLTabBarController.h"
#include "VLUserActivityManager.h"
#include "base/Assert.h"
#include "base/Json.h"
#include "health/PVObjectType.h"
#include "health/PVSampleTypeActivity.h"
#include "healthui/PVDisplayTypeController.h"
#include "support/HealthTestSupport.h"
#include "ui/app/UserActivity.h"
#include "ui/controllers/ViewController.h"

namespace {

using base::Value;

// EXPECT is used because gtest's ASSERT macros need a void function. A text that does not parse
// therefore marks the test as failed and yields an empty Value, and the test goes on to its
// comparisons.
Value json(const std::string& text) {
    auto value = base::parseJSON(text);
    EXPECT_TRUE(value.ok()) << text;
    return value.ok() ? *value : Value();
}

// A screen that records what it is asked to apply and moves on to its children by name.
class RecordingResponder : public ui::ViewController, public VLUserActivityResponder {
  public:
    explicit RecordingResponder(std::string name) : name_(std::move(name)) {}
    void applyChangeActivity(const Value& activity) override {
        // The tests compare these entries as whole strings, so the name, the verb and the
        // description must keep this exact form.
        log->push_back(name_ + " change " + activity.description());
    }
    std::shared_ptr<VLUserActivityResponder> applyTransitionActivity(
        const Value& activity) override {
        log->push_back(name_ + " transition " + activity.description());
        // Only a string under "next" leads anywhere. {"next": "tab"} moves on to the child "tab",
        // while {"nowhere": true} returns null, which the replay test uses as its failed
        // transition.
        const Value* next = activity.find("next");
        if (!next || !next->isString())
            return nullptr;
        // The lookup inserts a null entry for a new name, which the branch below fills. A second
        // transition to the same name returns the same child instead of a fresh one.
        auto& child = children[next->asString()];
        if (!child) {
            child = std::make_shared<RecordingResponder>(next->asString());
            // The child shares its parent's log, so one list holds the calls of the whole tree in
            // the order they came.
            child->log = log;
        }
        return child;
    }
    std::shared_ptr<std::vector<std::string>> log = std::make_shared<std::vector<std::string>>();
    std::map<std::string, std::shared_ptr<RecordingResponder>> children;

  private:
    std::string name_;
};

class UserActivityManagerTest : public ::testing::Test {
  protected:
    // The root is set before each test body, as a report without a root throws an assertion
    // failure.
    void SetUp() override { manager.setRootViewController(root); }

    // The screen is not entered in the root's children. Reports hand the manager the responder
    // itself, and only replays look children up by name.
    std::shared_ptr<RecordingResponder> child(const std::string& name) {
        auto c = std::make_shared<RecordingResponder>(name);
        c->log = root->log;
        return c;
    }

    std::shared_ptr<RecordingResponder> root = std::make_shared<RecordingResponder>("root");
    VLUserActivityManager manager;
};

TEST_F(UserActivityManagerTest, ReportsBuildTheBreadcrumbsOfTheCurrentPath) {
    // A fresh root has one empty change dictionary.
    EXPECT_EQ(manager.breadcrumbs(), json("[{}]"));

    auto tab = child("tab");
    auto detail = child("detail");
    manager.changeActivityForResponder(root, json(R"({"a": 1})"), std::nullopt, std::nullopt);
    manager.transitionActivityForResponder(root, tab, json(R"({"to": "tab"})"));
    manager.changeActivityForResponder(tab, json(R"({"scope": 2})"), std::nullopt, std::nullopt);
    manager.transitionActivityForResponder(tab, detail, json(R"({"to": "detail"})"));
    manager.changeActivityForResponder(detail, json(R"({"day": 5})"), std::nullopt, std::nullopt);
    // Changes and transitions alternate: even indexes hold a level's change dictionary, odd ones
    // the step to the next level. Three levels joined by two transitions make the five elements
    // here.
    EXPECT_EQ(manager.breadcrumbs(),
              json(R"([{"a": 1}, {"to": "tab"}, {"scope": 2}, {"to": "detail"}, {"day": 5}])"));

    // A change merges into its level and forgets the levels below.
    manager.changeActivityForResponder(tab, json(R"({"scope": 3, "x": true})"), std::nullopt,
                                       std::nullopt);
    // The new scope replaces 2 with 3 and "x" is added beside it. The chain shrinks from five
    // elements to three because the step to detail and its day are cut off.
    EXPECT_EQ(manager.breadcrumbs(), json(R"([{"a": 1}, {"to": "tab"}, {"scope": 3, "x": true}])"));

    // A branch visited before survives switching away and back.
    auto other = child("other");
    // The step to detail is reported again because the tab's last change took it out of the chain.
    manager.transitionActivityForResponder(tab, detail, json(R"({"to": "detail"})"));
    manager.changeActivityForResponder(detail, json(R"({"day": 6})"), std::nullopt, std::nullopt);
    manager.transitionActivityForResponder(root, other, json(R"({"to": "other"})"));
    // The new branch ends in an empty dictionary: a level exists as soon as it is reached, even if
    // its screen has reported no change yet.
    EXPECT_EQ(manager.breadcrumbs(), json(R"([{"a": 1}, {"to": "other"}, {}])"));
    manager.transitionActivityForResponder(root, tab, json(R"({"to": "tab"})"));
    // A report without an activity has nothing to merge, yet the chain then runs down to detail
    // again, with the day 6 recorded before the switch.
    manager.changeActivityForResponder(detail, std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(manager.breadcrumbs(),
              json(R"([{"a": 1}, {"to": "tab"}, {"scope": 3, "x": true}, {"to": "detail"},
                       {"day": 6}])"));

    // While recording is off, reports change nothing.
    manager.setRecordActivities(false);
    manager.changeActivityForResponder(root, json(R"({"b": 2})"), std::nullopt, std::nullopt);
    EXPECT_EQ(manager.breadcrumbs()[0], json(R"({"a": 1})"));
}

TEST_F(UserActivityManagerTest, ATitleIsIndexedOnceUntilTheNextReplay) {
    // The title is what gets the activity indexed, and it is also the key in the index. The
    // reports in the test above pass none.
    manager.changeActivityForResponder(root, json(R"({"a": 1})"), std::string("Steps"),
                                       std::set<std::string>{"walking"});
    ASSERT_EQ(manager.indexedActivities().size(), 1u);
    auto first = manager.indexedActivities().at("Steps");
    EXPECT_TRUE(first->isEligibleForSearch());
    EXPECT_FALSE(first->isEligibleForHandoff());
    EXPECT_EQ(first->activityType(), health::PVHealthAppActivityType);
    EXPECT_EQ(first->keywords(), std::set<std::string>{"walking"});
    // The indexed activity carries the chain from the root down to the reporting level, so opening
    // it later can replay the same path.
    EXPECT_EQ(first->userInfo()[VLActivityBreadcrumbKey], json(R"([{"a": 1}])"));

    manager.changeActivityForResponder(root, json(R"({"a": 2})"), std::string("Steps"),
                                       std::nullopt);
    // The pointers are compared, so this shows that the second report under the title kept the
    // existing object and did not put a new one in its place.
    EXPECT_EQ(manager.indexedActivities().at("Steps"), first);

    ui::UserActivity replay(health::PVHealthAppActivityType);
    // This is the shortest chain, a single empty change for the root, so the replay needs no
    // transition.
    replay.setUserInfo(json(R"({"_ActivityBreadcrumbKey": [{}]})"));
    manager.restoreFromUserActivity(replay);
    EXPECT_TRUE(manager.indexedActivities().empty());
    // A title alone is enough to index, without an activity or keywords. Since first still holds
    // the old object, its address cannot be reused, and a different pointer proves that a new
    // activity was made.
    manager.changeActivityForResponder(root, std::nullopt, std::string("Steps"), std::nullopt);
    EXPECT_NE(manager.indexedActivities().at("Steps"), first);
}

TEST_F(UserActivityManagerTest, AReplayAppliesEachLevelAndStopsAtAFailedTransition) {
    health_testing::LogCapture logs;
    ui::UserActivity activity(health::PVHealthAppActivityType);
    // The root applies {"r": 0} and hands over to "tab", which applies {"t": 1}. The next step has
    // no "next" and returns null, so {"never": 1} reaches no responder and the log ends at four
    // entries.
    activity.setUserInfo(json(R"({"_ActivityBreadcrumbKey":
        [{"r": 0}, {"next": "tab"}, {"t": 1}, {"nowhere": true}, {"never": 1}]})"));
    manager.restoreFromUserActivity(activity);
    EXPECT_EQ(*root->log, (std::vector<std::string>{
                              "root change " + json(R"({"r": 0})").description(),
                              "root transition " + json(R"({"next": "tab"})").description(),
                              "tab change " + json(R"({"t": 1})").description(),
                              "tab transition " + json(R"({"nowhere": true})").description()}));
    EXPECT_TRUE(logs.contains("Restoration transition problem: Transition failed for breadcrumb"));

    // Elements of another type than a dictionary are not applied.
    root->log->clear();
    activity.setUserInfo(json(R"({"_ActivityBreadcrumbKey": [{}, "tab", {}]})"));
    manager.restoreFromUserActivity(activity);
    // The one entry is the root's empty change. The string stands where a transition belongs, so
    // neither it nor the dictionary after it is applied.
    EXPECT_EQ(root->log->size(), 1u);
}

TEST(UserActivityManager, SystemSearchItemsBecomeChainsOnlyWhenTheyNameATab) {
    // The chain grows with each slot given: tab, then category, then display type. A slot of the
    // wrong type rejects the whole item and does not just shorten the chain: with "DisplayType":
    // [5] the valid tab and category are dropped as well.
    struct Case {
        const char* userInfo;
        const char* chain;  // nullptr: nothing is restored
    } cases[] = {
        {R"({"MainTab": "HealthDataTab", "DisplayCategory": 1, "DisplayType": 5})",
         R"([{}, {"_TabBarSetTabActivityKey": 1}, {}, {"_HealthPushCategoryActivityKey": 1}, {},
             {"_DisplayCategoryPushDataActivityKey": 5}])"},
        // The calendar slot belongs to the Today tab only: elsewhere it is no category.
        {R"({"MainTab": "HealthDataTab", "Calendar": 1, "DisplayCategory": 1})",
         R"([{}, {"_TabBarSetTabActivityKey": 1}, {}, {"_HealthPushCategoryActivityKey": 1}])"},
        {R"({"MainTab": "HealthDataTab"})", R"([{}, {"_TabBarSetTabActivityKey": 1}])"},
        {R"({"MainTab": "DashboardTab", "Calendar": 1})",
         R"([{}, {"_TabBarSetTabActivityKey": 0}, {}])"},
        {R"({"MainTab": "SourcesTab"})", R"([{}, {"_TabBarSetTabActivityKey": 2}])"},
        {R"({"MainTab": "MedicalIDTab"})", R"([{}, {"_TabBarSetTabActivityKey": 3}])"},
        {R"({"MainTab": "SettingsTab"})", nullptr},
        {R"({"MainTab": 1})", nullptr},
        {R"({"MainTab": "HealthDataTab", "DisplayCategory": "1"})", nullptr},
        {R"({"MainTab": "HealthDataTab", "DisplayCategory": 1, "DisplayType": [5]})", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.userInfo);
        auto chain = VLUserActivityManager::systemSearchBreadcrumbs(json(c.userInfo));
        // A case without a chain must give an empty optional, and the loop moves on before
        // anything dereferences it.
        if (!c.chain) {
            EXPECT_FALSE(chain);
            continue;
        }
        ASSERT_TRUE(chain);
        EXPECT_EQ(*chain, json(c.chain));
    }
}

TEST(UserActivityManager, AHandOffOfASampleTypeLeadsToItsCategoryInHealthData) {
    auto heartRate =
        health::PVObjectType::quantityTypeForIdentifier("PVQuantityTypeIdentifierHeartRate");
    auto displayType =
        healthui::PVDisplayTypeController::sharedInstance()->displayTypeForObjectType(*heartRate);
    ASSERT_TRUE(displayType);
    // The function takes the numeric code of the type, not its identifier string.
    auto chain = VLUserActivityManager::handoffBreadcrumbsForSampleType(heartRate->code());
    ASSERT_TRUE(chain);
    // The category and display type are read from the controller, so the test checks the chain's
    // shape without fixing their numbers. Only the tab index 1, Health Data, is fixed.
    Value expected = Value::array(
        {Value::dictionary(), Value::dictionary({{"_TabBarSetTabActivityKey", 1}}),
         Value::dictionary(),
         Value::dictionary({{"_HealthPushCategoryActivityKey", displayType->categoryIdentifier()}}),
         Value::dictionary(),
         Value::dictionary(
             {{"_DisplayCategoryPushDataActivityKey", displayType->displayTypeIdentifier()}})});
    EXPECT_EQ(*chain, expected);
    // A code that leads to no chain gives an empty optional, not a chain that stops at the tab.
    EXPECT_FALSE(VLUserActivityManager::handoffBreadcrumbsForSampleType(999999));
}

TEST_F(UserActivityManagerTest, RestorationReplaysVersion700AndRefusesOthers) {
    auto tab = child("tab");
    manager.changeActivityForResponder(root, json(R"({"r": 1})"), std::nullopt, std::nullopt);
    // The step uses "next" so that the recording root of the restored manager can follow it. That
    // root makes its own "tab" child, and the one above is not involved in the replay.
    manager.transitionActivityForResponder(root, tab, json(R"({"next": "tab"})"));
    base::KeyedArchiver archiver;
    manager.encodeRestorableStateWithCoder(archiver);
    Value archive = archiver.encodedValue();
    // The version lies at the top of the archive beside the chain, where the loop below can change
    // it alone.
    ASSERT_EQ(archive["$top"][VLUserActivityVersionKey], Value(int64_t{700}));

    {
        auto coder = base::KeyedUnarchiver::fromValue(archive);
        ASSERT_TRUE(coder.ok());
        VLUserActivityManager restored;
        auto fresh = std::make_shared<RecordingResponder>("root");
        restored.setRootViewController(fresh);
        // Decoding replays at once, so the root has to be set first. The tab never reported a
        // change, but its level was archived as an empty dictionary and is applied as such.
        restored.decodeRestorableStateWithCoder(*coder);
        EXPECT_EQ(*fresh->log, (std::vector<std::string>{
                                   "root change " + json(R"({"r": 1})").description(),
                                   "root transition " + json(R"({"next": "tab"})").description(),
                                   "tab change " + Value::dictionary().description()}));
        // After an accepted archive recording is off, whereas a refused one leaves it on, as the
        // loop below checks.
        EXPECT_FALSE(restored.recordActivities());
    }
    // The neighbours on both sides of 700 are tried, so neither an older nor a newer archive is
    // accepted. All but the version stays as it was, so only the version can be the reason for the
    // refusal.
    for (int64_t version : {699, 701}) {
        SCOPED_TRACE(version);
        health_testing::LogCapture logs;
        Value other = archive;
        other.entry("$top").set(VLUserActivityVersionKey, version);
        auto coder = base::KeyedUnarchiver::fromValue(other);
        ASSERT_TRUE(coder.ok());
        VLUserActivityManager restored;
        auto fresh = std::make_shared<RecordingResponder>("root");
        restored.setRootViewController(fresh);
        restored.decodeRestorableStateWithCoder(*coder);
        EXPECT_TRUE(fresh->log->empty());
        EXPECT_TRUE(restored.recordActivities());
        EXPECT_TRUE(logs.contains(
            "User Activity Manager version mismatch: " + std::to_string(version) + " != 700"));
    }
}

TEST(UserActivityManager, TheRootMustBeAResponderAndReportsNeedARoot) {
    VLUserActivityManager manager;
    EXPECT_THROW(manager.changeActivityForResponder(
                     VLEmptyUserActivityResponder::emptyUserActivityResponder(), std::nullopt,
                     std::nullopt, std::nullopt),
                 base::AssertionFailure);
    // A null root breaks an assertion, while a controller that is no responder raises an error
    // type of its own, so callers can tell the two apart.
    EXPECT_THROW(manager.setRootViewController(nullptr), base::AssertionFailure);
    EXPECT_THROW(manager.setRootViewController(std::make_shared<ui::ViewController>()),
                 VLRootControllerNotResponderError);
    // Anything that is no responder passes through as the empty one, which passes transitions on.
    auto empty = VLAsUserActivityResponder(std::make_shared<ui::ViewController>());
    EXPECT_EQ(empty, VLEmptyUserActivityResponder::emptyUserActivityResponder());
    // Null and a plain controller both map to the one shared empty responder, so pointer equality
    // is enough to recognise it.
    EXPECT_EQ(VLAsUserActivityResponder(nullptr), empty);
    // The empty responder returns itself, not null, so a transition through it does not count as
    // failed.
    EXPECT_EQ(empty->applyTransitionActivity(Value::dictionary()), empty);
}

}  // namespace
