#pragma once
// The share sheet: a card at the bottom of the dimmed screen that offers what
// can be done with some items (texts, URLs, files, images, or sources that
// give an item when asked). This machine has no other apps to share with: its
// one activity, "Save to Files", writes the items into a new folder of the
// app's outbox, <data dir>/Outbox/<time>-<id>/ (texts as .txt, web links as
// .url, files copied under their own names, images as .png), the folder
// appearing whole or not at all. After the sheet is dismissed the completion
// hears the activity chosen and whether it completed (false, without an
// activity, when the user cancelled; false with an error when writing
// failed). Create with base::make<T>(); present it modally.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/Error.h"
#include "base/URL.h"
#include "gfx/Image.h"
#include "ui/controllers/ViewController.h"

namespace ui {

class ActivityItemSource;
class ActivityViewController;
class Button;

using ActivityType = std::string;

// The activities the system knows by name (to exclude them); only
// ActivityTypeSaveToFiles is offered on this machine.
inline constexpr const char* ActivityTypeSaveToFiles = "ui.activity.SaveToFiles";
inline constexpr const char* ActivityTypeMessage = "ui.activity.Message";
inline constexpr const char* ActivityTypeMail = "ui.activity.Mail";
inline constexpr const char* ActivityTypePrint = "ui.activity.Print";
inline constexpr const char* ActivityTypeCopyToPasteboard = "ui.activity.CopyToPasteboard";
inline constexpr const char* ActivityTypeAssignToContact = "ui.activity.AssignToContact";
inline constexpr const char* ActivityTypeSaveToCameraRoll = "ui.activity.SaveToCameraRoll";
inline constexpr const char* ActivityTypeAddToReadingList = "ui.activity.AddToReadingList";
inline constexpr const char* ActivityTypePostToFacebook = "ui.activity.PostToFacebook";
inline constexpr const char* ActivityTypePostToTwitter = "ui.activity.PostToTwitter";
inline constexpr const char* ActivityTypePostToWeibo = "ui.activity.PostToWeibo";
inline constexpr const char* ActivityTypePostToTencentWeibo = "ui.activity.PostToTencentWeibo";
inline constexpr const char* ActivityTypePostToFlickr = "ui.activity.PostToFlickr";
inline constexpr const char* ActivityTypePostToVimeo = "ui.activity.PostToVimeo";

// One thing to share: a text, a URL (a file URL shares the file), an image,
// or a source asked for the item when an activity runs.
using ActivityItem = std::variant<std::string,
                                  base::URL,
                                  std::shared_ptr<gfx::Image>,
                                  std::shared_ptr<ActivityItemSource>>;

// Gives an item late, per activity.
class ActivityItemSource {
  public:
    virtual ~ActivityItemSource() = default;
    // What the item will be (for the sheet's summary).
    virtual ActivityItem placeholderItem(ActivityViewController& controller) = 0;
    // The item for the activity; absent shares nothing for this source.
    virtual std::optional<ActivityItem> itemForActivityType(ActivityViewController& controller,
                                                            const ActivityType& activityType) = 0;
    // A subject line for activities that have one (none on this machine).
    virtual std::optional<std::string> subjectForActivityType(ActivityViewController& controller,
                                                              const ActivityType& activityType) {
        (void)controller;
        (void)activityType;
        return std::nullopt;
    }
};

class ActivityViewController : public ViewController {
  public:
    using CompletionWithItemsHandler =
        std::function<void(const std::optional<ActivityType>& activityType,
                           bool completed,
                           const std::vector<ActivityItem>& returnedItems,
                           const std::optional<base::Error>& error)>;

    explicit ActivityViewController(std::vector<ActivityItem> activityItems);
    ~ActivityViewController() override;
    void didCreate() override;

    std::string className() const override { return "ActivityViewController"; }

    const std::vector<ActivityItem>& activityItems() const { return items_; }
    const std::vector<ActivityType>& excludedActivityTypes() const { return excluded_; }
    void setExcludedActivityTypes(std::vector<ActivityType> types);
    const CompletionWithItemsHandler& completionWithItemsHandler() const { return completion_; }
    void setCompletionWithItemsHandler(CompletionWithItemsHandler handler) {
        completion_ = std::move(handler);
    }

    // The activities the sheet offers (those of this machine not excluded).
    std::vector<ActivityType> availableActivityTypes() const;
    // What a tap on an activity does: runs it, dismisses the sheet, then the
    // completion. Only the first choice (or cancel) counts.
    void performActivity(const ActivityType& activityType);
    // What the Cancel button (or a tap beside the card) does.
    void cancel();
    // The button of an activity, or of Cancel (nullopt), once the view is loaded.
    std::shared_ptr<Button> buttonForActivity(
        const std::optional<ActivityType>& activityType) const;

    // <data dir>/Outbox.
    static std::filesystem::path outboxDirectory();
    // The folder the last Save to Files wrote.
    const std::optional<std::filesystem::path>& lastOutboxFolder() const { return lastFolder_; }

    // --- ViewController ----------------------------------------------------------------
    void loadView() override;

    // --- For its presentation ----------------------------------------------------------
    void layoutCard();
    const std::shared_ptr<View>& card() const { return card_; }
    // The card's height for a width (its presentation asks).
    double cardHeight() const;

  private:
    class Transitioning;

    [[nodiscard]] std::optional<base::Error> saveToFiles();
    std::string summary();
    void finish(std::optional<ActivityType> type, bool completed, std::optional<base::Error> error);
    void rebuild();

    std::vector<ActivityItem> items_;
    std::vector<ActivityType> excluded_;
    CompletionWithItemsHandler completion_;
    std::shared_ptr<Transitioning> transitioning_;
    std::optional<std::filesystem::path> lastFolder_;
    bool finished_ = false;

    std::shared_ptr<View> card_;
    std::shared_ptr<View> header_;
    std::vector<std::pair<std::optional<ActivityType>, std::shared_ptr<Button>>> buttons_;
};

}  // namespace ui
