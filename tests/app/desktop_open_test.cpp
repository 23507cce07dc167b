// Help and Homepage without a window: finding the desktop's opener, where the guide is
// looked for, and what the user is told when something is missing.
#include "app/desktop_open.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/app_texts.h"
#include "support/temp_dir.h"

using namespace tonarix;
namespace fs = std::filesystem;

namespace {

// Makes the parent folders first, because an ofstream creates none, and closes the file before its
// mode changes, since the temporary stream ends with its statement. The permissions replace
// whatever the umask left, so the execute bit depends on the flag alone.
void makeFile(const fs::path& path, bool executable) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << "#!/bin/sh\n";
    fs::permissions(path, executable ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write);
}

}  // namespace

// Three folders each hold an entry named xdg-open, and just the last is a file with the execute
// bit. In the first case the search must therefore pass a plain file and a folder before it
// answers with the full path from the third.
TEST(DesktopOpen, OpenerIsTheFirstExecutableOnThePath) {
    testsupport::TempDir dir;
    const fs::path plain = dir.path() / "plain", tool = dir.path() / "tool", later = dir.path() / "later";
    makeFile(plain / "xdg-open", false);  // not executable: passed over
    fs::create_directories(tool / "xdg-open" / "inside");  // a folder: passed over
    makeFile(later / "xdg-open", true);
    const std::string found = (later / "xdg-open").string();
    struct Case {
        std::string path;
        std::string expected;
    } cases[] = {
        {plain.string() + ":" + tool.string() + ":" + later.string(), found},
        {"::" + later.string() + ":", found},  // empty entries are not the working folder
        {plain.string(), ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(findProgramInPath(DESKTOP_OPENER, c.path.c_str()), c.expected) << c.path;
    // A null pointer is what getenv returns for an unset variable, and it must give the same empty
    // answer as an empty path.
    EXPECT_EQ(findProgramInPath(DESKTOP_OPENER, nullptr), "");
}

TEST(DesktopOpen, HelpOpensTheWorkingFoldersGuideElseTheInstalledOne) {
    testsupport::TempDir dir;
    const fs::path work = dir.path() / "work", prefix = dir.path() / "usr";
    const std::string program = (prefix / "bin" / "tonarix").string();
    const std::string local = (work / "Korvo" / "helpfiles" / "Index.htm").string();
    const std::string installed = (prefix / "share" / "tonarix" / "helpfiles" / "Index.htm").string();

    // Neither: the message names both places and how to get the guide.
    HelpLocation where = locateHelp(work.string(), program);
    EXPECT_FALSE(where.found);
    EXPECT_EQ(where.localGuide, local);
    EXPECT_EQ(where.installedGuide, installed);
    std::string text = helpMissingText(where);
    EXPECT_NE(text.find(local), std::string::npos) << text;
    EXPECT_NE(text.find(installed), std::string::npos) << text;
    EXPECT_NE(text.find("tools/run.sh"), std::string::npos) << text;
    // The program's place unknown: only the working folder is named.
    text = helpMissingText(locateHelp(work.string(), ""));
    EXPECT_NE(text.find(local), std::string::npos) << text;
    EXPECT_EQ(text.find("installed:"), std::string::npos) << text;

    // Installed beside the program, as after `cmake --install` or the package, and started
    // from a terminal: Help opens the installed guide where it lies, and copies nothing.
    makeFile(installed, false);
    where = locateHelp(work.string(), program);
    EXPECT_TRUE(where.found);
    EXPECT_EQ(where.guide, installed);
    EXPECT_FALSE(fs::exists(work)) << "looking for the guide makes no folder";

    // The working folder's copy (the launcher's, run.sh's) comes first.
    makeFile(local, false);
    where = locateHelp(work.string(), program);
    EXPECT_TRUE(where.found);
    EXPECT_EQ(where.guide, local);
    EXPECT_TRUE(locateHelp(work.string(), "").found);

    // The guide's pages lie beside its index.
    EXPECT_EQ(guidePage(local, ""), local);
    EXPECT_EQ(guidePage(local, "curve.htm"), (work / "Korvo" / "helpfiles" / "curve.htm").string());
    EXPECT_EQ(guidePage(installed, "curve.htm"), (prefix / "share" / "tonarix" / "helpfiles" / "curve.htm").string());
}

// The searched strings begin with a line break, so an address or path placed in the middle of a
// sentence would fail here.
TEST(DesktopOpen, WhatCannotBeShownIsNamedSoThatItCanBeCopied) {
    EXPECT_NE(homePageNotShownText(HOME_PAGE_ADDRESS).find(std::string("\n") + HOME_PAGE_ADDRESS),
              std::string::npos);
    EXPECT_NE(helpNotShownText("/a/Korvo/helpfiles/Index.htm").find("\n/a/Korvo/helpfiles/Index.htm"),
              std::string::npos);
}
