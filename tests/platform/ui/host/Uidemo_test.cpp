// The gallery as a user runs it: the built uidemo, headless, with a script,
// a screenshot and a dump. Skipped when uidemo has not been built.

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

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

void collect(const json& node, const std::string& className, std::vector<json>& out) {
    if (node["class"] == className)
        out.push_back(node);
    for (const json& child : node["children"])
        collect(child, className, out);
}

// The node of class `className` whose text is `text`.
std::optional<json> find(const json& dump, const std::string& className, const std::string& text) {
    std::vector<json> nodes;
    for (const json& window : dump["windows"])
        collect(window, className, nodes);
    for (const json& n : nodes) {
        if (n.value("text", "") == text)
            return n;
    }
    return std::nullopt;
}

class UidemoTest : public testing::Test {
  protected:
    void SetUp() override {
        program = testing_support::binaryDir() / "bin" / "uidemo" / "uidemo";
        if (!std::filesystem::exists(program))
            GTEST_SKIP() << "uidemo is not built (" << program << ")";
    }

    int run(const std::string& script, const std::string& shot, const std::string& tree) {
        host_test::writeText(dir / "s.txt", script);
        return runProgram({program.string(), "--headless", "--device", "390x844", "--data-dir",
                           (dir / "data").string(), "--script", (dir / "s.txt").string(),
                           "--screenshot", (dir / shot).string(), "--dump", (dir / tree).string()});
    }

    std::filesystem::path program;
    testing_support::TempDir dir;
};

TEST_F(UidemoTest, ShowsEveryControlAndTakesATap) {
    // Find the button first, then tap its centre.
    ASSERT_EQ(run("wait 100\n", "first.png", "first.json"), 0);
    json first = json::parse(host_test::readText(dir / "first.json"));
    auto tap = find(first, "Button", "Tap me");
    ASSERT_TRUE(tap);
    double x = (*tap)["frame"][0].get<double>() + (*tap)["frame"][2].get<double>() / 2;
    double y = (*tap)["frame"][1].get<double>() + (*tap)["frame"][3].get<double>() / 2;

    ASSERT_EQ(run("tap " + std::to_string(x) + " " + std::to_string(y) + "\nwait 100\n", "out.png",
                  "tree.json"),
              0);
    auto image = gfx::Image::readPNG((dir / "out.png").string());
    ASSERT_TRUE(image.ok());
    EXPECT_EQ((*image)->pixelWidth(), 1170);
    EXPECT_EQ((*image)->pixelHeight(), 2532);

    json tree = json::parse(host_test::readText(dir / "tree.json"));
    EXPECT_TRUE(find(tree, "Label", "Tapped 1 time"));
    std::vector<json> labels;
    for (const json& window : tree["windows"])
        collect(window, "Label", labels);
    EXPECT_GE(labels.size(), 8u);
    for (const json& label : labels) {
        EXPECT_TRUE(label.contains("text"));
        EXPECT_EQ(label["frame"].size(), 4u);
    }
    for (const char* control :
         {"Switch", "SegmentedControl", "Slider", "ProgressView", "PageControl",
          "ActivityIndicatorView", "TextField", "ImageView", "NavigationBar"}) {
        std::vector<json> found;
        for (const json& window : tree["windows"])
            collect(window, control, found);
        EXPECT_FALSE(found.empty()) << control;
    }
}

}  // namespace
