// The shared reading list: entries newest first, web addresses only, and
// processes adding at once losing nothing.

#include <gtest/gtest.h>

#include <vector>

#include "support/ChildProcess.h"
#include "support/TempDir.h"
#include "ui/app/ReadingList.h"

namespace {

TEST(ReadingList, NewestFirstAndOnlyWebPages) {
    testing_support::TempDir dir;
    // The lists folder is not made here, so storing the first entry has to cope with its absence.
    ui::ReadingList list(dir.path() / "lists" / "ReadingList.json");
    // The call returns an error on failure, so a false result means the entry was stored.
    ASSERT_FALSE(list.addReadingListItem(*base::URL::parse("https://a.example/1"), "One", "first"));
    ASSERT_FALSE(list.addReadingListItem(*base::URL::parse("http://b.example/2"), "Two", ""));
    for (const char* refused : {"ftp://c.example/3", "file:///etc/passwd", "zurozi://?symbol=A"}) {
        SCOPED_TRACE(refused);
        auto error = list.addReadingListItem(*base::URL::parse(refused), "x", "");
        ASSERT_TRUE(error);
        EXPECT_EQ(error->domain(), ui::ReadingList::kErrorDomain);
    }
    auto items = list.items();
    ASSERT_TRUE(items);
    // The count is still two after three refusals, so a refused address leaves no entry behind.
    ASSERT_EQ(items->size(), 2u);
    EXPECT_EQ((*items)[0].title, "Two");
    EXPECT_EQ((*items)[1].url.absoluteString(), "https://a.example/1");
    EXPECT_EQ((*items)[1].previewText, "first");
}

TEST(ReadingList, ProcessesAddingAtOnceLoseNothing) {
    testing_support::TempDir dir;
    auto file = dir.path() / "ReadingList.json";
    std::vector<testing_support::ChildProcess> writers;
    for (int w = 0; w < 4; ++w) {
        // Each child opens its own list on the shared file. The lambda captures by value, and the
        // addresses contain both w and i, so all 4 * 10 entries differ.
        writers.push_back(testing_support::ChildProcess::fork([file, w] {
            ui::ReadingList list(file);
            for (int i = 0; i < 10; ++i) {
                auto url = base::URL::parse("https://w" + std::to_string(w) + ".example/" +
                                            std::to_string(i));
                if (list.addReadingListItem(*url, "t", ""))
                    return 1;
            }
            return 0;
        }));
    }
    for (auto& writer : writers)
        EXPECT_EQ(writer.wait(), 0);
    // Reading starts only after every writer has ended, through a new list that has to take its
    // entries from the file. Fewer than 40 would mean that one process overwrote another's work.
    auto items = ui::ReadingList(file).items();
    ASSERT_TRUE(items);
    EXPECT_EQ(items->size(), 40u);
}

}  // namespace
