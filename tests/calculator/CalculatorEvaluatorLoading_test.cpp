// Loading the calculation library: from the folder of the running executable
// on the first evaluation, never from a search path, and a stop with the
// loader's message when it is not there. Its own executable, so that nothing
// has loaded the library before.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CalculatorEvaluation.h"
#include "base/Bundle.h"
#include "support/TempDir.h"

extern char** environ;

namespace {

std::filesystem::path executable() {
    return std::filesystem::read_symlink("/proc/self/exe");
}

bool libraryIsLoaded() {
    auto path = executable().parent_path() / kCalculationLibraryFileName;
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}

TEST(CalculatorEvaluatorLoading, LoadsFromTheExecutablesFolderOnTheFirstEvaluation) {
    base::Bundle::setMainResourcePath(testing_support::sourceDir() / "calculator" / "Resources");
    EXPECT_FALSE(libraryIsLoaded());
    EXPECT_EQ(calculatorEvaluateExpression(std::nullopt), "Error");
    EXPECT_FALSE(libraryIsLoaded());  // no text, no evaluator
    EXPECT_EQ(calculatorEvaluateExpression("(2)+(3)"), "5");
    EXPECT_TRUE(libraryIsLoaded());
    EXPECT_EQ(calculatorEvaluateExpression("(2)*(3)"), "6");
}

// Run only in the copy that the next test makes.
TEST(CalculatorEvaluatorLoading, DISABLED_EvaluatesOnce) {
    calculatorEvaluateExpression("(2)+(3)");
}

TEST(CalculatorEvaluatorLoading, StopsWithTheLoadersMessageWhenTheLibraryIsNotBesideTheExecutable) {
    testing_support::TempDir folder;
    auto copy = folder / "calculator_copy";
    std::filesystem::copy_file(executable(), copy);
    std::filesystem::permissions(copy, std::filesystem::perms::owner_all);

    int errorPipe[2];
    ASSERT_EQ(pipe(errorPipe), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, errorPipe[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, errorPipe[0]);
    std::string program = copy.string();
    std::string filter = "--gtest_filter=CalculatorEvaluatorLoading.DISABLED_EvaluatesOnce";
    std::string disabled = "--gtest_also_run_disabled_tests";
    std::vector<char*> argv = {program.data(), filter.data(), disabled.data(), nullptr};
    // A search path that holds the library must not help.
    std::string searchPath = "LD_LIBRARY_PATH=" + executable().parent_path().string();
    std::vector<char*> env = {searchPath.data(), nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), env.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(errorPipe[1]);
    std::string errors;
    char buffer[512];
    ssize_t count;
    while ((count = read(errorPipe[0], buffer, sizeof buffer)) > 0)
        errors.append(buffer, static_cast<size_t>(count));
    close(errorPipe[0]);
    int status = 0;
    waitpid(child, &status, 0);

    EXPECT_TRUE(WIFSIGNALED(status)) << errors;
    EXPECT_NE(errors.find((folder / kCalculationLibraryFileName).string()), std::string::npos)
        << errors;
}

}  // namespace
