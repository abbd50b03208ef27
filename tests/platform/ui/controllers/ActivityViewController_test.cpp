// The share sheet: Save to Files writes the items into a new outbox folder and
// then reports completion; cancelling and failures report that nothing was done.

#include <gtest/gtest.h>

#include <filesystem>

#include "base/FileSystem.h"
#include "base/URL.h"
#include "controllers/ControllerTestSupport.h"
#include "gfx/ImageContext.h"
#include "support/Finger.h"
#include "support/TempDir.h"
#include "ui/controllers/ActivityViewController.h"
#include "ui/controls/Button.h"
#include "ui/views/View.h"

using namespace ui;
using controller_test::ControllerTest;
namespace fs = std::filesystem;

namespace {

// What the completion handler last received. The call count separates "not called yet" from
// "called with nothing done", which otherwise look alike: no type, not completed, no error.
struct Outcome {
    std::optional<ActivityType> type;
    bool completed = false;
    std::optional<base::Error> error;
    int calls = 0;
};

// The item of an export: the archive's file, given only when an activity runs.
class ArchiveSource : public ActivityItemSource {
  public:
    explicit ArchiveSource(base::URL url) : url_(std::move(url)) {}
    ActivityItem placeholderItem(ActivityViewController&) override { return url_; }
    std::optional<ActivityItem> itemForActivityType(ActivityViewController&,
                                                    const ActivityType& type) override {
        // Records each request, so a test can tell that the item was fetched once and for which
        // activity; asking for the placeholder leaves no trace here.
        asked.push_back(type);
        return url_;
    }
    std::vector<ActivityType> asked;

  private:
    base::URL url_;
};

// Uses two temporary folders: one stands in for the application's data, where the outbox is
// created, the other holds the files being shared. Sources therefore can't be mistaken for saved
// copies.
class ActivityViewControllerTest : public ControllerTest {
  protected:
    testing_support::TempDir data;
    testing_support::TempDir files;
    std::shared_ptr<ViewController> root = recorder("R");
    Outcome outcome;

    void SetUp() override {
        // This setting is global, so TearDown clears it before the temporary folder goes away.
        base::setApplicationDataDirectory(data.path());
        window->setRootViewController(root);
    }
    void TearDown() override { base::setApplicationDataDirectory({}); }

    // Presents a sheet and waits until it is at rest. The handler is attached before the sheet
    // appears and writes into the fixture, so one outcome serves all the sheets of a test; reset
    // it before presenting a second one.
    std::shared_ptr<ActivityViewController> present(std::vector<ActivityItem> items) {
        auto sheet = base::make<ActivityViewController>(std::move(items));
        sheet->setCompletionWithItemsHandler([this](const std::optional<ActivityType>& type,
                                                    bool completed,
                                                    const std::vector<ActivityItem>& returned,
                                                    const std::optional<base::Error>& error) {
            // Checked for every completion, whether saved, cancelled or failed: the sheet hands no
            // items back.
            EXPECT_TRUE(returned.empty());
            outcome.type = type;
            outcome.completed = completed;
            outcome.error = error;
            ++outcome.calls;
        });
        root->presentViewController(sheet, true);
        settle();
        return sheet;
    }
    // Touches the centre of the view and lifts again, without settling. That lets a test look at
    // the state between the tap and the end of the dismissal.
    void tap(const View& view) {
        window->layoutIfNeeded();  // as a frame would before the touch
        gfx::Point p = view.convertPointToView(view.bounds().center(), nullptr);
        testing_support::Finger finger(*window, p);
        finger.lift();
    }
    // Everything in the outbox, hidden entries too.
    std::vector<std::string> outboxFolders() const {
        std::vector<std::string> names;
        // With an error code the iterator doesn't throw: if the outbox was never created, the loop
        // body is skipped and the result is empty. The order of the names is unspecified.
        std::error_code code;
        for (const auto& entry :
             fs::directory_iterator(ActivityViewController::outboxDirectory(), code)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }
    // A failed read returns a marker with the path, so the failing comparison shows which file was
    // missing.
    static std::string read(const fs::path& path) {
        auto text = base::readFile(path);
        return text.ok() ? *text : "<missing " + path.string() + ">";
    }
};

}  // namespace

TEST_F(ActivityViewControllerTest, SaveToFilesWritesEachItemIntoANewOutboxFolder) {
    fs::path report = files / "report.csv";
    // The write returns an error or nothing, so false means success.
    ASSERT_FALSE(base::writeFileAtomically(report, "day,steps\n1,4000\n"));
    auto image = gfx::ImageContext::render({2, 2}, 1, false, [](gfx::Context& c) {
        c.setFillColor(gfx::Color::systemRed());
        c.fillRect({0, 0, 2, 2});
    });
    // Covers each way of naming a file: two plain texts that would collide, a web address named by
    // its host, a file that keeps its own name, and an image.
    auto sheet = present({std::string("Hello"), std::string("Second note"),
                          *base::URL::parse("https://example.com/a?b=1"),
                          base::URL::fileURLWithPath(report.string()), image});

    // A card along the bottom, over a dimmed screen.
    gfx::Rect frame = sheet->view()->frame();
    EXPECT_EQ(frame.maxY(), window->bounds().maxY());
    EXPECT_EQ(frame.width(), window->bounds().width());
    EXPECT_EQ(frame.height(), sheet->cardHeight());
    auto save = sheet->buttonForActivity(std::string(ActivityTypeSaveToFiles));
    ASSERT_TRUE(save);
    EXPECT_EQ(save->dumpText(), "Save to Files");
    // No activity type stands for the cancel button.
    EXPECT_EQ(sheet->buttonForActivity(std::nullopt)->dumpText(), "Cancel");

    tap(*save);
    EXPECT_EQ(outcome.calls, 0) << "the completion follows the dismissal";
    settle();
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.type, std::string(ActivityTypeSaveToFiles));
    EXPECT_TRUE(outcome.completed);
    EXPECT_FALSE(outcome.error);
    EXPECT_EQ(root->presentedViewController(), nullptr);

    auto folders = outboxFolders();
    // Hidden entries are counted too, so a leftover working folder would make this 2. It is an
    // assertion because folders[0] is read below.
    ASSERT_EQ(folders.size(), 1u) << "no partial folder is left beside it";
    ASSERT_TRUE(sheet->lastOutboxFolder());
    fs::path folder = *sheet->lastOutboxFolder();
    EXPECT_EQ(folder.parent_path(), data.path() / "Outbox");
    EXPECT_EQ(folder.filename().string(), folders[0]);
    // The first 17 characters are the time and the dash after it; the rest of the name is left
    // open.
    EXPECT_EQ(folders[0].substr(0, 17), "20010101T000002Z-") << "named by the time it was saved";
    auto names = base::contentsOfDirectory(folder);
    ASSERT_TRUE(names.ok());
    // The names are in byte order: a space sorts before a dot, so "Text 2.txt" precedes
    // "Text.txt", and capitals come before small letters. The second text got the number because
    // the first had already taken the plain name.
    EXPECT_EQ(*names, (std::vector<std::string>{"Image.png", "Text 2.txt", "Text.txt",
                                                "example.com.url", "report.csv"}));
    EXPECT_EQ(read(folder / "Text.txt"), "Hello");
    EXPECT_EQ(read(folder / "Text 2.txt"), "Second note");
    EXPECT_EQ(read(folder / "example.com.url"),
              "[InternetShortcut]\nURL=https://example.com/a?b=1\n");
    EXPECT_EQ(read(folder / "report.csv"), "day,steps\n1,4000\n");
    auto png = gfx::Image::readPNG((folder / "Image.png").string());
    ASSERT_TRUE(png.ok());
    // The image was drawn 2 points wide at scale 1, so reading it back must give 2 pixels.
    EXPECT_EQ((*png)->pixelWidth(), 2);
}

TEST_F(ActivityViewControllerTest, CancellingReportsNothingDone) {
    auto sheet = present({std::string("Hello")});
    tap(*sheet->buttonForActivity(std::nullopt));
    settle();
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_FALSE(outcome.type);
    EXPECT_FALSE(outcome.completed);
    EXPECT_FALSE(outcome.error);
    // Cancelling must not create a folder, not even an empty one.
    EXPECT_TRUE(outboxFolders().empty());
    EXPECT_EQ(root->presentedViewController(), nullptr);

    // A tap beside the card cancels too.
    outcome = {};
    present({std::string("Hello")});
    // A point near the top of the window, above the card at the bottom.
    testing_support::Finger finger(*window, {195, 100});
    finger.lift();
    settle();
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_FALSE(outcome.completed);
}

TEST_F(ActivityViewControllerTest, SourcesGiveTheirItemsAndNamesFromOutsideAreTamed) {
    // The leading dots are the point of this name: kept, they would make the saved file hidden.
    // They are stripped, leaving "export.zip".
    fs::path archive = files / "..export.zip";
    ASSERT_FALSE(base::writeFileAtomically(archive, "PK"));
    auto source = std::make_shared<ArchiveSource>(base::URL::fileURLWithPath(archive.string()));
    auto sheet = present({source});
    // Runs the activity directly, without a tap; the path to completion is the same.
    sheet->performActivity(ActivityTypeSaveToFiles);
    settle();
    EXPECT_TRUE(outcome.completed);
    // Asked exactly once, although the sheet also had to be shown for the item.
    EXPECT_EQ(source->asked, (std::vector<ActivityType>{ActivityTypeSaveToFiles}));
    auto names = base::contentsOfDirectory(*sheet->lastOutboxFolder());
    ASSERT_TRUE(names.ok());
    EXPECT_EQ(*names, (std::vector<std::string>{"export.zip"})) << "no hidden or climbing names";
}

TEST_F(ActivityViewControllerTest, AFailedSaveLeavesNoFolderAndReportsTheError) {
    // The first item can be saved and the second doesn't exist. A save is all or nothing, so the
    // text must not remain in the outbox either.
    auto sheet =
        present({std::string("kept?"), base::URL::fileURLWithPath((files / "gone.txt").string())});
    sheet->performActivity(ActivityTypeSaveToFiles);
    settle();
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_EQ(outcome.type, std::string(ActivityTypeSaveToFiles));
    EXPECT_FALSE(outcome.completed);
    ASSERT_TRUE(outcome.error);
    // The error names the file that could not be read, which tells the user's items apart.
    EXPECT_EQ(outcome.error->userInfoValue(base::Error::kFilePathKey),
              (files / "gone.txt").string());
    EXPECT_TRUE(outboxFolders().empty());
}

TEST_F(ActivityViewControllerTest, ExcludedActivitiesAreNotOffered) {
    auto sheet = base::make<ActivityViewController>(std::vector<ActivityItem>{std::string("x")});
    EXPECT_EQ(sheet->availableActivityTypes(),
              (std::vector<ActivityType>{ActivityTypeSaveToFiles}));
    // Excluding a type that isn't on offer is allowed and has no effect. The exclusions are set
    // before the view loads, since its buttons are built from the available types.
    sheet->setExcludedActivityTypes({ActivityTypePostToFacebook, ActivityTypeSaveToFiles});
    EXPECT_TRUE(sheet->availableActivityTypes().empty());
    sheet->loadViewIfNeeded();
    EXPECT_FALSE(sheet->buttonForActivity(std::string(ActivityTypeSaveToFiles)));
    EXPECT_TRUE(sheet->buttonForActivity(std::nullopt));
    // An excluded activity is refused even when it is requested directly, not merely left without
    // a button.
    sheet->performActivity(ActivityTypeSaveToFiles);
    EXPECT_TRUE(outboxFolders().empty());
}
