#pragma once
// What the report tests share: contents that log where they were run, a
// footer that writes "page N of M", the poppler tools that read the PDF
// back, and a log catcher.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Reports/PVReport.h"
#include "Reports/PVReportBlockContent.h"
#include "Reports/PVReportContent.h"
#include "base/Assert.h"
#include "base/Logger.h"
#include "base/Make.h"
#include "gfx/AttributedText.h"
#include "gfx/Color.h"
#include "gfx/Font.h"
#include "gfx/TextLayout.h"
#include "support/ChildProcess.h"

namespace report_test {

// One run of a content: which, on what page, at what cursor y, drawing or not.
struct ContentRun {
    std::string name;
    int64_t page;
    double y;
    bool draw;
};

inline void drawText(PVReport& report, const std::string& text, double size = 10) {
    gfx::TextLayout layout(gfx::AttributedText(
        text, gfx::TextAttributes::of(gfx::Font::systemFont(size), gfx::Color::black())));
    layout.draw(report.context(), gfx::Point{60, 0});
}

// A content of a fixed height that needs all of it free; it writes its name
// when drawing. As a header it must not break pages, so `breaks` is off.
class LoggedContent : public PVReportContent {
  public:
    LoggedContent(std::string name,
                  double height,
                  std::vector<ContentRun>* runs,
                  bool breaks = true)
        : name_(std::move(name)), runs_(runs), breaks_(breaks) {
        setHeight(height);
    }

    void renderAndDraw(bool draw) override {
        auto report = this->report();
        if (breaks_)
            report->prepareToDrawHeight(height());
        runs_->push_back({name_, report->currentPage(), report->cursor().y, draw});
        if (draw)
            drawText(*report, name_);
        report->moveCursorDown(height());
    }
    double minimumHeightNeeded() const override { return height(); }

  private:
    std::string name_;
    std::vector<ContentRun>* runs_;
    bool breaks_;
};

inline std::shared_ptr<LoggedContent> logged(std::string name,
                                             double height,
                                             std::vector<ContentRun>* runs,
                                             bool breaks = true) {
    return base::make<LoggedContent>(std::move(name), height, runs, breaks);
}

// A block that writes a text when drawing and moves down by its height.
inline std::shared_ptr<PVReportBlockContent> textBlock(const std::string& name,
                                                       double height,
                                                       std::function<std::string(PVReport&)> text) {
    auto block = PVReportBlockContent::blockContentWithName(name);
    block->setHeight(height);
    block->setRenderHandler([height, text](PVReport& report, PVReportBlockContent&, bool draw) {
        if (draw)
            drawText(report, text(report));
        report.moveCursorDown(height);
    });
    return block;
}

// "page N of M", read while drawing.
inline std::shared_ptr<PVReportBlockContent> pageFooter(double height = 20) {
    return textBlock("footer", height, [](PVReport& report) {
        return "page " + std::to_string(report.currentPage() + 1) + " of " +
               std::to_string(report.totalPages());
    });
}

// The outcome of one generation.
struct Generated {
    int calls = 0;
    PVReport::Data data;
    std::optional<base::Error> error;
};

inline Generated generate(PVReport& report) {
    Generated out;
    report.createReportWithCompletionHandler(
        [&out](const PVReport::Data& data, const std::optional<base::Error>& error) {
            ++out.calls;
            out.data = data;
            out.error = error;
        });
    return out;
}

inline void writeFile(const std::filesystem::path& path, const PVReport::Data& data) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data.data()),
              static_cast<std::streamsize>(data.size()));
}

// What a poppler tool printed for the PDF file; empty when it failed.
inline std::string runTool(const std::string& tool, std::vector<std::string> arguments) {
    auto program = testing_support::findProgram(tool);
    if (!program) {
        ADD_FAILURE() << tool << " is not installed (scripts/setup installs poppler-utils)";
        return {};
    }
    testing_support::ChildProcess child(*program, arguments,
                                        {.output = testing_support::ChildOutput::Capture});
    EXPECT_EQ(child.wait(), 0) << tool << ": " << child.errors();
    return child.output();
}

inline std::string pdfinfo(const std::filesystem::path& pdf) {
    return runTool("pdfinfo", {pdf.string()});
}

inline std::string pdftotext(const std::filesystem::path& pdf) {
    return runTool("pdftotext", {"-layout", pdf.string(), "-"});
}

// Collects the lines logged while it lives.
class LogCatcher {
  public:
    LogCatcher() { base::Logger::setSink(&LogCatcher::sink, this); }
    ~LogCatcher() { base::Logger::setSink(nullptr, nullptr); }
    LogCatcher(const LogCatcher&) = delete;
    LogCatcher& operator=(const LogCatcher&) = delete;
    bool contains(const std::string& text) const {
        for (const auto& line : lines_) {
            if (line.find(text) != std::string::npos)
                return true;
        }
        return false;
    }
    std::string all() const {
        std::string text;
        for (const auto& line : lines_)
            text += line + "\n";
        return text;
    }

  private:
    static void sink(void* context, const std::string& line) {
        static_cast<LogCatcher*>(context)->lines_.push_back(line);
    }
    std::vector<std::string> lines_;
};

// The message of the assertion `block` stops in, or "" when it runs through.
template <class Block>
std::string failureOf(Block&& block) {
    try {
        block();
    } catch (const base::AssertionFailure& failure) {
        std::string text = failure.what();
        return text.substr(0, text.rfind(" ("));
    }
    return {};
}

}  // namespace report_test
