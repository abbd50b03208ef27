// Scrolling a table of 10,000 self-sizing rows from the top to the bottom in
// 16 ms frames on a 390x844 screen at scale 3: each frame moves the content,
// lays out (cells leave for the reuse pool, new rows are measured through
// their constraints) and draws the screen. Beside it, frames of the same
// screen that does not move. Counters: the median frame of each kind (ms),
// the frames run, and the most cells alive beyond the visible rows (at most
// 2, or the run fails).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "base/Clock.h"
#include "base/Make.h"
#include "gfx/ImageContext.h"
#include "ui/layout/LayoutAnchor.h"
#include "ui/layout/LayoutConstraint.h"
#include "ui/lists/TableView.h"
#include "ui/text/Label.h"
#include "ui/views/Screen.h"
#include "ui/views/Window.h"

namespace {

constexpr int kRows = 10000;
constexpr double kFrame = 0.016;
// Points per frame: a brisk fling, so the run covers every row in a few
// thousand frames.
constexpr double kStep = 90;

int liveCells = 0;

// A title over a wrapping detail line, placed by constraints.
class MessageCell : public ui::TableViewCell {
  public:
    MessageCell(ui::TableViewCellStyle style, std::optional<std::string> identifier)
        : TableViewCell(style, std::move(identifier)) {
        ++liveCells;
    }
    ~MessageCell() override { --liveCells; }

    void didCreate() override {
        TableViewCell::didCreate();
        title = base::make<ui::Label>();
        title->setFont(gfx::Font::systemFont(17, gfx::FontWeight::Semibold));
        detail = base::make<ui::Label>();
        detail->setFont(gfx::Font::systemFont(15));
        detail->setTextColor(gfx::Color::secondaryLabel());
        detail->setNumberOfLines(0);
        auto content = contentView();
        for (const auto& label : {title, detail}) {
            label->setTranslatesAutoresizingMaskIntoConstraints(false);
            content->addSubview(label);
        }
        ui::LayoutConstraint::activateConstraints({
            title->leadingAnchor()->constraintEqualToAnchor(content->leadingAnchor(), 16),
            title->trailingAnchor()->constraintEqualToAnchor(content->trailingAnchor(), -16),
            title->topAnchor()->constraintEqualToAnchor(content->topAnchor(), 10),
            detail->leadingAnchor()->constraintEqualToAnchor(title->leadingAnchor()),
            detail->trailingAnchor()->constraintEqualToAnchor(title->trailingAnchor()),
            detail->topAnchor()->constraintEqualToAnchor(title->bottomAnchor(), 4),
            detail->bottomAnchor()->constraintEqualToAnchor(content->bottomAnchor(), -10),
        });
        setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    }

    std::shared_ptr<ui::Label> title;
    std::shared_ptr<ui::Label> detail;
};

class Messages : public ui::TableViewDataSource {
  public:
    int64_t numberOfRowsInSection(ui::TableView&, int64_t) override { return kRows; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table,
                                                             const ui::IndexPath& p) override {
        auto cell = std::static_pointer_cast<MessageCell>(
            table.dequeueReusableCellWithIdentifier("message", p));
        cell->title->setText("Message " + std::to_string(p.row));
        // One to three lines of detail.
        static const char* const kDetails[] = {
            "A short note.",
            "A note long enough that it takes a second line at the width of the screen.",
            ("A longer note again, which needs three lines of text at this width before it "
             "comes to its end, as some of the messages do."),
        };
        cell->detail->setText(kDetails[p.row % 3]);
        return cell;
    }
};

struct Scene {
    Scene() {
        auto screen = std::make_shared<ui::Screen>(*ui::Screen::deviceNamed("390x844"));
        window = base::make<ui::Window>(screen);
        window->makeKeyAndVisible();
        table = base::make<ui::TableView>(window->bounds(), ui::TableViewStyle::Plain);
        table->registerCellClass<MessageCell>("message");
        table->setRowHeight(ui::RowHeightAutomatic);
        table->setEstimatedRowHeight(70);
        table->setDataSource(messages);
        window->addSubview(table);
        window->layoutIfNeeded();
    }
    // Lays out and draws one frame; answers its time in milliseconds.
    double frame(gfx::ImageContext& target) { return timedFrame(*window, target, false); }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::TableView> table;
    std::shared_ptr<Messages> messages = std::make_shared<Messages>();
};

void BM_TableScrollTopToBottom(benchmark::State& state) {
    base::ScopedManualClock clock;
    for (auto _ : state) {
        Scene scene;
        gfx::ImageContext target(scene.window->bounds().size, 3, true);
        std::vector<double> scrolling;
        int worstExcess = 0;
        int frames = 0;
        double y = 0;
        while (true) {
            clock->advance(kFrame);
            double bottom = scene.table->maximumContentOffset().y;
            bool last = y >= bottom;
            scene.table->setContentOffset({0, std::min(y, bottom)});
            scrolling.push_back(scene.frame(target));
            ++frames;
            int visible = static_cast<int>(scene.table->indexPathsForVisibleRows().size());
            worstExcess = std::max(worstExcess, liveCells - visible);
            // The content grows and shrinks as estimated rows get measured, so
            // the bottom is only reached once the last row has shown.
            if (last && scene.table->indexPathsForVisibleRows().back().row == kRows - 1)
                break;
            y += kStep;
        }
        // The same screen, not moving.
        std::vector<double> still;
        for (int i = 0; i < 200; ++i) {
            clock->advance(kFrame);
            scene.window->setNeedsRender();
            scene.table->setNeedsLayout();
            still.push_back(scene.frame(target));
        }
        state.counters["scroll_frame_ms"] = median(scrolling);
        state.counters["still_frame_ms"] = median(still);
        state.counters["frames"] = frames;
        state.counters["live_cells_beyond_visible"] = worstExcess;
        if (worstExcess > 2)
            state.SkipWithError("more live cells than the visible rows and 2");
    }
}
BENCHMARK(BM_TableScrollTopToBottom)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
