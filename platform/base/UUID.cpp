#include "base/UUID.h"

#include <pthread.h>
#include <sys/random.h>

#include <cerrno>
#include <cstring>
#include <random>

namespace base {

namespace {

void fillRandom(uint8_t* data, size_t size) {
    size_t filled = 0;
    while (filled < size) {
        ssize_t got = getrandom(data + filled, size - filled, 0);
        if (got > 0) {
            filled += static_cast<size_t>(got);
        } else if (got < 0 && errno != EINTR) {
            // Very old kernels only: fall back to the library's device.
            std::random_device device;
            for (; filled < size; ++filled)
                data[filled] = static_cast<uint8_t>(device());
        }
    }
}

// Random bytes drawn from the kernel a few hundred at a time: a UUID per
// saved object would otherwise cost a system call each. A child process
// drops what its parent drew, so the two never hand out the same bytes.
class RandomPool {
  public:
    void take(uint8_t* data, size_t size) {
        if (size > kSize) {
            fillRandom(data, size);
            return;
        }
        if (used_ + size > kSize) {
            fillRandom(bytes_, kSize);
            used_ = 0;
        }
        std::memcpy(data, bytes_ + used_, size);
        // Bytes handed out are not kept.
        std::memset(bytes_ + used_, 0, size);
        used_ += size;
    }
    void discard() { used_ = kSize; }

  private:
    static constexpr size_t kSize = 512;
    uint8_t bytes_[kSize] = {};
    size_t used_ = kSize;
};

thread_local RandomPool randomPool;

void takeRandom(uint8_t* data, size_t size) {
    static const bool registered = [] {
        // Only the forking thread lives on in the child.
        pthread_atfork(nullptr, nullptr, [] { randomPool.discard(); });
        return true;
    }();
    (void)registered;
    randomPool.take(data, size);
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool isHyphenPosition(size_t i) {
    return i == 8 || i == 13 || i == 18 || i == 23;
}

}  // namespace

UUID::UUID() {
    takeRandom(bytes_.data(), bytes_.size());
    bytes_[6] = static_cast<uint8_t>((bytes_[6] & 0x0F) | 0x40);
    bytes_[8] = static_cast<uint8_t>((bytes_[8] & 0x3F) | 0x80);
}

std::optional<UUID> UUID::fromString(std::string_view text) {
    if (text.size() != 36)
        return std::nullopt;
    Bytes bytes{};
    size_t byte = 0;
    for (size_t i = 0; i < text.size();) {
        if (isHyphenPosition(i)) {
            if (text[i] != '-')
                return std::nullopt;
            ++i;
            continue;
        }
        int high = hexValue(text[i]);
        int low = hexValue(text[i + 1]);
        if (high < 0 || low < 0 || isHyphenPosition(i + 1))
            return std::nullopt;
        bytes[byte++] = static_cast<uint8_t>(high * 16 + low);
        i += 2;
    }
    return UUID(bytes);
}

std::string UUID::uuidString() const {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(36);
    for (size_t i = 0; i < bytes_.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text.push_back('-');
        text.push_back(kHex[bytes_[i] >> 4]);
        text.push_back(kHex[bytes_[i] & 15]);
    }
    return text;
}

}  // namespace base

size_t std::hash<base::UUID>::operator()(const base::UUID& uuid) const noexcept {
    // The bytes are random already; fold them.
    uint64_t a, b;
    std::memcpy(&a, uuid.bytes().data(), 8);
    std::memcpy(&b, uuid.bytes().data() + 8, 8);
    return static_cast<size_t>(a ^ (b * 0x9E3779B97F4A7C15ull));
}
