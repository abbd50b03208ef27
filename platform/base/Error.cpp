/*
 * Builds error values and the text shown for them. withDescription() and posixError() store their
 * text in the user info under kDescriptionKey, where localizedDescription() looks first before
 * making one from the domain and code.
 */
#include "base/Error.h"

#include <cstring>

namespace base {

Error::Error(std::string domain, int64_t code, std::map<std::string, std::string> userInfo)
    : domain_(std::move(domain)), code_(code), userInfo_(std::move(userInfo)) {}

Error Error::withDescription(std::string domain, int64_t code, std::string description) {
    return Error(std::move(domain), code, {{kDescriptionKey, std::move(description)}});
}

std::optional<std::string> Error::userInfoValue(const std::string& key) const {
    auto it = userInfo_.find(key);
    if (it == userInfo_.end())
        return std::nullopt;
    return it->second;
}

Error& Error::setUnderlyingError(const Error& error) {
    // Keeps its own constant copy, which copies of this Error share; later changes to the argument
    // do not reach it.
    underlying_ = std::make_shared<const Error>(error);
    return *this;
}

std::string Error::localizedDescription() const {
    if (auto d = userInfoValue(kDescriptionKey))
        return *d;
    // Domain "url" with code 5 gives "Something went wrong (url error 5).", followed by the
    // failure reason if there is one.
    std::string text =
        "Something went wrong (" + domain_ + " error " + std::to_string(code_) + ").";
    if (auto reason = userInfoValue(kFailureReasonKey))
        text += " " + *reason;
    return text;
}

Error posixError(int code, const std::string& what) {
    return Error(kPosixErrorDomain, code,
                 {{Error::kDescriptionKey, what + ": " + std::strerror(code)}});
}

}  // namespace base
