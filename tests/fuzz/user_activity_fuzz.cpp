// Feeds arbitrary bytes to the reader of continued user activities (what
// --activity FILE hands in). An activity that is read must write out and read
// back as the same activity.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "ui/app/UserActivity.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto activity = ui::UserActivity::fromJSON(text);
    if (!activity.ok())
        return 0;
    std::string written = (*activity)->toJSON();
    auto again = ui::UserActivity::fromJSON(written);
    if (!again.ok() || (*again)->toJSON() != written)
        std::abort();
    return 0;
}
