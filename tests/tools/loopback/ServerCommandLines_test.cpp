// The loopback services from the command line, as scripts/run starts them:
// each prints its base addresses, answers on them, and ends cleanly on
// SIGTERM; the quote service also ends by itself when its lifetime is over.

#include <gtest/gtest.h>

#include <httplib.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "support/ChildProcess.h"
#include "support/TempDir.h"

namespace {

using testing_support::ChildProcess;

std::string toolPath(const std::string& name) {
    return (testing_support::binaryDir() / "bin" / name / name).string();
}

// The child's first `count` lines of output; fewer when it ends or 20 s pass.
std::vector<std::string> readLines(ChildProcess& child, size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::vector<std::string> lines;
    while (std::chrono::steady_clock::now() < deadline) {
        const bool ended = child.hasEnded();
        lines.clear();
        size_t from = 0;
        for (size_t end; (end = child.output().find('\n', from)) != std::string::npos;
             from = end + 1)
            lines.push_back(child.output().substr(from, end - from));
        if (lines.size() >= count || ended)
            break;
        std::this_thread::yield();
    }
    return lines;
}

TEST(ServerCommandLines, EachPrintsItsAddressesAnswersThereAndEndsOnSigterm) {
    struct Case {
        const char* tool;
        std::vector<std::string> arguments;
        std::vector<std::string> paths;  // after each printed address
    };
    const Case cases[] = {
        {"videoserver", {}, {"/videos"}},
        {"weatherserver", {"--now", "2026-01-15T09:30:00Z"}, {""}},
        {"healthcontent", {}, {"/assets", "/store"}},
        {"quoteserver", {"--lifetime", "600"}, {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        std::vector<std::string> arguments = {"--port", "0"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        ChildProcess child(toolPath(c.tool), arguments, {.output = ChildProcess::Output::Capture});
        ASSERT_TRUE(child.started()) << child.errors();
        const auto lines = readLines(child, c.paths.size());
        ASSERT_EQ(lines.size(), c.paths.size()) << child.output() << child.errors();
        int port = 0;
        for (size_t i = 0; i < lines.size(); ++i) {
            const std::string prefix = "http://127.0.0.1:";
            ASSERT_EQ(lines[i].rfind(prefix, 0), 0u) << lines[i];
            const std::string rest = lines[i].substr(prefix.size());
            port = std::stoi(rest);
            EXPECT_EQ(rest, std::to_string(port) + c.paths[i]);
        }
        ASSERT_GT(port, 0);
        // Any answer at all (a 404 for the bare address) shows it serves.
        httplib::Client client("127.0.0.1", port);
        client.set_connection_timeout(5);
        EXPECT_TRUE(client.Get("/"));

        child.kill(SIGTERM);
        EXPECT_EQ(child.wait(30), 0) << child.errors();
        EXPECT_EQ(child.termSignal(), 0);
        EXPECT_FALSE(client.Get("/"));
    }
}

TEST(ServerCommandLines, TheQuoteServiceEndsWhenItsLifetimeIsOver) {
    ChildProcess child(toolPath("quoteserver"), {"--port", "0", "--lifetime", "1"},
                       {.output = ChildProcess::Output::Capture});
    ASSERT_TRUE(child.started());
    EXPECT_EQ(child.wait(30), 0) << child.errors();
    EXPECT_FALSE(child.timedOut());
    EXPECT_EQ(child.output().rfind("http://127.0.0.1:", 0), 0u) << child.output();
}

}  // namespace
