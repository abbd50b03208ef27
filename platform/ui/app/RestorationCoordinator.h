#pragma once
// State preservation and restoration of the objects that keep their own part
// of the interface state (view controllers with a restoration identifier).
// The view-controller layer registers a provider that lists those objects,
// each under its restoration identifier path ("Tabs/HealthData/Detail": the
// identifiers from the root down, joined by '/'). Preserving gives each
// object a coder of its own and files the result under its path in the app's
// archive; restoring hands each object whose path is in the archive a coder
// with what it wrote, parents before children (paths in order), asking the
// providers again after each round so that objects a parent made while it
// decoded (a pushed controller) are restored too; then every restored object
// hears applicationFinishedRestoringState. Application calls preserve/restore
// around the delegate's willEncode/didDecode; nobody else needs to.
//
// The archive's top level (besides the delegate's own keys):
//   "RestorationIdentifierPaths": [path, …]
//   "RestorableState:<path>": data, a KeyedArchiver archive of that object.
// Main thread only. Not a view-controller walker: the providers know the tree.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/KeyedArchiver.h"
#include "base/KeyedUnarchiver.h"
#include "base/Value.h"

namespace ui {

// An object with restorable state.
class StateRestoring {
  public:
    virtual ~StateRestoring() = default;
    virtual void encodeRestorableState(base::KeyedArchiver& coder) const = 0;
    virtual void decodeRestorableState(base::KeyedUnarchiver& coder) = 0;
    // After every object was restored.
    virtual void applicationFinishedRestoringState() {}
};

class RestorationCoordinator {
  public:
    static constexpr const char* PathsKey = "RestorationIdentifierPaths";
    static constexpr const char* StateKeyPrefix = "RestorableState:";

    struct Entry {
        std::string identifierPath;
        std::weak_ptr<StateRestoring> object;
    };
    // Lists the restorable objects that exist now.
    using Provider = std::function<std::vector<Entry>()>;

    static RestorationCoordinator& shared();

    int addProvider(Provider provider);
    void removeProvider(int identifier);

    // Writes every listed object's state into `coder` (the app's archive).
    void preserve(base::KeyedArchiver& coder) const;
    // Restores the listed objects from `coder`; answers the paths restored.
    std::vector<std::string> restore(base::KeyedUnarchiver& coder);

    // While restore() runs: whether it is running, and the state archived for a
    // path (for an object that is made during restoration and wants its state
    // at once instead of waiting for the next round).
    bool isRestoring() const { return restoring_ != nullptr; }
    std::optional<base::KeyedUnarchiver> stateForIdentifierPath(const std::string& path) const;

  private:
    std::vector<Entry> entries() const;

    std::vector<std::pair<int, Provider>> providers_;
    int nextProviderId_ = 1;
    base::KeyedUnarchiver* restoring_ = nullptr;
};

}  // namespace ui
