/*
 * Runs the file helpers against real temporary folders. Calls with nothing to return answer with
 * an error that is empty on success, so EXPECT_FALSE around them means they worked; calls that
 * yield a value return a result tested with ok(). The last test changes process-wide state, an
 * environment variable and the data folder, and puts it back at the end.
 */
#include "base/FileSystem.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>

#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// The stream is a temporary that closes at the end of the statement, so the text can be read back
// on the next line. An existing file is truncated.
void put(const fs::path& path, const std::string& text) {
    std::ofstream(path) << text;
}

TEST(FileSystem, CreatesFoldersWithParents) {
    TempDir dir;
    fs::path nested = dir / "a" / "b" / "c";
    EXPECT_FALSE(base::createDirectories(nested));
    EXPECT_TRUE(base::isDirectory(nested));
    EXPECT_FALSE(base::createDirectories(nested)) << "an existing folder is fine";

    put(dir / "file", "x");
    // A regular file stands where a parent folder would have to be, so creation cannot succeed.
    auto error = base::createDirectories(dir / "file" / "sub");
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), base::kPosixErrorDomain);
    EXPECT_TRUE(base::createDirectories(dir / "file")) << "a file is not a folder";
}

TEST(FileSystem, ListsSortedWithoutHiddenNames) {
    TempDir dir;
    for (const char* name : {"b", "a", ".hidden", "C", "a2"})
        put(dir / name, "");
    EXPECT_FALSE(base::createDirectories(dir / "folder"));
    auto names = base::contentsOfDirectory(dir.path());
    ASSERT_TRUE(names.ok());
    // The order goes by byte value: "C" comes before "a", and "a" before the longer "a2". Folders
    // are listed among the files.
    EXPECT_EQ(*names, (std::vector<std::string>{"C", "a", "a2", "b", "folder"}));

    auto missing = base::contentsOfDirectory(dir / "nope");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().code(), ENOENT);
}

TEST(FileSystem, ReadsWholeFilesAndReportsFailures) {
    TempDir dir;
    // The length is given because the text holds a zero byte; without it the string would end
    // after "a".
    std::string binary("a\0b\xff", 4);
    std::string big(200000, 'z');
    ASSERT_FALSE(base::writeFileAtomically(dir / "bin", binary));
    ASSERT_FALSE(base::writeFileAtomically(dir / "big", big));
    EXPECT_EQ(*base::readFile(dir / "bin"), binary);
    EXPECT_EQ(*base::readFile(dir / "big"), big);

    struct Row {
        const char* name;
        fs::path path;
        size_t maxSize;
        int code;
    };
    // SIZE_MAX lifts the size limit, so only the last row can fail for its size: 200000 bytes
    // against 1000.
    const Row rows[] = {
        {"missing", dir / "missing", SIZE_MAX, ENOENT},
        {"folder", dir.path(), SIZE_MAX, EISDIR},
        {"too big", dir / "big", 1000, EFBIG},
    };
    for (const Row& row : rows) {
        auto result = base::readFile(row.path, row.maxSize);
        ASSERT_FALSE(result.ok()) << row.name;
        EXPECT_EQ(result.error().code(), row.code) << row.name;
    }
}

TEST(FileSystem, AtomicWriteReplacesAndLeavesNothingBehind) {
    TempDir dir;
    fs::path file = dir / "settings";
    put(file, "old contents");
    // The file already exists with the mode put() gave it, so the check below shows that the
    // replacement takes the requested mode.
    ASSERT_FALSE(base::writeFileAtomically(file, "new", 0600));
    EXPECT_EQ(*base::readFile(file), "new");
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // The mask removes the file type bits that st_mode also holds.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // Neither success nor failure leaves a temporary file.
    auto error = base::writeFileAtomically(dir / "no-such-folder" / "f", "x");
    EXPECT_TRUE(error);
    size_t entries = 0;
    // Unlike contentsOfDirectory(), this iterator also yields dot names, so a hidden temporary
    // file would be counted.
    for (auto& entry : fs::directory_iterator(dir.path())) {
        (void)entry;
        ++entries;
    }
    EXPECT_EQ(entries, 1u);

    // A failing rename (the target is a non-empty folder) keeps the old target.
    EXPECT_FALSE(base::createDirectories(dir / "taken" / "inside"));
    EXPECT_TRUE(base::writeFileAtomically(dir / "taken", "x"));
    EXPECT_TRUE(base::isDirectory(dir / "taken" / "inside"));
}

TEST(FileSystem, TemporaryFoldersAndRemoval) {
    auto a = base::createTemporaryDirectory("fs-test");
    auto b = base::createTemporaryDirectory("fs-test");
    ASSERT_TRUE(a.ok() && b.ok());
    EXPECT_NE(*a, *b);
    EXPECT_EQ(a->parent_path(), base::temporaryDirectory());
    // With a start position of 0, rfind can match only at the beginning, which makes this a prefix
    // test.
    EXPECT_EQ(a->filename().string().rfind("fs-test-", 0), 0u);
    struct stat info {};
    ASSERT_EQ(::stat(a->c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    put(*a / "f", "x");
    EXPECT_FALSE(base::createDirectories(*a / "sub" / "deeper"));
    EXPECT_TRUE(base::fileExists(*a / "f"));
    EXPECT_FALSE(base::removeItem(*a));
    EXPECT_FALSE(base::fileExists(*a));
    // Removing something that is already gone is an error, not a silent success.
    auto again = base::removeItem(*a);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->code(), ENOENT);
    EXPECT_FALSE(base::removeItem(*b));
}

TEST(FileSystem, DataDirectoryIsSettableAndDefaultsUnderXDG) {
    const char* saved = std::getenv("XDG_DATA_HOME");
    // Copied because setenv may invalidate the pointer; afterwards saved only tells whether the
    // variable was set.
    std::string savedValue = saved ? saved : "";
    setenv("XDG_DATA_HOME", "/xdg/data", 1);
    // An empty path clears the explicit setting, so the folder is worked out from the environment
    // again.
    base::setApplicationDataDirectory({});
    fs::path fallback = base::applicationDataDirectory();
    EXPECT_EQ(fallback.parent_path(), fs::path("/xdg/data"));
    // Named after the running program.
    EXPECT_EQ(fallback.filename(), fs::read_symlink("/proc/self/exe").filename());

    // The variable is still set here, so this shows that an explicit folder takes precedence over
    // it.
    base::setApplicationDataDirectory("/container");
    EXPECT_EQ(base::applicationDataDirectory(), fs::path("/container"));
    base::setApplicationDataDirectory({});
    // A variable that was unset has to be removed again, since setting it to "" would be a
    // different state.
    if (saved) {
        setenv("XDG_DATA_HOME", savedValue.c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }
}

}  // namespace
