#pragma once
// The user's reading list, shared by every process of the user: pages saved
// to read later, each a web address with a title and a short preview text.
// One JSON file beside the shared preference domains, rewritten atomically
// under a lock file, so processes adding at once lose nothing. Only http and
// https addresses are accepted. Not a browser's bookmarks: no folders, no sync.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/Error.h"
#include "base/URL.h"

namespace ui {

class ReadingList {
  public:
    static constexpr const char* kErrorDomain = "ReadingListErrorDomain";
    enum ErrorCode : int64_t { ErrorUnsupportedURL = 1 };

    struct Item {
        base::URL url;
        std::string title;
        std::string previewText;
    };

    // The user's list, in the shared preferences folder as it is when asked.
    static ReadingList defaultReadingList();
    explicit ReadingList(std::filesystem::path file);

    // Adds an entry at the front; a non-web address is refused with an error.
    [[nodiscard]] std::optional<base::Error> addReadingListItem(const base::URL& url,
                                                                const std::string& title,
                                                                const std::string& previewText);
    // Newest first; an unreadable file is an error.
    base::Result<std::vector<Item>> items() const;

    const std::filesystem::path& file() const { return file_; }

  private:
    std::filesystem::path file_;
};

}  // namespace ui
