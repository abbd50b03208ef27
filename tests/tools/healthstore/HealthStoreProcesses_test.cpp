// healthstore as separate processes on one store: two imports that create
// the same new store at once both succeed, and a store the user may only read
// can still be listed and exported.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "support/ToolRun.h"

using healthstore_testing::runTool;

namespace {

std::string toolPath() {
    return (testing_support::binaryDir() / "bin" / "healthstore" / "healthstore").string();
}

std::string contents(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Starts the tool with its output in outPath; asUser, when set, is the user
// it runs as (the test runs as root then).
pid_t start(const std::vector<std::string>& arguments,
            const std::filesystem::path& outPath,
            std::optional<uid_t> asUser = std::nullopt) {
    std::vector<std::string> words = {toolPath()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const std::string out = outPath.string();
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        if (fd < 0)
            _exit(126);
        dup2(fd, 1);
        dup2(fd, 2);
        if (asUser && (setgid(*asUser) != 0 || setuid(*asUser) != 0))
            _exit(125);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

int finish(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(HealthStoreProcessesTest, TwoImportsThatCreateOneStoreTogetherBothSucceed) {
    ASSERT_TRUE(std::filesystem::exists(toolPath())) << toolPath();
    testing_support::TempDir dir;
    const auto file = dir / "steps.csv";
    std::ofstream(file) << "type,start,value\n"
                           "PVQuantityTypeIdentifierStepCount,2024-03-01T08:00:00Z,10\n";
    // Several rounds, since the two may or may not meet in the upgrade.
    for (int round = 0; round < 6; ++round) {
        const auto store = (dir / ("store" + std::to_string(round))).string();
        const pid_t first = start({"import", "--store", store, file.string()}, dir / "first.txt");
        const pid_t second = start({"import", "--store", store, file.string()}, dir / "second.txt");
        EXPECT_EQ(finish(first), 0) << contents(dir / "first.txt");
        EXPECT_EQ(finish(second), 0) << contents(dir / "second.txt");
        auto listed = runTool({"list", "--store", store});
        EXPECT_EQ(listed.status, 0) << listed.err;
        EXPECT_EQ(listed.lines().size(), 2u) << "round " << round;
    }
}

TEST(HealthStoreProcessesTest, AStoreTheUserMayOnlyReadIsListedAndExported) {
    testing_support::TempDir dir;
    const auto store = dir / "store";
    const auto file = dir / "steps.csv";
    std::ofstream(file) << "type,start,value\n"
                           "PVQuantityTypeIdentifierStepCount,2024-03-01T08:00:00Z,10\n";
    ASSERT_EQ(runTool({"import", "--store", store.string(), file.string()}).status, 0);
    const auto database = store / "healthdb.sqlite";
    const std::string bytes = contents(database);

    // Root may write anything, so the tool runs as another user; otherwise
    // the store is made read-only for this one.
    std::optional<uid_t> reader;
    if (geteuid() == 0) {
        reader = 65534;
        ::chmod(dir.path().c_str(), 0777);
    } else {
        ::chmod(store.c_str(), 0555);
        ::chmod(database.c_str(), 0444);
    }
    struct Case {
        std::vector<std::string> arguments;
        int status;
        const char* output;
    } cases[] = {
        {{"list", "--store", store.string()}, 0, "PVQuantityTypeIdentifierStepCount  10 count"},
        {{"export-json", "--store", store.string()}, 0, "\"value\":10"},
        {{"stats", "--store", store.string(), "--type", "PVQuantityTypeIdentifierStepCount",
          "--days", "1", "--end", "2024-03-01T12:00:00Z"},
         0,
         "sum 10 count"},
        {{"import", "--store", store.string(), file.string()}, 1, "Nothing was imported."},
    };
    for (const auto& c : cases) {
        const auto out = dir / "out.txt";
        EXPECT_EQ(finish(start(c.arguments, out, reader)), c.status)
            << c.arguments[0] << ": " << contents(out);
        EXPECT_NE(contents(out).find(c.output), std::string::npos)
            << c.arguments[0] << ": " << contents(out);
    }
    EXPECT_EQ(contents(database), bytes);
    ::chmod(store.c_str(), 0755);
}

}  // namespace
