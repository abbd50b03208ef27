#include "health/PVArchiveCreator.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cstdio>

#include "base/FileSystem.h"
#include "health/PVError.h"

namespace health {

namespace {

// A relative path of plain names: no root, no ".", "..", empty or backslash parts.
bool isSafeArchivePath(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos ||
        path.find('\0') != std::string::npos)
        return false;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        start = end + 1;
    }
    return true;
}

}  // namespace

PVArchiveCreator::PVArchiveCreator(std::filesystem::path archivePath, int64_t archiveType)
    : path_(std::move(archivePath)) {
    if (archiveType != kArchiveTypeZIP) {
        fail("No archive type " + std::to_string(archiveType));
        return;
    }
    int code = 0;
    archive_ = zip_open(path_.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive_) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        fail("Cannot create " + path_.string() + ": " + zip_error_strerror(&error));
        zip_error_fini(&error);
    }
}

PVArchiveCreator::~PVArchiveCreator() {
    closeArchive();
}

void PVArchiveCreator::fail(std::string description) {
    if (!error_)
        error_ = PVErrorWithCode(PVErrorInternal, std::move(description));
}

bool PVArchiveCreator::addFileToArchive(const std::filesystem::path& filePath,
                                        const std::string& pathInArchive) {
    if (!archive_ || error_ || closed_)
        return false;
    if (!isSafeArchivePath(pathInArchive)) {
        fail("Not a path inside the archive: " + pathInArchive);
        return false;
    }
    // Opened now, without following a link, so the file checked is the file
    // read when the archive is written.
    const int fd = open(filePath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    struct stat info {};
    if (fd < 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        if (fd >= 0)
            close(fd);
        fail("Not a regular file: " + filePath.string());
        return false;
    }
    FILE* file = fdopen(fd, "rb");
    if (!file) {
        close(fd);
        fail("Cannot read " + filePath.string());
        return false;
    }
    zip_source_t* source = zip_source_filep(archive_, file, 0, -1);
    if (!source) {
        fclose(file);
        fail("Cannot read " + filePath.string() + ": " + zip_strerror(archive_));
        return false;
    }
    const zip_int64_t index =
        zip_file_add(archive_, pathInArchive.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        fail("Cannot add " + pathInArchive + ": " + zip_strerror(archive_));
        return false;
    }
    // The fastest deflate level: exports are large XML, which packs well even
    // so, and the user waits for the archive.
    zip_set_file_compression(archive_, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1);
    return true;
}

bool PVArchiveCreator::addDirectoryToArchive(const std::filesystem::path& folder,
                                             const std::string& pathInArchive) {
    if (!archive_ || error_ || closed_)
        return false;
    struct stat info {};
    if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        fail("Not a folder: " + folder.string());
        return false;
    }
    auto names = base::contentsOfDirectory(folder);
    if (!names.ok()) {
        fail("Cannot list " + folder.string() + ": " + names.error().localizedDescription());
        return false;
    }
    for (const auto& name : *names) {
        const auto entry = folder / name;
        const std::string inside = pathInArchive.empty() ? name : pathInArchive + "/" + name;
        struct stat entryInfo {};
        if (lstat(entry.c_str(), &entryInfo) != 0)
            continue;  // gone meanwhile
        if (S_ISDIR(entryInfo.st_mode)) {
            if (!addDirectoryToArchive(entry, inside))
                return false;
        } else if (S_ISREG(entryInfo.st_mode)) {
            if (!addFileToArchive(entry, inside))
                return false;
        }
        // Links, sockets and devices stay out.
    }
    return true;
}

bool PVArchiveCreator::closeArchive() {
    if (closed_)
        return false;
    closed_ = true;
    if (!archive_)
        return false;
    if (error_) {
        zip_discard(archive_);
        archive_ = nullptr;
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
        return false;
    }
    const bool written = zip_close(archive_) == 0;
    if (!written) {
        fail("Cannot write " + path_.string() + ": " + zip_strerror(archive_));
        zip_discard(archive_);
    }
    archive_ = nullptr;
    return written;
}

}  // namespace health
