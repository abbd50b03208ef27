#pragma once
// A source at one version: the app or device build that wrote a sample. A value.

#include <optional>
#include <string>

#include "health/PVSource.h"

namespace health {

class PVSourceRevision {
  public:
    PVSourceRevision() = default;
    explicit PVSourceRevision(PVSource source,
                              std::optional<std::string> version = {},
                              std::optional<std::string> productType = {},
                              std::optional<std::string> operatingSystemVersion = {})
        : source_(std::move(source)),
          version_(std::move(version)),
          productType_(std::move(productType)),
          operatingSystemVersion_(std::move(operatingSystemVersion)) {}

    const PVSource& source() const { return source_; }
    const std::optional<std::string>& version() const { return version_; }
    // The hardware that ran the source ("Watch-Q3"), when known.
    const std::optional<std::string>& productType() const { return productType_; }
    const std::optional<std::string>& operatingSystemVersion() const {
        return operatingSystemVersion_;
    }

    bool operator==(const PVSourceRevision&) const = default;

  private:
    PVSource source_;
    std::optional<std::string> version_;
    std::optional<std::string> productType_;
    std::optional<std::string> operatingSystemVersion_;
};

}  // namespace health
