// The raw image of a sent setting is removed once, only when the Send File dialog sent it.
#include "app/flows.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/temp_dir.h"
#include "transfer/sendfile.h"

using namespace tonarix;
namespace fs = std::filesystem;

TEST(PendingSentImage, RemovedOnlyAfterItWasSent) {
    testsupport::TempDir dir;
    testsupport::ScopedCwd cwd(dir.path());
    fs::create_directories("Korvo/syx");
    std::ofstream("Korvo/syx/live2") << "image";
    std::ofstream("Korvo/syx/live2.syx") << "file";

    const struct {
        int flag;
        bool removed;
    } cases[] = {{SENT_IMAGE_NONE, false}, {SENT_IMAGE_LIBRARY_FILE, false}, {SENT_IMAGE_RAW, true}};
    for (const auto& c : cases) {
        std::ofstream("Korvo/syx/live2") << "image";
        ASSERT_TRUE(fillSendTableForImage("live2"));
        removeSentImage = c.flag;
        EXPECT_EQ(removePendingSentImage("live2"), c.removed) << c.flag;
        EXPECT_EQ(fs::exists("Korvo/syx/live2"), !c.removed) << c.flag;
        EXPECT_EQ(removeSentImage, c.flag == SENT_IMAGE_RAW ? SENT_IMAGE_NONE : c.flag);
    }
    EXPECT_TRUE(fs::exists("Korvo/syx/live2.syx"));

    // A raw image the user keeps in the library and sends from it is the user's file.
    std::ofstream("Korvo/syx/kept") << "image";
    ASSERT_TRUE(fillSendTable(LibraryKind::Setting, {"kept"}));
    removeSentImage = SENT_IMAGE_RAW;
    EXPECT_FALSE(removePendingSentImage("kept"));
    EXPECT_TRUE(fs::exists("Korvo/syx/kept"));

    // A name that is no file name removes nothing, not even the folder.
    removeSentImage = SENT_IMAGE_RAW;
    EXPECT_FALSE(removePendingSentImage(""));
    EXPECT_FALSE(removePendingSentImage("../syx"));
    EXPECT_TRUE(fs::is_directory("Korvo/syx"));
    EXPECT_EQ(removeSentImage, SENT_IMAGE_NONE);
}
