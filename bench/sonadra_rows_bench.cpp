// The recordings list's rows: a table of 1,000 MQRecordingCell rows sized by
// their constraints (from the kit's row-height estimate) scrolled from the
// top to the bottom in 16 ms frames on a 390x844 screen at scale 3, beside
// frames of the same screen standing still, and the frames of one row's
// push transition (its expansion). Counters: the median frame of each kind
// (ms; goal within 8.3) and the most cells alive beyond the visible rows (at
// most 2, or the run fails). The rows are in memory; nothing is written.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "Views/MQRecordingCell.h"
#include "base/Clock.h"
#include "base/Make.h"
#include "base/RunLoop.h"
#include "gfx/ImageContext.h"
#include "recordings/MQSavedRecording.h"
#include "ui/lists/TableView.h"
#include "ui/views/Screen.h"
#include "ui/views/Window.h"

namespace {

constexpr int kRows = 1000;
// Seconds the manual clock moves per frame; the measured times come from elsewhere and do not
// depend on it.
constexpr double kFrame = 0.016;
// Points scrolled per frame: 90 in 0.016 s is 5,625 points a second.
constexpr double kStep = 90;

// Raised and lowered by the cell's constructor and destructor, so it counts cells on screen
// together with those kept for reuse. The scroll loop compares it with the visible rows.
int liveCells = 0;

class CountedRecordingCell : public MQRecordingCell {
  public:
    explicit CountedRecordingCell(std::optional<std::string> identifier)
        : MQRecordingCell(std::move(identifier)) {
        ++liveCells;
    }
    ~CountedRecordingCell() override { --liveCells; }
};

class Recordings : public ui::TableViewDataSource {
  public:
    Recordings() {
        for (int i = 0; i < kRows; ++i) {
            // Rows 0, 4, 8 and so on, 250 in all, get the long title, so row heights vary and the
            // table cannot get by with a single measured height.
            std::string title = i % 4 == 0 ? "A recording with a title long enough for two lines "
                                             "in the list " +
                                                 std::to_string(i)
                                           : "Recording " + std::to_string(i);
            // Dates go back one hour a row, and the fifth argument runs from 5 to 304 and then
            // starts over: row 299 has 304, row 300 has 5 again.
            recordings.push_back(std::make_shared<MQSavedRecording>(
                i + 1, "bench-" + std::to_string(i), title, base::Date(820000000.0 - i * 3600),
                5.0 + i % 300, ""));
        }
    }
    int64_t numberOfRowsInSection(ui::TableView&, int64_t) override { return kRows; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             const ui::IndexPath& p) override {
        // A null result means no cell was ready for reuse; only then is a counted one made. Its
        // identifier has to equal the one asked for here, or it would not be found again and the
        // live count would climb.
        auto cell = std::dynamic_pointer_cast<MQRecordingCell>(
            table.dequeueReusableCellWithIdentifier("row"));
        if (!cell)
            cell = base::make<CountedRecordingCell>("row");
        // Done for reused cells as well, since they still show the recording of their former row.
        cell->prepareForDisplayAsSavedRecording(recordings[static_cast<size_t>(p.row)]);
        return cell;
    }
    std::vector<std::shared_ptr<MQSavedRecording>> recordings;
};

struct Scene {
    Scene() {
        auto screen = std::make_shared<ui::Screen>(*ui::Screen::deviceNamed("390x844"));
        window = base::make<ui::Window>(screen);
        window->makeKeyAndVisible();
        table = base::make<ui::TableView>(window->bounds(), ui::TableViewStyle::Plain);
        table->setRowHeight(ui::RowHeightAutomatic);
        // The estimate stands in for rows not yet measured, so the content height changes while
        // scrolling.
        table->setEstimatedRowHeight(MQRecordingCell::estimatedTableRowHeight());
        table->setDataSource(recordings);
        window->addSubview(table);
        // Places the first rows now, so the first timed frame does not pay for them.
        window->layoutIfNeeded();
    }
    double frame(gfx::ImageContext& target) { return timedFrame(*window, target, true); }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::TableView> table;
    // Initialized before the constructor body runs, so setDataSource already gets a filled list.
    std::shared_ptr<Recordings> recordings = std::make_shared<Recordings>();
};

void BM_RecordingRowsScroll(benchmark::State& state) {
    base::ScopedManualClock clock;
    for (auto _ : state) {
        Scene scene;
        gfx::ImageContext target(scene.window->bounds().size, 3, true);
        std::vector<double> scrolling;
        int worstExcess = 0;
        double y = 0;
        while (true) {
            clock->advance(kFrame);
            // Read anew each frame because measuring rows moves the bottom. With a bottom of
            // 1,000, y passes 990 and then 1,080, which is clamped to 1,000 and marks the last
            // step.
            double bottom = scene.table->maximumContentOffset().y;
            bool last = y >= bottom;
            scene.table->setContentOffset({0, std::min(y, bottom)});
            scrolling.push_back(scene.frame(target));
            int visible = static_cast<int>(scene.table->indexPathsForVisibleRows().size());
            // Taken after the frame, when leaving cells have been put away: 12 live cells with 10
            // visible give 2, which still passes.
            worstExcess = std::max(worstExcess, liveCells - visible);
            // Reaching the bottom is not enough: if this frame's measuring made the content
            // longer, the last row is not yet visible and scrolling goes on.
            if (last && scene.table->indexPathsForVisibleRows().back().row == kRows - 1)
                break;
            y += kStep;
        }
        std::vector<double> still;
        for (int i = 0; i < 200; ++i) {
            clock->advance(kFrame);
            // Nothing has moved, so layout and drawing are requested by hand; otherwise these
            // frames could have no work to time.
            scene.window->setNeedsRender();
            scene.table->setNeedsLayout();
            still.push_back(scene.frame(target));
        }
        // A row's push transition, frame by frame.
        scene.table->setContentOffset({0, 0});
        // This frame's time is dropped: it absorbs the jump to the top and gives row 0 its cell
        // before the lookup below.
        scene.frame(target);
        auto row =
            std::dynamic_pointer_cast<MQRecordingCell>(scene.table->cellForRowAtIndexPath({0, 0}));
        std::vector<double> pushing;
        if (row) {
            row->setActionControlsVisible(true);
            // Thirty frames cover 0.48 s on the manual clock, counted from the request to show the
            // controls.
            for (int i = 0; i < 30; ++i) {
                clock->advance(kFrame);
                scene.window->setNeedsRender();
                pushing.push_back(scene.frame(target));
            }
        }
        state.counters["scroll_frame_ms"] = median(scrolling);
        state.counters["still_frame_ms"] = median(still);
        state.counters["push_frame_ms"] = median(pushing);
        state.counters["live_cells_beyond_visible"] = worstExcess;
        // Written to stderr, apart from the benchmark's report, and before the check, so the
        // figures are seen even when the run is marked as failed.
        std::fprintf(stderr,
                     "scroll %.2f ms, still %.2f ms, push %.2f ms, live beyond visible %d\n",
                     median(scrolling), median(still), median(pushing), worstExcess);
        if (worstExcess > 2)
            state.SkipWithError("more live cells than the visible rows and 2");
    }
}
// One iteration is a full scroll with its still and push frames; the result is in the counters,
// not in the total time.
BENCHMARK(BM_RecordingRowsScroll)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
