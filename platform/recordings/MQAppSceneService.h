#pragma once
// The system's service that brings an app to the front from outside it (the
// lock screen), optionally behind the unlock prompt. Here a stand-in: each
// request is a line "<bundle identifier> unlock=<0|1>" in
// <data dir>/opened-apps.txt, as the platform records opened URLs.

#include <filesystem>
#include <memory>
#include <string>

class MQAppSceneService {
  public:
    static constexpr const char* RecordFileName = "opened-apps.txt";

    // None when the service cannot be reached (no data directory).
    static std::unique_ptr<MQAppSceneService> create();

    explicit MQAppSceneService(std::filesystem::path recordFile);
    // False when the request could not be delivered.
    bool openApplication(const std::string& bundleIdentifier, bool promptUnlockDevice);

  private:
    std::filesystem::path recordFile_;
};
