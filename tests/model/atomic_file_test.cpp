#include "model/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "support/temp_dir.h"

using namespace tonarix;
namespace fs = std::filesystem;

TEST(AtomicFile, WritesAndReadsBack) {
    testsupport::TempDir dir;
    const std::string path = dir.str() + "/a.syx";
    ASSERT_TRUE(writeFileAtomically(path, {1, 2, 3}));
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(readWholeFile(path, bytes));
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{1, 2, 3}));
    ASSERT_TRUE(writeFileAtomically(path, {9}));
    ASSERT_TRUE(readWholeFile(path, bytes));
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{9}));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1)
        << "no temporary file is left behind";
}

TEST(AtomicFile, FailedWriteKeepsTheOldFile) {
    if (geteuid() == 0) {
        // root ignores folder permissions; use a missing folder to make the write fail instead
        testsupport::TempDir dir;
        auto r = writeFileAtomically(dir.str() + "/missing/a.syx", {1});
        EXPECT_FALSE(r);
        EXPECT_FALSE(r.error.empty());
        return;
    }
    testsupport::TempDir dir;
    const std::string path = dir.str() + "/a.syx";
    ASSERT_TRUE(writeFileAtomically(path, {1, 2, 3}));
    chmod(dir.str().c_str(), 0500);
    auto r = writeFileAtomically(path, {7, 7});
    chmod(dir.str().c_str(), 0700);
    EXPECT_FALSE(r);
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(readWholeFile(path, bytes));
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST(AtomicFile, ReadRefusesMissingFoldersAndOversizedFiles) {
    testsupport::TempDir dir;
    std::vector<std::uint8_t> bytes{5};
    EXPECT_FALSE(readWholeFile(dir.str() + "/nope", bytes));
    EXPECT_FALSE(readWholeFile(dir.str(), bytes));
    ASSERT_TRUE(writeFileAtomically(dir.str() + "/big", std::vector<std::uint8_t>(100, 0)));
    EXPECT_FALSE(readWholeFile(dir.str() + "/big", bytes, 99));
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{5})) << "a refused read leaves the buffer alone";
}

TEST(DisplayPath, WritesTheLibrarysDoubledSeparatorsOnce) {
    const std::pair<const char*, const char*> cases[] = {
        {"Korvo//syx//a.syx", "Korvo/syx/a.syx"},
        {"/tmp///x", "/tmp/x"},
        {"plain.syx", "plain.syx"},
        {"", ""},
    };
    for (const auto& [path, shown] : cases) EXPECT_EQ(tonarix::displayPath(path), shown) << path;
}
