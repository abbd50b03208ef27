// The label image cache: the weekday store is reused only in the same
// setting and recreated on any change, bold images are kept apart, city-name
// keys round their width, and empty sizes still give a canvas.

#include <gtest/gtest.h>

#include <filesystem>

#include "XEDevadivEVLabelCache.h"
#include "gfx/Bitmap.h"
#include "support/TempDir.h"

namespace {

TEST(XEDevadivEVLabelCache, TheSameSettingReusesStoredWeekdaysAndAnotherRecreatesThem) {
    testing_support::TempDir dir;
    auto store = dir.path() / "Weather" / "Labels";
    std::string setting = XEDevadivEVLabelCache::currentVersionText();
    {
        XEDevadivEVLabelCache first(store, setting);
        ASSERT_TRUE(first.cachedImageForWeekday("Monday"));
        ASSERT_TRUE(first.cachedImageForWeekday("Monday", 4));
        EXPECT_EQ(first.renderCount(), 2u);  // bold is stored apart
    }
    {
        XEDevadivEVLabelCache second(store, setting);
        EXPECT_EQ(second.storedVersion(), second.version());
        ASSERT_TRUE(second.cachedImageForWeekday("Monday"));
        ASSERT_TRUE(second.cachedImageForWeekday("Monday", 4));
        EXPECT_EQ(second.renderCount(), 0u);
    }
    for (const char* changed : {"another build", "another locale"}) {
        XEDevadivEVLabelCache third(store, setting + changed);
        ASSERT_TRUE(third.cachedImageForWeekday("Monday"));
        EXPECT_EQ(third.renderCount(), 1u) << changed;
    }
    EXPECT_NE(XEDevadivEVLabelCache::hashVersion("a"), XEDevadivEVLabelCache::hashVersion("b"));
    EXPECT_EQ(XEDevadivEVLabelCache::hashVersion("a"), XEDevadivEVLabelCache::hashVersion("a"));
}

TEST(XEDevadivEVLabelCache, KeysAndCanvases) {
    EXPECT_EQ(XEDevadivEVLabelCache::cityCardNameKey("Berlin", 199.6), "Berlin-200");
    EXPECT_EQ(XEDevadivEVLabelCache::cityCardNameKey("Berlin", 200.4), "Berlin-200");
    EXPECT_EQ(XEDevadivEVLabelCache::cityCardNameKey("Berlin", 200.5), "Berlin-201");
    auto image = XEDevadivEVLabelCache::imageForString("", gfx::Font(), {0, 0});
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), gfx::Size(1, 1));
}

}  // namespace
