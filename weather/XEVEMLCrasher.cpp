/*
 * A repeating timer draws random condition codes and passes their file names to the shared asset
 * loader until the destructor stops it.
 */
#include "XEVEMLCrasher.h"

#include "base/StringFormat.h"
#include "base/Timer.h"
#include "weather/WeatherLog.h"
#include "weatherui/BQXAsynchronousAssetLoader.h"

XEVEMLCrasher::XEVEMLCrasher() : random_(std::random_device{}()) {}

XEVEMLCrasher::~XEVEMLCrasher() {
    if (timer_)
        timer_->invalidate();
}

void XEVEMLCrasher::didCreate() {
    // A strong capture would let the timer keep this object alive, so the destructor would never
    // stop it. weak_from_this also needs a shared owner, which a constructor doesn't have yet.
    std::weak_ptr<XEVEMLCrasher> weak = weak_from_this();
    timer_ = base::Timer::scheduledTimerWithTimeInterval(kInterval, true, [weak](base::Timer&) {
        if (auto me = weak.lock())
            me->parseRandomFile();
    });
}

void XEVEMLCrasher::parseRandomFile() {
    auto& loader = weatherui::BQXAsynchronousAssetLoader::shared();
    // Both ends are included, and a code can come up more than once in a tick.
    std::uniform_int_distribution<int64_t> codes(0, 47);
    for (int i = 0; i < kFilesPerTick; ++i) {
        std::string file =
            weatherui::BQXAsynchronousAssetLoader::filenameForCondition(codes(random_), true);
        // Counts requests made, not files parsed.
        ++requested_;
        loader.loadRootLayerForFile(file, [file](const auto&) {
            weather::XELogForCategory(weather::kLogCategoryInterface)
                .notice(base::format("Parsed: %@", file));
        });
    }
}
