/*
 * Stands in for the data and the listener around a date graph. Points go into a table source,
 * which records the block fetches made of it and answers them from that table, on a later turn of
 * the main loop or when the test says so. The delegate supplies the graph's series and keeps what
 * it reports in public fields for the test to read. Records attached to points come back through
 * the selection, where the delegate logs them by name.
 */
#pragma once
// Helpers for the date graph tests: points with a record, a chart-cache source
// that answers each block from a table of points (at once or when told), and
// a delegate that logs what the graph reports.

#include <gtest/gtest.h>
#include <optional>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/DispatchQueue.h"
#include "health/PVHealthStore.h"
#include "healthui/PVChartCache.h"
#include "healthui/PVChartPoint.h"
#include "healthui/PVDateGraphView.h"
#include "healthui/PVGraphSeriesDataBlockPath.h"

namespace graph_test {

// A record the selection hands back.
struct DayRecord : healthui::PVGraphSeriesChartData {
    explicit DayRecord(std::string n) : name(std::move(n)) {}
    std::string name;
};

// A point over [minX, maxX) with one value (or a low and a high).
class TestPoint : public healthui::PVChartPoint {
  public:
    // Equal low and high make a single-value point. An empty record name leaves the user info
    // null, so such a point carries no record.
    TestPoint(double minX, double maxX, double low, double high, std::string record = {})
        : minX_(minX), maxX_(maxX), low_(low), high_(high) {
        if (!record.empty())
            info_ = std::make_shared<DayRecord>(std::move(record));
    }
    // The middle of the span stands for the point, and the table source files it by this value: a
    // span from 0 to 10 belongs to the block that holds 5.
    double xValueAsGenericType() const override { return (minX_ + maxX_) / 2; }
    double minXValueAsGenericType() const override { return minX_; }
    double maxXValueAsGenericType() const override { return maxX_; }
    // The key is ignored; the high value is returned for any series.
    std::optional<double> yValueForKey(const std::string&) const override { return high_; }
    std::optional<double> minYValue() const override { return low_; }
    std::optional<double> maxYValue() const override { return high_; }
    // A single-value point must list its value once, not as a low and a high that happen to agree.
    std::vector<double> allYValues() const override {
        return low_ == high_ ? std::vector<double>{high_} : std::vector<double>{low_, high_};
    }
    std::shared_ptr<healthui::PVGraphSeriesChartData> userInfo() const override { return info_; }

  private:
    double minX_, maxX_, low_, high_;
    std::shared_ptr<healthui::PVGraphSeriesChartData> info_;
};

// The span has no width here: both ends are x, and so is the middle.
inline healthui::PVChartPointPtr point(double x, double y, std::string record = {}) {
    return std::make_shared<TestPoint>(x, x, y, y, std::move(record));
}

// Serves blocks out of one sorted list of points. Answers at once unless
// `holdAnswers`; then answer() completes the fetches waiting.
class TableSource : public healthui::PVChartCacheDataSource {
  public:
    TableSource(std::shared_ptr<health::PVHealthStore> store,
                std::vector<healthui::PVChartPointPtr> points)
        : store_(std::move(store)), points_(std::move(points)) {}

    // Records the request before it is answered, so a test can count fetches while answers are
    // held. Both path ends are included: a request for blocks 2 to 4 adds one to queries and one
    // each to the counts of blocks 2, 3 and 4.
    healthui::PVHealthQueryFetchOperationPtr fetchOperationForBlocks(
        const healthui::PVGraphSeriesDataBlockPath& first,
        const healthui::PVGraphSeriesDataBlockPath& last,
        BlocksCompletion completion) override {
        auto operation = makeBlocksFetchOperation(store_, std::move(completion));
        ++queries;
        for (int64_t i = first.index; i <= last.index; ++i)
            ++queriesPerBlock[i];
        waiting.push_back({first, last, operation});
        // Answered on the next turn of the loop, after the cache has filed the fetch.
        if (!holdAnswers) {
            // The index is captured, not a reference, because a later fetch may make the vector
            // move its entries. The source must outlive this turn of the loop, as the block uses
            // it through this.
            const size_t k = waiting.size() - 1;
            base::DispatchQueue::main()->async([this, k] { answer(k); });
        }
        return operation;
    }

    // Needs at least one fetch to have been made, since the index is the size less one. It does
    // nothing if the latest fetch is already answered.
    void answerLast() { answer(waiting.size() - 1); }
    void answerAll() {
        // The size is read again on each pass, so fetches started by an answer are answered in the
        // same call.
        for (size_t k = 0; k < waiting.size(); ++k)
            answer(k);
    }
    // Points are looked up when a fetch is answered, so a held fetch gets the new table, while
    // blocks already delivered keep the old points.
    void setPoints(std::vector<healthui::PVChartPointPtr> points) { points_ = std::move(points); }

    // Read when a fetch is made: turning it off later does not release fetches already held;
    // answerAll() does.
    bool holdAnswers = false;
    int queries = 0;
    std::map<int64_t, int> queriesPerBlock;

  private:
    struct Fetch {
        healthui::PVGraphSeriesDataBlockPath first, last;
        healthui::PVHealthQueryFetchOperationPtr operation;
        bool answered = false;
    };
    void answer(size_t k) {
        Fetch& fetch = waiting[k];
        if (fetch.answered)
            return;
        // Marked before the operation completes, so a fetch is completed once even if the
        // completion leads back here or a test answers it again.
        fetch.answered = true;
        std::vector<healthui::PVGraphSeriesDataBlock> blocks;
        // A block is built for every index asked for, with no points if none fall inside, so the
        // results line up with the request in number and order.
        for (int64_t i = fetch.first.index; i <= fetch.last.index; ++i) {
            // The zoom is taken from the first path; both ends of a request are expected to share
            // it.
            const healthui::PVGraphSeriesDataBlockPath path{i, fetch.first.zoom};
            const double lo =
                healthui::PVGraphSeriesDataBlockPathMinimumX(path).timeIntervalSinceReferenceDate();
            const double hi =
                healthui::PVGraphSeriesDataBlockPathMaximumX(path).timeIntervalSinceReferenceDate();
            std::vector<healthui::PVChartPointPtr> in;
            for (const auto& p : points_) {
                const double x = p->xValueAsGenericType();
                // The upper bound is left out, so a point lying exactly on hi is not put into this
                // block. Points keep the table's order, which is why the table has to be sorted.
                if (x >= lo && x < hi)
                    in.push_back(p);
            }
            blocks.emplace_back(std::move(in));
        }
        fetch.operation->completedWithResults(blocks, std::nullopt);
    }

    std::shared_ptr<health::PVHealthStore> store_;
    std::vector<healthui::PVChartPointPtr> points_;
    // Answered fetches stay in the list, so the indexes held by queued answers remain valid.
    std::vector<Fetch> waiting;
};

// Hands out fixed stacks and logs every report.
class RecordingGraphDelegate : public healthui::PVGraphViewDelegate {
  public:
    // To be filled by the test before the graph asks for its series; its size is the number of
    // stacks reported.
    std::vector<std::vector<healthui::PVGraphSeriesPtr>> stacks;

    int64_t stackCountForGraphView(healthui::PVDateGraphView&) override {
        return static_cast<int64_t>(stacks.size());
    }
    // The zoom is ignored, so a stack shows the same series at any level. The stack index must be
    // below the reported count.
    std::vector<healthui::PVGraphSeriesPtr> graphViewGraphSeriesForZoom(healthui::PVDateGraphView&,
                                                                        int64_t,
                                                                        int64_t stack) override {
        return stacks[static_cast<size_t>(stack)];
    }
    void graphViewDidUpdateVisibleValueRange(healthui::PVDateGraphView&,
                                             const healthui::PVDateRange& range,
                                             int64_t context) override {
        contexts.push_back(context);
        lastRange = range;
    }
    void graphViewDidFinishUserScrollingToValueRange(healthui::PVDateGraphView&,
                                                     const healthui::PVDateRange& range) override {
        finished.push_back(range);
    }
    void graphViewDidUpdateSeries(healthui::PVDateGraphView&,
                                  const healthui::PVGraphSeriesPtr&,
                                  bool newData) override {
        // Reports without new data are not counted, so a test can tell a fresh load from a mere
        // redraw.
        newDataReports += newData ? 1 : 0;
    }
    void graphViewDidUpdateFromDateZoom(healthui::PVDateGraphView&,
                                        int64_t from,
                                        int64_t to,
                                        const healthui::PVDateRange&) override {
        zoomChanges.push_back({from, to});
    }
    void graphViewDidTapYAxis(healthui::PVDateGraphView&, int64_t stack) override {
        axisTaps.push_back(stack);
    }
    void graphViewDidBeginSelection(healthui::PVDateGraphView&) override { log.push_back("begin"); }
    // Logs the names from the first context, joined by commas: records "a" and "b" give
    // "update:a,b". There must be at least one context, and its user info must be DayRecord
    // objects, because the cast is not checked. The full contexts are kept in lastSelection.
    void graphViewDidUpdateSelectedPoint(
        healthui::PVDateGraphView&,
        const std::vector<healthui::PVGraphViewPointSelectionContext>& contexts) override {
        std::string names;
        for (const auto& info : contexts.front().userInfo)
            names += (names.empty() ? "" : ",") + static_cast<const DayRecord&>(*info).name;
        log.push_back("update:" + names);
        lastSelection = contexts;
    }
    void graphViewDidEndSelection(healthui::PVDateGraphView&) override { log.push_back("end"); }
    void graphViewDidUpdateAnnotationViewContentWithContexts(
        healthui::PVDateGraphView&,
        const std::vector<healthui::PVGraphViewPointSelectionContext>&) override {
        log.push_back("annotation");
    }

    std::vector<int64_t> contexts;
    healthui::PVDateRange lastRange;
    std::vector<healthui::PVDateRange> finished;
    int newDataReports = 0;
    std::vector<std::pair<int64_t, int64_t>> zoomChanges;
    std::vector<int64_t> axisTaps;
    // Selection and annotation reports share this one list, so a test can check their order as
    // well as their number.
    std::vector<std::string> log;
    std::vector<healthui::PVGraphViewPointSelectionContext> lastSelection;
};

}  // namespace graph_test
