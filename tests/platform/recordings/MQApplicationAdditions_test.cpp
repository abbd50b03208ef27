// The library's application helpers that need no running app: the private
// temporary folder in the data directory (made 0700, a planted link or file
// refused), the nestable bracket that turns view animations off, and screen
// updates turned off on a controller and followed by its children.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "base/Assert.h"
#include "base/FileSystem.h"
#include "base/Make.h"
#include "recordings/MQApplicationAdditions.h"
#include "recordings/MQViewControllerAdditions.h"
#include "support/RecordingsTestSupport.h"
#include "ui/controllers/ViewController.h"
#include "ui/views/View.h"

namespace {

using namespace recordings_testing;

class ApplicationAdditions : public RecordingsTest {};

mode_t modeOf(const std::filesystem::path& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0);
    return info.st_mode & 0777;
}

TEST_F(ApplicationAdditions, TheTemporaryFolderIsPrivateAndInTheDataDirectory) {
    auto folder = mq_applicationTemporaryDirectory();
    ASSERT_TRUE(folder);
    EXPECT_EQ(*folder, base::applicationDataDirectory() / "tmp");
    EXPECT_EQ(modeOf(*folder), 0700u);
    // Loosened by someone else, it is made private again.
    ::chmod(folder->c_str(), 0755);
    ASSERT_TRUE(mq_applicationTemporaryDirectory());
    EXPECT_EQ(modeOf(*folder), 0700u);

    // Something planted in its place is not used.
    std::filesystem::remove_all(*folder);
    std::filesystem::create_directory(dir / "elsewhere");
    std::filesystem::create_directory_symlink(dir / "elsewhere", *folder);
    EXPECT_FALSE(mq_applicationTemporaryDirectory());
    std::filesystem::remove(*folder);
    std::ofstream(*folder) << "a file";
    EXPECT_FALSE(mq_applicationTemporaryDirectory());
}

TEST_F(ApplicationAdditions, DisablingAnimationsNests) {
    ASSERT_TRUE(ui::View::areAnimationsEnabled());
    mq_beginDisablingAnimations();
    mq_beginDisablingAnimations();
    EXPECT_FALSE(ui::View::areAnimationsEnabled());
    mq_endDisablingAnimations();
    EXPECT_FALSE(ui::View::areAnimationsEnabled()) << "the outer bracket still holds";
    mq_endDisablingAnimations();
    EXPECT_TRUE(ui::View::areAnimationsEnabled());
    EXPECT_THROW(mq_endDisablingAnimations(), base::AssertionFailure);
}

TEST_F(ApplicationAdditions, ScreenUpdatesFollowTheParentChain) {
    auto parent = base::make<ui::ViewController>();
    auto child = base::make<ui::ViewController>();
    parent->addChildViewController(child);
    std::vector<bool> heard;
    mq_automaticallyUpdateScreenUpdatesDisabled(child, [&](bool off) { heard.push_back(off); });
    EXPECT_FALSE(mq_screenUpdatesDisabled(*child));
    mq_setScreenUpdatesDisabled(parent, true);
    EXPECT_TRUE(mq_screenUpdatesDisabled(*child));
    mq_setScreenUpdatesDisabled(child, true);  // no change for the child: nothing heard
    mq_setScreenUpdatesDisabled(parent, false);
    EXPECT_TRUE(mq_screenUpdatesDisabled(*child)) << "its own flag still holds";
    mq_setScreenUpdatesDisabled(child, false);
    EXPECT_FALSE(mq_screenUpdatesDisabled(*child));
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
    // Out of the chain, the parent's flag no longer counts.
    mq_setScreenUpdatesDisabled(parent, true);
    EXPECT_TRUE(mq_screenUpdatesDisabled(*child));
    child->removeFromParentViewController();
    EXPECT_FALSE(mq_screenUpdatesDisabled(*child));
    // A controller that is gone leaves nothing behind for the next one.
    parent.reset();
    auto next = base::make<ui::ViewController>();
    EXPECT_FALSE(mq_screenUpdatesDisabled(*next));
}

}  // namespace
