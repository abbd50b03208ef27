#pragma once
// A Health benchmark's world: a store in a temporary folder of the run's own,
// a manual clock at a fixed moment and a profile over the store, made once
// and removed when the runs are over.

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "VLProfile.h"
#include "base/Clock.h"
#include "base/Date.h"
#include "base/RunLoop.h"
#include "health/PVHealthStore.h"

struct HealthBenchWorld {
    // `fill` saves the benchmark's data into the store; false gives up the run.
    HealthBenchWorld(const std::string& name,
                     base::Date now,
                     const std::function<bool(const std::shared_ptr<health::PVHealthStore>&)>& fill)
        : folder(std::filesystem::temp_directory_path() /
                 (name + "_" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(folder);
        clock = std::make_unique<base::ScopedManualClock>(now);
        store = std::make_shared<health::PVHealthStore>(folder);
        if (!fill(store)) {
            std::filesystem::remove_all(folder);
            std::abort();
        }
        profile = std::make_shared<VLProfile>(store);
    }

    // Removes the store once the work that reaches it is done.
    void tearDown() {
        base::RunLoop::main().runUntilIdle();
        profile.reset();
        store.reset();
        base::RunLoop::main().runUntilIdle();
        std::filesystem::remove_all(folder);
    }

    std::filesystem::path folder;
    std::unique_ptr<base::ScopedManualClock> clock;
    std::shared_ptr<health::PVHealthStore> store;
    std::shared_ptr<VLProfile> profile;
};
