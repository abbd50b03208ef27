// Binding the run-time classes: from the executable's folder on first use,
// kept afterwards, and a stop with the loader's text or "Unable to find
// class" when a library, class or key is missing. The failures are death
// tests in fresh processes, so each starts unbound.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "VLRuntimeClasses.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

namespace {

std::filesystem::path executable() {
    return std::filesystem::read_symlink("/proc/self/exe");
}

std::filesystem::path fixtures(const char* name) {
    return testing_support::binaryDir() / "test-fixtures" / "runtime" / name;
}

class VLRuntimeClassesDeathTest : public ::testing::Test {
  protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
    void TearDown() override { VLSetRuntimeLibraryDirectory({}); }
    testing_support::TempDir emptyFolder;
};

TEST(VLRuntimeClasses, BindOnceFromTheExecutablesFolderAndKeepTheirAnswers) {
    const auto& connectionClass = VLProfileConnectionClass();
    const auto& pageClass = VLProductViewControllerClass();
    const std::string key = VLProductParameterItemIdentifierKey();
    EXPECT_STREQ(connectionClass.name, deviceconfig::kProfileConnectionClassName);
    EXPECT_STREQ(pageClass.name, storepage::kProductViewControllerClassName);

    // Both libraries came from beside the executable.
    for (const char* file : {deviceconfig::kLibraryFileName, storepage::kLibraryFileName}) {
        const auto path = executable().parent_path() / file;
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
        EXPECT_NE(handle, nullptr) << file;
        if (handle)
            dlclose(handle);
    }
    const auto* page = dlopen((executable().parent_path() / storepage::kLibraryFileName).c_str(),
                              RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(key, *static_cast<const char* const*>(
                       dlsym(const_cast<void*>(page), storepage::kItemIdentifierKeySymbol)));

    // Later calls load nothing: a folder without the libraries changes nothing.
    testing_support::TempDir empty;
    VLSetRuntimeLibraryDirectory(empty.path());
    EXPECT_EQ(&VLProfileConnectionClass(), &connectionClass);
    EXPECT_EQ(&VLProductViewControllerClass(), &pageClass);
    EXPECT_EQ(VLProductParameterItemIdentifierKey(), key);
    VLSetRuntimeLibraryDirectory({});
}

TEST_F(VLRuntimeClassesDeathTest, AMissingLibraryStopsWithTheLoadersText) {
    VLSetRuntimeLibraryDirectory(emptyFolder.path());
    EXPECT_DEATH(VLProfileConnectionClass(),
                 "libdeviceconfig\\.so: cannot open shared object file");
    EXPECT_DEATH(VLProductViewControllerClass(),
                 "libstorepage\\.so: cannot open shared object file");
    EXPECT_DEATH(VLProductParameterItemIdentifierKey(),
                 "libstorepage\\.so: cannot open shared object file");
}

TEST_F(VLRuntimeClassesDeathTest, AMissingClassOrKeyStopsTheProcess) {
    VLSetRuntimeLibraryDirectory(fixtures("no-classes"));
    EXPECT_DEATH(VLProfileConnectionClass(), "^Unable to find class DCProfileConnection\n");
    EXPECT_DEATH(VLProductViewControllerClass(), "^Unable to find class SPProductViewController\n");
    EXPECT_DEATH(VLProductParameterItemIdentifierKey(),
                 "undefined symbol: StorePageParameterItemIdentifier");
}

TEST_F(VLRuntimeClassesDeathTest, EverySymbolIsBoundWhenTheLibraryLoads) {
    // The unbound reference is in code never called: only binding it all at
    // once finds it.
    VLSetRuntimeLibraryDirectory(fixtures("unbound"));
    EXPECT_DEATH(VLProfileConnectionClass(), "undefined symbol: VLFixtureMissingFunction");
}

// Run only in the copy that the next test makes.
TEST(VLRuntimeClasses, DISABLED_BindsTheProfileConnection) {
    VLProfileConnectionClass();
}

TEST(VLRuntimeClasses, LoadsFromTheExecutablesFolderOnlyNotFromASearchPath) {
    testing_support::TempDir folder;
    auto copy = folder / "runtime_classes_copy";
    std::filesystem::copy_file(executable(), copy);
    std::filesystem::permissions(copy, std::filesystem::perms::owner_all);

    testing_support::ChildProcess child(
        copy,
        {"--gtest_filter=VLRuntimeClasses.DISABLED_BindsTheProfileConnection",
         "--gtest_also_run_disabled_tests"},
        {.environment = {"LD_LIBRARY_PATH=" + executable().parent_path().string()},
         .emptyEnvironment = true,
         .output = testing_support::ChildProcess::Output::Capture});
    ASSERT_TRUE(child.started()) << child.errors();
    child.wait();
    EXPECT_NE(child.termSignal(), 0) << child.errors();
    EXPECT_NE(child.errors().find((folder / deviceconfig::kLibraryFileName).string()),
              std::string::npos)
        << child.errors();
}

}  // namespace
