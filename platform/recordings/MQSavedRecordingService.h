#pragma once
// What the library is doing with saved recordings right now, for screens that
// show it: the recordings whose audio is being exported (as their file URLs),
// with a notice on every change. Main queue.

#include <memory>
#include <set>
#include <string>

#include "base/URL.h"

class MQSavedRecordingService {
  public:
    static constexpr const char* CompositionAVURLsBeingExportedDidChangeNotification =
        "MQSavedRecordingServiceCompositionAVURLsBeingExportedDidChangeNotification";

    static std::shared_ptr<MQSavedRecordingService> sharedInstance();

    // Absolute strings of the file URLs.
    const std::set<std::string>& compositionAVURLsBeingExported() const { return exporting_; }
    bool isExporting(const base::URL& url) const {
        return exporting_.count(url.absoluteString()) > 0;
    }
    void beginExporting(const base::URL& url);
    void endExporting(const base::URL& url);

  private:
    void post();
    std::set<std::string> exporting_;
};
