#pragma once
// Writes a ZIP archive (_PVArchiveCreator), one file at a time or a whole
// folder. Paths inside the archive are relative and never climb out ("..");
// only regular files are added and symbolic links are never followed, so a
// folder's archive holds nothing from outside that folder. Not a reader.

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

#include "base/Error.h"

struct zip;
struct zip_source;

namespace health {

class PVArchiveCreator {
  public:
    // Archive type 0 is a ZIP archive, the only type there is.
    static constexpr int64_t kArchiveTypeZIP = 0;

    // Creates (replacing) the archive at path. An unknown type or a file that
    // cannot be created leaves the creator invalid.
    PVArchiveCreator(std::filesystem::path archivePath, int64_t archiveType);
    ~PVArchiveCreator();
    PVArchiveCreator(const PVArchiveCreator&) = delete;
    PVArchiveCreator& operator=(const PVArchiveCreator&) = delete;

    // Adds one regular file under pathInArchive ("folder/name.xml"). A link, a
    // folder, an unsafe path or a failure gives false and makes the archive
    // invalid.
    bool addFileToArchive(const std::filesystem::path& filePath, const std::string& pathInArchive);
    // Adds every non-hidden regular file below folder, in name order, each
    // under pathInArchive followed by its path inside the folder. Links are
    // skipped; empty folders add nothing.
    bool addDirectoryToArchive(const std::filesystem::path& folder,
                               const std::string& pathInArchive);

    // Whether everything so far worked.
    bool archiveIsValid() const { return !error_; }
    const std::optional<base::Error>& error() const { return error_; }

    // Writes the archive out; an invalid archive is discarded (no file is
    // left). Answers whether the file was written. Later calls do nothing.
    bool closeArchive();

  private:
    void fail(std::string description);
    // A source of the file at fd, deflated meanwhile on a thread of its own.
    struct zip_source* packAhead(int fd, time_t mtime);

    std::filesystem::path path_;
    struct zip* archive_ = nullptr;
    std::optional<base::Error> error_;
    bool closed_ = false;
};

}  // namespace health
