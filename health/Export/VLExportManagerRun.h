#pragma once
// The state of one export run, shared by the manager's source files.

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "Export/VLClinicalDocumentWriter.h"
#include "Export/VLExportFormatting.h"
#include "Export/VLExportManager.h"
#include "Export/VLHealthDataDocumentWriter.h"
#include "base/DateInterval.h"

// A one-shot signal that a wait of the run can also be woken from by a cancel.
struct VLExportManager::RunSignal {
    bool signalled = false;
};

// The state of one run. Handlers of queries hold it, so what they touch lives
// as long as they do; once `ended` is set they find the run over.
struct VLExportManager::Run {
    Completion completion;
    VLExportDateFormat xmlDates{VLExportDateFormat::Style::XML, 0};
    VLExportDateFormat cdaDates{VLExportDateFormat::Style::CDA, 0};
    // Writers: used on the run's thread before and after the phases, on the
    // output queue during them.
    std::unique_ptr<VLHealthDataDocumentWriter> health;
    std::unique_ptr<VLClinicalDocumentWriter> cda;
    std::map<int64_t, base::DateInterval> timePeriodsByCode;
    std::map<int64_t, std::optional<health::PVUnit>> units;  // output queue
    std::optional<base::Date> birthDate;
    int64_t biologicalSex = 0;
    int64_t bloodType = 0;
    int64_t skinType = 0;

    std::mutex mutex;
    std::condition_variable changed;
    std::optional<base::Error> error;  // the run's first failure
    std::atomic<bool> ended{false};

    using Signal = RunSignal;
    std::shared_ptr<Signal> makeSignal() { return std::make_shared<Signal>(); }
    void signal(const std::shared_ptr<Signal>& s) {
        std::lock_guard lock(mutex);
        s->signalled = true;
        changed.notify_all();
    }
    // Until signalled or the run fails (a cancel among the failures).
    void wait(const std::shared_ptr<Signal>& s, const std::atomic<bool>& failed) {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return s->signalled || failed.load(); });
    }
    // Samples handed to each document's writer and not yet written (under mutex).
    int64_t healthBacklog = 0;
    int64_t clinicalBacklog = 0;
    void addBacklog(int64_t health, int64_t clinical) {
        std::lock_guard lock(mutex);
        healthBacklog += health;
        clinicalBacklog += clinical;
    }
    void written(int64_t& backlog, int64_t count) {
        std::lock_guard lock(mutex);
        backlog -= count;
        changed.notify_all();
    }
    // Counts a batch off its backlog when the writer is done with it, whether
    // it wrote the batch or skipped it.
    struct BatchWritten {
        Run& run;
        int64_t& backlog;
        size_t count;
        ~BatchWritten() { run.written(backlog, static_cast<int64_t>(count)); }
    };
    // Until both backlogs are under the limit or the run fails.
    void waitForBacklogUnder(int64_t limit, const std::atomic<bool>& failed) {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] {
            return (healthBacklog < limit && clinicalBacklog < limit) || failed.load();
        });
    }
    void wake() {
        std::lock_guard lock(mutex);
        changed.notify_all();
    }
};
