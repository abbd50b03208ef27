#pragma once
// An error value: a domain, a code and user info. Completions take
// std::optional<Error> or a Result<T>.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace base {

class [[nodiscard]] Error {
  public:
    // User-info keys.
    static constexpr const char* kDescriptionKey = "NSLocalizedDescription";
    static constexpr const char* kFailureReasonKey = "NSLocalizedFailureReason";
    static constexpr const char* kFilePathKey = "NSFilePath";
    static constexpr const char* kURLKey = "NSErrorFailingURLKey";

    Error() = default;
    Error(std::string domain, int64_t code, std::map<std::string, std::string> userInfo = {});
    static Error withDescription(std::string domain, int64_t code, std::string description);

    const std::string& domain() const { return domain_; }
    int64_t code() const { return code_; }
    const std::map<std::string, std::string>& userInfo() const { return userInfo_; }
    std::optional<std::string> userInfoValue(const std::string& key) const;

    // The underlying error, when this one wraps another.
    const Error* underlyingError() const { return underlying_.get(); }
    Error& setUnderlyingError(const Error& error);

    // The description a user may see: the user-info description, or one made
    // from the domain and code.
    std::string localizedDescription() const;

    bool operator==(const Error& other) const {
        return domain_ == other.domain_ && code_ == other.code_;
    }

  private:
    std::string domain_;
    int64_t code_ = 0;
    std::map<std::string, std::string> userInfo_;
    std::shared_ptr<const Error> underlying_;
};

// A value or an error.
template <class T>
class [[nodiscard]] Result {
  public:
    Result(T value) : storage_(std::move(value)) {}
    Result(Error error) : storage_(std::move(error)) {}

    bool ok() const { return storage_.index() == 0; }
    explicit operator bool() const { return ok(); }
    T& value() { return std::get<0>(storage_); }
    const T& value() const { return std::get<0>(storage_); }
    T& operator*() { return value(); }
    const T& operator*() const { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    const Error& error() const { return std::get<1>(storage_); }

  private:
    std::variant<T, Error> storage_;
};

// Well-known domains.
inline constexpr const char* kPOSIXErrorDomain = "NSPOSIXErrorDomain";
inline constexpr const char* kCocoaErrorDomain = "NSCocoaErrorDomain";
inline constexpr const char* kURLErrorDomain = "NSURLErrorDomain";

// An error from errno, with the path or operation that failed.
Error posixError(int code, const std::string& what);

}  // namespace base
