// An export of a store filled with two weeks of demo data: the document
// validates against its own declaration, holds one top-level Record per stored
// sample of each exported type and none of the others, and keeps its fixed
// formats under a locale with other digits and a decimal comma.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xpath.h>

#include <future>
#include <map>
#include <regex>
#include <sstream>

#include "Export/VLExportManager.h"
#include "base/FileSystem.h"
#include "base/Locale.h"
#include "base/Make.h"
#include "health/PVHealthStore.h"
#include "health/PVObjectType.h"
#include "healthstore/HealthStoreTool.h"
#include "healthui/PVDisplayTypeController.h"
#include "healthui/PVUnitPreferenceController.h"
#include "support/TempDir.h"

using namespace health;

TEST(ExportDemoStore, EveryStoredSampleOfAnExportedTypeIsOneTopLevelRecord) {
    testing_support::TempDir dir;
    const auto storeFolder = dir.path() / "store";
    std::ostringstream out, err;
    healthstore::HealthStoreTool tool(out, err);
    // The seed, the number of days and the end date are all given, so the demo data is not tied to
    // the day the test runs. A result other than 0 stops the test and shows what the tool wrote to
    // err.
    ASSERT_EQ(tool.run({"demo", "--store", storeFolder.string(), "--days", "14", "--seed", "11",
                        "--end", "2024-03-20T12:00:00Z"}),
              0)
        << err.str();

    auto store = std::make_shared<PVHealthStore>(storeFolder);
    VLExportManager::Services services;
    services.healthStore = store;
    services.displayTypeController = healthui::PVDisplayTypeController::sharedInstance();
    services.unitController =
        base::make<healthui::PVUnitPreferenceController>(store, services.displayTypeController);
    services.documentsPath = dir.path() / "Documents";
    EXPECT_FALSE(base::createDirectories(services.documentsPath));
    auto manager = std::make_shared<VLExportManager>(services);

    base::Locale::setCurrent(base::Locale("de_DE"));
    std::promise<std::optional<base::Error>> finished;
    manager->createExportFileWithCompletion(
        [&](std::optional<std::filesystem::path> archive, std::optional<base::Error> error) {
            // An empty optional means success here. If the run gives neither an archive nor an
            // error, a default Error stands in, so a missing archive can't pass as success.
            finished.set_value(archive ? std::nullopt
                                       : std::optional<base::Error>(error.value_or(base::Error())));
        });
    auto error = finished.get_future().get();
    // The locale goes back only after the future is ready, because the whole export has to run
    // under de_DE.
    base::Locale::setCurrent(base::Locale("en_US"));
    ASSERT_FALSE(error) << error->localizedDescription();

    xmlParserCtxtPtr context = xmlNewParserCtxt();
    xmlDocPtr doc = xmlCtxtReadFile(
        context, manager->filePath().c_str(), nullptr,
        XML_PARSE_DTDVALID | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE);
    ASSERT_NE(doc, nullptr);
    // The valid flag lives in the parser context and must be read before the context is freed. The
    // document is a separate allocation and stays usable until xmlFreeDoc.
    EXPECT_TRUE(context->valid);
    xmlFreeParserCtxt(context);

    std::map<std::string, int> records;
    int checkedDates = 0;
    const std::regex dateFormat(R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2} [+-]\d{4})");
    // Walks only the direct children of the root, so a Record nested in a Correlation is not
    // counted.
    for (xmlNodePtr node = xmlDocGetRootElement(doc)->children; node; node = node->next) {
        if (node->type != XML_ELEMENT_NODE || xmlStrcmp(node->name, BAD_CAST "Record") != 0) {
            continue;
        }
        xmlChar* type = xmlGetProp(node, BAD_CAST "type");
        ++records[reinterpret_cast<const char*>(type)];
        xmlFree(type);
        // Formats are checked on the first 200 records only, while the count above covers every
        // one.
        if (checkedDates < 200) {
            xmlChar* start = xmlGetProp(node, BAD_CAST "startDate");
            EXPECT_TRUE(std::regex_match(reinterpret_cast<const char*>(start), dateFormat))
                << start;
            xmlFree(start);
            xmlChar* value = xmlGetProp(node, BAD_CAST "value");
            // A record may have no value attribute, so its absence is no failure.
            if (value != nullptr) {
                EXPECT_EQ(std::string(reinterpret_cast<const char*>(value)).find(','),
                          std::string::npos);
                xmlFree(value);
            }
            ++checkedDates;
        }
    }
    xmlFreeDoc(doc);

    int exportedTypesWithData = 0;
    for (const auto& type : PVObjectType::allTypes()) {
        if (type->kind() != PVObjectTypeKind::Quantity &&
            type->kind() != PVObjectTypeKind::Category) {
            continue;
        }
        auto stored = store->_samplesOfType(*type);
        ASSERT_TRUE(stored.ok());
        // isExportedTypeCode answers false for 139, as the ExportTypes test also expects, yet
        // samples of that type do become records. It therefore has to be named here.
        const int expected =
            VLExportManager::isExportedTypeCode(type->code()) || type->code() == 139
                ? static_cast<int>(stored->size())
                : 0;
        // Looking up a type without records inserts 0, so a type outside the export passes with 0
        // against 0 and fails on a single stray record.
        EXPECT_EQ(records[type->identifier()], expected) << type->identifier();
        exportedTypesWithData += expected > 0 ? 1 : 0;
    }
    // Without this, a store with no exported samples would pass the loop with zeros throughout.
    EXPECT_GT(exportedTypesWithData, 5);
}
