// The ingest settings screens list a source's or a device's properties,
// leaving out the ones it lacks; model-specific texts fall back to the key's.

#include "healthui/PVIngestSettingsViewController.h"

#include <gtest/gtest.h>

#include <map>

#include "base/Make.h"
#include "healthui/PVModelSpecificStrings.h"

namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;

// Sections and rows are compared in order, and the fields passed as nullopt must leave neither an
// empty row nor an empty section behind.
TEST(PVIngestSettingsViewController, DevicesListTheirKnownPropertiesBySection) {
    const health::PVDevice strap("Strap", std::string("Pulseworks"), std::nullopt, std::nullopt,
                                 std::string("2.1"), std::nullopt, std::string("8C1F-UUID"),
                                 std::nullopt);
    auto screen =
        base::make<healthui::PVDeviceIngestSettingsViewController>(nullptr, nullptr, strap);
    EXPECT_EQ(screen->title(), std::optional<std::string>("Strap"));
    const auto& sections = screen->sections();
    // Stops here on a wrong count, because the sections are indexed next.
    ASSERT_EQ(sections.size(), 3u);
    EXPECT_EQ(sections[0].rows, (Rows{{"Name", "Strap"}, {"Manufacturer", "Pulseworks"}}));
    EXPECT_EQ(sections[1].rows, (Rows{{"Firmware", "2.1"}}));
    EXPECT_EQ(sections[2].rows, (Rows{{"Local Identifier", "8C1F-UUID"}}));

    // A device that knows nothing but its model has one section.
    auto bare = base::make<healthui::PVDeviceIngestSettingsViewController>(
        nullptr, nullptr, health::PVDevice({}, {}, std::string("Band"), {}, {}, {}, {}, {}));
    ASSERT_EQ(bare->sections().size(), 1u);
    EXPECT_EQ(bare->title(), std::optional<std::string>("Band"));

    auto source = base::make<healthui::PVSourceIngestSettingsViewController>(
        nullptr, nullptr, health::PVSource("Runner", "com.example.runner"));
    ASSERT_EQ(source->sections().size(), 1u);
    EXPECT_EQ(source->sections()[0].rows,
              (Rows{{"Name", "Runner"}, {"Identifier", "com.example.runner"}}));
}

TEST(PVModelSpecificStrings, TheModelsFormWinsElseTheKeysOwn) {
    const std::map<std::string, std::string> table = {{"HELLO_PHONE", "Hello, phone"},
                                                      {"BYE", "Bye"}};
    // A miss returns the key itself, which is the sole sign of absence the caller gets. The view
    // is copied into a string because this map's find takes a std::string.
    auto lookup = [&](std::string_view key) {
        auto it = table.find(std::string(key));
        return it == table.end() ? std::string(key) : it->second;
    };
    // The table has HELLO_PHONE but no HELLO, and BYE but no BYE_PHONE, so the first text comes
    // from the model's form and the second from the plain key. NONE has neither and comes back as
    // NONE, without the suffix.
    EXPECT_EQ(healthui::PVDeviceModelSpecificKey("HELLO"), "HELLO_PHONE");
    EXPECT_EQ(healthui::PVDeviceModelSpecificLocalizedString("HELLO", lookup), "Hello, phone");
    EXPECT_EQ(healthui::PVDeviceModelSpecificLocalizedString("BYE", lookup), "Bye");
    EXPECT_EQ(healthui::PVDeviceModelSpecificLocalizedString("NONE", lookup), "NONE");
}

}  // namespace
