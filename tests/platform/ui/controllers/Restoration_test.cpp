// State restoration of view controllers through the restoration coordinator,
// and the user activity of a screen.

#include <gtest/gtest.h>

#include "base/FileSystem.h"
#include "base/KeyedArchiver.h"
#include "base/KeyedUnarchiver.h"
#include "controllers/ControllerTestSupport.h"
#include "support/TempDir.h"
#include "ui/app/RestorationCoordinator.h"
#include "ui/app/UserActivity.h"
#include "ui/controllers/NavigationController.h"
#include "ui/controllers/TabBarController.h"

using namespace ui;
using controller_test::ControllerTest;

namespace {

// Keeps one number in the archive; records what it heard.
class DetailController : public ViewController {
  public:
    int64_t value = 0;
    bool finished = false;
    std::vector<std::string> updates;

    // The base class writes its own state first, and decoding follows the same order. The key
    // "value" has to match in both methods or the number is lost.
    void encodeRestorableStateWithCoder(base::KeyedArchiver& coder) override {
        ViewController::encodeRestorableStateWithCoder(coder);
        coder.encodeInt64(value, "value");
    }
    void decodeRestorableStateWithCoder(base::KeyedUnarchiver& coder) override {
        ViewController::decodeRestorableStateWithCoder(coder);
        value = coder.decodeInt64ForKey("value");
    }
    void applicationFinishedRestoringState() override { finished = true; }
    // Each call is logged by activity type, so the length of updates tells how often fresh data
    // was requested. The current value is added at that moment, not when the activity is created.
    void updateUserActivityState(const std::shared_ptr<UserActivity>& activity) override {
        updates.push_back(activity->activityType());
        activity->addUserInfoEntries(base::Value::dictionary({{"value", base::Value(value)}}));
    }
};

// A tab bar with two branches. The first is fully named: Tabs, Health, Detail. In the second,
// unnamed has no identifier and sits between Sources and Lost, which breaks the path for Lost.
// detail must stay declared before nav, whose initialiser uses it.
struct Tree {
    std::shared_ptr<DetailController> detail = base::make<DetailController>();
    std::shared_ptr<DetailController> unnamed = base::make<DetailController>();
    std::shared_ptr<DetailController> belowUnnamed = base::make<DetailController>();
    std::shared_ptr<NavigationController> nav = base::make<NavigationController>(detail);
    std::shared_ptr<ViewController> second = base::make<ViewController>();
    std::shared_ptr<TabBarController> tabs = base::make<TabBarController>();

    Tree() {
        tabs->setRestorationIdentifier("Tabs");
        nav->setRestorationIdentifier("Health");
        detail->setRestorationIdentifier("Detail");
        second->setRestorationIdentifier("Sources");
        belowUnnamed->setRestorationIdentifier("Lost");
        unnamed->addChildViewController(belowUnnamed);
        second->addChildViewController(unnamed);
        tabs->setViewControllers({nav, second});
    }
};

// The data directory and the current activity outlive a single test, so TearDown() resets both.
// Files written during a test go to its own temporary directory.
class RestorationTest : public ControllerTest {
  protected:
    testing_support::TempDir data;
    void SetUp() override { base::setApplicationDataDirectory(data.path()); }
    void TearDown() override {
        UserActivity::resetCurrent();
        base::setApplicationDataDirectory({});
    }
};

}  // namespace

TEST_F(RestorationTest, PreservedPathsAndStateComeBackIntoANewTree) {
    // Declared outside the block so that the encoded bytes are all that passes from the first tree
    // to the second.
    base::Value::Data archive;
    {
        Tree tree;
        window->setRootViewController(tree.tabs);
        // Index 1 is the Sources tab, so Detail is in the unselected branch when its value is
        // preserved.
        tree.tabs->setSelectedIndex(1);
        tree.detail->value = 42;
        EXPECT_EQ(tree.detail->restorationIdentifierPath(), "Tabs/Health/Detail");
        EXPECT_FALSE(tree.belowUnnamed->restorationIdentifierPath())
            << "an ancestor without an identifier breaks the path";

        base::KeyedArchiver coder;
        RestorationCoordinator::shared().preserve(coder);
        archive = coder.encodedData();
        auto reader = base::KeyedUnarchiver::fromData(archive);
        ASSERT_TRUE(reader.ok());
        auto listed = reader->decodeValueForKey(RestorationCoordinator::PathsKey);
        ASSERT_TRUE(listed);
        std::vector<std::string> names;
        for (const auto& v : listed->asArray())
            names.push_back(v.asString());
        // Parents come before their children, and neither unnamed nor belowUnnamed is listed.
        EXPECT_EQ(names, (std::vector<std::string>{"Tabs", "Tabs/Health", "Tabs/Health/Detail",
                                                   "Tabs/Sources"}));
        // Takes the old tree out of the window before its owner goes out of scope and the new tree
        // is installed.
        window->setRootViewController(nullptr);
    }

    Tree fresh;
    window->setRootViewController(fresh.tabs);
    auto reader = base::KeyedUnarchiver::fromData(archive);
    ASSERT_TRUE(reader.ok());
    auto restored = RestorationCoordinator::shared().restore(*reader);
    // One entry for each of the four preserved paths.
    EXPECT_EQ(restored.size(), 4u);
    EXPECT_EQ(fresh.detail->value, 42);
    // The flag is set only in applicationFinishedRestoringState(), so restore() must have made
    // that call too.
    EXPECT_TRUE(fresh.detail->finished);
    EXPECT_EQ(fresh.tabs->selectedIndex(), 1u) << "the tab bar keeps its selected tab";
    EXPECT_EQ(fresh.belowUnnamed->value, 0);
}

TEST_F(RestorationTest, AScreensActivityBecomesCurrentWhenItAppearsAndIsKeptUpToDate) {
    auto detail = base::make<DetailController>();
    detail->value = 7;
    auto activity = std::make_shared<UserActivity>("health.detail");
    detail->setUserActivity(activity);
    EXPECT_FALSE(activity->isCurrent()) << "not before the screen shows";
    window->setRootViewController(detail);
    EXPECT_TRUE(activity->isCurrent());
    // Appearing asks for the state once, which is how the 7 gets into the user info without an
    // explicit save.
    EXPECT_EQ(detail->updates, (std::vector<std::string>{"health.detail"}));
    EXPECT_EQ(activity->userInfo()["value"].asInt64(), 7);

    detail->value = 8;
    // Changing value does not touch the activity by itself. Marking it as needing a save leads to
    // a second update once the run loop has drained, and only then is the file read.
    activity->setNeedsSave(true);
    base::RunLoop::main().runUntilIdle();
    EXPECT_EQ(detail->updates.size(), 2u);
    auto saved = base::readFile(data / "current-activity.json");
    ASSERT_TRUE(saved.ok());
    // The match is on text, so it depends on the space after the colon as well as on the new
    // number.
    EXPECT_NE(saved->find("\"value\": 8"), std::string::npos) << *saved;
}
