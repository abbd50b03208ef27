/*
 * Serves weekday images from a directory of PNG files, rendering and saving the ones it lacks. The
 * constructor compares the version number stored in that directory with its own and wipes the
 * directory when they differ, so later lookups need no version check. One mutex guards the file
 * access of the store; rendering runs outside it. The static helpers for outsets, rendering and
 * name keys do not touch the store.
 */
#include "XEDevadivEVLabelCache.h"

#include <cmath>
#include <fstream>

#include <sys/utsname.h>

#include "base/FileSystem.h"
#include "base/Locale.h"
#include "base/StringFormat.h"
#include "gfx/Context.h"
#include "gfx/ImageContext.h"
#include "gfx/LanguageOutsets.h"
#include "ui/text/Label.h"
#include "ui/views/Screen.h"
#include "weather/WeatherLog.h"
#include "weatherui/WeatherUIHelpers.h"

namespace {

constexpr const char* kVersionFile = "version";

std::string fileNameForKey(const std::string& key) {
    // Keys are weekday texts: keep them readable but never a path.
    std::string name;
    // Works on bytes, so a multi-byte character becomes several escapes. "weekday_Mon." turns into
    // "weekday_Mon%2E.png". The percent sign is escaped as well, so an escaped key cannot be
    // confused with a literal one. The unsigned type matters: std::isalnum is undefined for
    // negative values.
    for (unsigned char c : key) {
        if (std::isalnum(c) || c == '_' || c == '-')
            name += static_cast<char>(c);
        else
            name += base::format("%%%02X", static_cast<int>(c));
    }
    return name + ".png";
}

// The running system's build (kernel release and version).
std::string systemBuildVersion() {
    struct utsname name {};
    if (uname(&name) != 0)
        return {};
    return std::string(name.release) + " " + name.version;
}

}  // namespace

XEDevadivEVLabelCache& XEDevadivEVLabelCache::sharedUILabelCache() {
    // Built on the first call, so the version text is taken and the stored version checked once
    // per process.
    static XEDevadivEVLabelCache cache(
        base::applicationDataDirectory() / "Caches" / "Weather" / "Labels", currentVersionText());
    return cache;
}

int64_t XEDevadivEVLabelCache::hashVersion(const std::string& text) {
    // FNV-1a folded to 32 bits: stable across launches.
    uint32_t hash = 2166136261u;
    // Unsigned bytes keep the hash the same on platforms where char is signed. The result lies
    // between 0 and 4294967295, so it can never equal the -1 that storedVersion() returns for a
    // missing version.
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 16777619u;
    }
    return static_cast<int64_t>(hash);
}

std::string XEDevadivEVLabelCache::currentVersionText() {
    auto locale = base::Locale::current();
    auto languages = base::Locale::preferredLanguages();
    auto category = ui::Screen::main()->traitCollection().effectiveContentSizeCategory();
    // The parts are joined without separators because the text is only hashed, never split again.
    // Of the preferred languages only the first one counts.
    return base::format("%@%@%@%@%d", systemBuildVersion(), locale.identifier(),
                        languages.empty() ? std::string() : languages.front(),
                        std::string(gfx::contentSizeCategoryName(category)),
                        static_cast<int>(weatherui::GetDeviceHeight()));
}

XEDevadivEVLabelCache::XEDevadivEVLabelCache(std::filesystem::path directory,
                                             std::string versionText)
    : directory_(std::move(directory)), version_(hashVersion(versionText)) {
    // Also true on the first run, when there is no version file and storedVersion() gives -1.
    if (storedVersion() != version_) {
        deleteAndCreateCache();
        weather::XELogForCategory(0).info("Recreate Cache");
    }
}

int64_t XEDevadivEVLabelCache::storedVersion() const {
    // The mutex is not recursive: this method and deleteAndCreateCache() each take it, so neither
    // may be called with it held.
    std::lock_guard<std::mutex> lock(storeLock_);
    std::ifstream in(directory_ / kVersionFile);
    int64_t stored = -1;
    if (!(in >> stored))
        return -1;
    return stored;
}

void XEDevadivEVLabelCache::deleteAndCreateCache() {
    std::lock_guard<std::mutex> lock(storeLock_);
    std::error_code error;
    // Removes the whole directory, so it must belong to this cache alone. Errors go into the code
    // and are not thrown. The version is written last: if the work stops before that, the next
    // start finds no matching version and begins again.
    std::filesystem::remove_all(directory_, error);
    std::filesystem::create_directories(directory_, error);
    std::ofstream out(directory_ / kVersionFile, std::ios::trunc);
    out << version_;
}

gfx::EdgeInsets XEDevadivEVLabelCache::outsetsForFont(const gfx::Font& font) {
    auto language = base::Locale::current().languageCode().value_or("");
    auto insets = gfx::languageOutsets(font, language);
    insets.top = weatherui::RoundToPixel(insets.top);
    insets.bottom = weatherui::RoundToPixel(insets.bottom);
    return insets;
}

std::shared_ptr<gfx::Image> XEDevadivEVLabelCache::imageForString(const std::string& text,
                                                                  const gfx::Font& font,
                                                                  gfx::Size size) {
    auto label = std::make_shared<ui::Label>();
    label->setFont(font);
    label->setText(text);
    label->setTextColor(weatherui::XETextColor(0));
    // The natural size is used only when both sides are missing. If just one is, it becomes 1:
    // {200, 0} renders 200 x 1.
    if (size.width <= 0 && size.height <= 0)
        size = label->sizeThatFits({1e6, 1e6});
    size.width = size.width > 0 ? size.width : 1;
    size.height = size.height > 0 ? size.height : 1;
    label->setFrame({{0, 0}, size});
    return gfx::ImageContext::render(size, ui::Screen::main()->scale(), false,
                                     [&](gfx::Context& c) { label->draw(c, label->bounds()); });
}

std::string XEDevadivEVLabelCache::cityCardNameKey(const std::string& name, double width) {
    // Rounds to the nearest whole number, so widths of 199.6 and 200.4 share a key.
    return base::format("%@-%d", name, static_cast<int>(std::lround(width)));
}

std::shared_ptr<gfx::Image> XEDevadivEVLabelCache::cachedImageForWeekday(const std::string& text,
                                                                         int64_t style) {
    if (text.empty())
        return nullptr;
    // Style 4 is the bold variant and needs its own prefix, or both styles would share one file.
    std::string key = (style == 4 ? "bold_weekday_" : "weekday_") + text;
    auto path = directory_ / fileNameForKey(key);
    {
        // The lock ends with this block, so a slow render does not hold up other readers. A file
        // that exists but cannot be read falls through and is rendered again.
        std::lock_guard<std::mutex> lock(storeLock_);
        if (std::filesystem::exists(path))
            if (auto image = gfx::Image::readPNG(path.string(), ui::Screen::main()->scale()))
                return *image;
    }
    auto category = ui::Screen::main()->traitCollection().effectiveContentSizeCategory();
    auto font = style == 4
                    ? gfx::Font::preferred(gfx::TextStyle::Title3, category)
                          .withWeight(gfx::FontWeight::Bold)
                    : gfx::Font::preferred(weatherui::XEIsShortDevice() ? gfx::TextStyle::Body
                                                                        : gfx::TextStyle::Title3,
                                           category);
    auto image = imageForString(text, font, {0, 0});
    ++renders_;
    if (!image) {
        weather::XELogForCategory(0).error("Missing Weekday Image for: " + text);
        return nullptr;
    }
    // A failed write is ignored: the caller still gets the image, and a later call renders it
    // again.
    std::lock_guard<std::mutex> lock(storeLock_);
    (void)image->writePNG(path.string());
    return image;
}
