// The recordings list over a real model of 1,000 recordings (a database in a
// temporary data directory, removed at the end): scrolled from the top to the
// bottom in 16 ms frames on a 390x844 screen at scale 3, beside frames of the
// same list standing still, and the time from a rename in the model to the
// frame that shows the new title, and of that the model's own save. Counters:
// the median frame of each kind and the rename's times (ms; goals: frames
// within 8.3, the list's part of the rename within one frame, 16.7).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "ViewControllers/MQRecordingsTableViewController.h"
#include "Views/MQRecordingCell.h"
#include "Views/MQRecordingCellTextView.h"
#include "base/Clock.h"
#include "base/DispatchQueue.h"
#include "base/FileSystem.h"
#include "base/Make.h"
#include "base/RunLoop.h"
#include "gfx/ImageContext.h"
#include "recordings/MQSavedRecording.h"
#include "recordings/MQSavedRecordingsModel.h"
#include "ui/lists/TableView.h"
#include "ui/views/Screen.h"
#include "ui/views/Window.h"

namespace {

constexpr int kRecordings = 1000;
constexpr double kFrame = 0.016;
constexpr double kStep = 90;

std::shared_ptr<MQSavedRecordingsModel> model() {
    return MQSavedRecordingsModel::sharedModelForQueue(base::DispatchQueue::main());
}

void BM_RecordingsListScroll(benchmark::State& state) {
    base::ScopedManualClock clock;
    auto folder = base::createTemporaryDirectory("sonadra-list-bench");
    if (!folder) {
        state.SkipWithError("no temporary folder");
        return;
    }
    base::setApplicationDataDirectory(*folder);
    MQSavedRecordingsModel::resetSharedModels();
    for (int i = 0; i < kRecordings; ++i) {
        std::string title = i % 4 == 0 ? "A recording with a title long enough for two lines "
                                         "in the list " +
                                             std::to_string(i)
                                       : "Recording " + std::to_string(i);
        (void)model()->createRecording(title, base::Date(820000000.0 - i * 3600));
    }
    for (auto _ : state) {
        auto screen = std::make_shared<ui::Screen>(*ui::Screen::deviceNamed("390x844"));
        auto window = base::make<ui::Window>(screen);
        auto list = base::make<MQRecordingsTableViewController>();
        list->setShowsExpandedContentWhenSelected(true);
        window->setRootViewController(list);
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
        base::RunLoop::main().runUntilIdle();
        auto table = list->tableView();
        gfx::ImageContext target(window->bounds().size, 3, true);

        std::vector<double> scrolling;
        double y = 0;
        while (true) {
            clock->advance(kFrame);
            double bottom = table->maximumContentOffset().y;
            bool last = y >= bottom;
            table->setContentOffset({0, std::min(y, bottom)});
            scrolling.push_back(timedFrame(*window, target, true));
            if (last)
                break;
            y += kStep;
        }
        std::vector<double> still;
        for (int i = 0; i < 200; ++i) {
            clock->advance(kFrame);
            window->setNeedsRender();
            table->setNeedsLayout();
            still.push_back(timedFrame(*window, target, true));
        }

        // A rename in the model, until the frame that shows it.
        table->setContentOffset({0, 0});
        timedFrame(*window, target, true);
        auto start = std::chrono::steady_clock::now();
        auto first = model()->recordingAtIndex(0);
        first->setTitle("Renamed in the bench");
        model()->saveIfNecessary();
        timedFrame(*window, target, true);
        double rename = millisecondsSince(start);
        auto row = std::dynamic_pointer_cast<MQRecordingCell>(table->cellForRowAtIndexPath({0, 0}));
        bool shown = row && row->titleView()->text() == "Renamed in the bench";

        // The model's own part: the same rename stored with no list listening.
        window->setRootViewController(nullptr);
        base::RunLoop::main().runUntilIdle();
        auto saveStart = std::chrono::steady_clock::now();
        first->setTitle("Renamed again in the bench");
        model()->saveIfNecessary();
        double save = millisecondsSince(saveStart);

        state.counters["scroll_frame_ms"] = median(scrolling);
        state.counters["model_save_ms"] = save;
        state.counters["list_update_ms"] = rename - save;
        state.counters["still_frame_ms"] = median(still);
        state.counters["rename_to_frame_ms"] = rename;
        std::fprintf(stderr,
                     "scroll %.2f ms, still %.2f ms, rename to frame %.2f ms (the model's save "
                     "%.2f ms, the list %.2f ms)\n",
                     median(scrolling), median(still), rename, save, rename - save);
        if (!shown)
            state.SkipWithError("the renamed row did not show its new title");
    }
    MQSavedRecordingsModel::resetSharedModels();
    base::setApplicationDataDirectory({});
    std::filesystem::remove_all(*folder);
}
BENCHMARK(BM_RecordingsListScroll)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
