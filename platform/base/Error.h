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
    static constexpr const char* kDescriptionKey = "description";
    static constexpr const char* kFailureReasonKey = "failureReason";
    static constexpr const char* kFilePathKey = "filePath";
    static constexpr const char* kURLKey = "url";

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

// The platform's own domains: errno values, the base library's readers and
// writers (JSON, binary values, archives), and HTTP transfers.
inline constexpr const char* kPosixErrorDomain = "posix";
inline constexpr const char* kBaseErrorDomain = "base";
inline constexpr const char* kUrlErrorDomain = "url";

// Codes of kBaseErrorDomain.
enum BaseErrorCode : int64_t {
    kBaseErrorCorruptData = 1,     // text or bytes that do not parse
    kBaseErrorUnknownVersion = 2,  // a header of a version this build cannot read
    kBaseErrorInvalidValue = 3,    // a value that cannot be written
    kBaseErrorCorruptArchive = 4,  // an archive whose structure is wrong
    kBaseErrorValueNotFound = 5,   // an archive without a required key
};

// An error from errno, with the path or operation that failed.
Error posixError(int code, const std::string& what);

}  // namespace base
