// Feeds arbitrary bytes to state restoration as a --restore archive: the
// archive is read, and the coordinator hands each listed path's own archive
// to objects that decode every kind of value and nested objects, as view
// controllers do. Reading never fails hard, so any crash, hang or sanitizer
// report is a finding.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/KeyedArchiver.h"
#include "base/KeyedUnarchiver.h"
#include "ui/app/RestorationCoordinator.h"

namespace {

// An archived object that holds more of its kind, so archives can nest and
// refer to themselves.
class Node : public base::Coding {
  public:
    explicit Node(base::KeyedUnarchiver& coder) {
        name = coder.decodeStringForKey("name");
        child = coder.decodeObjectOfClassForKey<Node>("child");
        children = coder.decodeObjectsForKey("children");
    }
    std::string codingClassName() const override { return "Node"; }
    void encodeWithCoder(base::KeyedArchiver&) const override {}

    std::optional<std::string> name;
    std::shared_ptr<Node> child;
    std::vector<std::shared_ptr<base::Coding>> children;
};

class Restorable : public ui::StateRestoring {
  public:
    void encodeRestorableState(base::KeyedArchiver&) const override {}
    void decodeRestorableState(base::KeyedUnarchiver& coder) override {
        (void)coder.decodeBoolForKey("selected");
        (void)coder.decodeInt64ForKey("index");
        (void)coder.decodeDoubleForKey("offset");
        (void)coder.decodeStringForKey("title");
        (void)coder.decodeDataForKey("blob");
        (void)coder.decodeDateForKey("date");
        (void)coder.decodeValueForKey("chain");
        (void)coder.decodeObjectForKey("root");
        (void)coder.decodeObjectsForKey("items");
        // An object made while its parent decodes asks for its state at once.
        (void)ui::RestorationCoordinator::shared().stateForIdentifierPath("Tabs/Detail");
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool registered = [] {
        base::KeyedUnarchiver::registerClass<Node>("Node");
        return true;
    }();
    (void)registered;
    auto coder = base::KeyedUnarchiver::fromData(std::span<const uint8_t>(data, size));
    if (!coder.ok())
        return 0;
    auto tabs = std::make_shared<Restorable>();
    auto detail = std::make_shared<Restorable>();
    auto& coordinator = ui::RestorationCoordinator::shared();
    int provider = coordinator.addProvider([&] {
        return std::vector<ui::RestorationCoordinator::Entry>{{"Tabs", tabs},
                                                              {"Tabs/Detail", detail}};
    });
    (void)coder->decodeValueForKey(ui::RestorationCoordinator::PathsKey);
    (void)coordinator.restore(*coder);
    coordinator.removeProvider(provider);
    return 0;
}
