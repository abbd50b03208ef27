/*
 * Stores the list as a JSON array of objects and reads the whole file again for each call, so a
 * ReadingList holds nothing but its path. Adding checks the scheme, creates the folder, takes the
 * lock, reads the entries, puts the new one in front and replaces the file. The lock is held from
 * the read to the replacement, since two processes starting from the same old array would
 * otherwise lose one entry.
 */
#include "ui/app/ReadingList.h"

#include "base/FileLock.h"
#include "base/FileSystem.h"
#include "base/Json.h"
#include "base/UserDefaults.h"
#include "base/Value.h"

namespace ui {

namespace {

// A missing file is an empty list, while a file that cannot be read, parsed or taken as an array
// is an error.
base::Result<base::Value::Array> readEntries(const std::filesystem::path& file) {
    if (!base::fileExists(file))
        return base::Value::Array{};
    auto text = base::readFile(file);
    if (!text)
        return text.error();
    auto parsed = base::parseJSON(*text);
    if (!parsed)
        return parsed.error();
    const auto* entries = parsed->getArray();
    if (!entries)
        return base::Error::withDescription(base::kBaseErrorDomain, base::kBaseErrorCorruptData,
                                            "the reading list is not an array: " + file.string());
    return *entries;
}

std::filesystem::path lockPath(const std::filesystem::path& file) {
    // += extends the file name itself, so "ReadingList.json" becomes "ReadingList.json.lock" in
    // the same folder; / would add a path component instead.
    auto lock = file;
    lock += ".lock";
    return lock;
}

}  // namespace

ReadingList ReadingList::defaultReadingList() {
    return ReadingList(base::UserDefaults::sharedDefaultsDirectory() / "ReadingList.json");
}

ReadingList::ReadingList(std::filesystem::path file) : file_(std::move(file)) {}

std::optional<base::Error> ReadingList::addReadingListItem(const base::URL& url,
                                                           const std::string& title,
                                                           const std::string& previewText) {
    auto scheme = url.scheme().value_or("");
    if (scheme != "http" && scheme != "https")
        return base::Error::withDescription(kErrorDomain, ErrorUnsupportedURL,
                                            "Only web pages can be added to the reading list.");
    // Must come before the lock, whose file lies in this folder.
    if (auto error = base::createDirectories(file_.parent_path()))
        return error;
    base::FileLock lock(lockPath(file_));
    if (!lock.held())
        return base::posixError(lock.error(), "lock " + lockPath(file_).string());
    // Stopping here keeps a damaged list on disk as it is, instead of replacing it with one that
    // holds just the new entry.
    auto entries = readEntries(file_);
    if (!entries)
        return entries.error();
    base::Value entry;
    entry.set("url", url.absoluteString()).set("title", title).set("previewText", previewText);
    // The front position is what makes items() newest first. Addresses are not compared, so adding
    // the same page twice stores two entries.
    entries->insert(entries->begin(), std::move(entry));
    return base::writeFileAtomically(file_, base::toJSON(base::Value(std::move(*entries)), true),
                                     0600);
}

base::Result<std::vector<ReadingList::Item>> ReadingList::items() const {
    base::FileLock lock(lockPath(file_));
    auto entries = readEntries(file_);
    if (!entries)
        return entries.error();
    std::vector<Item> items;
    for (const auto& entry : *entries) {
        const auto* text = entry["url"].getString();
        auto url = text ? base::URL::parse(*text) : std::nullopt;
        // An entry without a usable address is left out and the rest still load; a missing title
        // or preview becomes an empty string.
        if (!url)
            continue;
        const auto* title = entry["title"].getString();
        const auto* preview = entry["previewText"].getString();
        items.push_back({*url, title ? *title : "", preview ? *preview : ""});
    }
    return items;
}

}  // namespace ui
