/*
 * Checks that the general pasteboard keeps its contents and change count in a file that processes
 * share. The fixture points SUITE_RUNTIME_DIR at a temporary directory, so each test starts with
 * an empty pasteboard and a count of 0. The last two tests fork children that write to the same
 * file, and the parent then judges contents and count.
 */
#include "ui/app/Pasteboard.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/ChildProcess.h"
#include "support/TempDir.h"

namespace {

// The general pasteboard in a runtime directory of the test's own.
class PasteboardTest : public testing::Test {
  protected:
    // The 1 overwrites a value already set. Forked children inherit the variable, which leads them
    // to the same file.
    void SetUp() override { setenv("SUITE_RUNTIME_DIR", dir.str().c_str(), 1); }
    void TearDown() override { unsetenv("SUITE_RUNTIME_DIR"); }

    ui::Pasteboard& board() { return ui::Pasteboard::general(); }

    testing_support::TempDir dir;
};

TEST_F(PasteboardTest, HoldsStringsURLsAndItems) {
    EXPECT_EQ(board().file(), dir.path() / "pasteboard-general");
    EXPECT_FALSE(board().hasStrings());
    EXPECT_EQ(board().string(), std::nullopt);
    EXPECT_EQ(board().changeCount(), 0);

    board().setString("12.5");
    EXPECT_EQ(board().string(), "12.5");
    EXPECT_TRUE(board().hasStrings());
    EXPECT_FALSE(board().hasURLs());
    EXPECT_EQ(board().changeCount(), 1);

    board().setStrings({"a", "b"});
    EXPECT_EQ(board().strings(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(board().numberOfItems(), 2u);

    board().setURL(*base::URL::parse("https://example.com/x"));
    EXPECT_EQ(board().url()->absoluteString(), "https://example.com/x");
    EXPECT_FALSE(board().hasStrings());

    board().setItems({{{ui::Pasteboard::TypeText, base::Value("t")}},
                      {{ui::Pasteboard::TypeURL, base::Value("app://y")},
                       {"application/x-count", base::Value(3)}}});
    board().addItems({{{ui::Pasteboard::TypeText, base::Value("u")}}});
    EXPECT_EQ(board().strings(), (std::vector<std::string>{"t", "u"}));
    EXPECT_EQ(board().urls().size(), 1u);
    // Looks beyond the first item: this type sits in the second, while types() lists the first
    // item's alone.
    EXPECT_TRUE(board().containsType("application/x-count"));
    EXPECT_EQ(board().types(), std::vector<std::string>{ui::Pasteboard::TypeText});
    EXPECT_EQ(board().items()[1].at("application/x-count").asInt64(), 3);
    // One per write, however many items it holds: setString, setStrings, setURL, setItems and
    // addItems make 5.
    EXPECT_EQ(board().changeCount(), 5);

    board().setItems({});
    EXPECT_EQ(board().numberOfItems(), 0u);
    EXPECT_EQ(board().changeCount(), 6);
}

TEST_F(PasteboardTest, DamagedFileReadsEmptyAndIsReplacedByTheNextWrite) {
    board().setString("x");
    // Replaced as writers replace it, but with something that is not a pasteboard.
    std::ofstream(dir.path() / "junk") << "garbage";
    std::filesystem::rename(dir.path() / "junk", board().file());
    EXPECT_FALSE(board().hasStrings());
    // A new object has no earlier contents to fall back on, unlike the one checked just above.
    EXPECT_FALSE(ui::Pasteboard(board().file()).hasStrings());
    board().setString("y");
    EXPECT_EQ(board().string(), "y");
}

TEST_F(PasteboardTest, IsSharedBetweenProcesses) {
    board().setString("from parent");
    int64_t count = board().changeCount();

    auto child = testing_support::ChildProcess::fork([&] {
        auto& other = ui::Pasteboard::general();
        // The child reports through its exit code, since a failed expectation there would not
        // reach the parent: 10 for wrong contents, 11 for a wrong count.
        if (other.string() != "from parent")
            return 10;
        other.setString("from child");
        return other.changeCount() == count + 1 ? 0 : 11;
    });
    ASSERT_EQ(child.wait(), 0);
    // The parent's cached contents give way to the other process's file.
    EXPECT_EQ(board().string(), "from child");
    EXPECT_EQ(board().changeCount(), count + 1);
}

TEST_F(PasteboardTest, ConcurrentWritersLoseNothing) {
    constexpr int kChildren = 4;
    constexpr int kItemsEach = 25;
    std::vector<testing_support::ChildProcess> children;
    for (int c = 0; c < kChildren; ++c) {
        children.push_back(testing_support::ChildProcess::fork([c] {
            auto& child = ui::Pasteboard::general();
            for (int i = 0; i < kItemsEach; ++i) {
                child.addItems({{{ui::Pasteboard::TypeText,
                                  base::Value(std::to_string(c) + ":" + std::to_string(i))}}});
            }
            return 0;
        }));
    }
    // Waits only once all four are forked, so their writes can overlap; waiting in the loop above
    // would run them one by one.
    for (auto& child : children)
        ASSERT_EQ(child.wait(), 0);
    // 4 children with 25 items each make 100. Two writers starting from the same old contents
    // would lose an item and leave fewer.
    EXPECT_EQ(board().numberOfItems(), static_cast<size_t>(kChildren * kItemsEach));
    EXPECT_EQ(board().changeCount(), kChildren * kItemsEach);
}

}  // namespace
