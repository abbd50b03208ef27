/*
 * Saves and restores the state of objects that registered providers report, each under its own
 * identifier path. entries() gathers them afresh from the providers, sorted so that parents come
 * first. preserve() writes one nested archive per path plus a list of the paths; restore() decodes
 * those archives in repeated rounds, because restoring a parent may create children that a
 * provider reports only afterwards. While restore() runs, restoring_ points at its archive so that
 * stateForIdentifierPath() can look up a single state. Registering, preserving and restoring
 * belong on the main thread.
 */
#include "ui/app/RestorationCoordinator.h"

#include <algorithm>
#include <set>

#include "base/Logger.h"
#include "base/MainThread.h"

namespace ui {

namespace {

const base::Logger& logger() {
    static const base::Logger log("ui", "Restoration");
    return log;
}

// Rounds of "restore, then ask the providers again"; a tree deeper than this
// is not a real interface.
constexpr int kMaxRounds = 64;

}  // namespace

RestorationCoordinator& RestorationCoordinator::shared() {
    static auto* coordinator = new RestorationCoordinator();
    return *coordinator;
}

int RestorationCoordinator::addProvider(Provider provider) {
    BASE_ASSERT_MAIN_THREAD();
    // The number is used up even if the provider is removed later, so an old identifier does not
    // come to mean a newer provider.
    int id = nextProviderId_++;
    providers_.emplace_back(id, std::move(provider));
    return id;
}

void RestorationCoordinator::removeProvider(int identifier) {
    BASE_ASSERT_MAIN_THREAD();
    std::erase_if(providers_, [&](const auto& p) { return p.first == identifier; });
}

std::vector<RestorationCoordinator::Entry> RestorationCoordinator::entries() const {
    std::vector<Entry> all;
    auto providers = providers_;  // a provider may add or remove providers
    for (const auto& [id, provider] : providers) {
        if (!provider)
            continue;
        for (Entry& entry : provider()) {
            // Entries without a path could not be found again, and those whose object is gone have
            // nothing to save.
            if (!entry.identifierPath.empty() && !entry.object.expired()) {
                all.push_back(std::move(entry));
            }
        }
    }
    // Parents come before their children: a path sorts before its extensions.
    std::stable_sort(all.begin(), all.end(), [](const Entry& a, const Entry& b) {
        // The sort is stable, so entries with equal paths stay in provider order; this decides
        // which of two duplicates preserve() keeps.
        return a.identifierPath < b.identifierPath;
    });
    return all;
}

void RestorationCoordinator::preserve(base::KeyedArchiver& coder) const {
    BASE_ASSERT_MAIN_THREAD();
    base::Value paths = base::Value::array();
    std::set<std::string> written;
    for (const Entry& entry : entries()) {
        // Taken again although entries() dropped expired objects, since encoding an earlier object
        // may have released this one; the strong reference also keeps it alive while it encodes.
        auto object = entry.object.lock();
        if (!object)
            continue;
        if (!written.insert(entry.identifierPath).second) {
            logger().error("two objects share the restoration path " + entry.identifierPath +
                           "; only the first is preserved");
            continue;
        }
        // With an archiver of its own, an object can use any key without clashing with another's,
        // and damage to one state can be skipped alone.
        base::KeyedArchiver own;
        object->encodeRestorableState(own);
        coder.encodeData(own.encodedData(), StateKeyPrefix + entry.identifierPath);
        paths.append(entry.identifierPath);
    }
    coder.encodeValue(paths, PathsKey);
}

std::vector<std::string> RestorationCoordinator::restore(base::KeyedUnarchiver& coder) {
    BASE_ASSERT_MAIN_THREAD();
    struct Scope {
        RestorationCoordinator& c;
        // Clears the pointer on every way out, exceptions included, so it does not outlive the
        // caller's archive.
        ~Scope() { c.restoring_ = nullptr; }
    } scope{*this};
    restoring_ = &coder;

    std::vector<std::string> restoredPaths;
    std::vector<std::shared_ptr<StateRestoring>> restored;
    std::set<std::string> done;
    // If "root" is restored in the first round and thereby creates "root/list", the second round
    // finds and restores the child, and the third finds nothing new and ends the loop.
    for (int round = 0; round < kMaxRounds; ++round) {
        bool progressed = false;
        for (const Entry& entry : entries()) {
            if (done.count(entry.identifierPath))
                continue;
            auto object = entry.object.lock();
            std::string key = StateKeyPrefix + entry.identifierPath;
            // An object without saved state is not marked done and does not count as progress, so
            // it cannot keep the rounds going.
            if (!object || !coder.containsValueForKey(key))
                continue;
            // Marked before decoding, so a damaged state is tried and logged once, and a second
            // object with the same path is not restored.
            done.insert(entry.identifierPath);
            progressed = true;
            auto data = coder.decodeDataForKey(key);
            auto own = data ? base::KeyedUnarchiver::fromData(*data)
                            : base::Result<base::KeyedUnarchiver>(base::Error());
            if (!own.ok()) {
                logger().error("the restorable state of " + entry.identifierPath +
                               " is damaged; it is skipped");
                continue;
            }
            object->decodeRestorableState(*own);
            // Holds a strong reference so the object survives until its finishing call below.
            restored.push_back(object);
            restoredPaths.push_back(entry.identifierPath);
        }
        if (!progressed)
            break;
    }
    // Runs after all rounds, in the order of restoring, so an object can count on the others
    // having decoded their state. Damaged entries get no call and are absent from the returned
    // paths.
    for (const auto& object : restored)
        object->applicationFinishedRestoringState();
    return restoredPaths;
}

std::optional<base::KeyedUnarchiver> RestorationCoordinator::stateForIdentifierPath(
    const std::string& path) const {
    // Outside restore() there is no archive to look in, so the answer is empty, just as for a path
    // with missing or damaged state.
    if (!restoring_)
        return std::nullopt;
    auto data = restoring_->decodeDataForKey(StateKeyPrefix + path);
    if (!data)
        return std::nullopt;
    auto own = base::KeyedUnarchiver::fromData(*data);
    if (!own.ok())
        return std::nullopt;
    return std::move(*own);
}

}  // namespace ui
