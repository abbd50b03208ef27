#pragma once
// A 128-bit universally unique identifier: random (version 4) when made
// without arguments, or read from its 36-character text. Written in upper case
// with hyphens, as the platform writes them. A plain value: compare, hash, copy.

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace base {

class UUID {
  public:
    using Bytes = std::array<uint8_t, 16>;

    // A new random identifier (version 4, variant RFC 4122).
    UUID();
    explicit UUID(const Bytes& bytes) : bytes_(bytes) {}

    // "E621E1F8-C36C-495A-93FC-0C247A3E6E5F", either case; no result otherwise.
    static std::optional<UUID> fromString(std::string_view text);

    std::string uuidString() const;
    const Bytes& bytes() const { return bytes_; }

    friend bool operator==(const UUID&, const UUID&) = default;
    friend std::strong_ordering operator<=>(const UUID&, const UUID&) = default;

  private:
    Bytes bytes_;
};

}  // namespace base

template <>
struct std::hash<base::UUID> {
    size_t operator()(const base::UUID& uuid) const noexcept;
};
