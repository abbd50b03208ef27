/*
 * Exercises named integer counters that live in a UsageCounters.json file inside a given folder.
 * The tests count, set and read through one object, then read again through new objects over the
 * same folder, which shows that the numbers travel through the file. add() and set() return an
 * optional error, so ASSERT_FALSE on them means success, while value() returns a result that can
 * itself fail. The last test has several processes count into one file.
 */
#include "base/UsageCounters.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/FileSystem.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

namespace {

using base::UsageCounters;

TEST(UsageCountersTest, AddSetAndReadBack) {
    testing_support::TempDir dir;
    UsageCounters counters(dir / "app");  // made on first write
    ASSERT_EQ(counters.value("trim").value(), 0);
    ASSERT_FALSE(counters.add("trim"));
    ASSERT_FALSE(counters.add("trim", 4));
    ASSERT_FALSE(counters.add("undo", -2));
    EXPECT_EQ(counters.value("trim").value(), 5);
    EXPECT_EQ(counters.value("undo").value(), -2);
    ASSERT_FALSE(counters.set("trim", 42));
    // Another object over the same folder sees the same file.
    EXPECT_EQ(UsageCounters(dir / "app").value("trim").value(), 42);
    EXPECT_EQ(UsageCounters(dir / "other").value("trim").value(), 0);
}

TEST(UsageCountersTest, StandardFollowsTheDataDirectory) {
    testing_support::TempDir dir;
    base::setApplicationDataDirectory(dir.path());
    ASSERT_FALSE(UsageCounters::standard().add("launch"));
    // The data directory is a process-wide setting, so it is cleared before the check, which then
    // names the folder directly.
    base::setApplicationDataDirectory({});
    EXPECT_EQ(UsageCounters(dir.path()).value("launch").value(), 1);
}

TEST(UsageCountersTest, ACorruptFileIsAnErrorAndIsNotOverwritten) {
    testing_support::TempDir dir;
    ASSERT_FALSE(base::writeFileAtomically(dir / "UsageCounters.json", "[1, 2"));
    UsageCounters counters(dir.path());
    EXPECT_FALSE(counters.value("trim").ok());
    EXPECT_TRUE(counters.add("trim").has_value());
    EXPECT_EQ(base::readFile(dir / "UsageCounters.json").value(), "[1, 2");
}

TEST(UsageCountersTest, ProcessesCountingAtOnceLoseNothing) {
    testing_support::TempDir dir;
    constexpr int kProcesses = 4;
    constexpr int kAdds = 25;
    std::vector<testing_support::ChildProcess> children;
    for (int i = 0; i < kProcesses; ++i) {
        children.push_back(testing_support::ChildProcess::fork([&] {
            UsageCounters counters(dir.path());
            for (int n = 0; n < kAdds; ++n) {
                if (counters.add("shared"))
                    return 1;
            }
            return 0;
        }));
    }
    for (auto& child : children)
        ASSERT_EQ(child.wait(), 0);
    // 4 processes times 25 adds gives 100; two overlapping read-and-write cycles would leave a
    // smaller total.
    EXPECT_EQ(UsageCounters(dir.path()).value("shared").value(), kProcesses * kAdds);
}

}  // namespace
