/*
 * Checks how contact cards are read, from vCard text in memory up to a folder of files. The parser
 * tests pass text straight to CNVCardParser, while the store tests write .vcf cards and a
 * settings.json into a temporary folder and let CNContactStore fetch from it. Both return a result
 * that holds a value or an error, so ok() is checked before the value is used. The store's folder
 * is static state shared by the whole process, so the fixture sets it before each store test and
 * clears it afterwards. The last test covers the order of names by locale and needs no folder.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "base/Json.h"
#include "contacts/CNContactStore.h"
#include "contacts/CNVCardParser.h"
#include "support/TempDir.h"

using contacts::CNContact;
using contacts::CNContactStore;
using contacts::CNVCardParser;

namespace {

// The 1x1 PNG a card's picture holds, base64, folded over three lines.
constexpr const char* kFoldedCard =
    "BEGIN:VCARD\r\n"
    "VERSION:3.0\r\n"
    "UID:me-card\r\n"
    "N:Lima;Ana;;;\r\n"
    "FN:Ana Lima\r\n"
    "BDAY:1984-07-09\r\n"
    "PHOTO;ENCODING=b;TYPE=PNG:iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk\r\n"
    " +M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==\r\n"
    "item1.TEL;TYPE=CELL:+1 555 0100\r\n"
    "TEL:tel:+1 555 0199\r\n"
    "NOTE:one\r\n"
    "\ttwo\r\n"
    "END:VCARD\r\n";

// The stream is a temporary, so the file is flushed and closed before the function returns and the
// store can read it at once. Binary mode keeps the card's CRLF line ends as they are, and an
// existing file is replaced.
void write(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

class CNContactStoreTest : public ::testing::Test {
  protected:
    void SetUp() override { CNContactStore::setContactsDirectory(dir.path()); }
    // An empty path removes the override, so no later test looks into a folder that is about to be
    // deleted.
    void TearDown() override { CNContactStore::setContactsDirectory({}); }
    testing_support::TempDir dir;
};

}  // namespace

TEST(CNVCardParserTest, ReadsFoldedLinesNamesBirthdayPhotoAndPhones) {
    auto cards = CNVCardParser::parse(kFoldedCard);
    ASSERT_TRUE(cards.ok()) << cards.error().localizedDescription();
    ASSERT_EQ(cards->size(), 1u);
    const CNContact& card = cards->front();
    EXPECT_EQ(card.identifier, "me-card");
    EXPECT_EQ(card.givenName, "Ana");
    EXPECT_EQ(card.familyName, "Lima");
    ASSERT_TRUE(card.birthday);
    EXPECT_EQ(card.birthday->year(), 1984);
    EXPECT_EQ(card.birthday->month(), 7);
    EXPECT_EQ(card.birthday->day(), 9);
    // Both numbers come out bare: the item1. group in front of TEL and the tel: scheme in front of
    // the value are dropped, and the order of the card is kept.
    EXPECT_EQ(card.phoneNumbers, (std::vector<std::string>{"+1 555 0100", "+1 555 0199"}));
    // The picture survives the fold: it is the whole PNG.
    ASSERT_GE(card.imageData.size(), 8u);
    // This byte comes from the start of the base64 text and the last one from its folded second
    // line, so both pass only if the lines were joined without the folding space.
    EXPECT_EQ(card.imageData[1], 'P');
    EXPECT_EQ(card.imageData.back(), 0x82);
}

// Two leading dashes stand for a missing year, which leaves year() empty but month and day set. A
// time after the date is ignored. Month 13 or plain words give a card without a birthday, not a
// parse error.
TEST(CNVCardParserTest, BirthdayForms) {
    struct Case {
        const char* bday;
        std::optional<int64_t> year, month, day;
        bool present;
    } cases[] = {
        {"1990-04-12", 1990, 4, 12, true},
        {"19900412", 1990, 4, 12, true},
        {"--04-12", std::nullopt, 4, 12, true},
        {"--0412", std::nullopt, 4, 12, true},
        {"1990-04-12T00:00:00Z", 1990, 4, 12, true},
        {"1990-13-01", {}, {}, {}, false},
        {"sometime", {}, {}, {}, false},
    };
    for (const auto& c : cases) {
        auto cards =
            CNVCardParser::parse(std::string("BEGIN:VCARD\nBDAY:") + c.bday + "\nEND:VCARD\n");
        ASSERT_TRUE(cards.ok()) << c.bday;
        const auto& birthday = cards->front().birthday;
        ASSERT_EQ(birthday.has_value(), c.present) << c.bday;
        if (!birthday)
            continue;
        EXPECT_EQ(birthday->year(), c.year) << c.bday;
        EXPECT_EQ(birthday->month(), c.month) << c.bday;
        EXPECT_EQ(birthday->day(), c.day) << c.bday;
    }
}

TEST(CNVCardParserTest, BrokenCardsAreErrorsThatNameTheLine) {
    auto open = CNVCardParser::parse("BEGIN:VCARD\nN:A;B\n");
    ASSERT_FALSE(open.ok());
    EXPECT_NE(open.error().localizedDescription().find("without END"), std::string::npos);
    auto noColon = CNVCardParser::parse("BEGIN:VCARD\nN A;B\nEND:VCARD\n");
    ASSERT_FALSE(noColon.ok());
    EXPECT_NE(noColon.error().localizedDescription().find("line 2"), std::string::npos);
    // Escaped separators stay in the name.
    auto escaped = CNVCardParser::parse("BEGIN:VCARD\nN:O\\;Neil;Sean\nEND:VCARD\n");
    // N is split at semicolons into family and given name. The backslash keeps the first semicolon
    // inside the family name and is itself removed.
    ASSERT_TRUE(escaped.ok());
    EXPECT_EQ(escaped->front().familyName, "O;Neil");
    EXPECT_EQ(escaped->front().givenName, "Sean");
}

TEST_F(CNContactStoreTest, MeCardIsTheOneTheSettingsNameReadOnEachFetch) {
    // Having no me card is a normal outcome: the result is ok and the contact inside it is empty.
    auto none = CNContactStore::unifiedMeContact();
    ASSERT_TRUE(none.ok());
    EXPECT_FALSE(*none);

    // b.vcf is written first, yet the card of a.vcf is expected first, so the order must not
    // follow the order of writing. The text file is passed over without an error.
    write(dir / "b.vcf", kFoldedCard);
    write(dir / "a.vcf", "BEGIN:VCARD\nN:Other;Olga\nEND:VCARD\n");
    write(dir / "notes.txt", "not a card");
    auto all = CNContactStore::unifiedContacts();
    ASSERT_TRUE(all.ok());
    ASSERT_EQ(all->size(), 2u);
    EXPECT_EQ((*all)[0].identifier, "a");  // no UID: the file name
    EXPECT_EQ((*all)[1].identifier, "me-card");

    // The setting holds a contact's identifier: the UID where the card has one, otherwise the file
    // name without its extension, as with "a" further down.
    write(dir / "settings.json", R"({"me": "me-card"})");
    auto me = CNContactStore::unifiedMeContact();
    ASSERT_TRUE(me.ok());
    ASSERT_TRUE(*me);
    EXPECT_EQ((*me)->givenName, "Ana");

    // Another process changes the book: the next fetch sees it.
    write(dir / "settings.json", R"({"me": "a"})");
    EXPECT_EQ((*CNContactStore::unifiedMeContact())->givenName, "Olga");
}

// One unfinished card makes the whole fetch fail with an error of the contacts domain; it is not
// skipped silently.
TEST_F(CNContactStoreTest, BrokenFilesAreErrorsAndTheFolderFollowsTheEnvironment) {
    write(dir / "bad.vcf", "BEGIN:VCARD\nN:A\n");
    write(dir / "settings.json", R"({"me": "a"})");
    auto me = CNContactStore::unifiedMeContact();
    ASSERT_FALSE(me.ok());
    EXPECT_EQ(me.error().domain(), contacts::kCNErrorDomain);

    // The environment variable counts only once the override is cleared. It is looked up on each
    // call, so after unsetenv the default folder, named contacts, is back.
    CNContactStore::setContactsDirectory({});
    setenv("SUITE_CONTACTS_DIR", "/tmp/elsewhere-contacts", 1);
    EXPECT_EQ(CNContactStore::contactsDirectory(), "/tmp/elsewhere-contacts");
    unsetenv("SUITE_CONTACTS_DIR");
    EXPECT_EQ(CNContactStore::contactsDirectory().filename(), "contacts");
}

// The language decides: Japanese, Hungarian and Chinese put the family name first, also when a
// script stands between language and region as in zh_Hans_CN.
TEST(CNContactTest, NameOrderFollowsTheLanguage) {
    struct Case {
        const char* locale;
        bool givenFirst;
        const char* full;
    } cases[] = {{"en_US", true, "Ana Lima"},  {"de_DE", true, "Ana Lima"},
                 {"ar", true, "Ana Lima"},     {"ja_JP", false, "Lima Ana"},
                 {"hu_HU", false, "Lima Ana"}, {"zh_Hans_CN", false, "Lima Ana"}};
    for (const auto& c : cases) {
        EXPECT_EQ(contacts::CNContactIsGivenNameFirst(c.locale), c.givenFirst) << c.locale;
        EXPECT_EQ(contacts::CNContactMediumFullName("Ana", "Lima", c.locale), c.full) << c.locale;
    }
    // With one part empty the other stands alone, without a stray space.
    EXPECT_EQ(contacts::CNContactMediumFullName("", "Lima", "ja_JP"), "Lima");
    EXPECT_EQ(contacts::CNContactMediumFullName("Ana", "", "en_US"), "Ana");
}
