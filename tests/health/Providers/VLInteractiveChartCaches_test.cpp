// The interactive charts' caches of the cache controller: one per display
// type or per type and scope, none outside the scopes, the same source at
// every scope for an all-scope type, buffering off after the first change,
// and the blocks a change drops (and the reads that follow).
#include <gtest/gtest.h>

#include <set>
#include <typeinfo>

#include "Models/Categories/VLDisplayTypeInteractiveCharts.h"
#include "ProviderTestSupport.h"
#include "VLChartDataCacheController.h"
#include "base/Make.h"
#include "health/PVTypeIdentifiers.h"
#include "healthui/PVChartCache.h"
#include "healthui/PVDisplayTypeController.h"
#include "healthui/PVQuantityTypeDataSource.h"
#include "support/ScopedTimeZone.h"

using namespace provider_test;
using namespace health;
using healthui::PVGraphSeriesDataBlockPath;

namespace {

healthui::PVDisplayTypePtr catalogueType(int64_t id) {
    return healthui::PVDisplayTypeController::sharedInstance()->displayTypeWithIdentifier(id);
}

// Passes reads on to the real source and notes the blocks each one asks for.
class CountingSource : public healthui::PVChartCacheDataSource {
  public:
    // Takes the cache's own source and shares it, so reads still reach real data after the cache
    // is pointed at this wrapper.
    explicit CountingSource(std::shared_ptr<healthui::PVChartCacheDataSource> source)
        : source_(std::move(source)) {}
    healthui::PVHealthQueryFetchOperationPtr fetchOperationForBlocks(
        const PVGraphSeriesDataBlockPath& first,
        const PVGraphSeriesDataBlockPath& last,
        BlocksCompletion completion) override {
        // The range includes its last block. Only the first path's zoom is used, so both ends are
        // taken to share one zoom.
        for (int64_t i = first.index; i <= last.index; ++i)
            read.insert({i, first.zoom});
        // The blocks were noted when asked for, before any answer, so a read counts even while its
        // results are still on their way.
        return source_->fetchOperationForBlocks(first, last, std::move(completion));
    }
    // A set, so asking for a block twice leaves one entry: it tells which blocks were read, not
    // how often. The test clears it between its two rounds.
    std::set<PVGraphSeriesDataBlockPath> read;

  private:
    std::shared_ptr<healthui::PVChartCacheDataSource> source_;
};

// Bases are built in the order they are listed, so deriving from this before StoreFixture sets the
// zone before the store and profile exist, and restores it only after they are gone. Swapping the
// two would let the fixture start in the machine's own zone.
struct ZoneFirst {
    testing_support::ScopedTimeZone zone_{"America/New_York"};
};

class InteractiveCaches : public ZoneFirst, public StoreFixture {
  protected:
    VLChartDataCacheController& controller() { return *profile_->dataCacheController(); }

    // Calls the controller's update callback directly instead of waiting for a saved sample to be
    // announced. The tests check the caches right after it returns, without turning the run loop,
    // so they rely on the callback doing its work before returning.
    void feed(const PVSampleArray& added, std::vector<PVDeletedObjectRecord> removed = {}) {
        controller().updateControllerDidReceiveUpdateForType(*profile_->updateController(), nullptr,
                                                             added, removed);
    }
};

// Six types must have five separate caches each, while type 8 has a single one. Asking twice must
// give the same object, otherwise loaded blocks would be lost between requests.
TEST_F(InteractiveCaches, OneCachePerTypeOrPerTypeAndScopeAndNoneOutsideTheScopes) {
    for (int64_t id : {58, 72, 75, 90, 95, 97}) {
        SCOPED_TRACE(id);
        auto type = catalogueType(id);
        ASSERT_TRUE(type);
        std::set<healthui::PVChartCache*> caches;
        for (int64_t scope = 0; scope < 5; ++scope) {
            auto cache = controller().interactiveChartsCacheForDisplayType(type, scope);
            ASSERT_TRUE(cache);
            EXPECT_EQ(controller().interactiveChartsCacheForDisplayType(type, scope), cache);
            caches.insert(cache.get());
        }
        // Five different addresses for five scopes: no two scopes of this type share a cache.
        EXPECT_EQ(caches.size(), 5u);
    }
    auto steps = catalogueType(8);
    auto shared = controller().interactiveChartsCacheForDisplayType(steps, 0);
    ASSERT_TRUE(shared);
    // Buffering starts switched on; the test of the first change below shows it going off.
    EXPECT_TRUE(shared->shouldBufferFetchOperations());
    for (int64_t scope = 1; scope < 5; ++scope)
        EXPECT_EQ(controller().interactiveChartsCacheForDisplayType(steps, scope), shared);
    // -1 and 5 lie just outside the valid scopes 0 to 4. Both kinds of type are tried, since the
    // one with a shared cache must refuse such a scope too.
    for (int64_t scope : {-1, 5, 7}) {
        EXPECT_FALSE(controller().interactiveChartsCacheForDisplayType(catalogueType(58), scope));
        EXPECT_FALSE(controller().interactiveChartsCacheForDisplayType(steps, scope));
    }
    // 6 types with 5 scopes plus the one shared cache make 31. The refused scopes and the repeated
    // requests must not have added entries.
    EXPECT_EQ(controller().allInteractiveChartsCaches().size(), 6u * 5u + 1u);
}

// A type with one cache for all scopes must be served alike at every scope.
TEST_F(InteractiveCaches, AnAllScopeTypeGetsTheSameSourceAtEveryScope) {
    for (const auto& type :
         healthui::PVDisplayTypeController::sharedInstance()->allDisplayTypes()) {
        // Types whose source varies with the scope get a cache per scope, so a difference between
        // their sources does no harm.
        if (vl_interactiveChartsDataSourceDependsOnTimeScope(*type))
            continue;
        SCOPED_TRACE(type->displayTypeIdentifier());
        // Scope 0 is the reference for the other four. With a shared cache, whichever scope is
        // asked for first would otherwise decide what all of them show.
        auto first =
            vl_interactiveChartsDataSourceForTimeScope(type, 0, store_, profile_->unitController());
        for (int64_t scope = 1; scope < 5; ++scope) {
            auto source = vl_interactiveChartsDataSourceForTimeScope(type, scope, store_,
                                                                     profile_->unitController());
            // Either every scope has a source or none has. A mismatch ends the test here, so the
            // dereferences below do not meet a null source.
            ASSERT_EQ(!first, !source) << scope;
            if (!first)
                continue;
            const auto& a = *first;
            const auto& b = *source;
            // Through a reference to a polymorphic base, typeid gives the class of the actual
            // object, so this compares the concrete sources.
            EXPECT_EQ(typeid(a), typeid(b)) << scope;
            auto qa = std::dynamic_pointer_cast<healthui::PVQuantityTypeDataSource>(first);
            auto qb = std::dynamic_pointer_cast<healthui::PVQuantityTypeDataSource>(source);
            // Two quantity sources can be of one class and still query differently, so their
            // options are compared as well. Other sources are compared by class alone.
            if (qa && qb) {
                EXPECT_EQ(qa->options(), qb->options()) << scope;
            }
        }
    }
}

// Uses two caches of different types and scopes to show that one change reaches both, then tells
// apart an empty change, which keeps blocks, and a removal, which drops them.
TEST_F(InteractiveCaches, TheFirstChangeTurnsBufferingOffAndARemovalEmptiesEveryCache) {
    auto a = controller().interactiveChartsCacheForDisplayType(catalogueType(8), 2);
    auto b = controller().interactiveChartsCacheForDisplayType(catalogueType(58), 3);
    save({quantity(PVQuantityTypeIdentifierStepCount, 10, "count", "2024-03-18T12:00:00Z",
                   "2024-03-18T12:10:00Z")});
    PVGraphSeriesDataBlockPath path =
        healthui::PVGraphSeriesDataBlockPathContainingDate(at("2024-03-18T12:00:00Z"), 2);
    // The return value is ignored: the call is made to start the load, and the wait below turns
    // the run loop until the block is there.
    a->cachedBlockForPath(path);
    ASSERT_TRUE(runUntil([&] { return a->hasCachedBlockForPath(path); }));
    // A change with nothing added or removed still switches buffering off, but gives no reason to
    // drop a block.
    feed({});
    EXPECT_FALSE(a->shouldBufferFetchOperations());
    EXPECT_FALSE(b->shouldBufferFetchOperations());
    EXPECT_TRUE(a->hasCachedBlockForPath(path));
    // The blank record says nothing about when the deleted object took place, so no block can be
    // singled out and the loaded one has to go.
    feed({}, {PVDeletedObjectRecord{}});
    EXPECT_FALSE(a->hasCachedBlockForPath(path));
}

TEST_F(InteractiveCaches, ASampleDropsOnlyTheBlocksItTouchesAtEveryZoomAndTheNextDrawReadsThose) {
    auto cache = controller().interactiveChartsCacheForDisplayType(catalogueType(8), 2);
    // Slips the counter between the cache and its real source before anything is loaded, so each
    // later miss passes through it.
    auto counting = std::make_shared<CountingSource>(cache->dataSource());
    cache->setDataSource(counting);
    base::Date sampleAt = at("2024-03-18T18:20:00Z");  // 14:20 in New York
    // The sample's time widened by half a point interval (30 d, 1 d, 1 d, 1 h, 1 h).
    const double halves[] = {15 * 86400.0, 43200, 43200, 1800, 1800};
    std::set<PVGraphSeriesDataBlockPath> loaded, touched;
    for (int64_t zoom = 0; zoom < 5; ++zoom) {
        auto middle = healthui::PVGraphSeriesDataBlockPathContainingDate(sampleAt, zoom);
        // Five blocks around the sample at each of five zooms, 25 in all, so there are neighbours
        // on both sides that must survive.
        for (int64_t i = middle.index - 2; i <= middle.index + 2; ++i)
            loaded.insert({i, zoom});
        // Only the blocks holding the two ends of the widened span are noted. When both ends fall
        // in one block the set keeps a single entry.
        touched.insert(healthui::PVGraphSeriesDataBlockPathContainingDate(
            sampleAt.addingTimeInterval(-halves[zoom]), zoom));
        touched.insert(healthui::PVGraphSeriesDataBlockPathContainingDate(
            sampleAt.addingTimeInterval(halves[zoom]), zoom));
    }
    for (const auto& path : loaded)
        cache->cachedBlockForPath(path);
    ASSERT_TRUE(runUntil([&] {
        return std::all_of(loaded.begin(), loaded.end(),
                           [&](const auto& path) { return cache->hasCachedBlockForPath(path); });
    }));
    // Forgets the reads of the first round, so that what is left at the end comes from the second
    // draw alone.
    counting->read.clear();
    auto sample = quantity(PVQuantityTypeIdentifierStepCount, 10, "count", "2024-03-18T18:20:00Z",
                           "2024-03-18T18:20:00Z");
    // The sample is fed but not saved to the store: the test is about which blocks are dropped and
    // read again, not about their contents.
    feed({std::dynamic_pointer_cast<PVSample>(sample)});
    // Checks both directions at once: a touched block must be gone and an untouched one must still
    // be there.
    for (const auto& path : loaded)
        EXPECT_EQ(cache->hasCachedBlockForPath(path), !touched.count(path))
            << "zoom " << path.zoom << " block " << path.index;
    for (const auto& path : loaded)
        cache->cachedBlockForPath(path);
    ASSERT_TRUE(runUntil([&] {
        return std::all_of(loaded.begin(), loaded.end(),
                           [&](const auto& path) { return cache->hasCachedBlockForPath(path); });
    }));
    // Equality rules out both a dropped block that was not read again and a kept block that was
    // read needlessly.
    EXPECT_EQ(counting->read, touched);
}

}  // namespace
