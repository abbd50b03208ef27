// Feeds arbitrary bytes to the watch link's frame reader, split into chunks
// as a socket might deliver them (the first byte picks the chunk size), and
// turns every message payload into the values the session hands on. A frame
// that is read must encode and read back as the same object.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "base/Json.h"
#include "watch/LinkChannel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const size_t chunk = 1 + data[0] % 64;
    ++data;
    --size;
    watch::LinkChannel channel;
    for (size_t offset = 0; offset < size && !channel.failed(); offset += chunk) {
        channel.append(reinterpret_cast<const char*>(data) + offset,
                       std::min(chunk, size - offset));
        while (auto frame = channel.nextFrame()) {
            const auto& payload = (*frame)["payload"];
            if (payload.is_object())
                (void)base::fromJSONObject(payload).description();
            std::string kind = (*frame)["kind"].get<std::string>();
            std::string again = watch::LinkChannel::encode(kind, payload);
            watch::LinkChannel reader;
            reader.append(again.data(), again.size());
            auto reread = reader.nextFrame();
            // Compared as written: a number too large for a double is written
            // as null on both sides.
            if (!reread || (*reread)["kind"] != kind ||
                (*reread)["payload"].dump() != payload.dump())
                std::abort();
        }
    }
    return 0;
}
