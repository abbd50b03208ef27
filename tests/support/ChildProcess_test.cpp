// The shared child-process launcher: what the child is given (arguments,
// environment), what it writes, how it ends, and that none outlives its test.

#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <sstream>

namespace {

using testing_support::ChildOutput;
using testing_support::ChildProcess;

// A newline at the very end adds no empty line to the result.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        result.push_back(line);
    return result;
}

// Matches a whole line, so a value that is only part of another one doesn't count.
bool has(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

TEST(ChildProcess, KeepsOutputErrorsAndTheExitCode) {
    // After -c and its script, sh takes the next word as $0 and the one after as $1. "a b"
    // arriving whole as $0 shows that arguments are passed without being split.
    ChildProcess child("/bin/sh", {"-c", "echo \"$0 $1\"; echo oops >&2; exit 3", "a b", "c"},
                       {.output = ChildOutput::Capture});
    ASSERT_TRUE(child.started()) << child.errors();
    EXPECT_EQ(child.wait(), 3);
    EXPECT_EQ(child.output(), "a b c\n");
    EXPECT_EQ(child.errors(), "oops\n");
    EXPECT_EQ(child.termSignal(), 0);
    EXPECT_FALSE(child.timedOut());
    EXPECT_TRUE(child.hasEnded());
}

TEST(ChildProcess, GetsThisEnvironmentWithEntriesReplacedAddedAndLeftOut) {
    // The four variables stand for the four cases: inherited, replaced, left out by name and left
    // out by prefix.
    setenv("CHILD_TEST_KEPT", "kept", 1);
    setenv("CHILD_TEST_REPLACED", "old", 1);
    setenv("CHILD_TEST_DROPPED", "x", 1);
    setenv("CHILD_TEST_PREFIX_ONE", "x", 1);
    ChildProcess child("/usr/bin/env", {},
                       {.environment = {"CHILD_TEST_REPLACED=new", "CHILD_TEST_ADDED=1"},
                        .without = {"CHILD_TEST_DROPPED", "CHILD_TEST_PREFIX_*"},
                        .output = ChildOutput::Capture});
    ASSERT_EQ(child.wait(), 0) << child.errors();
    auto seen = lines(child.output());
    EXPECT_TRUE(has(seen, "CHILD_TEST_KEPT=kept"));
    EXPECT_TRUE(has(seen, "CHILD_TEST_REPLACED=new"));
    EXPECT_FALSE(has(seen, "CHILD_TEST_REPLACED=old"));
    EXPECT_TRUE(has(seen, "CHILD_TEST_ADDED=1"));
    EXPECT_FALSE(has(seen, "CHILD_TEST_DROPPED=x"));
    EXPECT_FALSE(has(seen, "CHILD_TEST_PREFIX_ONE=x"));

    ChildProcess bare(
        "/usr/bin/env", {},
        {.environment = {"ONLY=this"}, .emptyEnvironment = true, .output = ChildOutput::Capture});
    ASSERT_EQ(bare.wait(), 0);
    // Comparing the full output shows that nothing was inherited beside the one entry given.
    EXPECT_EQ(bare.output(), "ONLY=this\n");
    // setenv changed this process itself, so the names are removed before other tests run in it.
    for (const char* name :
         {"CHILD_TEST_KEPT", "CHILD_TEST_REPLACED", "CHILD_TEST_DROPPED", "CHILD_TEST_PREFIX_ONE"})
        unsetenv(name);
}

TEST(ChildProcess, PastItsTimeLimitOrWhenItGoesTheChildIsKilled) {
    // With exec the shell becomes the sleep, so the signal hits the sleep itself and no grandchild
    // is left running.
    ChildProcess slow("/bin/sh", {"-c", "exec sleep 60"});
    ASSERT_TRUE(slow.started());
    EXPECT_FALSE(slow.hasEnded());
    // No time at all is allowed, so wait() kills at once. A child ended by a signal has no exit
    // code, hence -1.
    EXPECT_EQ(slow.wait(0), -1);
    EXPECT_TRUE(slow.timedOut());
    EXPECT_EQ(slow.termSignal(), SIGKILL);

    pid_t pid = 0;
    {
        ChildProcess forgotten("/bin/sh", {"-c", "exec sleep 60"});
        pid = forgotten.pid();
        // A pid of 0 or -1 would make the kill below address a group of processes instead of this
        // child.
        ASSERT_GT(pid, 0);
    }
    // Killed and reaped: no such process any more.
    EXPECT_EQ(::kill(pid, 0), -1);
    // Signal 0 only asks whether the process exists. A killed but unreaped child would still be
    // found, so ESRCH shows that the destructor also waited for it.
    EXPECT_EQ(errno, ESRCH);
}

TEST(ChildProcess, AForkRunsTheBlockAndAnswersItsResult) {
    int value = 41;
    auto child = ChildProcess::fork(
        [&] {
            // Into a pipe this text stays in the stdio buffer; it arrives because fork() flushes
            // after the block returns.
            std::printf("seen %d\n", value + 1);
            return 7;
        },
        ChildOutput::Capture);
    EXPECT_EQ(child.wait(), 7);
    EXPECT_EQ(child.output(), "seen 42\n");
}

TEST(ChildProcess, AProgramThatCannotStartSaysSo) {
    ChildProcess missing("/nonexistent/program", {});
    EXPECT_FALSE(missing.started());
    EXPECT_NE(missing.errors().find("/nonexistent/program"), std::string::npos);
    // There is nothing to wait for, so wait() skips its loop and returns at once, without a
    // timeout.
    EXPECT_EQ(missing.wait(), -1);
    EXPECT_TRUE(missing.hasEnded());
}

}  // namespace
