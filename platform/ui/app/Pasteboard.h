#pragma once
// The pasteboard shared by every process of the user on this machine: a list
// of items, each a dictionary from a type ("text/plain;charset=utf-8",
// "text/uri-list", or any other) to a property-list value, and a change count
// that goes up with every change. It lives in one file under the runtime
// directory (<runtime dir>/pasteboard-<name>, the binary Value encoding):
// writers take an exclusive lock on a lock file beside it, read the latest
// state, and replace the file atomically; readers re-read it whenever it
// changed on disk, so a change by another process shows at the next read
// (the file read last is held open, so its inode cannot come back as another
// file's and an unchanged inode means unchanged contents).
// Thread-safe. Not a clipboard manager: no history, no change notices.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/URL.h"
#include "base/Value.h"

namespace ui {

class Pasteboard {
  public:
    using Item = base::Value::Dictionary;

    static constexpr const char* TypeText = "text/plain;charset=utf-8";
    static constexpr const char* TypeURL = "text/uri-list";

    // The general pasteboard (what copy and paste use), in the runtime directory
    // as it is when asked (SUITE_RUNTIME_DIR may change between tests).
    static Pasteboard& general();

    // A pasteboard in `file` (its lock file is `file` + ".lock"); the folder must exist.
    explicit Pasteboard(std::filesystem::path file);
    ~Pasteboard();
    Pasteboard(const Pasteboard&) = delete;
    Pasteboard& operator=(const Pasteboard&) = delete;

    int64_t changeCount();

    // Every item, as stored.
    std::vector<Item> items();
    size_t numberOfItems();
    // Replaces the contents (an empty list clears them).
    void setItems(std::vector<Item> items);
    void addItems(std::vector<Item> items);

    // The text of the first item that has one; set replaces the contents with one item.
    std::optional<std::string> string();
    void setString(const std::string& text);
    // The texts of all items that have one; set makes one item a text.
    std::vector<std::string> strings();
    void setStrings(const std::vector<std::string>& texts);
    bool hasStrings();

    std::optional<base::URL> url();
    void setURL(const base::URL& url);
    std::vector<base::URL> urls();
    void setURLs(const std::vector<base::URL>& urls);
    bool hasURLs();

    // The types of the first item.
    std::vector<std::string> types();
    bool containsType(const std::string& type);

    const std::filesystem::path& file() const { return file_; }

  private:
    struct Contents {
        int64_t changeCount = 0;
        std::vector<Item> items;
    };
    struct Stamp {
        dev_t device = 0;
        ino_t inode = 0;
        bool operator==(const Stamp&) const = default;
    };

    // The contents as on disk now (re-read when the file changed).
    const Contents& current();
    void write(const std::function<void(std::vector<Item>& items)>& change);
    // Reads the file into the cache, holding it open.
    void reload();
    std::optional<Stamp> stampOfPath() const;

    std::filesystem::path file_;
    std::mutex mutex_;
    Contents cache_;
    std::optional<Stamp> cachedStamp_;  // absent: there was no file
    int heldFile_ = -1;
    bool loaded_ = false;
};

}  // namespace ui
