/*
 * Tests preference storage in two kinds of domain: the standard one under the application data
 * directory and named suites under a shared directory. The fixture points both directories into a
 * temporary folder and replaces the clock, so file names, re-read intervals and contents are
 * predictable. Checks go through the getters and also through the file itself, decoded separately,
 * to tell what is in memory from what was written. For sharing between processes the test
 * executable starts itself again, with WriteSharedKey as the body of the second process and its
 * orders passed in environment variables.
 */
#include "base/UserDefaults.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/Assert.h"
#include "base/Clock.h"
#include "base/FileSystem.h"
#include "base/Make.h"
#include "base/NotificationCenter.h"
#include "base/ValueCoding/BinaryValue.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using base::UserDefaults;
using base::Value;

// Set only for the second process. In a plain run of the suite it is absent and WriteSharedKey
// skips itself.
constexpr const char* kHelperEnv = "USER_DEFAULTS_TEST_HELPER";

// Starts this test executable again as a second process that writes a shared
// domain (see UserDefaultsHelper below): key=value, or with count, key-0 ... key-<count-1>.
testing_support::ChildProcess startWriter(const fs::path& sharedDir,
                                          const std::string& suite,
                                          const std::string& key,
                                          const std::string& value,
                                          int count = 0) {
    // The rest of this environment stays (sanitizer options and the like).
    testing_support::ChildProcess writer = testing_support::ChildProcess::thisTest(
        "UserDefaultsHelper.WriteSharedKey",
        {.environment = {std::string(kHelperEnv) + "=1",
                         "SUITE_SHARED_DEFAULTS_DIR=" + sharedDir.string(), "HELPER_SUITE=" + suite,
                         "HELPER_KEY=" + key, "HELPER_VALUE=" + value,
                         "HELPER_COUNT=" + std::to_string(count)},
         .without = {"GTEST_*"},
         .output = testing_support::ChildProcess::Output::Discard});
    // A failed start is recorded here, but the object is still returned; waitForWriter stops on it
    // before trying to wait.
    EXPECT_TRUE(writer.started()) << writer.errors();
    return writer;
}

// The ASSERT macros return from this function only, not from the calling test, so a caller carries
// on after a failed writer with the failure already recorded.
void waitForWriter(testing_support::ChildProcess& writer) {
    ASSERT_TRUE(writer.started());
    ASSERT_EQ(writer.wait(), 0) << "helper failed";
}

// Blocks until the second process has exited. After a successful return its synchronize() has run,
// so the caller may look at the file straight away.
void writeFromAnotherProcess(const fs::path& sharedDir,
                             const std::string& suite,
                             const std::string& key,
                             const std::string& value) {
    auto writer = startWriter(sharedDir, suite, key, value);
    waitForWriter(writer);
}

// Body of the second process. Once the flag is set, all four HELPER_ variables must be set too,
// because their values are used without a null check. startWriter provides them together.
TEST(UserDefaultsHelper, WriteSharedKey) {
    if (!std::getenv(kHelperEnv))
        GTEST_SKIP() << "only runs as the second process";
    auto defaults = base::make<UserDefaults>(std::getenv("HELPER_SUITE"));
    std::string key = std::getenv("HELPER_KEY");
    std::string value = std::getenv("HELPER_VALUE");
    int count = std::atoi(std::getenv("HELPER_COUNT"));
    // A count of 0 writes the key as it stands, and the loop below does nothing. With key "c" and
    // count 25 the loop writes c-0 to c-24 instead.
    if (count == 0) {
        defaults->setObject(value, key);
    }
    for (int i = 0; i < count; ++i)
        defaults->setObject(value, key + "-" + std::to_string(i));
    // A failed expectation makes the process exit with a non-zero status, which is how
    // waitForWriter learns that the write did not reach the disk.
    EXPECT_TRUE(defaults->synchronize());
}

// Gives each test empty data and shared folders, a clock that stands still, and a place to keep
// observer tokens. The settings it changes are static and process-wide, so SetUp and TearDown must
// stay in step.
class UserDefaultsTest : public ::testing::Test {
  protected:
    // Both folders are redirected before the standard instance is dropped, so the next
    // standardUserDefaults() call opens its file in the temporary folder and not where an earlier
    // test left it.
    void SetUp() override {
        base::setApplicationDataDirectory(dir / "data");
        UserDefaults::setSharedDefaultsDirectory(dir / "shared");
        UserDefaults::resetStandardUserDefaults();
    }
    // Runs before the members are destroyed, so the standard instance is released while its
    // temporary folder still exists. Empty paths then clear both overrides.
    void TearDown() override {
        UserDefaults::resetStandardUserDefaults();
        UserDefaults::setSharedDefaultsDirectory({});
        base::setApplicationDataDirectory({});
    }

    // Counts didChangeNotification posts for one sender (nullptr: any).
    std::shared_ptr<int> countChanges(const std::shared_ptr<UserDefaults>& sender) {
        // The counter is shared with the observer block, which holds its own reference, so a late
        // notification never writes to a variable that has gone.
        auto count = std::make_shared<int>(0);
        // The tokens stay in the fixture so that the observers last for the whole test, not just
        // for this call.
        tokens.push_back(base::NotificationCenter::defaultCenter().addObserver(
            UserDefaults::didChangeNotification, sender, nullptr,
            [count](const base::Notification&) { ++*count; }));
        return count;
    }

    // Decodes the file without going through UserDefaults, so it shows what is on disk and not
    // what an instance has in memory. A failure to read or decode is recorded and yields a null
    // Value, which lets the caller's comparison fail normally.
    Value fileContents(const fs::path& file) {
        auto bytes = base::readFile(file);
        EXPECT_TRUE(bytes.ok());
        auto decoded = base::decodeBinaryValue(std::string_view(bytes.ok() ? *bytes : ""));
        EXPECT_TRUE(decoded.ok());
        return decoded.ok() ? *decoded : Value();
    }

    testing_support::TempDir dir;
    // Time moves only when a test calls advance(). Both the suffix of a file set aside and the
    // interval between checks for outside changes depend on this.
    base::ScopedManualClock clock;
    std::vector<std::shared_ptr<base::ObserverToken>> tokens;
};

TEST_F(UserDefaultsTest, StandardDomainPersistsInTheDataDirectory) {
    auto defaults = UserDefaults::standardUserDefaults();
    // Repeated calls hand out the same object, not equal copies.
    EXPECT_EQ(defaults, UserDefaults::standardUserDefaults());
    EXPECT_EQ(defaults->filePath(), dir / "data" / "Preferences" / "standard.defaults");
    EXPECT_FALSE(defaults->suiteName());

    defaults->setObject("Zoë", "name");
    defaults->setInteger(7, "count");
    defaults->setDouble(0.5, "ratio");
    defaults->setBool(true, "on");
    defaults->setObject(Value::data("\x01\x02"), "blob");
    defaults->setObject(Value::array({1, "two"}), "list");
    defaults->setObject(Value::dictionary({{"k", base::Date(100)}}), "map");

    // Written at once: the file already holds everything.
    EXPECT_EQ(fileContents(defaults->filePath())["count"], Value(7));

    // Both references have to go, the library's and the local one. A surviving instance could
    // answer from memory, and the checks below would not prove that the file was read.
    UserDefaults::resetStandardUserDefaults();
    defaults.reset();
    auto reread = UserDefaults::standardUserDefaults();
    EXPECT_EQ(reread->stringForKey("name"), "Zoë");
    // Comparing whole Values also checks the type: 7 must come back as an integer and 0.5 as a
    // real.
    EXPECT_EQ(reread->objectForKey("count"), Value(7));
    EXPECT_EQ(reread->objectForKey("ratio"), Value(0.5));
    EXPECT_TRUE(reread->boolForKey("on"));
    EXPECT_EQ(reread->dataForKey("blob"), Value::Data({1, 2}));
    EXPECT_EQ(reread->arrayForKey("list"), Value::array({1, "two"}).asArray());
    EXPECT_EQ(reread->dictionaryForKey("map"),
              Value::dictionary({{"k", base::Date(100)}}).asDictionary());

    reread->removeObjectForKey("name");
    reread->setObject(Value(), "count");  // null removes too
    EXPECT_FALSE(reread->objectForKey("name"));
    EXPECT_FALSE(fileContents(reread->filePath()).contains("count"));

    // A new data directory is a new app container.
    base::setApplicationDataDirectory(dir / "other");
    auto other = UserDefaults::standardUserDefaults();
    // reread is still alive here, so the two pointers are sure to differ if a second object was
    // made.
    EXPECT_NE(other, reread);
    EXPECT_FALSE(other->objectForKey("ratio"));
}

// Stores one value of each kind and reads it through four getters. The table shows which
// conversions exist and what comes back when there is none.
TEST_F(UserDefaultsTest, TypedGettersConvertLikeThePlatform) {
    auto defaults = base::make<UserDefaults>();
    struct Row {
        const char* key;
        Value value;
        std::optional<std::string> string;
        bool boolean;
        int64_t integer;
        double real;
    };
    // Reals lose their fraction as integers, so 2.75 gives 2, and numeric text is parsed, so "3.5"
    // gives 3. A boolean has no string form. "YES" is true as a boolean but 0 as a number, and
    // "hello" is false and 0.
    const Row rows[] = {
        {"int", 42, "42", true, 42, 42.0},
        {"zero", 0, "0", false, 0, 0.0},
        {"real", 2.75, "2.75", true, 2, 2.75},
        {"true", true, std::nullopt, true, 1, 1.0},
        {"yes text", "YES", "YES", true, 0, 0.0},
        {"number text", "12", "12", true, 12, 12.0},
        {"real text", "3.5", "3.5", true, 3, 3.5},
        {"other text", "hello", "hello", false, 0, 0.0},
        {"array", Value::array({1}), std::nullopt, false, 0, 0.0},
    };
    // All rows are stored before any is read, so a getter that confused keys would show up.
    for (const Row& row : rows)
        defaults->setObject(row.value, row.key);
    for (const Row& row : rows) {
        EXPECT_EQ(defaults->stringForKey(row.key), row.string) << row.key;
        EXPECT_EQ(defaults->boolForKey(row.key), row.boolean) << row.key;
        EXPECT_EQ(defaults->integerForKey(row.key), row.integer) << row.key;
        EXPECT_EQ(defaults->doubleForKey(row.key), row.real) << row.key;
    }
    // Unlike the scalar getters, the collection and data getters do not convert: another type
    // gives an empty optional, as a missing key does.
    EXPECT_FALSE(defaults->arrayForKey("int"));
    EXPECT_FALSE(defaults->dataForKey("int"));
    EXPECT_FALSE(defaults->dictionaryForKey("array"));
    EXPECT_FALSE(defaults->objectForKey("missing"));
    EXPECT_EQ(defaults->integerForKey("missing"), 0);
}

TEST_F(UserDefaultsTest, RegisteredDefaultsAreFallbacksThatAreNeverWritten) {
    auto defaults = base::make<UserDefaults>();
    defaults->registerDefaults({{"interval", 5}, {"mode", "auto"}});
    EXPECT_EQ(defaults->integerForKey("interval"), 5);
    defaults->setInteger(9, "interval");
    EXPECT_EQ(defaults->integerForKey("interval"), 9);
    // Removing the stored 9 uncovers the registered 5 again; it does not remove the registered
    // value.
    defaults->removeObjectForKey("interval");
    EXPECT_EQ(defaults->integerForKey("interval"), 5);
    defaults->setBool(true, "written");
    // The file holds only what was set and not removed. "interval" and "mode" are registered, so
    // neither appears here.
    EXPECT_EQ(fileContents(defaults->filePath()), Value::dictionary({{"written", true}}));
    auto all = defaults->dictionaryRepresentation();
    // The three keys are the registered "interval" and "mode" plus the stored "written", so this
    // view merges both layers.
    EXPECT_EQ(all.size(), 3u);
    EXPECT_EQ(all["mode"], Value("auto"));

    // Another instance of the domain in this process shares them.
    EXPECT_EQ(base::make<UserDefaults>()->stringForKey("mode"), "auto");
}

// A null on its own is accepted by setObject and means removal, but a null inside a container is
// refused, as is text or a key that is not valid UTF-8.
TEST_F(UserDefaultsTest, RefusesWhatIsNotAPropertyList) {
    auto defaults = base::make<UserDefaults>();
    EXPECT_THROW(defaults->setObject(Value::array({1, Value()}), "k"), base::AssertionFailure);
    EXPECT_THROW(defaults->setObject(std::string("\xff"), "k"), base::AssertionFailure);
    EXPECT_THROW(defaults->setObject(1, std::string("\xfe")), base::AssertionFailure);
    // The two refused values for "k" must not have been stored before the assertion was raised.
    EXPECT_FALSE(defaults->objectForKey("k"));

    struct Row {
        const char* name;
        bool valid;
    };
    // Letters, digits, dots, hyphens and underscores pass. An empty name, a leading dot, a slash
    // and a space do not. The suite name becomes part of a file name, so "../escape" would
    // otherwise leave the shared folder.
    const Row rows[] = {
        {"group.example.shared", true}, {"A-b_c.9", true}, {"", false},       {".hidden", false},
        {"../escape", false},           {"a/b", false},    {"sp ace", false}, {"..", false}};
    for (const Row& row : rows)
        EXPECT_EQ(UserDefaults::isValidSuiteName(row.name), row.valid) << row.name;
    // The constructor applies the rule itself, so a caller that skips isValidSuiteName is still
    // stopped.
    EXPECT_THROW(UserDefaults("../../etc"), base::AssertionFailure);
}

// Puts three kinds of bad file in place of a domain and expects the same each time: the domain
// reads as empty, takes new values, and the old bytes survive under another name.
TEST_F(UserDefaultsTest, AnUnreadableFileIsKeptAsideNotOverwritten) {
    struct Row {
        const char* name;
        std::string bytes;
    };
    // This encodes correctly, so the third row decodes without error and is refused only because
    // its top value is not a dictionary. The truncated row announces a dictionary of 5 entries and
    // then ends.
    auto array = base::encodeBinaryValue(Value::array({1}));
    const Row rows[] = {
        {"garbage", "not a defaults file \xff"},
        {"truncated", std::string("BVAL\x01\x09\x05", 7)},
        {"not a dictionary", std::string(array->begin(), array->end())},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The row's index makes the suite name unique, corrupt.0 to corrupt.2, so a row does not
        // find files left by the one before.
        std::string suite = std::string("corrupt.") + std::to_string(&row - rows);
        fs::path file = dir / "shared" / (suite + ".defaults");
        EXPECT_FALSE(base::createDirectories(file.parent_path()));
        // The unnamed stream is closed at the end of this statement, so the bytes are in the file
        // before the domain is opened.
        std::ofstream(file, std::ios::binary) << row.bytes;

        auto defaults = base::make<UserDefaults>(suite);
        EXPECT_FALSE(defaults->objectForKey("anything"));
        EXPECT_TRUE(defaults->dictionaryRepresentation().empty());
        defaults->setObject("fresh", "key");

        std::vector<std::string> aside;
        auto names = base::contentsOfDirectory(file.parent_path());
        ASSERT_TRUE(names.ok());
        for (const auto& name : *names) {
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test. It leaves out the new defaults file, whose name lacks the suffix.
            if (name.rfind(suite + ".defaults.corrupt-", 0) == 0)
                aside.push_back(name);
        }
        // Exactly one: the reads and the write above must not set the file aside a second time.
        ASSERT_EQ(aside.size(), 1u);
        // The timestamp is the (manual) clock's UTC time.
        EXPECT_EQ(aside[0], suite + ".defaults.corrupt-20010101T000000Z");
        // The copy set aside is byte for byte the bad file, while the regular name now holds only
        // the new key.
        EXPECT_EQ(*base::readFile(file.parent_path() / aside[0]), row.bytes);
        EXPECT_EQ(fileContents(file), Value::dictionary({{"key", "fresh"}}));
    }
}

TEST_F(UserDefaultsTest, AFailedWriteKeepsTheChangeAndRetries) {
    auto defaults = base::make<UserDefaults>();
    // A file where the Preferences folder should be makes every write fail.
    EXPECT_FALSE(base::createDirectories(dir / "data"));
    // createDirectories and file writes below this path cannot succeed while an ordinary file has
    // the folder's name.
    std::ofstream(dir / "data" / "Preferences") << "in the way";
    defaults->setObject("kept", "key");
    // The setter reports no error; the value stays readable from memory, and synchronize() is
    // where the failure shows.
    EXPECT_EQ(defaults->stringForKey("key"), "kept");
    EXPECT_FALSE(defaults->synchronize());

    EXPECT_FALSE(base::removeItem(dir / "data" / "Preferences"));
    // No setter is called in between, so synchronize() must have remembered the unwritten change
    // and written it now.
    EXPECT_TRUE(defaults->synchronize());
    EXPECT_EQ(fileContents(defaults->filePath()), Value::dictionary({{"key", "kept"}}));
}

TEST_F(UserDefaultsTest, ChangesNotifyEveryInstanceOfTheDomain) {
    auto a = base::make<UserDefaults>("group.notify");
    auto b = base::make<UserDefaults>("group.notify");
    auto elsewhere = base::make<UserDefaults>("group.other");
    // Each counter listens to one sender. One write through b must therefore be posted once for a
    // and once for b.
    auto forA = countChanges(a);
    auto forB = countChanges(b);
    auto forOther = countChanges(elsewhere);

    b->setObject(1, "x");
    EXPECT_EQ(a->integerForKey("x"), 1) << "instances of a domain share their contents";
    EXPECT_EQ(*forA, 1);
    EXPECT_EQ(*forB, 1);
    b->setObject(1, "x");  // no change, no notification
    // Removing a key that is not there counts as no change, just as setting an equal value does.
    b->removeObjectForKey("missing");
    EXPECT_EQ(*forA, 1);
    a->removeObjectForKey("x");
    EXPECT_EQ(*forB, 2);
    // The other suite saw two changes pass, the set and the removal, without a notification of its
    // own.
    EXPECT_EQ(*forOther, 0);
}

TEST_F(UserDefaultsTest, ASecondProcessSeesAndMakesSharedChanges) {
    auto defaults = base::make<UserDefaults>("group.shared");
    // The count runs through the whole test: 1 for the local write, 2 when synchronize() picks up
    // "theirs", and 3 when a later read notices "again".
    auto changes = countChanges(defaults);
    defaults->setObject("parent", "mine");
    EXPECT_FALSE(defaults->objectForKey("theirs"));

    writeFromAnotherProcess(dir / "shared", "group.shared", "theirs", "child");
    // The other process kept our key: it merged into the file it found.
    EXPECT_EQ(fileContents(defaults->filePath()),
              Value::dictionary({{"mine", "parent"}, {"theirs", "child"}}));

    // synchronize() looks at the file at once and does not wait for the check interval, so the
    // clock need not move here.
    EXPECT_TRUE(defaults->synchronize());
    EXPECT_EQ(defaults->stringForKey("theirs"), "child");
    EXPECT_EQ(*changes, 2);

    // Without synchronize(), access notices the change once the check interval passed.
    writeFromAnotherProcess(dir / "shared", "group.shared", "theirs", "again");
    // The file already says "again", but the manual clock has not moved, so the read is answered
    // from memory.
    EXPECT_EQ(defaults->stringForKey("theirs"), "child");
    clock->advance(1.0);
    EXPECT_EQ(defaults->stringForKey("theirs"), "again");
    EXPECT_EQ(*changes, 3);

    // Our next write keeps their key.
    defaults->setObject("second", "mine");
    EXPECT_EQ(fileContents(defaults->filePath()),
              Value::dictionary({{"mine", "second"}, {"theirs", "again"}}));
}

TEST_F(UserDefaultsTest, ConcurrentWritersLoseNoKeys) {
    std::vector<testing_support::ChildProcess> writers;
    for (const char* name : {"a", "b", "c", "d"}) {
        // All four writers are started before any is waited for, so that their writes overlap.
        // Waiting inside this loop would run them one after another.
        writers.push_back(startWriter(dir / "shared", "group.busy", name, name, 25));
    }
    for (auto& writer : writers)
        waitForWriter(writer);
    // Opened only after the writers have exited, so its first read sees the finished file: 4
    // writers times 25 keys makes 100.
    auto defaults = base::make<UserDefaults>("group.busy");
    EXPECT_EQ(defaults->dictionaryRepresentation().size(), 100u);
    EXPECT_EQ(defaults->stringForKey("c-24"), "c");
}

// Three sources are tried in order: the directory set in code, then SUITE_SHARED_DEFAULTS_DIR,
// then a suite folder under XDG_CONFIG_HOME.
TEST_F(UserDefaultsTest, SharedFolderComesFromTheSetterThenTheEnvironment) {
    // The fixture has set an override, which would hide the environment, so it is cleared first.
    UserDefaults::setSharedDefaultsDirectory({});
    // The values are copied into strings because the pointers from getenv may not survive the
    // setenv calls below. An empty string stands for a variable that was unset.
    std::string savedShared =
        std::getenv("SUITE_SHARED_DEFAULTS_DIR") ? std::getenv("SUITE_SHARED_DEFAULTS_DIR") : "";
    std::string savedXDG = std::getenv("XDG_CONFIG_HOME") ? std::getenv("XDG_CONFIG_HOME") : "";
    setenv("XDG_CONFIG_HOME", "/config", 1);
    unsetenv("SUITE_SHARED_DEFAULTS_DIR");
    EXPECT_EQ(UserDefaults::sharedDefaultsDirectory(), fs::path("/config/suite"));
    setenv("SUITE_SHARED_DEFAULTS_DIR", (dir / "env").c_str(), 1);
    EXPECT_EQ(UserDefaults::sharedDefaultsDirectory(), dir / "env");
    EXPECT_EQ(base::make<UserDefaults>("group.env")->filePath(),
              dir / "env" / "group.env.defaults");
    UserDefaults::setSharedDefaultsDirectory(dir / "set");
    // The environment variable is still set to the "env" folder, so this shows that the setter
    // wins.
    EXPECT_EQ(UserDefaults::sharedDefaultsDirectory(), dir / "set");

    // The environment belongs to the whole process, so later tests would inherit the changes. The
    // checks above use EXPECT, which does not return early, so a failed one still leads here.
    auto restore = [](const char* name, const std::string& value) {
        if (value.empty()) {
            unsetenv(name);
        } else {
            setenv(name, value.c_str(), 1);
        }
    };
    restore("SUITE_SHARED_DEFAULTS_DIR", savedShared);
    restore("XDG_CONFIG_HOME", savedXDG);
}

}  // namespace
