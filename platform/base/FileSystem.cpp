/*
 * Reads, writes, lists and removes files through POSIX and std::filesystem calls, turning their
 * error codes into Error values. Writing goes through a temporary file that is synced and then
 * renamed over the target. The data directory override is the changeable state shared by the
 * process; it sits behind a mutex, and while it is empty the folder is worked out from the
 * environment and the executable's name.
 */
#include "base/FileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <system_error>

#include "base/Assert.h"

namespace base {

namespace fs = std::filesystem;

namespace {

// Made on the first call, as is the path below, so both are ready even for a static initializer
// elsewhere. Hold this mutex while using dataDirectoryOverride().
std::mutex& dataDirectoryMutex() {
    static std::mutex mutex;
    return mutex;
}

fs::path& dataDirectoryOverride() {
    static fs::path path;
    return path;
}

Error errorFor(const std::error_code& code, const std::string& what) {
    return posixError(code.value(), what);
}

// write() may take only part of the data, so this goes on until nothing is left. On false, errno
// still holds the reason, which the caller reads.
bool writeAll(int fd, std::string_view contents) {
    const char* p = contents.data();
    size_t left = contents.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// Called after a rename: syncing a file does not cover its entry in the folder, so the folder is
// synced as well.
void syncDirectory(const fs::path& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);  // best effort: some file systems refuse fsync on folders
    ::close(fd);
}

}  // namespace

std::optional<Error> createDirectories(const fs::path& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec)
        return errorFor(ec, "Could not create folder " + path.string());
    // Catches a path that is not a folder although no error was reported.
    if (!fs::is_directory(path, ec)) {
        return posixError(ENOTDIR, "Could not create folder " + path.string());
    }
    return std::nullopt;
}

Result<std::vector<std::string>> contentsOfDirectory(const fs::path& path) {
    std::error_code ec;
    fs::directory_iterator it(path, ec);
    if (ec)
        return errorFor(ec, "Could not list " + path.string());
    std::vector<std::string> names;
    // A failed increment(ec) turns the iterator into the end iterator, which stops the loop; the
    // check after it then reports an error instead of returning a partial list.
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (!name.empty() && name[0] != '.')
            names.push_back(std::move(name));
    }
    if (ec)
        return errorFor(ec, "Could not list " + path.string());
    std::sort(names.begin(), names.end());
    return names;
}

Result<std::string> readFile(const fs::path& path, size_t maxSize) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return posixError(errno, "Could not open " + path.string());
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        // Saved first, because close() may overwrite errno.
        int saved = errno;
        ::close(fd);
        return posixError(saved, "Could not read " + path.string());
    }
    if (S_ISDIR(info.st_mode)) {
        ::close(fd);
        return posixError(EISDIR, "Could not read " + path.string());
    }
    std::string contents;
    // The size is only a hint for the reservation. The loop reads until the end, so files that
    // report size 0, as many in /proc do, are still read whole.
    if (info.st_size > 0)
        contents.reserve(std::min<size_t>(static_cast<size_t>(info.st_size), maxSize));
    char buffer[64 * 1024];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            int saved = errno;
            ::close(fd);
            return posixError(saved, "Could not read " + path.string());
        }
        if (n == 0)
            break;
        // Compares with the room left instead of adding, which could overflow; contents never
        // grows past maxSize, so the subtraction cannot wrap. With maxSize 10 and 8 bytes held, a
        // read of 3 exceeds the 2 left and gives EFBIG.
        if (static_cast<size_t>(n) > maxSize - contents.size()) {
            ::close(fd);
            return posixError(EFBIG, "Could not read " + path.string());
        }
        contents.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return contents;
}

std::optional<Error> writeFileAtomically(const fs::path& path,
                                         std::string_view contents,
                                         mode_t mode) {
    fs::path dir = path.parent_path();
    // A bare file name has no parent path; its folder is the current one.
    if (dir.empty())
        dir = ".";
    // In the target's own folder because rename() cannot cross file systems. mkostemp() fills in
    // the X characters in place, so temp then holds the real name.
    std::string temp = (dir / ("." + path.filename().string() + ".tmp-XXXXXX")).string();
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return posixError(errno, "Could not write " + path.string());

    // The code is passed by value, so errno is read before close() and unlink() can change it.
    // Once fd is -1 the descriptor is not closed a second time.
    auto fail = [&](int code) {
        if (fd >= 0)
            ::close(fd);
        ::unlink(temp.c_str());
        return posixError(code, "Could not write " + path.string());
    };
    if (!writeAll(fd, contents))
        return fail(errno);
    // mkostemp() creates the file as 0600; fchmod() sets exactly mode, unaffected by the umask.
    if (::fchmod(fd, mode) != 0)
        return fail(errno);
    // Must come before the rename, or a crash could leave the final name on a file whose contents
    // never reached the disk.
    if (::fsync(fd) != 0)
        return fail(errno);
    int closed = ::close(fd);
    fd = -1;
    if (closed != 0)
        return fail(errno);
    if (::rename(temp.c_str(), path.c_str()) != 0)
        return fail(errno);
    syncDirectory(dir);
    return std::nullopt;
}

bool fileExists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

bool isDirectory(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

std::optional<Error> removeItem(const fs::path& path) {
    std::error_code ec;
    // symlink_status() does not follow links, so a dangling link can still be removed. The check
    // is needed because remove_all() treats a missing item as success.
    if (!fs::exists(fs::symlink_status(path, ec))) {
        return posixError(ENOENT, "Could not remove " + path.string());
    }
    fs::remove_all(path, ec);
    if (ec)
        return errorFor(ec, "Could not remove " + path.string());
    return std::nullopt;
}

fs::path temporaryDirectory() {
    const char* dir = std::getenv("TMPDIR");
    return fs::path(dir && *dir ? dir : "/tmp");
}

Result<fs::path> createTemporaryDirectory(std::string_view prefix) {
    BASE_ASSERT(prefix.find('/') == std::string_view::npos);
    std::string pattern = (temporaryDirectory() / (std::string(prefix) + "-XXXXXX")).string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        return posixError(
            errno, "Could not create a temporary folder in " + temporaryDirectory().string());
    }
    return fs::path(pattern);
}

fs::path executableDirectory() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec)
        return fs::current_path(ec);
    return exe.parent_path();
}

fs::path applicationDataDirectory() {
    {
        // The path is copied out while the lock is held, so a later change of the override does
        // not affect the caller's value.
        std::lock_guard lock(dataDirectoryMutex());
        if (!dataDirectoryOverride().empty())
            return dataDirectoryOverride();
    }
    // The executable does not change while it runs; asked for often (shared
    // preferences check it on each use), so read it once.
    static const std::string name = [] {
        std::error_code ec;
        std::string exe = fs::read_symlink("/proc/self/exe", ec).filename().string();
        return exe.empty() ? std::string("app") : exe;
    }();
    // A relative XDG_DATA_HOME is ignored, as the XDG base directory rules ask. If HOME is unset
    // or empty too, the result lies under /tmp/.local/share.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
        return fs::path(xdg) / name;
    }
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : "/tmp") / ".local" / "share" / name;
}

void setApplicationDataDirectory(fs::path path) {
    std::lock_guard lock(dataDirectoryMutex());
    dataDirectoryOverride() = std::move(path);
}

}  // namespace base
