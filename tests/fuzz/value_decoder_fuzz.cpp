// Feeds arbitrary bytes to the binary Value decoder. Whatever decodes must be
// a value the encoder accepts and that survives a second round trip unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "base/Json.h"
#include "base/ValueCoding/BinaryValue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto decoded = base::decodeBinaryValue(std::span<const uint8_t>(data, size));
    if (!decoded.ok())
        return 0;
    auto encoded = base::encodeBinaryValue(*decoded);
    if (!encoded.ok())
        std::abort();
    auto again = base::decodeBinaryValue(std::span<const uint8_t>(*encoded));
    if (!again.ok() || !(*again == *decoded))
        std::abort();
    (void)decoded->isPropertyList();
    (void)base::toJSON(*decoded);
    return 0;
}
