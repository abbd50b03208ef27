#pragma once
// An exclusive advisory lock (flock) on a file, held for the object's
// lifetime, so processes that share a file take turns. The lock file is
// created (0600) when missing. Not a mutex between threads of one process
// that share one lock object.

#include <filesystem>

namespace base {

class FileLock {
  public:
    // Blocks until the lock is held; held() says whether it could be taken.
    explicit FileLock(const std::filesystem::path& path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool held() const { return fd_ >= 0; }
    // The errno of a failed open or lock, else 0.
    int error() const { return error_; }

  private:
    int fd_ = -1;
    int error_ = 0;
};

}  // namespace base
