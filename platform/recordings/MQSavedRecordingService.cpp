/*
 * Keeps the set of URLs being exported and posts a notice only when a call really changes it.
 */
#include "recordings/MQSavedRecordingService.h"

#include "base/NotificationCenter.h"

std::shared_ptr<MQSavedRecordingService> MQSavedRecordingService::sharedInstance() {
    static auto shared = std::make_shared<MQSavedRecordingService>();
    return shared;
}

// URLs are not counted: after two begins for one URL, a single end removes it.
void MQSavedRecordingService::beginExporting(const base::URL& url) {
    if (exporting_.insert(url.absoluteString()).second)
        post();
}

void MQSavedRecordingService::endExporting(const base::URL& url) {
    if (exporting_.erase(url.absoluteString()) > 0)
        post();
}

void MQSavedRecordingService::post() {
    base::NotificationCenter::defaultCenter().post(
        CompositionAVURLsBeingExportedDidChangeNotification, nullptr);
}
