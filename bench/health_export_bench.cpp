// The health export beside libxml2's text writer alone: a store of quantity
// samples exported in full (both documents, archive) against bare writers
// writing the same Records and clinical observations with the same texts. The export
// streams from the store, so the gap is the store's reads, the units and the
// clinical document. Goal: within 1.5x.
//
// 1,000,000 samples by default; fewer with HEALTH_EXPORT_BENCH_SAMPLES=N.
// Both report the process's CPU time beside the wall time, and the run ends
// with the two ratios. The fixture folder (close to 1 GB at the default size)
// is removed when the run ends, and by a watchdog process when it ends early.

#include <benchmark/benchmark.h>
#include <libxml/xmlwriter.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <future>
#include <stdexcept>
#include <string>
#include <vector>

#include "Export/VLExportFormatting.h"
#include "Export/VLExportManager.h"
#include "base/FileSystem.h"
#include "base/Make.h"
#include "health/PVHealthStore.h"
#include "health/PVQuantitySample.h"
#include "health/PVQuantityType.h"
#include "health/PVTypeIdentifiers.h"
#include "healthui/PVDisplayTypeController.h"
#include "healthui/PVUnitPreferenceController.h"

namespace {

using namespace health;

int64_t sampleCount() {
    const char* text = std::getenv("HEALTH_EXPORT_BENCH_SAMPLES");
    // atoll gives 0 for text that does not start with a number, so "abc" and "-5" both end as 1
    // sample, and the store is never empty.
    return text != nullptr ? std::max<int64_t>(1, std::atoll(text)) : 1000000;
}

// Made in main, before any thread starts, so the watchdog can be forked.
std::filesystem::path gFolder;

// This clock adds up the time of all the process's threads, so work handed to other threads
// counts, while time spent blocked on a future or the disk does not.
double processCPUSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Wall and process CPU seconds of one benchmark's iterations.
struct Timing {
    double wall = 0;
    double cpu = 0;
    int64_t iterations = 0;
};
// Global because the benchmarks fill them and main reads them for the ratios after the run. They
// are never reset, so repetitions of a benchmark add to the same sums.
Timing gExportTiming, gAloneTiming;

// Times the iterations of a benchmark into timing and its counters.
class TimedIteration {
  public:
    // The clocks start when the object is made, so it has to come first in the loop body: whatever
    // runs before it is not timed.
    TimedIteration(benchmark::State& state, Timing& timing)
        : state_(state),
          timing_(timing),
          wall_(std::chrono::steady_clock::now()),
          cpu_(processCPUSeconds()) {}
    // Runs at the end of the loop body, so everything after the object's construction is counted,
    // cleanup included.
    ~TimedIteration() {
        timing_.wall +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_).count();
        timing_.cpu += processCPUSeconds() - cpu_;
        ++timing_.iterations;
        // Overwritten after each iteration with the mean so far: 5.0 s of CPU summed over two
        // iterations shows as 2500 ms.
        state_.counters["process_cpu_ms"] =
            benchmark::Counter(timing_.cpu * 1000 / static_cast<double>(timing_.iterations));
    }

  private:
    benchmark::State& state_;
    Timing& timing_;
    std::chrono::steady_clock::time_point wall_;
    double cpu_;
};

// Removes the folder once this process is gone, however it ended (a failed
// assertion, a signal, SIGKILL): a child that waits for the end of a pipe only
// this process holds open.
void startFolderWatchdog(const std::filesystem::path& folder) {
    int ends[2];
    // Close-on-exec keeps a program started later from inheriting the write end, which would hold
    // the pipe open after this process is gone and leave the watchdog waiting.
    if (pipe2(ends, O_CLOEXEC) != 0) {
        return;
    }
    // fork copies just the calling thread, so a lock held by another thread at this moment would
    // stay locked in the child for good.
    const pid_t child = fork();
    if (child == 0) {
        // Survive the signals that end the whole process group, to clean up after it.
        std::signal(SIGINT, SIG_IGN);
        std::signal(SIGTERM, SIG_IGN);
        std::signal(SIGHUP, SIG_IGN);
        // The child has inherited the write end too. While it held that copy, its own read could
        // never see the end of the pipe.
        close(ends[1]);
        char byte;
        // Nothing is ever written, so read blocks until the last write end closes and then returns
        // 0. A signal that interrupts it gives -1 with EINTR, and the wait goes on.
        while (read(ends[0], &byte, 1) != 0 && errno == EINTR) {
        }
        std::error_code ignored;
        // After a normal run main has already removed the folder. The overload with an error code
        // reports trouble there instead of throwing.
        std::filesystem::remove_all(folder, ignored);
        // _exit skips the static destructors and the flushing of stdio buffers copied from the
        // parent, which would otherwise run or print a second time.
        _exit(0);
    }
    // The parent never reads. If the fork failed, both ends are closed and the run goes on without
    // a watchdog, leaving the removal to main.
    close(ends[0]);
    if (child < 0) {
        close(ends[1]);
    }
    // The write end stays open until this process ends.
}

// Parallel to kUnits: sample i uses entry i % 4 of both. The order matters, because BM_WriterAlone
// leaves out the clinical observation for index 1, the step count.
const char* kTypes[] = {PVQuantityTypeIdentifierHeartRate, PVQuantityTypeIdentifierStepCount,
                        PVQuantityTypeIdentifierBodyMass, PVQuantityTypeIdentifierRespiratoryRate};
const char* kUnits[] = {"count/min", "count", "kg", "count/min"};

struct Fixture {
    std::filesystem::path folder;
    std::shared_ptr<PVHealthStore> store;
    std::shared_ptr<VLExportManager> manager;
    int64_t samples = 0;

    // Holds the fixture without building it, so main can reset it even when no benchmark ran. The
    // benchmarks go through shared(), which builds it on first use, whichever of them runs first.
    static std::unique_ptr<Fixture>& instance() {
        static std::unique_ptr<Fixture> fixture;
        return fixture;
    }
    static Fixture& shared() {
        if (!instance()) {
            instance() = std::make_unique<Fixture>(make());
        }
        return *instance();
    }

    // The types, values and dates made here are computed again by formula in BM_WriterAlone, not
    // read back, so a change to one must be made in the other or the two sides write different
    // texts.
    static Fixture make() {
        Fixture f;
        f.samples = sampleCount();
        f.folder = gFolder;
        f.store = std::make_shared<PVHealthStore>(f.folder / "store");
        const double start = 5e8;
        // The inner loop advances done, so the last batch may be short: 2,500 samples are saved as
        // 1000, 1000 and 500.
        for (int64_t done = 0; done < f.samples;) {
            std::vector<PVObjectPtr> batch;
            for (int i = 0; i < 1000 && done < f.samples; ++i, ++done) {
                // Sample 5, for example, is a step count (5 % 4 = 1) of 55, from 5e8 + 150 to 5e8
                // + 180 seconds. Each sample ends where the next one starts, and the values run
                // from 50 to 146.
                const int t = static_cast<int>(done % 4);
                batch.push_back(PVQuantitySample::quantitySampleWithType(
                    PVObjectType::quantityTypeForIdentifier(kTypes[t]),
                    PVQuantity(PVUnit::unitFromString(kUnits[t]),
                               50.0 + static_cast<double>(done % 97)),
                    base::Date(start + static_cast<double>(done) * 30),
                    base::Date(start + static_cast<double>(done) * 30 + 30)));
            }
            std::promise<void> saved;
            f.store->saveObjects(std::move(batch),
                                 [&](bool, std::optional<base::Error>) { saved.set_value(); });
            // Waiting here keeps one batch in flight at a time, and keeps saved alive until the
            // handler, which holds it by reference, has set it.
            saved.get_future().get();
        }
        VLExportManager::Services services;
        services.healthStore = f.store;
        services.displayTypeController = healthui::PVDisplayTypeController::sharedInstance();
        services.unitController = base::make<healthui::PVUnitPreferenceController>(
            f.store, services.displayTypeController);
        services.documentsPath = f.folder / "Documents";
        // A failure throws out of make before instance() is assigned, so no half-built fixture is
        // kept.
        if (auto error = base::createDirectories(services.documentsPath))
            throw std::runtime_error(error->localizedDescription());
        f.manager = std::make_shared<VLExportManager>(services);
        return f;
    }
};

void BM_Export(benchmark::State& state) {
    // Fetched before the loop, so filling the store is not part of the timing.
    Fixture& f = Fixture::shared();
    for (auto _ : state) {
        TimedIteration timed(state, gExportTiming);
        std::promise<bool> done;
        f.manager->createExportFileWithCompletion(
            [&](std::optional<std::filesystem::path> archive, std::optional<base::Error>) {
                done.set_value(archive.has_value());
            });
        // The export reports through its handler, so the wait for it is part of the measured wall
        // time. A missing archive marks the benchmark as failed, but the rest of this iteration
        // still runs, cleanup included.
        if (!done.get_future().get()) {
            state.SkipWithError("export failed");
        }
        f.manager->cleanupExportFilesWithError(std::nullopt);
    }
    // Turns the run into a rate of samples per second, comparable between different sample counts.
    state.SetItemsProcessed(state.iterations() * f.samples);
}

void emptyElement(xmlTextWriterPtr w,
                  const char* name,
                  std::initializer_list<std::pair<const char*, const char*>> attributes) {
    // An element ended with no content comes out self-closing, as in <low value="..."/>. The
    // attribute list holds bare pointers, so the strings behind them must outlive the call.
    xmlTextWriterStartElement(w, BAD_CAST name);
    for (const auto& [a, v] : attributes) {
        xmlTextWriterWriteAttribute(w, BAD_CAST a, BAD_CAST v);
    }
    xmlTextWriterEndElement(w);
}

// One observation of the clinical document, as the export writes it.
void observation(xmlTextWriterPtr w,
                 const char* type,
                 const char* unit,
                 const std::string& value,
                 const std::string& start,
                 const std::string& end) {
    // Each xmlTextWriterEndElement closes the innermost open element, so the starts and ends below
    // must stay paired. The id, code and interpretation are fixed texts; just the type, unit,
    // value and times differ between calls.
    xmlTextWriterStartElement(w, BAD_CAST "component");
    xmlTextWriterStartElement(w, BAD_CAST "observation");
    xmlTextWriterWriteAttribute(w, BAD_CAST "classCode", BAD_CAST "OBS");
    xmlTextWriterWriteAttribute(w, BAD_CAST "moodCode", BAD_CAST "EVN");
    emptyElement(w, "templateId", {{"root", "2.16.840.1.113883.10.20.22.4.27"}});
    emptyElement(w, "id", {{"root", "c6f88321-67ad-11db-bd13-0800200c9a66"}});
    emptyElement(w, "code",
                 {{"code", "8867-4"},
                  {"codeSystem", "2.16.840.1.113883.6.1"},
                  {"codeSystemName", "LOINC"},
                  {"displayName", "Heart rate"}});
    xmlTextWriterStartElement(w, BAD_CAST "text");
    xmlTextWriterWriteElement(w, BAD_CAST "sourceName", BAD_CAST "Health");
    xmlTextWriterWriteElement(w, BAD_CAST "value", BAD_CAST value.c_str());
    xmlTextWriterWriteElement(w, BAD_CAST "type", BAD_CAST type);
    xmlTextWriterWriteElement(w, BAD_CAST "unit", BAD_CAST unit);
    xmlTextWriterEndElement(w);
    emptyElement(w, "statusCode", {{"code", "completed"}});
    xmlTextWriterStartElement(w, BAD_CAST "effectiveTime");
    emptyElement(w, "low", {{"value", start.c_str()}});
    emptyElement(w, "high", {{"value", end.c_str()}});
    xmlTextWriterEndElement(w);
    emptyElement(w, "value", {{"xsi:type", "PQ"}, {"value", value.c_str()}, {"unit", unit}});
    emptyElement(w, "interpretationCode",
                 {{"code", "N"}, {"codeSystem", "2.16.840.1.113883.5.83"}});
    xmlTextWriterEndElement(w);
    xmlTextWriterEndElement(w);
}

// The same Records and observations, with the texts made the same way,
// through bare writers.
void BM_WriterAlone(benchmark::State& state) {
    Fixture& f = Fixture::shared();
    const auto path = f.folder / "alone.xml";
    const auto cdaPath = f.folder / "alone-cda.xml";
    // Both formatters are made once, outside the timing; the formatting itself is timed for each
    // sample.
    const VLExportDateFormat dates(VLExportDateFormat::Style::XML, 0);
    const VLExportDateFormat cdaDates(VLExportDateFormat::Style::CDA, 0);
    for (auto _ : state) {
        TimedIteration timed(state, gAloneTiming);
        // Both files are open at once, so a single pass over the samples feeds the two documents.
        xmlTextWriterPtr cda = xmlNewTextWriterFilename(cdaPath.c_str(), 0);
        xmlTextWriterSetIndent(cda, 1);
        xmlTextWriterSetIndentString(cda, BAD_CAST " ");
        xmlTextWriterStartDocument(cda, nullptr, nullptr, nullptr);
        xmlTextWriterStartElement(cda, BAD_CAST "ClinicalDocument");
        xmlTextWriterPtr writer = xmlNewTextWriterFilename(path.c_str(), 0);
        xmlTextWriterSetIndent(writer, 1);
        xmlTextWriterSetIndentString(writer, BAD_CAST " ");
        xmlTextWriterStartDocument(writer, nullptr, "UTF-8", nullptr);
        xmlTextWriterStartElement(writer, BAD_CAST "HealthData");
        const double start = 5e8;
        for (int64_t i = 0; i < f.samples; ++i) {
            const int t = static_cast<int>(i % 4);
            const std::string s =
                dates.stringFromDate(base::Date(start + static_cast<double>(i) * 30));
            const std::string e =
                dates.stringFromDate(base::Date(start + static_cast<double>(i) * 30 + 30));
            // The same text for each Record, yet made anew every time, so its formatting cost
            // counts once per sample.
            const std::string c = dates.stringFromDate(base::Date(1e9));
            const std::string v = VLExportFormatG(50.0 + static_cast<double>(i % 97));
            xmlTextWriterStartElement(writer, BAD_CAST "Record");
            xmlTextWriterWriteAttribute(writer, BAD_CAST "type", BAD_CAST kTypes[t]);
            xmlTextWriterWriteAttribute(writer, BAD_CAST "sourceName", BAD_CAST "Health");
            xmlTextWriterWriteAttribute(writer, BAD_CAST "unit", BAD_CAST kUnits[t]);
            xmlTextWriterWriteAttribute(writer, BAD_CAST "creationDate", BAD_CAST c.c_str());
            xmlTextWriterWriteAttribute(writer, BAD_CAST "startDate", BAD_CAST s.c_str());
            xmlTextWriterWriteAttribute(writer, BAD_CAST "endDate", BAD_CAST e.c_str());
            xmlTextWriterWriteAttribute(writer, BAD_CAST "value", BAD_CAST v.c_str());
            xmlTextWriterEndElement(writer);
            // Three samples in four get an observation, 750,000 at the default size, each with two
            // more dates to format.
            if (t != 1) {  // every type but steps is a vital sign
                const double at = start + static_cast<double>(i) * 30;
                observation(cda, kTypes[t], kUnits[t], v, cdaDates.stringFromDate(base::Date(at)),
                            cdaDates.stringFromDate(base::Date(at + 30)));
            }
        }
        // Ending the document closes the elements still open, here the root, and freeing the
        // writer flushes and closes its file. Both happen inside the timing, so buffered output is
        // paid for.
        xmlTextWriterEndDocument(writer);
        xmlFreeTextWriter(writer);
        xmlTextWriterEndDocument(cda);
        xmlFreeTextWriter(cda);
    }
    state.SetItemsProcessed(state.iterations() * f.samples);
}

// One iteration is a full export, so the count is fixed instead of searched for. Real time is used
// because the calling thread mostly waits while the export runs.
BENCHMARK(BM_Export)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_WriterAlone)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    auto folder = base::createTemporaryDirectory("export-bench");
    if (!folder.ok()) {
        std::fprintf(stderr, "%s\n", folder.error().localizedDescription().c_str());
        return 1;
    }
    gFolder = *folder;
    // Must come before the benchmarks run, since they start the store and its threads.
    startFolderWatchdog(gFolder);
    benchmark::Initialize(&argc, argv);
    int status = 0;
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        status = 1;
    } else {
        benchmark::RunSpecifiedBenchmarks();
        // A filter can leave one benchmark out, and then there is no ratio to print and no
        // division by zero iterations.
        if (gExportTiming.iterations > 0 && gAloneTiming.iterations > 0) {
            // The member pointer picks wall or cpu. Means of 3.0 s and 2.0 s per iteration print
            // as 1.50x.
            const auto per = [](const Timing& t, double Timing::*field) {
                return t.*field / static_cast<double>(t.iterations);
            };
            std::printf("export / bare writers: wall %.2fx, process CPU %.2fx (goal: wall 1.5x)\n",
                        per(gExportTiming, &Timing::wall) / per(gAloneTiming, &Timing::wall),
                        per(gExportTiming, &Timing::cpu) / per(gAloneTiming, &Timing::cpu));
        }
    }
    benchmark::Shutdown();
    // The store closes before its files go.
    Fixture::instance().reset();
    std::error_code ignored;
    std::filesystem::remove_all(gFolder, ignored);
    return status;
}
