// Loading the calculation library: from the folder of the running executable
// on the first evaluation, never from a search path, and a stop with the
// loader's message when it is not there. Its own executable, so that nothing
// has loaded the library before.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CalculatorEvaluation.h"
#include "base/Bundle.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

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

    // A search path that holds the library must not help.
    testing_support::ChildProcess child(
        copy,
        {"--gtest_filter=CalculatorEvaluatorLoading.DISABLED_EvaluatesOnce",
         "--gtest_also_run_disabled_tests"},
        {.environment = {"LD_LIBRARY_PATH=" + executable().parent_path().string()},
         .emptyEnvironment = true,
         .output = testing_support::ChildProcess::Output::Capture});
    ASSERT_TRUE(child.started()) << child.errors();
    child.wait();
    const std::string& errors = child.errors();

    EXPECT_NE(child.termSignal(), 0) << errors;
    EXPECT_NE(errors.find((folder / kCalculationLibraryFileName).string()), std::string::npos)
        << errors;
}

}  // namespace
