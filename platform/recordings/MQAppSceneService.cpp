/*
 * Appends each request to open an app as one line to a record file in the data directory.
 */
#include "recordings/MQAppSceneService.h"

#include <fstream>

#include "base/FileSystem.h"

std::unique_ptr<MQAppSceneService> MQAppSceneService::create() {
    auto folder = base::applicationDataDirectory();
    if (folder.empty() || base::createDirectories(folder))
        return nullptr;
    return std::make_unique<MQAppSceneService>(folder / RecordFileName);
}

MQAppSceneService::MQAppSceneService(std::filesystem::path recordFile)
    : recordFile_(std::move(recordFile)) {}

bool MQAppSceneService::openApplication(const std::string& bundleIdentifier,
                                        bool promptUnlockDevice) {
    std::ofstream out(recordFile_, std::ios::app);
    out << bundleIdentifier << " unlock=" << (promptUnlockDevice ? 1 : 0) << '\n';
    // Flushed before the stream is tested, so a failed write, like a file that did not open, gives
    // false.
    out.flush();
    return static_cast<bool>(out);
}
