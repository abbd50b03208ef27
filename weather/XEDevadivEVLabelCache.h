#pragma once
// Renders short texts of the weather screens into images once and keeps
// them; weekday images also on disk, in a store whose version folds the
// system build, locale, language, text size and device height, so a relaunch
// in the same setting draws them without laying out text. Also answers the
// room a font needs above and below its lines for tall scripts.

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "gfx/Font.h"
#include "gfx/Geometry.h"
#include "gfx/Image.h"

class XEDevadivEVLabelCache {
  public:
    static XEDevadivEVLabelCache& sharedUILabelCache();

    // The current language's outsets of a font, rounded to the pixel grid.
    static gfx::EdgeInsets outsetsForFont(const gfx::Font& font);
    // Renders a text in a font at its own size (a size of 0 x 0 gives 1 x 1).
    static std::shared_ptr<gfx::Image> imageForString(const std::string& text,
                                                      const gfx::Font& font,
                                                      gfx::Size size);
    // Rounded width key of a city name ("Berlin-200").
    static std::string cityCardNameKey(const std::string& name, double width);

    // The store of weekday images under directory, versioned by version.
    XEDevadivEVLabelCache(std::filesystem::path directory, std::string versionText);

    std::shared_ptr<gfx::Image> cachedImageForWeekday(const std::string& text, int64_t style = 0);
    // Empties the store and starts it again at the current version.
    void deleteAndCreateCache();
    int64_t storedVersion() const;
    int64_t version() const { return version_; }
    // How many weekday images were rendered (not read from disk).
    size_t renderCount() const { return renders_; }

    static std::string currentVersionText();
    static int64_t hashVersion(const std::string& text);

  private:
    std::filesystem::path directory_;
    int64_t version_ = 0;
    mutable std::mutex storeLock_;
    size_t renders_ = 0;
};
