#pragma once
// File helpers over POSIX: folders with parents, sorted listings without
// hidden files, whole-file reads, atomic writes (temporary file, fsync,
// rename) and temporary folders; and the process's data directory, the
// app's container that the host sets from --data-dir. Failures are
// base::Error values in the POSIX domain, never exceptions.

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Error.h"

namespace base {

// Creates the folder and any missing parents; an existing folder is success.
[[nodiscard]] std::optional<Error> createDirectories(const std::filesystem::path& path);

// The names in a folder, sorted bytewise, without hidden ones (a leading '.').
Result<std::vector<std::string>> contentsOfDirectory(const std::filesystem::path& path);

// The whole file. Larger than maxSize is an error (EFBIG), as is a folder.
Result<std::string> readFile(const std::filesystem::path& path,
                             size_t maxSize = std::numeric_limits<size_t>::max());

// Replaces the file as one step: readers see the old or the new contents,
// never a part. The temporary file is hidden in the same folder and removed
// on failure; the folder must exist. The new file gets `mode`.
[[nodiscard]] std::optional<Error> writeFileAtomically(const std::filesystem::path& path,
                                                       std::string_view contents,
                                                       mode_t mode = 0644);

bool fileExists(const std::filesystem::path& path);  // anything, a dangling link aside
bool isDirectory(const std::filesystem::path& path);
// Removes a file or a folder with everything in it; a missing item is ENOENT.
[[nodiscard]] std::optional<Error> removeItem(const std::filesystem::path& path);

// $TMPDIR, else /tmp.
std::filesystem::path temporaryDirectory();
// A new private (0700) folder under temporaryDirectory(), named prefix-XXXXXX.
Result<std::filesystem::path> createTemporaryDirectory(std::string_view prefix = "tmp");

// The folder of the running executable.
std::filesystem::path executableDirectory();

// The app's container: what setApplicationDataDirectory() set (the host's
// --data-dir), else $XDG_DATA_HOME/<executable name>, else
// ~/.local/share/<executable name>. Not created by asking.
std::filesystem::path applicationDataDirectory();
void setApplicationDataDirectory(std::filesystem::path path);  // empty restores the default

}  // namespace base
