// The archive writer: a folder's regular files under a base path, nothing
// from outside the folder, large files packed ahead, and refusals that leave
// no archive behind.

#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "health/PVArchiveCreator.h"
#include "support/TempDir.h"

using namespace health;

namespace {

// Parent folders are created first because opening an ofstream in a missing folder fails without
// an exception. The stream is a temporary, so it is flushed and closed at the end of the statement
// and the archive writer then finds the full text on disk.
void write(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// Every entry of the archive with its contents.
std::map<std::string, std::string> readArchive(const std::filesystem::path& path) {
    std::map<std::string, std::string> entries;
    int code = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY, &code);
    EXPECT_NE(archive, nullptr) << "no archive at " << path;
    if (!archive)
        return entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t info;
        zip_stat_index(archive, i, 0, &info);
        // The buffer takes the uncompressed size from the entry's stat record, so one read can
        // hold the whole entry. A string built by length also keeps embedded zero bytes, which the
        // noise file needs to compare equal.
        std::string contents(info.size, '\0');
        zip_file_t* file = zip_fopen_index(archive, i, 0);
        zip_fread(file, contents.data(), info.size);
        zip_fclose(file);
        // Keying by name lets the tests compare contents without depending on the order in which
        // the entries were packed.
        entries[info.name] = contents;
    }
    zip_close(archive);
    return entries;
}

TEST(PVArchiveCreatorTest, AFolderIsPackedWithoutHiddenFilesOrLinks) {
    testing_support::TempDir dir;
    const auto folder = dir.path() / "export";
    write(folder / "export.xml", "<HealthData/>");
    write(folder / "documents" / "cda_20240101.xml", "<ClinicalDocument/>");
    write(folder / ".hidden", "secret");
    // A folder with no files has no counterpart in the expected map, so directories must not
    // produce entries of their own.
    std::filesystem::create_directories(folder / "empty");
    write(dir.path() / "outside" / "passwords.txt", "outside");
    // Outside content could enter through a link to a file or through a link to a folder that gets
    // walked. Both are set up here, and neither the links nor their targets may appear.
    std::filesystem::create_symlink(dir.path() / "outside" / "passwords.txt", folder / "link.txt");
    std::filesystem::create_directory_symlink(dir.path() / "outside", folder / "linked");

    const auto archivePath = dir.path() / "export.zip";
    PVArchiveCreator creator(archivePath, PVArchiveCreator::kArchiveTypeZIP);
    ASSERT_TRUE(creator.archiveIsValid());
    // The second argument replaces the folder's own path as the prefix:
    // export/documents/cda_20240101.xml becomes quenvar_health_export/documents/cda_20240101.xml.
    EXPECT_TRUE(creator.addDirectoryToArchive(folder, "quenvar_health_export"));
    EXPECT_TRUE(creator.closeArchive());

    const std::map<std::string, std::string> expected = {
        {"quenvar_health_export/documents/cda_20240101.xml", "<ClinicalDocument/>"},
        {"quenvar_health_export/export.xml", "<HealthData/>"},
    };
    // Comparing whole maps makes an extra entry fail the test just as a missing one does.
    EXPECT_EQ(readArchive(archivePath), expected);
}

TEST(PVArchiveCreatorTest, LargeFilesPackedAheadReadBackWholeAndLeaveNothingBeside) {
    testing_support::TempDir dir;
    const auto folder = dir.path() / "export";
    // Sizes around the packing chunk and threshold, with text that packs well
    // and bytes that do not.
    std::string records, noise, exact(1 << 20, 'x');
    for (int i = 0; records.size() < 3'000'000; ++i)
        records += "<Record type=\"HeartRate\" value=\"" + std::to_string(i % 97) + "\"/>\n";
    // A generator with a fixed seed gives the same bytes on each run. The unsigned arithmetic
    // wraps modulo 2^32 by definition, and the top byte is used because the low bits of such a
    // generator repeat after short periods.
    uint32_t state = 12345;
    for (int i = 0; i < 1'300'000; ++i) {
        state = state * 1103515245u + 12345u;
        noise += static_cast<char>(state >> 24);
    }
    write(folder / "export.xml", records);
    write(folder / "documents" / "noise.bin", noise);
    write(folder / "documents" / "exact.xml", exact);
    write(folder / "small.xml", "<small/>");

    const auto archivePath = dir.path() / "export.zip";
    PVArchiveCreator creator(archivePath, PVArchiveCreator::kArchiveTypeZIP);
    EXPECT_TRUE(creator.addDirectoryToArchive(folder, "e"));
    EXPECT_TRUE(creator.closeArchive());

    const std::map<std::string, std::string> expected = {
        {"e/documents/exact.xml", exact},
        {"e/documents/noise.bin", noise},
        {"e/export.xml", records},
        {"e/small.xml", "<small/>"},
    };
    EXPECT_EQ(readArchive(archivePath), expected);
    // The noise is allowed its full size and the records a quarter of theirs: about 750,000 +
    // 1,300,000 + 100,000, or 2.15 million bytes. The inputs total about 5.35 million, so storing
    // the records or exact.xml unpacked would break the bound.
    EXPECT_LT(std::filesystem::file_size(archivePath), records.size() / 4 + noise.size() + 100000);
    std::vector<std::string> beside;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        beside.push_back(entry.path().filename().string());
    // Directory iteration has no defined order, so the names are sorted before the comparison. A
    // temporary file left next to the archive would show up as a third name.
    std::sort(beside.begin(), beside.end());
    EXPECT_EQ(beside, (std::vector<std::string>{"export", "export.zip"}));
}

TEST(PVArchiveCreatorTest, UnsafePathsAndLinksAreRefusedAndLeaveNoArchive) {
    testing_support::TempDir dir;
    write(dir.path() / "file.txt", "text");
    std::filesystem::create_symlink(dir.path() / "file.txt", dir.path() / "link.txt");
    struct Row {
        const char* why;
        std::filesystem::path file;
        std::string pathInArchive;
    };
    // The first five rows pair a good source file with a bad archive path, the last three a bad
    // source with a good path, so each has one cause. In a/../../file.txt the depth goes 1, 0, -1:
    // it starts inside and still leaves the root.
    const Row rows[] = {
        {"climbs out", dir.path() / "file.txt", "../file.txt"},
        {"climbs out midway", dir.path() / "file.txt", "a/../../file.txt"},
        {"absolute", dir.path() / "file.txt", "/etc/file.txt"},
        {"empty part", dir.path() / "file.txt", "a//file.txt"},
        {"empty", dir.path() / "file.txt", ""},
        {"a link", dir.path() / "link.txt", "link.txt"},
        {"a folder", dir.path(), "folder"},
        {"missing", dir.path() / "missing.txt", "missing.txt"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        const auto archivePath = dir.path() / "out.zip";
        PVArchiveCreator creator(archivePath, PVArchiveCreator::kArchiveTypeZIP);
        // A good file goes in first, so the refusal has to discard an archive that already has
        // content, not merely avoid starting one.
        ASSERT_TRUE(creator.addFileToArchive(dir.path() / "file.txt", "ok.txt"));
        EXPECT_FALSE(creator.addFileToArchive(row.file, row.pathInArchive));
        EXPECT_FALSE(creator.archiveIsValid());
        // Nothing more goes in once the archive is invalid.
        EXPECT_FALSE(creator.addFileToArchive(dir.path() / "file.txt", "later.txt"));
        EXPECT_FALSE(creator.closeArchive());
        EXPECT_FALSE(std::filesystem::exists(archivePath));
    }
    // An unaccepted type makes the creator invalid from construction, before a file is offered,
    // and closing it reports failure too.
    PVArchiveCreator unknownType(dir.path() / "other.zip", 1);
    EXPECT_FALSE(unknownType.archiveIsValid());
    EXPECT_FALSE(unknownType.closeArchive());
}

}  // namespace
