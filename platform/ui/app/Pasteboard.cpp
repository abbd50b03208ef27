/*
 * Keeps a cached copy of one pasteboard file and checks it against the disk at each access. Reads
 * go through current(), which compares the device and inode of the path with those of the file
 * last loaded and calls reload() when they differ. Changes go through write(), which locks, edits
 * a copy of the latest contents, replaces the file and reloads. The text and URL methods are built
 * on items() and setItems(), so they take no lock themselves. mutex_ guards the cache, the stamp
 * and the held descriptor within the process; the lock file orders writers across processes.
 */
#include "ui/app/Pasteboard.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <memory>

#include "base/FileSystem.h"
#include "base/Logger.h"
#include "base/NotifyBus.h"
#include "base/ValueCoding/BinaryValue.h"

namespace ui {

namespace {

// Larger files are not ours; they read as an empty pasteboard.
constexpr size_t kMaxFileSize = 64u << 20;

const base::Logger& logger() {
    static const base::Logger log("ui", "Pasteboard");
    return log;
}

// Closes a descriptor (and so drops its lock) on every path out.
struct FileDescriptor {
    int fd = -1;
    explicit FileDescriptor(int f) : fd(f) {}
    ~FileDescriptor() {
        if (fd >= 0)
            ::close(fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
};

}  // namespace

Pasteboard& Pasteboard::general() {
    static std::mutex mutex;
    // The map is never freed, so references handed out stay valid until the process ends, even
    // during static destruction. Each board sits behind its own pointer and is keyed by path, so a
    // changed runtime directory yields another board and leaves earlier ones alone.
    static auto* boards = new std::map<std::filesystem::path, std::unique_ptr<Pasteboard>>();
    auto runtime = base::NotifyBus::runtimeDirectory();
    std::filesystem::path folder = runtime ? *runtime : base::temporaryDirectory();
    std::filesystem::path file = folder / "pasteboard-general";
    std::lock_guard lock(mutex);
    auto& board = (*boards)[file];
    if (!board)
        board = std::make_unique<Pasteboard>(file);
    return *board;
}

Pasteboard::Pasteboard(std::filesystem::path file) : file_(std::move(file)) {}

Pasteboard::~Pasteboard() {
    if (heldFile_ >= 0)
        ::close(heldFile_);
}

// Any failure of stat, not just a missing file, gives an absent stamp.
std::optional<Pasteboard::Stamp> Pasteboard::stampOfPath() const {
    struct stat info {};
    if (::stat(file_.c_str(), &info) != 0)
        return std::nullopt;
    return Stamp{info.st_dev, info.st_ino};
}

// The caller must hold mutex_. The cache is emptied and marked loaded before anything can fail, so
// every early return leaves a valid, empty pasteboard.
void Pasteboard::reload() {
    cache_ = Contents{};
    cachedStamp_.reset();
    loaded_ = true;
    if (heldFile_ >= 0)
        ::close(heldFile_);
    heldFile_ = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC);
    if (heldFile_ < 0) {
        // A missing file is the normal state before the first write, so it is not logged.
        if (errno != ENOENT)
            logger().error("cannot read the pasteboard: " + std::string(std::strerror(errno)));
        return;
    }
    struct stat info {};
    if (::fstat(heldFile_, &info) != 0)
        return;
    // The stamp comes from the open descriptor, not from the path, so it describes the file
    // actually read even if another process replaces it meanwhile; the next current() then sees a
    // different inode and reloads. It is set before the size and format checks, so a rejected file
    // is not read again at every access.
    cachedStamp_ = Stamp{info.st_dev, info.st_ino};
    if (static_cast<size_t>(info.st_size) > kMaxFileSize) {
        logger().error("the pasteboard file is too large; it reads as empty");
        return;
    }
    std::string data;
    char buffer[16384];
    for (;;) {
        ssize_t n = ::read(heldFile_, buffer, sizeof buffer);
        // A signal can interrupt the read before any data arrives; that is neither the end nor an
        // error, so it is tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        data.append(buffer, static_cast<size_t>(n));
        // Checks the size again while reading, since the file may yield more than fstat reported.
        if (data.size() > kMaxFileSize)
            return;
    }
    auto value = base::decodeBinaryValue(std::string_view(data));
    if (!value.ok() || !value->isDictionary()) {
        logger().error("the pasteboard file is damaged; it reads as empty");
        return;
    }
    cache_.changeCount = (*value)["changeCount"].asInt64();
    for (const base::Value& item : (*value)["items"].asArray()) {
        if (item.isDictionary())
            cache_.items.push_back(item.asDictionary());
    }
}

// The caller must hold mutex_ while using the returned reference, because the next reload
// overwrites cache_. Two absent stamps compare equal, so a file that is still missing does not
// cause a reload.
const Pasteboard::Contents& Pasteboard::current() {
    // Files are only ever replaced, never rewritten in place: the same inode
    // is the same contents.
    if (!loaded_ || stampOfPath() != cachedStamp_)
        reload();
    return cache_;
}

// The change function runs with mutex_ held, so it must not call back into this pasteboard, or the
// thread would lock the same mutex twice.
void Pasteboard::write(const std::function<void(std::vector<Item>& items)>& change) {
    std::lock_guard guard(mutex_);
    std::string lockPath = file_.string() + ".lock";
    // The lock is on a separate file because each write replaces the data file: a lock on the old
    // inode would not stop a writer that opened the new one.
    FileDescriptor lockFile(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (lockFile.fd < 0 || ::flock(lockFile.fd, LOCK_EX) != 0) {
        logger().error("cannot lock the pasteboard: " + std::string(std::strerror(errno)));
        return;
    }
    // Under the lock nobody else writes, so what is read here is the latest.
    Contents contents = current();
    change(contents.items);
    // Goes up by one per write, however many items changed: with a count of 4 and one item, adding
    // two items gives 5 and three items, and clearing after that gives 6 and none. The edit is
    // made on a copy, so a failed encode or write leaves the cache as it was.
    contents.changeCount += 1;

    base::Value::Array items;
    for (auto& item : contents.items)
        items.emplace_back(item);
    base::Value value = base::Value::dictionary(
        {{"changeCount", contents.changeCount}, {"items", base::Value(std::move(items))}});
    auto bytes = base::encodeBinaryValue(value);
    if (!bytes.ok()) {
        logger().error("cannot encode the pasteboard: " + bytes.error().localizedDescription());
        return;
    }
    std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    if (auto error = base::writeFileAtomically(file_, text, 0600)) {
        logger().error("cannot write the pasteboard: " + error->localizedDescription());
        return;
    }
    // Runs while the file lock is still held, so the cache takes in the file just written and not
    // a later writer's.
    reload();
}

int64_t Pasteboard::changeCount() {
    std::lock_guard guard(mutex_);
    return current().changeCount;
}

std::vector<Pasteboard::Item> Pasteboard::items() {
    std::lock_guard guard(mutex_);
    return current().items;
}

size_t Pasteboard::numberOfItems() {
    std::lock_guard guard(mutex_);
    return current().items.size();
}

// Capturing by reference works because write() runs the function before it returns, or not at all
// when locking fails.
void Pasteboard::setItems(std::vector<Item> items) {
    write([&](std::vector<Item>& stored) { stored = std::move(items); });
}

void Pasteboard::addItems(std::vector<Item> items) {
    write([&](std::vector<Item>& stored) {
        for (auto& item : items)
            stored.push_back(std::move(item));
    });
}

std::optional<std::string> Pasteboard::string() {
    auto texts = strings();
    if (texts.empty())
        return std::nullopt;
    return texts.front();
}

void Pasteboard::setString(const std::string& text) {
    setStrings({text});
}

// Works on one copy from items(), so a write in between cannot mix two states. Items without a
// text are skipped, so the result can be shorter than numberOfItems() and its positions need not
// match.
std::vector<std::string> Pasteboard::strings() {
    std::vector<std::string> texts;
    for (const Item& item : items()) {
        auto it = item.find(TypeText);
        if (it != item.end() && it->second.isString())
            texts.push_back(it->second.asString());
    }
    return texts;
}

void Pasteboard::setStrings(const std::vector<std::string>& texts) {
    std::vector<Item> items;
    for (const auto& text : texts)
        items.push_back(Item{{TypeText, base::Value(text)}});
    setItems(std::move(items));
}

bool Pasteboard::hasStrings() {
    return !strings().empty();
}

std::optional<base::URL> Pasteboard::url() {
    auto all = urls();
    if (all.empty())
        return std::nullopt;
    return all.front();
}

void Pasteboard::setURL(const base::URL& url) {
    setURLs({url});
}

std::vector<base::URL> Pasteboard::urls() {
    std::vector<base::URL> result;
    for (const Item& item : items()) {
        auto it = item.find(TypeURL);
        if (it == item.end() || !it->second.isString())
            continue;
        // A stored string that does not parse as a URL is passed over, so hasURLs() can be false
        // although containsType(TypeURL) is true.
        if (auto url = base::URL::parse(it->second.asString()))
            result.push_back(*url);
    }
    return result;
}

void Pasteboard::setURLs(const std::vector<base::URL>& urls) {
    std::vector<Item> items;
    for (const auto& url : urls) {
        items.push_back(Item{{TypeURL, base::Value(url.absoluteString())}});
    }
    setItems(std::move(items));
}

bool Pasteboard::hasURLs() {
    return !urls().empty();
}

std::vector<std::string> Pasteboard::types() {
    std::vector<std::string> result;
    auto all = items();
    if (all.empty())
        return result;
    for (const auto& [type, value] : all.front())
        result.push_back(type);
    return result;
}

// Looks through all items, unlike types(): with a text item followed by a URL item, types() lists
// just the text type, yet this answers true for TypeURL.
bool Pasteboard::containsType(const std::string& type) {
    for (const Item& item : items()) {
        if (item.count(type))
            return true;
    }
    return false;
}

}  // namespace ui
