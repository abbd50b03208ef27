// The gallery as the README runs it (uidemo headless with a script, a
// screenshot and a dump): its text is drawn at the screen's scale, and its
// rows open a pushed screen, a table, a collection and an alert. Skipped
// when uidemo has not been built.

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include "gfx/Bitmap.h"
#include "gfx/Image.h"
#include "host/HostTestApp.h"

extern char** environ;

namespace {

using nlohmann::json;

int runProgram(std::vector<std::string> words) {
    std::vector<char*> argv;
    for (auto& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void collect(const json& node,
             const std::function<bool(const json&)>& match,
             std::vector<json>& out) {
    if (match(node))
        out.push_back(node);
    for (const json& child : node["children"])
        collect(child, match, out);
}

std::vector<json> nodes(const json& dump, const std::function<bool(const json&)>& match) {
    std::vector<json> out;
    for (const json& window : dump["windows"])
        collect(window, match, out);
    return out;
}

std::vector<json> ofClass(const json& dump, const std::string& className) {
    return nodes(dump, [&](const json& n) { return n["class"] == className; });
}

std::optional<json> withText(const json& dump,
                             const std::string& text,
                             const std::string& className = "") {
    auto found = nodes(dump, [&](const json& n) {
        return n.value("text", "") == text && (className.empty() || n["class"] == className);
    });
    if (found.empty())
        return std::nullopt;
    return found.front();
}

class GalleryTest : public testing::Test {
  protected:
    void SetUp() override {
        program = testing_support::binaryDir() / "bin" / "uidemo" / "uidemo";
        if (!std::filesystem::exists(program))
            GTEST_SKIP() << "uidemo is not built (" << program << ")";
    }

    // Runs a script; answers the dump (null when the run failed).
    json run(const std::string& script, const std::string& name = "run") {
        host_test::writeText(dir / (name + ".txt"), script);
        int rc = runProgram({program.string(), "--headless", "--device", "390x844", "--data-dir",
                             (dir / "data").string(), "--script", (dir / (name + ".txt")).string(),
                             "--screenshot", (dir / (name + ".png")).string(), "--dump",
                             (dir / (name + ".json")).string()});
        if (rc != 0)
            return json();
        return json::parse(host_test::readText(dir / (name + ".json")));
    }

    static std::string tapOn(const json& node) {
        const json& f = node["frame"];
        return "tap " + std::to_string(f[0].get<double>() + f[2].get<double>() / 2) + " " +
               std::to_string(f[1].get<double>() + f[3].get<double>() / 2) + "\n";
    }

    std::filesystem::path program;
    testing_support::TempDir dir;
};

TEST_F(GalleryTest, TextIsDrawnCrispAtTheScreensScaleAndEveryLabelIsDumped) {
    json dump = run("wait 100\n", "first");
    ASSERT_FALSE(dump.is_null());
    auto image = gfx::Image::readPNG((dir / "first.png").string());
    ASSERT_TRUE(image.ok());
    ASSERT_EQ((*image)->pixelWidth(), 1170);
    ASSERT_EQ((*image)->pixelHeight(), 2532);

    // Inside the headline's frame, text drawn at 3 pixels a point has stems
    // several pixels wide of full ink with one soft pixel at each edge; text
    // drawn small and scaled up is mostly soft grey.
    auto headline = withText(dump, "A headline in semibold", "Label");
    ASSERT_TRUE(headline);
    const json& f = (*headline)["frame"];
    const gfx::Bitmap& bitmap = (*image)->bitmap();
    int ink = 0, solid = 0;
    for (int y = int(f[1].get<double>() * 3);
         y < int((f[1].get<double>() + f[3].get<double>()) * 3); ++y) {
        for (int x = int(f[0].get<double>() * 3);
             x < int((f[0].get<double>() + f[2].get<double>()) * 3); ++x) {
            gfx::RGBA8 p = bitmap.rgba8(x, y);
            int luminance = (p.r * 299 + p.g * 587 + p.b * 114) / 1000;
            ink += luminance < 200;
            solid += luminance < 50;
        }
    }
    ASSERT_GT(ink, 2000);
    EXPECT_GT(double(solid) / ink, 0.55) << solid << " solid of " << ink << " inked pixels";

    auto labels = ofClass(dump, "Label");
    EXPECT_GE(labels.size(), 20u);
    for (const json& label : labels) {
        EXPECT_TRUE(label.contains("text"));
        EXPECT_EQ(label["frame"].size(), 4u);
    }
    for (const char* className :
         {"ScrollView", "StackView", "VisualEffectView", "DatePicker", "Switch", "SegmentedControl",
          "Slider", "ProgressView", "ActivityIndicatorView", "PageControl", "TextField"})
        EXPECT_FALSE(ofClass(dump, className).empty()) << className;
}

TEST_F(GalleryTest, RowsOpenAPushedScreenATableACollectionAndAnAlert) {
    json first = run("wait 100\n", "first");
    ASSERT_FALSE(first.is_null());
    struct Case {
        const char* button;
        const char* shows;      // a text only the opened screen has
        const char* className;  // and of this class ("": any)
    };
    const Case cases[] = {
        {"Push a screen", "A screen pushed on the navigation stack", ""},
        {"Table view", "Detail disclosure", ""},
        {"Collection view", "", "TileCell"},  // tiles have no text
        {"Show an alert", "With a message and two actions.", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        auto button = withText(first, c.button, "Button");
        ASSERT_TRUE(button);
        EXPECT_FALSE(withText(first, c.shows, c.className));
        json after = run("wait 100\n" + tapOn(*button) + "wait 1000\n", "after");
        ASSERT_FALSE(after.is_null());
        EXPECT_TRUE(withText(after, c.shows, c.className));
    }

    // The table's cells carry their index paths; the alert has both actions.
    json table = run("wait 100\n" + tapOn(*withText(first, "Table view", "Button")) + "wait 1000\n",
                     "table");
    auto cells = ofClass(table, "TableViewCell");
    json collection =
        run("wait 100\n" + tapOn(*withText(first, "Collection view", "Button")) + "wait 1000\n",
            "collection");
    EXPECT_GE(ofClass(collection, "TileCell").size(), 16u);
    EXPECT_EQ(cells.size(), 8u);
    for (const json& cell : cells)
        EXPECT_EQ(cell["indexPath"].size(), 2u);
    json alert = run(
        "wait 100\n" + tapOn(*withText(first, "Show an alert", "Button")) + "wait 1000\n", "alert");
    EXPECT_TRUE(withText(alert, "OK"));
    EXPECT_TRUE(withText(alert, "Cancel"));
}

}  // namespace
