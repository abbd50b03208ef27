// The library's application helpers that need no running app: the private
// temporary folder in the data directory (made 0700, a planted link or file
// refused) and the nestable bracket that turns view animations off.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "base/Assert.h"
#include "base/FileSystem.h"
#include "recordings/MQApplicationAdditions.h"
#include "support/RecordingsTestSupport.h"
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

}  // namespace
