/*
 * Checks the export's building blocks without a manager: number, date and name formatting, text
 * clean-up, and the two document writers. The writer tests write a file in a temporary folder
 * through the sequence a run needs, which is open, head, person or header, content and then
 * finish, and read it back through ParsedDocument to count nodes with XPath. The health data
 * document is validated against the declaration it carries, the clinical one only parsed. Dates
 * are seconds from the start of 2001 in UTC, so 5e8 is 2016-11-05 00:53:20.
 */
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <fstream>
#include <random>
#include <sstream>

#include "Export/VLClinicalDocumentWriter.h"
#include "Export/VLExportFormatting.h"
#include "Export/VLHealthDataDocumentWriter.h"
#include "base/DateFormatter.h"
#include "base/Locale.h"
#include "support/TempDir.h"

namespace {

// Reads in binary so that line ends and bytes reach the comparison unchanged. A file that can't be
// opened gives an empty string.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Parses with validation against the document's own declaration.
struct ParsedDocument {
    // Owned by this struct and freed in its destructor. A copy would free the document twice,
    // which is why parse hands the struct out behind a unique_ptr.
    xmlDocPtr doc = nullptr;
    bool wellFormed = false;
    // Says something about the document only when parse was called with validate set.
    bool valid = false;
    ~ParsedDocument() { xmlFreeDoc(doc); }

    static std::unique_ptr<ParsedDocument> parse(const std::filesystem::path& path, bool validate) {
        auto parsed = std::make_unique<ParsedDocument>();
        xmlParserCtxtPtr context = xmlNewParserCtxt();
        parsed->doc = xmlCtxtReadFile(
            context, path.c_str(), nullptr,
            (validate ? XML_PARSE_DTDVALID : 0) | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
        // Both flags are copied out of the context before it is freed, and both stay false if no
        // document came back.
        parsed->wellFormed = parsed->doc != nullptr && context->wellFormed;
        parsed->valid = parsed->doc != nullptr && context->valid;
        xmlFreeParserCtxt(context);
        return parsed;
    }

    // Returns the number of matching nodes, or -1 when the expression can't be evaluated or gives
    // no node set, so a mistyped expression can't satisfy a test that expects 0. XPath has no
    // default namespace, so elements in one are found only through a registered prefix.
    int count(const std::string& expression,
              const char* prefix = nullptr,
              const char* uri = nullptr) const {
        xmlXPathContextPtr context = xmlXPathNewContext(doc);
        if (prefix != nullptr) {
            xmlXPathRegisterNs(context, BAD_CAST prefix, BAD_CAST uri);
        }
        xmlXPathObjectPtr result = xmlXPathEvalExpression(BAD_CAST expression.c_str(), context);
        const int n =
            result != nullptr && result->nodesetval != nullptr ? result->nodesetval->nodeNr : -1;
        xmlXPathFreeObject(result);
        xmlXPathFreeContext(context);
        return n;
    }
};

// Fills just the source name and the two dates. Tests that need a device, a version or metadata
// add them to the result.
VLHealthDataDocumentWriter::ObjectAttributes object(double start, double end) {
    VLHealthDataDocumentWriter::ObjectAttributes o;
    o.sourceName = "Phone";
    o.startDate = base::Date(start);
    o.endDate = base::Date(end);
    return o;
}

}  // namespace

// The two formats differ in precision. The g form keeps six significant digits, so 123456789
// becomes 1.23457e+08, while the description keeps enough to tell the value apart, as in 123456789
// and 0.3333333333333333. Both write 1e-5 with a two-digit exponent.
TEST(ExportFormatting, NumbersFollowCFormatsWithoutLocale) {
    struct Case {
        double value;
        const char* g;
        const char* description;
    } cases[] = {
        {1.2e6, "1.2e+06", "1200000"},
        {0.5, "0.5", "0.5"},
        {100, "100", "100"},
        {1e-5, "1e-05", "1e-05"},
        {123456789, "1.23457e+08", "123456789"},
        {72.25, "72.25", "72.25"},
        {-3, "-3", "-3"},
        {1.0 / 3, "0.333333", "0.3333333333333333"},
    };
    // German uses a decimal comma, so any use of the current locale would show up as 0,5 instead
    // of 0.5.
    base::Locale::setCurrent(base::Locale("de_DE"));
    for (const Case& c : cases) {
        EXPECT_EQ(VLExportFormatG(c.value), c.g) << c.value;
        EXPECT_EQ(VLExportNumberDescription(c.value), c.description) << c.value;
    }
    base::Locale::setCurrent(base::Locale("en_US"));
}

TEST(ExportFormatting, FixedOffsetDatesMatchTheGregorianPOSIXFormat) {
    // 2017-03-05 13:07:31 UTC
    const base::Date date = base::Date::fromUnixTime(1488719251);
    // The offset shifts the clock time and is also printed: 13:07:31 UTC with 3600 gives 14:07:31
    // +0100, and with -28800 gives 05:07:31 and -0800. The CDA style has no separators and no
    // space before the offset.
    EXPECT_EQ(VLExportDateFormat(VLExportDateFormat::Style::XML, 3600).stringFromDate(date),
              "2017-03-05 14:07:31 +0100");
    EXPECT_EQ(VLExportDateFormat(VLExportDateFormat::Style::CDA, -28800).stringFromDate(date),
              "20170305050731-0800");

    // Against ICU, under locales whose own digits and calendars must not leak in.
    std::mt19937_64 random(7);
    // The range reaches about 95 years either side of 2001, from late 1905 to early 2096, so dates
    // before the reference date and with fractions of a second are covered. The fixed seed repeats
    // the same dates on each run.
    std::uniform_real_distribution<double> seconds(-3e9, 3e9);
    for (const char* locale : {"en_US", "ar_EG", "de_DE", "th_TH@calendar=buddhist"}) {
        base::Locale::setCurrent(base::Locale(locale));
        // Besides UTC these are +05:30, -03:30 and +14:00. The half hours test the minutes of the
        // offset, and the negative one tests that its sign applies to hours and minutes together.
        for (int offset : {0, 19800, -12600, 50400}) {
            base::DateFormatter icu;
            // The ICU side has its locale and calendar pinned, so it stays a fixed reference while
            // the loop changes the current locale around the formatter under test.
            icu.setLocale(base::Locale::posix());
            icu.setCalendar(base::Calendar(base::Calendar::kGregorian));
            icu.setTimeZone(base::TimeZone::forSecondsFromGMT(offset));
            icu.setDateFormat("yyyy-MM-dd HH:mm:ss ZZZ");
            const VLExportDateFormat fast(VLExportDateFormat::Style::XML, offset);
            for (int i = 0; i < 200; ++i) {
                const base::Date d(seconds(random));
                ASSERT_EQ(fast.stringFromDate(d), icu.stringFromDate(d)) << locale << " " << offset;
            }
        }
    }
    base::Locale::setCurrent(base::Locale("en_US"));
}

// A name is looked up by type code and value together. A pair without a name gives nullopt, but an
// unknown workout event type gives an empty string, so callers have to test the two results
// differently.
TEST(ExportFormatting, EnumeratedValueNames) {
    EXPECT_EQ(VLExportNameForEnumValue(63, 1), "PVCategoryValueSleepAnalysisAsleep");
    EXPECT_EQ(VLExportNameForEnumValue(66, 8), "PVBloodTypeONegative");
    EXPECT_EQ(VLExportNameForEnumValue(96, 0), "PVCategoryValueNotApplicable");
    EXPECT_EQ(VLExportNameForEnumValue(91, 0), std::nullopt);
    EXPECT_EQ(VLExportNameForEnumValue(5, 0), std::nullopt);
    EXPECT_EQ(VLExportNameForWorkoutEventType(8), "PVWorkoutEventTypePauseOrResumeRequest");
    EXPECT_EQ(VLExportNameForWorkoutEventType(9), "");
}

TEST(ExportXMLWriter, SanitizesTextThatXMLCannotCarry) {
    // Invalid UTF-8 is replaced byte by byte with U+FFFD, written EF BF BD: the cut sequence E2 82
    // gives two, the encoded surrogate ED A0 80 three. Characters that are valid UTF-8 but barred
    // from XML 1.0, such as U+0001 and U+FFFE, are dropped instead. The literals are split after
    // some escapes because a hex escape takes in every hex digit that follows, so \x01 and b would
    // become one character.
    struct Case {
        std::string in, out;
    } cases[] = {
        {"plain", "plain"},
        {"a\x01"
         "b",
         "ab"},
        {"tab\tnew\nline", "tab\tnew\nline"},
        {"bad\xff"
         "byte",
         "bad\xEF\xBF\xBD"
         "byte"},
        {"cut \xE2\x82", "cut \xEF\xBF\xBD\xEF\xBF\xBD"},
        {"surrogate \xED\xA0\x80", "surrogate \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"k\xC3\xBC"
         "che \xF0\x9F\x98\x80",
         "k\xC3\xBC"
         "che \xF0\x9F\x98\x80"},
        {"nonchar \xEF\xBF\xBE", "nonchar "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VLExportXMLWriter::sanitizedText(c.in), c.out) << c.in;
    }
}

TEST(HealthDataDocument, DeclarationHoldsItsDeclarationsLaidOut) {
    const std::string& dtd = VLHealthDataDocumentWriter::documentTypeDefinition();
    ASSERT_EQ(dtd.front(), '\n');
    ASSERT_EQ(dtd.back(), '\n');
    int declarations = 0;
    // Counts each "<!", which includes comments as well as ELEMENT and ATTLIST declarations. The
    // version comment at the top is therefore one of the 28.
    for (size_t at = dtd.find("<!"); at != std::string::npos; at = dtd.find("<!", at + 1)) {
        ++declarations;
    }
    EXPECT_EQ(declarations, 28);
    // The 35 characters are the whole version line with the line breaks before and after it.
    EXPECT_EQ(dtd.substr(0, 35), "\n<!-- Vessra Export Version: 7 -->\n");
    EXPECT_NE(dtd.find("<!ATTLIST Record\n  type          CDATA #REQUIRED\n"
                       "  unit          CDATA #IMPLIED\n"),
              std::string::npos);
    EXPECT_NE(dtd.find("<!ATTLIST ActivitySummary\n  dateComponents           CDATA #IMPLIED\n"),
              std::string::npos);
    EXPECT_NE(dtd.find("  quenvarExerciseTimeGoal  CDATA #IMPLIED\n"), std::string::npos);
    // Attribute names are padded so that the types line up: key takes three spaces and value one,
    // which puts CDATA in the same column.
    EXPECT_NE(
        dtd.find("<!ATTLIST MetadataEntry\n  key   CDATA #REQUIRED\n  value CDATA #REQUIRED\n>\n"),
        std::string::npos);
    EXPECT_TRUE(
        dtd.ends_with("<!ATTLIST InstantaneousBeatsPerMinute\n  bpm  CDATA #REQUIRED\n"
                      "  time CDATA #REQUIRED\n>\n"));
}

// Writes each kind of element at least once, with optional parts both present and absent, then
// validates the file and counts what came out. The start and end calls have to nest properly,
// since what is written between them becomes a child of the open element.
TEST(HealthDataDocument, EveryElementKindValidatesAgainstTheDeclaration) {
    testing_support::TempDir dir;
    const auto path = dir.path() / "export.xml";
    auto writer = VLHealthDataDocumentWriter::open(
        path, VLExportDateFormat(VLExportDateFormat::Style::XML, 3600));
    ASSERT_TRUE(writer);
    writer->writeHead("en_US");
    // The empty string and the 3 come back in the check on Me as an empty date of birth and the
    // blood type B positive.
    writer->writeXMLPerson(base::Date(5e8), "", 0, 3, 0);

    auto heart = object(5e8, 5e8);
    heart.sourceVersion = "12.1";
    // The angle brackets would break the markup if they weren't escaped, so parsing the file tests
    // this too.
    heart.device = "<<PVDevice: name:Watch>>";
    heart.creationDate = base::Date(5e8 + 1);
    // The three entries cover three rules: the flag is written as 1, the key _PVPrivateSecret must
    // not reach the document, and the last text holds a control character and an invalid byte that
    // would stop the file from parsing.
    heart.metadata = base::Value::dictionary({{"PVWasUserEntered", base::Value(true)},
                                              {"_PVPrivateSecret", base::Value("hidden")},
                                              {"note", base::Value("bad \x01 text \xff")}});
    writer->writeXMLRecord("PVQuantityTypeIdentifierHeartRate", heart, "count/min",
                           VLHealthDataDocumentWriter::RecordValue(72.0));
    writer->writeXMLRecord("PVQuantityTypeIdentifierStepCount", object(5e8, 5e8 + 60), "count",
                           VLHealthDataDocumentWriter::RecordValue(1.2e6));
    writer->writeXMLRecord(
        "PVCategoryTypeIdentifierSleepAnalysis", object(5e8, 5e8 + 3600), "",
        VLHealthDataDocumentWriter::RecordValue(std::string("PVCategoryValueSleepAnalysisAsleep")));
    // A RecordValue made without an argument means no value, and the record must then lack the
    // attribute altogether instead of carrying an empty one.
    writer->writeXMLRecord("PVCategoryTypeIdentifierMindfulSession", object(5e8, 5e8 + 600), "",
                           VLHealthDataDocumentWriter::RecordValue());
    writer->writeXMLRecord("PVQuantityTypeIdentifierHeartRateVariabilitySDNN", object(5e8, 5e8),
                           "ms", VLHealthDataDocumentWriter::RecordValue(41.5),
                           std::vector<VLHealthDataDocumentWriter::BeatToBeatReading>{
                               {"61", "10:00:01.00"}, {"63", "10:00:02.01"}});
    // A list that is given but empty must still produce the HeartRateVariabilityMetadataList
    // element, with no readings in it.
    writer->writeXMLRecord("PVQuantityTypeIdentifierHeartRateVariabilitySDNN", object(5e8, 5e8),
                           "ms", VLHealthDataDocumentWriter::RecordValue(40.0),
                           std::vector<VLHealthDataDocumentWriter::BeatToBeatReading>{});

    writer->writeXMLCorrelationStart("PVCorrelationTypeIdentifierBloodPressure", object(5e8, 5e8));
    writer->writeXMLRecord("PVQuantityTypeIdentifierBloodPressureSystolic", object(5e8, 5e8),
                           "mmHg", VLHealthDataDocumentWriter::RecordValue(120.0));
    writer->writeXMLCorrelationEnd();

    // No name, no totals: the required attributes must still be there.
    writer->writeXMLWorkoutStart("", 30.5, "min", 0.0, "km", std::nullopt, "kcal",
                                 object(5e8, 5e8 + 1830));
    // One event has a duration of 0 and the other 1.5, and the check below expects only one
    // duration attribute between them. The second event also lacks a type and a date.
    writer->writeXMLWorkoutEvent("PVWorkoutEventTypePause", base::Date(5e8 + 60), 0.0, "min");
    writer->writeXMLWorkoutEvent("", std::nullopt, 1.5, "min");
    writer->writeXMLWorkoutRouteStart(object(5e8, 5e8 + 1830));
    writer->writeXMLWorkoutRouteLocation({base::Date(5e8), 52.52, 13.405, 34, 5, 3, 90, 2.5});
    writer->writeXMLWorkoutRouteEnd();
    writer->writeXMLWorkoutEnd();

    VLHealthDataDocumentWriter::ActivitySummaryValues summary;
    summary.dateComponents = "2016-11-05";
    summary.activeEnergyBurned = 420;
    summary.activeEnergyBurnedUnit = "kcal";
    summary.standHours = 10;
    writer->writeXMLActivitySummary(summary);
    ASSERT_TRUE(writer->finish()) << writer->error()->localizedDescription();

    auto parsed = ParsedDocument::parse(path, true);
    ASSERT_TRUE(parsed->wellFormed);
    EXPECT_TRUE(parsed->valid) << readFile(path);
    // The six are heart rate, steps, sleep, mindful session and the two variability records. The
    // systolic record was written inside the correlation, so it counts there and not here.
    EXPECT_EQ(parsed->count("/HealthData/Record"), 6);
    EXPECT_EQ(parsed->count("/HealthData/Correlation/Record"), 1);
    EXPECT_EQ(parsed->count("//MetadataEntry[@key='_PVPrivateSecret']"), 0);
    EXPECT_EQ(parsed->count("//MetadataEntry[@key='PVWasUserEntered'][@value='1']"), 1);
    EXPECT_EQ(parsed->count("//Record[@value='1.2e+06']"), 1);
    EXPECT_EQ(parsed->count("//Record[@type='PVCategoryTypeIdentifierMindfulSession'][@value]"), 0);
    EXPECT_EQ(parsed->count("//Record[@value='41.5']/HeartRateVariabilityMetadataList/"
                            "InstantaneousBeatsPerMinute"),
              2);
    EXPECT_EQ(parsed->count("//Record[@value='40']/HeartRateVariabilityMetadataList"), 1);
    // A distance of 0 is still written, while an energy of nullopt leaves its attribute out.
    EXPECT_EQ(parsed->count("//Workout[@totalDistance='0'][@totalDistanceUnit='km']"), 1);
    EXPECT_EQ(parsed->count("//Workout[@totalEnergyBurned]"), 0);
    EXPECT_EQ(parsed->count("//WorkoutEvent[@duration]"), 1);
    EXPECT_EQ(parsed->count("//Me[@PVCharacteristicTypeIdentifierBloodType='PVBloodTypeBPositive']"
                            "[@PVCharacteristicTypeIdentifierDateOfBirth='']"),
              1);
    // Seven is the six top-level records plus the one in the correlation, all starting at 5e8.
    // That is 00:53:20 UTC, printed an hour later because the writer was opened with an offset of
    // 3600.
    EXPECT_EQ(parsed->count("//Record[@startDate='2016-11-05 01:53:20 +0100']"), 7);
}

TEST(HealthDataDocument, AFailedWriteIsReportedNotShipped) {
    testing_support::TempDir dir;
    const auto path = dir.path() / "export.xml";
    // The limit is in force only while the writer is opened, so this writer has to take it over at
    // that moment. Clearing it straight away keeps it from later writers.
    VLExportXMLWriter::setFailureAfterBytesForTesting(20000);
    auto writer = VLHealthDataDocumentWriter::open(
        path, VLExportDateFormat(VLExportDateFormat::Style::XML, 0));
    VLExportXMLWriter::setFailureAfterBytesForTesting(std::nullopt);
    ASSERT_TRUE(writer);
    writer->writeHead("en_US");
    writer->writeXMLPerson(base::Date(0), "", 0, 0, 0);
    // The type identifier alone has 33 characters, so a thousand records need more than 33000
    // bytes and are sure to pass the limit of 20000.
    for (int i = 0; i < 1000; ++i) {
        writer->writeXMLRecord("PVQuantityTypeIdentifierHeartRate", object(i, i), "count/min",
                               VLHealthDataDocumentWriter::RecordValue(60.0 + i));
    }
    // The write calls return nothing, so a failure in the middle shows only here and in error().
    // The file may not grow past the limit either.
    EXPECT_FALSE(writer->finish());
    ASSERT_TRUE(writer->error());
    EXPECT_EQ(writer->error()->domain(), "HealthExport");
    EXPECT_EQ(writer->error()->code(), 100);
    EXPECT_LE(std::filesystem::file_size(path), 20000u);
}

TEST(ClinicalDocument, SectionsOrganizersAndObservations) {
    testing_support::TempDir dir;
    const auto path = dir.path() / "cda.xml";
    auto writer =
        VLClinicalDocumentWriter::open(path, VLExportDateFormat(VLExportDateFormat::Style::CDA, 0));
    ASSERT_TRUE(writer);
    writer->writeHead();
    // The empty name must appear as an empty element, and the final 1 comes out as the gender code
    // F.
    writer->writeCDAHeader(base::Date(5e8), std::nullopt, "", 1);
    // Results: 15 has samples, 87 (the group's last) has none.
    writer->beginType(15, base::Date(5e8), base::Date(5e8 + 10));
    // The unit holds angle brackets that have to be escaped. This entry has an empty metadata
    // value, so it adds nothing to the metadataEntry count at the end.
    writer->writeCDAEntry(15, 5.5, "PVQuantityTypeIdentifierBloodGlucose", "Meter", "", "",
                          "mmol<180.15588>/L", base::Value(), base::Date(5e8), base::Date(5e8));
    writer->finishType(15, 1, false);
    // The last argument marks the end of the group. It must close the section even though this
    // type has no samples and beginType was never called for it.
    writer->finishType(87, 0, true);
    // Vital signs: heart rate only, and the group's last type without samples.
    writer->beginType(5, base::Date(5e8), base::Date(5e8 + 120));
    // The samples lie at 0, 60 and 120 seconds, which fills the span given to beginType.
    for (int i = 0; i < 3; ++i) {
        writer->writeCDAEntry(5, 60.0 + i, "PVQuantityTypeIdentifierHeartRate", "Watch", "9.0", "",
                              "count/min", base::Value::dictionary({{"a", base::Value("b")}}),
                              base::Date(5e8 + i * 60), base::Date(5e8 + i * 60));
    }
    writer->finishType(5, 3, false);
    writer->finishType(62, 0, true);
    ASSERT_TRUE(writer->finish());

    const std::string text = readFile(path);
    // rfind with position 0 can match only at the very start, so a result of 0 means that the text
    // begins with these two lines.
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\"?>\n<?xml-stylesheet type=\"text/xsl\" "
                         "href=\"CDA.xsl\"?>\n",
                         0),
              0u)
        << text.substr(0, 120);
    // Parsed without validation, so only wellFormed is of use here.
    auto parsed = ParsedDocument::parse(path, false);
    ASSERT_TRUE(parsed->wellFormed);
    const char* ns = "urn:hl7-org:v3";
    EXPECT_EQ(parsed->count("/c:ClinicalDocument/c:component/c:section", "c", ns), 2);
    EXPECT_EQ(
        parsed->count("/c:ClinicalDocument/c:component[1]/c:section/c:title[.='Results']", "c", ns),
        1);
    EXPECT_EQ(parsed->count("/c:ClinicalDocument/c:component[2]/c:section/c:entry/"
                            "c:organizer[@classCode='CLUSTER']/c:effectiveTime/c:low",
                            "c", ns),
              1);
    // 8867-4 is the LOINC code for heart rate, so the three samples must give three coded
    // observations.
    EXPECT_EQ(
        parsed->count("//c:observation/c:code[@code='8867-4'][@codeSystemName='LOINC']", "c", ns),
        3);
    EXPECT_EQ(parsed->count("//c:patient/c:administrativeGenderCode[@code='F']", "c", ns), 1);
    EXPECT_EQ(parsed->count("//c:patient/c:name[.='']", "c", ns), 1);
    EXPECT_EQ(parsed->count("//c:observation/c:text/c:metadataEntry", "c", ns), 3);
}
