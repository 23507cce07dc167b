// The library's menu, where a context-menu request counts as aimed at the list, and
// deleting files with an account of what stayed.
#include "app/library.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/temp_dir.h"

using namespace tonarix;
namespace fs = std::filesystem;

namespace {

// Turns each entry into "id:label", so ids, order and separators are compared together. A
// separator has the id 0 and no label and comes out as "0:".
std::vector<std::string> labels(LibraryKind kind) {
    std::vector<std::string> out;
    for (const auto& e : libraryMenuEntries(kind)) out.push_back(std::to_string(e.id) + ":" + e.label);
    return out;
}

// A bare name such as "outside.syx" has no parent path, and create_directories must not be handed
// an empty one. The content does not matter, as deletion goes by name.
void touch(const fs::path& p) {
    if (p.has_parent_path()) fs::create_directories(p.parent_path());
    std::ofstream(p) << "x";
}

}  // namespace

TEST(LibraryMenu, EntriesPerKind) {
    // Load, Compare, the export of the working setting and Banks appear for settings only. The
    // labels are compared exactly, with the access key marks and the two spaces after Cancel.
    EXPECT_EQ(labels(LibraryKind::Setting),
              (std::vector<std::string>{"103:&Load", "101:&Send", "0:", "100:&Delete", "0:", "104:&Import…",
                                        "105:&Export…", "109:Export &working setting…", "106:C&ompare",
                                        "107:&Rename…", "108:Open &folder", "0:", "110:&Banks…", "0:", "-1:&Cancel  "}));
    EXPECT_EQ(labels(LibraryKind::Firmware),
              (std::vector<std::string>{"101:&Send", "0:", "100:&Delete", "0:", "104:&Import…", "105:&Export…",
                                        "107:&Rename…", "108:Open &folder", "0:", "-1:&Cancel  "}));
}

TEST(LibraryMenu, FileKindChoiceEntries) {
    EXPECT_EQ(libraryKindForChoice(0), LibraryKind::Setting);
    EXPECT_EQ(libraryKindForChoice(1), LibraryKind::Firmware);
    // A choice without a selection reports -1, which has to fall back to settings.
    EXPECT_EQ(libraryKindForChoice(-1), LibraryKind::Setting);
    // Converting there and back ties the two functions together, so an entry changed in only one
    // of them shows here.
    for (LibraryKind kind : {LibraryKind::Setting, LibraryKind::Firmware})
        EXPECT_EQ(libraryKindForChoice(choiceEntryFor(kind)), kind);
}

TEST(LibraryMenu, ContextRequestCountsOnlyInTheShiftedRectangle) {
    // The right and bottom edges are exclusive: 10 + 198 = 208 and 60 + 197 = 257 are already
    // outside, and (207, 256) is the last point inside.
    const ListRect list{10, 60, 198, 197};
    const struct {
        int x, y;
        bool hit;
    } cases[] = {
        {10, 60, true},     // top left corner of the list
        {207, 256, true},   // bottom right corner
        {100, 150, true},
        {220, 150, false},  // right of the list (the data list's side)
        {9, 150, false},
        {208, 150, false},
        {100, 59, false},
        {100, 257, false},
        {-1, -1, false},
    };
    for (const auto& c : cases) EXPECT_EQ(contextMenuHitsLibrary(list, c.x, c.y), c.hit) << c.x << "," << c.y;
}

TEST(LibraryDelete, DeletesWhatItCanAndNamesTheRest) {
    testsupport::TempDir dir;
    testsupport::ScopedCwd cwd(dir.path());
    for (const char* f : {"a.syx", "b.syx", "c.syx", "keep.syx"}) touch(fs::path("Korvo/syx") / f);
    // A folder whose name looks like a setting's. It must be refused with its own reason and stay.
    fs::create_directories("Korvo/syx/folder.syx");
    touch("Korvo/bin/fw.bin");
    touch("outside.syx");

    // The last name resolves from Korvo/syx to the outside.syx created above. The target really
    // exists, so the test would notice if names were followed out of the library folder.
    const DeleteReport report =
        deleteLibraryFiles(LibraryKind::Setting, {"a.syx", "b.syx", "c.syx", "gone.syx", "folder.syx", "../../outside.syx"});
    EXPECT_EQ(report.deleted, (std::vector<std::string>{"a.syx", "b.syx", "c.syx"}));
    ASSERT_EQ(report.failed.size(), 3u);
    // Only the name is checked, because the reason for a missing file is worded by the system. The
    // folder's reason is the library's own text.
    EXPECT_EQ(report.failed[0].first, "gone.syx");
    EXPECT_EQ(report.failed[1].second, "it is a folder");
    EXPECT_EQ(report.failed[2].first, "../../outside.syx");
    for (const char* f : {"a.syx", "b.syx", "c.syx"}) EXPECT_FALSE(fs::exists(fs::path("Korvo/syx") / f));
    EXPECT_TRUE(fs::exists("Korvo/syx/keep.syx"));
    EXPECT_TRUE(fs::is_directory("Korvo/syx/folder.syx"));
    EXPECT_TRUE(fs::exists("outside.syx"));

    const std::string text = deleteFailureText(report);
    EXPECT_EQ(text.rfind("These files were not deleted:\ngone.syx: ", 0), 0u) << text;
    EXPECT_NE(text.find("\nfolder.syx: it is a folder"), std::string::npos) << text;
    // An empty report gives an empty text, so a caller can tell from it that there is nothing to
    // show.
    EXPECT_EQ(deleteFailureText({}), "");

    EXPECT_EQ(deleteLibraryFiles(LibraryKind::Firmware, {"fw.bin"}).deleted, std::vector<std::string>{"fw.bin"});
    EXPECT_FALSE(fs::exists("Korvo/bin/fw.bin"));
}
