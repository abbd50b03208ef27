/*
 * Builds a ZIP archive through libzip, which takes in the added sources when the archive is
 * closed. Small files are handed over as open streams; large ones become a PackedFile, deflated on
 * its own thread into a temporary file whose bytes libzip copies. The first failure stays in
 * error_, makes later adds return false and makes closeArchive() discard the archive. Files and
 * folders must be added before closeArchive(), whose result tells whether the archive was written.
 */
#include "health/PVArchiveCreator.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <future>
#include <vector>

#include "base/FileSystem.h"
#include "health/PVError.h"

namespace health {

namespace {

// A relative path of plain names: no root, no ".", "..", empty or backslash parts.
bool isSafeArchivePath(const std::string& path) {
    // A NUL is refused because libzip gets the path as a C string, which would end there and name
    // another entry.
    if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos ||
        path.find('\0') != std::string::npos)
        return false;
    size_t start = 0;
    // The test is <= so that a trailing slash is caught: for "a/" the second round starts at 2,
    // the path's size, and finds an empty part.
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

// Files at least this large are deflated on a thread of their own as soon as
// they are added, so the large documents of an export pack in parallel and
// the archive only copies their packed bytes when it is written.
constexpr off_t kPackAheadSize = 1 << 20;
constexpr int kDeflateLevel = 1;  // see addFileToArchive
constexpr size_t kChunkSize = 256 * 1024;

// write() may take just part of the data, so the rest is offered again; an interrupted call is
// repeated. A result of 0 counts as failure, which keeps the loop from spinning.
bool writeAll(int fd, const unsigned char* data, size_t size) {
    while (size > 0) {
        const ssize_t done = write(fd, data, size);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return false;
        data += done;
        size -= static_cast<size_t>(done);
    }
    return true;
}

// One file deflated (raw, as the archive stores it) into an unlinked
// temporary file, and the archive's source that hands those bytes over.
struct PackedFile {
    // Both descriptors belong to this object; pack() closes `input` early once it has read the
    // file.
    int input = -1;
    int packed = -1;
    time_t mtime = 0;
    // The job fills in the sizes, crc and failure, so these may be read only after it has been
    // waited for.
    std::future<void> job;
    zip_uint64_t size = 0;
    zip_uint64_t packedSize = 0;
    uLong crc = 0;
    int failure = 0;  // errno, or -1 for a zlib failure

    zip_error_t error;

    PackedFile() { zip_error_init(&error); }
    PackedFile(const PackedFile&) = delete;
    PackedFile& operator=(const PackedFile&) = delete;
    ~PackedFile() {
        zip_error_fini(&error);
        // The thread uses this object and its descriptors, so it must end before they are closed.
        if (job.valid())
            job.wait();
        if (input >= 0)
            close(input);
        if (packed >= 0)
            close(packed);
    }

    void pack() {
        z_stream stream{};
        // Negative window bits select raw deflate, without the zlib header and trailer that a ZIP
        // entry must not have.
        if (deflateInit2(&stream, kDeflateLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) !=
            Z_OK) {
            failure = -1;
            return;
        }
        std::vector<unsigned char> in(kChunkSize), out(kChunkSize);
        crc = crc32(0, nullptr, 0);
        bool end = false;
        while (!end && failure == 0) {
            const ssize_t got = read(input, in.data(), in.size());
            if (got < 0) {
                // An interrupted read is tried again; another error sets failure, which ends the
                // loop at its condition.
                if (errno != EINTR)
                    failure = errno;
                continue;
            }
            end = got == 0;
            // ZIP records the size and checksum of the unpacked bytes, so both are updated before
            // deflating. The final read of 0 bytes changes neither.
            size += static_cast<zip_uint64_t>(got);
            crc = crc32(crc, in.data(), static_cast<uInt>(got));
            stream.next_in = in.data();
            stream.avail_in = static_cast<uInt>(got);
            // A completely filled output buffer may mean more is waiting, so deflate runs again;
            // space left over means this input is used up, or, with Z_FINISH, that the stream is
            // complete.
            do {
                stream.next_out = out.data();
                stream.avail_out = static_cast<uInt>(out.size());
                // Z_BUF_ERROR is let through: it means no progress was possible, as when the round
                // before filled the buffer exactly.
                if (deflate(&stream, end ? Z_FINISH : Z_NO_FLUSH) == Z_STREAM_ERROR) {
                    failure = -1;
                    break;
                }
                const size_t produced = out.size() - stream.avail_out;
                if (!writeAll(packed, out.data(), produced)) {
                    failure = errno != 0 ? errno : EIO;
                    break;
                }
                packedSize += produced;
            } while (stream.avail_out == 0);
        }
        deflateEnd(&stream);
        close(input);
        input = -1;
    }

    // Waits for the job on the first call; get() leaves the future invalid, so later calls go
    // straight to the stored failure. An errno is reported as a read error, a zlib failure as an
    // internal one.
    bool finished(zip_error_t* error) {
        if (job.valid())
            job.get();
        if (failure != 0) {
            zip_error_set(error, failure < 0 ? ZIP_ER_INTERNAL : ZIP_ER_READ,
                          failure < 0 ? 0 : failure);
            return false;
        }
        return true;
    }

    // Answers libzip's requests for one entry. Opening and stat both go through finished(), since
    // neither the bytes nor the sizes are final before the job ends.
    static zip_int64_t callback(void* context,
                                void* data,
                                zip_uint64_t length,
                                zip_source_cmd_t command) {
        auto* file = static_cast<PackedFile*>(context);
        switch (command) {
            case ZIP_SOURCE_SUPPORTS:
                return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ,
                                                      ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                      ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
            case ZIP_SOURCE_OPEN:
                if (!file->finished(&file->error))
                    return -1;
                // Packing left the shared file offset at the end, so reading must start over from
                // 0.
                if (lseek(file->packed, 0, SEEK_SET) != 0) {
                    zip_error_set(&file->error, ZIP_ER_SEEK, errno);
                    return -1;
                }
                return 0;
            case ZIP_SOURCE_READ: {
                while (true) {
                    const ssize_t got = read(file->packed, data, length);
                    if (got >= 0)
                        return got;
                    if (errno != EINTR) {
                        zip_error_set(&file->error, ZIP_ER_READ, errno);
                        return -1;
                    }
                }
            }
            case ZIP_SOURCE_CLOSE:
                return 0;
            case ZIP_SOURCE_STAT: {
                if (!file->finished(&file->error))
                    return -1;
                auto* stat = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &file->error);
                if (!stat)
                    return -1;
                zip_stat_init(stat);
                // Naming deflate as the method, with both sizes and the checksum, tells libzip the
                // data is already packed. It matches the method addFileToArchive() sets, so the
                // bytes are copied as they are.
                stat->size = file->size;
                stat->comp_size = file->packedSize;
                stat->comp_method = ZIP_CM_DEFLATE;
                stat->encryption_method = ZIP_EM_NONE;
                stat->crc = static_cast<zip_uint32_t>(file->crc);
                stat->mtime = file->mtime;
                stat->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD |
                              ZIP_STAT_ENCRYPTION_METHOD | ZIP_STAT_CRC | ZIP_STAT_MTIME;
                return sizeof(zip_stat_t);
            }
            case ZIP_SOURCE_ERROR:
                return zip_error_to_data(&file->error, data, length);
            // libzip's last request for the source; deleting here waits for a job still running.
            case ZIP_SOURCE_FREE:
                delete file;
                return 0;
            default:
                zip_error_set(&file->error, ZIP_ER_OPNOTSUPP, 0);
                return -1;
        }
    }
};

}  // namespace

// Does not report failure by itself: archive_ stays null and error_ holds the reason, so adds and
// closing return false.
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

// Finishes an archive the caller did not close; after an explicit closeArchive() this does
// nothing.
PVArchiveCreator::~PVArchiveCreator() {
    closeArchive();
}

// Keeps the first failure, since later ones tend to follow from it.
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
    zip_source_t* source = nullptr;
    if (info.st_size >= kPackAheadSize) {
        // packAhead() takes over the descriptor and closes it on failure too, so it is not closed
        // here.
        source = packAhead(fd, info.st_mtime);
        if (!source) {
            fail("Cannot pack " + filePath.string());
            return false;
        }
    } else {
        // From here the stream owns the descriptor, and after the next step the source owns the
        // stream, so each error path releases just the outermost owner.
        FILE* file = fdopen(fd, "rb");
        if (!file) {
            close(fd);
            fail("Cannot read " + filePath.string());
            return false;
        }
        source = zip_source_filep(archive_, file, 0, -1);
        if (!source) {
            fclose(file);
            fail("Cannot read " + filePath.string() + ": " + zip_strerror(archive_));
            return false;
        }
    }
    const zip_int64_t index =
        zip_file_add(archive_, pathInArchive.c_str(), source, ZIP_FL_ENC_UTF_8);
    // The archive owns the source only once the add succeeds, so a failed one is freed here. A
    // name already in the archive also fails, as overwriting is not requested.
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

// Starts packing a file and returns the source that will supply the result, or null with
// everything released. The temporary file lies in the archive's own folder.
zip_source_t* PVArchiveCreator::packAhead(int fd, time_t mtime) {
    auto file = std::make_unique<PackedFile>();
    file->input = fd;
    file->mtime = mtime;
    // Unlinked at once: nothing is left behind, whatever happens to the run.
    std::string name =
        (path_.parent_path() / ("." + path_.filename().string() + ".XXXXXX")).string();
    // mkostemp() writes the chosen name over the X's, so `name` is what must be unlinked.
    file->packed = mkostemp(name.data(), O_CLOEXEC);
    if (file->packed < 0)
        return nullptr;
    unlink(name.c_str());
    zip_source_t* source = zip_source_function(archive_, &PackedFile::callback, file.get());
    if (!source)
        return nullptr;
    // Until the source exists the unique_ptr cleans up; afterwards ZIP_SOURCE_FREE does.
    PackedFile* packing = file.release();  // the source owns it now
    // The async policy forces a thread; a deferred job would not run until finished() asked for
    // it.
    packing->job = std::async(std::launch::async, [packing] { packing->pack(); });
    return source;
}

// Adds the folder's files recursively and stops at the first failure. With "export" as the path,
// a.xml and sub/b.xml become export/a.xml and export/sub/b.xml; with an empty path the names start
// at the top. Folders get no entry of their own, so empty ones leave no trace.
bool PVArchiveCreator::addDirectoryToArchive(const std::filesystem::path& folder,
                                             const std::string& pathInArchive) {
    if (!archive_ || error_ || closed_)
        return false;
    struct stat info {};
    // lstat() does not follow links, so a link to a folder is refused here and skipped among the
    // entries below.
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

// Works once: closed_ is set before anything else, so a second call returns false even if the
// first succeeded.
bool PVArchiveCreator::closeArchive() {
    if (closed_)
        return false;
    closed_ = true;
    if (!archive_)
        return false;
    if (error_) {
        // Discarding frees the archive without writing it; whatever file is at path_ is then
        // removed.
        zip_discard(archive_);
        archive_ = nullptr;
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
        return false;
    }
    // This is where libzip reads the sources, so it also waits for packing still under way. After
    // a failed close the archive remains allocated: its message is read first, then it is
    // discarded.
    const bool written = zip_close(archive_) == 0;
    if (!written) {
        fail("Cannot write " + path_.string() + ": " + zip_strerror(archive_));
        zip_discard(archive_);
    }
    archive_ = nullptr;
    return written;
}

}  // namespace health
