// Files into and out of the library: splitting, naming and refusing on import, what a
// name clash does, export as copies or as one file of several settings, renaming.
#include "app/library_exchange.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include <sstream>

#include "cli/cli.h"
#include "curve/curve_file.h"
#include "model/atomic_file.h"
#include "model/setting_editor.h"
#include "support/plain_value_field.h"
#include "model/setting_format.h"
#include "support/temp_dir.h"
#include "model/regular_file.h"

using namespace tonarix;
namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

namespace {

// The bank argument counts from zero: 0 is later named bank1.syx, 3 bank4.syx and 9 bank10.syx.
// Two calls with the same bank and different firstByte give messages alike in size and bank but
// not in content, which is how the tests below tell which file ended up under a name.
Bytes settingMessage(std::uint8_t bank, std::uint8_t firstByte = 0) {
    SettingImage image = settingImageOf(startupDefaultSetting());
    image[IMAGE_KNOBS + 2] = firstByte;  // K1's number, to tell settings apart
    return buildSettingMessage(image, bank);
}

// Joins messages into the bytes of one file. The left side is taken by value, so the append works
// on a copy and a chain such as kForeign + settingMessage(0) + kOtherType leaves the shared
// constants as they are.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A complete message from F0 to F7 whose bytes after F0 are not 00 20 63. Alone in a file it is
// refused for exactly that; beside a setting message it is passed over.
const Bytes kForeign = {0xF0, 0x43, 0x10, 0x4C, 0x00, 0xF7};                    // another maker's message
// Carries the manufacturer bytes 00 20 63 and is complete too, so only its type sets it apart from
// a setting. In mixed.syx it stands between two settings and must yield no item.
const Bytes kOtherType = {0xF0, 0x00, 0x20, 0x63, 0x00, 0x03, 0x00, 0x05, 0xF7};  // ours, not a setting

// A message whose framing is right and whose content is not: buildSettingMessage wraps the channel
// byte 200 without complaint, so the refusal has to come from looking at the decoded setting. The
// tests use it as the second of two settings, to show that one bad setting spoils the whole file.
Bytes badChannel() {
    SettingImage image = settingImageOf(startupDefaultSetting());
    image[IMAGE_KNOBS + 1] = 200;
    return buildSettingMessage(image, 3);
}

// Builds a curve file that passes the checks: the table maps each value to itself, and the key
// points rise in steps of 20 (0, 20, 40 and so on) with x equal to y. Curves are recognised by
// content, so the tests also store these bytes without an extension and as .syx.
Bytes curveBytes() {
    ResponseTable table{};
    CurveKeyPoints points{};
    for (std::size_t i = 0; i < table.size(); ++i) table[i] = static_cast<int>(i);
    for (std::size_t i = 0; i < points.keyX.size(); ++i) points.keyX[i] = points.keyY[i] = static_cast<int>(i * 20);
    return encodeCurveFile(table, points);
}

// Flattens a plan into one string that a table row can hold. Accepted items come first and
// refusals after them, whatever the order of the source files, and each entry ends with a space,
// hence the trailing space in every expected text.
std::string describe(const ImportPlan& plan) {
    std::string text;
    for (const auto& item : plan.items) text += std::string(libraryFolderName(item.kind)) + ":" + item.name + " ";
    for (const auto& r : plan.refused) text += "refused:" + r.reason + " ";
    return text;
}

// Each test runs in a temporary directory of its own. Sources go into "in", the library grows
// under "Korvo", and the relative paths in the tests hold only while that directory is the current
// one.
class Exchange : public ::testing::Test {
protected:
    // Must stay declared before cwd, whose initializer reads its path. Members are destroyed in
    // reverse order, so cwd goes first and dir after it.
    testsupport::TempDir dir;
    testsupport::ScopedCwd cwd{dir.path()};
    void SetUp() override { fs::create_directories("in"); }
    // Returns the relative path, so the call can stand directly inside the list given to
    // planImport. The check is an EXPECT because ASSERT can only be used in a function returning
    // void.
    static std::string put(const std::string& name, const Bytes& b) {
        EXPECT_TRUE(writeFileAtomically("in/" + name, b));
        return "in/" + name;
    }
    // A file that cannot be read is recorded as a failure naming its path. The test goes on with
    // whatever b holds, so the comparison at the call may fail as well.
    static Bytes read(const std::string& path) {
        Bytes b;
        EXPECT_TRUE(readWholeFile(path, b)) << path;
        return b;
    }
};

}  // namespace

// Runs planImport alone, without committing, over one small file for each naming or refusing rule.
TEST_F(Exchange, ImportSplitsNamesAndRefuses) {
    // The bare image without the message framing, as a vector because put() takes Bytes. Stored
    // without an extension it must be taken for a setting.
    Bytes raw(SETTING_IMAGE_SIZE);
    const SettingImage defaults = settingImageOf(startupDefaultSetting());
    std::copy(defaults.begin(), defaults.end(), raw.begin());
    // One message has 385 bytes, at offsets 0 to 384. In noise.syx the stray 0x12 therefore sits
    // at offset 385, and in damaged.syx the second message starts there, which is the number both
    // refusals give.
    const Bytes one = settingMessage(1);
    // The naming rules in the rows: a single setting keeps the file's name, with the extension in
    // lower case and a leading dot removed. Several settings are named after their banks, counted
    // from one. If two share a bank, or a bank byte such as 0x40 gives no bank name, all of them
    // take the file's name with -1, -2 and so on. A refusal covers the whole file, so damaged.syx
    // yields no bank1.syx although its first message is good.
    const struct {
        const char* file;
        Bytes bytes;
        const char* expected;  // items and refusals as describe() lists them
    } cases[] = {
        {"one.syx", one, "syx:one.syx "},
        {"Upper.SYX", one, "syx:Upper.syx "},
        {".hidden.syx", one, "syx:hidden.syx "},
        {"all.syx", settingMessage(0) + settingMessage(3) + settingMessage(9), "syx:bank1.syx syx:bank4.syx syx:bank10.syx "},
        {"twice.syx", settingMessage(2) + settingMessage(2), "syx:twice-1.syx syx:twice-2.syx "},
        {"odd.syx", settingMessage(2) + settingMessage(0x40), "syx:odd-1.syx syx:odd-2.syx "},
        {"mixed.syx", kForeign + settingMessage(0) + kOtherType + settingMessage(1) + kForeign,
         "syx:bank1.syx syx:bank2.syx "},
        {"wrapped.syx", kForeign + one, "syx:wrapped.syx "},
        {"live", raw, "syx:live.syx "},
        {"fw.bin", Bytes{1, 2, 3}, "bin:fw.bin "},
        {"curve.crv", curveBytes(), "crv:curve.crv "},
        {"unnamed", curveBytes(), "crv:unnamed.crv "},
        {"cut.syx", Bytes(one.begin(), one.end() - 1), "refused:it has 384 bytes; a complete setting message has 385 "},
        {"noise.syx", one + Bytes{0x12} + one, "refused:byte 385 lies outside any system exclusive message "},
        {"damaged.syx", settingMessage(0) + badChannel(),
         "refused:the message at byte 385: it gives K1 (layer 1) the channel byte 200, which no setting can have "},
        {"foreign.syx", kForeign, "refused:it is not a Korvo message (the manufacturer bytes are not 00 20 63) "},
        {"empty.syx", {}, "refused:the file is empty "},
        {"empty.bin", {}, "refused:it is empty "},
        {"bad.crv", Bytes{1, 2}, "refused:a curve file has 568 bytes, this one has 2 "},
        {"notes.txt", Bytes{'h', 'i'},
         "refused:it is neither a setting message, a raw setting image, a curve file nor a firmware image "},
        {"a..b.syx", one, "refused:The file name must not be \".\" or contain \"..\": files are kept in the library folder only. "},
    };
    for (const auto& c : cases) {
        // The file has to be on disk before the plan is made, since planImport reads it to find
        // out what it is. The loop leaves the files in place, and the checks after it use
        // mixed.syx and live again.
        const ImportPlan plan = planImport({put(c.file, c.bytes)});
        EXPECT_EQ(describe(plan), c.expected) << c.file;
    }
    // What is written is each setting message alone; a raw image becomes a message.
    const ImportPlan mixed = planImport({"in/mixed.syx"});
    // An ASSERT, because the next line indexes the list and would read past its end if an item
    // were missing.
    ASSERT_EQ(mixed.items.size(), 2u);
    // The second setting starts at offset 400 of mixed.syx, after 6 bytes of kForeign, 385 of the
    // first setting and 9 of kOtherType. Equality here shows that none of its neighbours came
    // along.
    EXPECT_EQ(mixed.items[1].bytes, settingMessage(1));
    // The item must hold the framed message, not the bytes of the file. at(0) throws if the plan
    // is empty, so gtest reports a failure instead of the test reading an element that is not
    // there.
    EXPECT_EQ(planImport({"in/live"}).items.at(0).bytes, buildSettingMessage(defaults));
}

// What a file is has one answer: import takes a file exactly when tonarix-cli check calls
// it well-formed, as the same kind, and Load takes the files of one setting of those.
TEST_F(Exchange, ImportCheckAndLoadGiveOneVerdict) {
    const Bytes one = settingMessage(1);
    const SettingImage image = settingImageOf(startupDefaultSetting());
    const Bytes raw(image.begin(), image.end());
    // MIDI lets real-time bytes such as 0xF8 appear in the middle of a system exclusive message.
    // This file is thus 386 bytes long and must still count as one setting on all three paths.
    Bytes clocked = one;
    clocked.insert(clocked.begin() + 100, 0xF8);  // a timing clock recorded inside the message
    // Settings and curves go by their content, so the extension may be wrong. A raw image is
    // stricter: the same bytes are accepted as "live" and refused as raw.crv.
    const struct {
        const char* file;
        Bytes bytes;
        const char* kind;  // what check calls it, "" when refused
    } cases[] = {
        {"s.syx", one, "setting message"},
        {"s.crv", one, "setting message"},  // a setting under a curve's name
        {"s.bin", one, "setting message"},
        {"clocked.syx", clocked, "setting message"},
        {"backup.syx", settingMessage(0) + settingMessage(1) + settingMessage(2), "3 setting messages"},
        {"wrapped.syx", kForeign + one, "setting message"},
        {"live", raw, "raw setting image"},
        {"raw.crv", raw, ""},
        {"curve.syx", curveBytes(), "curve file"},
        {"fw.bin", Bytes{1, 2, 3}, "firmware image"},
        {"foreign.syx", kForeign, ""},
        {"cut.syx", Bytes(one.begin(), one.end() - 1), ""},
        {"empty.syx", {}, ""},
        {"notes.txt", Bytes{'h', 'i'}, ""},
    };
    for (const auto& c : cases) {
        // Puts the file name into every failure message of this round, including those from put().
        SCOPED_TRACE(c.file);
        const std::string path = put(c.file, c.bytes);
        const ImportPlan plan = planImport({path});
        std::ostringstream out, err;
        CliContext ctx{out, err, nullptr};
        // The command runs inside the test process and writes to the two streams, so its verdict
        // and wording can be compared directly with the plan made from the same file.
        const int checked = runCli({"check", path}, ctx);
        // An empty kind in the table stands for a refusal. From here on this one flag is what all
        // three verdicts are measured against.
        const bool usable = *c.kind != '\0';
        EXPECT_EQ(plan.refused.empty(), usable) << describe(plan);
        EXPECT_EQ(checked == CLI_OK, usable) << out.str();
        if (usable) {
            // The leading ": " makes the match strict: ": setting message" does not occur in ": 3
            // setting messages", so a single setting cannot be mistaken for a backup or the
            // reverse.
            EXPECT_NE(out.str().find(": " + std::string(c.kind)), std::string::npos) << out.str();
        } else {
            // Both give the same reason.
            ASSERT_EQ(plan.refused.size(), 1u);
            // The plan's reason is searched for as it stands, so the two wordings must not drift
            // apart.
            EXPECT_NE(out.str().find(plan.refused[0].reason), std::string::npos) << out.str();
        }
        std::array<testsupport::PlainValueField, CONTROL_COUNT> fields;
        SettingEditor::Fields f{};
        for (int i = 0; i < CONTROL_COUNT; ++i) f[static_cast<std::size_t>(i)] = &fields[static_cast<std::size_t>(i)];
        SettingEditor editor(f);
        editor.startUp();
        // Load is narrower than import: backup.syx is usable but holds three settings, and
        // curve.syx and fw.bin are no settings at all, so each must fail here. The size is tested
        // before items[0] is read.
        const bool oneSetting = usable && plan.items.size() == 1 && plan.items[0].kind == LibraryKind::Setting;
        EXPECT_EQ(editor.loadSettingFile(path).ok, oneSetting);
    }
}

TEST_F(Exchange, ImportRefusesWhatIsNoPlainFile) {
    // Opening a pipe for reading blocks until something opens it for writing, and nothing does
    // here. If planImport opened its source before checking what it is, this test would hang
    // rather than fail.
    ASSERT_EQ(::mkfifo("in/pipe.syx", 0600), 0);
    fs::create_directories("in/folder.syx");
    const ImportPlan plan = planImport({"in/pipe.syx", "in/folder.syx", "in/missing.syx"});
    EXPECT_TRUE(plan.items.empty());
    // Refusals come in the order of the sources, which the three indexed checks below depend on.
    ASSERT_EQ(plan.refused.size(), 3u);
    EXPECT_EQ(plan.refused[0].reason, "it is not a regular file");
    EXPECT_EQ(plan.refused[1].reason, "it is not a regular file");
    EXPECT_EQ(plan.refused[2].reason, "no such file");
    // The outcome is empty because nothing was committed, so the text consists of the plan's
    // refusals alone. Files are named without their folder: "in/pipe.syx" appears as "pipe.syx".
    EXPECT_EQ(importProblemText(plan, {}),
              "Not imported:\npipe.syx: it is not a regular file\nfolder.syx: it is not a regular file\n"
              "missing.syx: no such file");
}

TEST_F(Exchange, NameClashReplacesKeepsBothOrSkips) {
    // Same bank and same size as fresh, different in one byte only, so the content read back shows
    // which of the two survived.
    const Bytes old = settingMessage(1, 1);
    const Bytes fresh = settingMessage(1, 2);
    const struct {
        ClashChoice choice;
        Bytes inOld;         // what one.syx holds afterwards
        const char* written; // the name written, "" for none
    } cases[] = {
        {ClashChoice::Replace, fresh, "one.syx"},
        {ClashChoice::KeepBoth, old, "one-2.syx"},
        {ClashChoice::Skip, old, ""},
    };
    // Written once for all rounds: an import reads its source and leaves it where it is.
    put("one.syx", fresh);
    for (const auto& c : cases) {
        // Each round has to start from the same library. Replace leaves fresh bytes in one.syx,
        // and KeepBoth leaves a one-2.syx that would push a later numbered name on to one-3.syx.
        // Removing a file that does not exist is no error, so the first round needs no special
        // case.
        ASSERT_TRUE(ensureLibraryFolder(LibraryKind::Setting));
        ASSERT_TRUE(writeFileAtomically(syxPath("one.syx"), old));
        fs::remove(syxPath("one-2.syx"));
        int asked = 0;
        const ImportPlan plan = planImport({"in/one.syx"});
        // Counts before anything is written or asked, which lets a caller know how many questions
        // may come.
        EXPECT_EQ(importClashCount(plan), 1);
        // The callback decides one clash at a time and sees the name the item would like to have,
        // not the numbered name that "keep both" leads to.
        const ImportOutcome outcome = commitImport(plan, [&](const ImportItem& item) {
            ++asked;
            EXPECT_EQ(item.name, "one.syx");
            return c.choice;
        });
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(read(syxPath("one.syx")), c.inOld);
        // An empty expected name ends the string at its first character, so this tests for
        // "nothing written". The skipped file must then show up in the count and not among the
        // written ones.
        if (*c.written) {
            ASSERT_EQ(outcome.written.size(), 1u);
            EXPECT_EQ(outcome.written[0].second, c.written);
            EXPECT_EQ(read(syxPath(c.written)), fresh);
        } else {
            EXPECT_TRUE(outcome.written.empty());
            EXPECT_EQ(outcome.skipped, 1);
        }
    }
}

// The folder is listed once for the whole import, so the files the import writes must
// count as there: a second file of the same name is asked about, and "keep both" finds a
// name that neither the folder nor the import has taken. A file that appears behind the
// listing's back still counts (the name is looked at on disk before it is written).
TEST_F(Exchange, FilesWrittenByTheImportCountAsInTheLibrary) {
    // Three folders are needed so that three sources can carry the same file name. Their first
    // bytes 1, 2 and 3 tell them apart later.
    fs::create_directories("in/a");
    fs::create_directories("in/b");
    fs::create_directories("in/c");
    ASSERT_TRUE(writeFileAtomically("in/a/x.syx", settingMessage(0, 1)));
    ASSERT_TRUE(writeFileAtomically("in/b/x.syx", settingMessage(0, 2)));
    ASSERT_TRUE(writeFileAtomically("in/c/x.syx", settingMessage(0, 3)));
    ASSERT_TRUE(ensureLibraryFolder(LibraryKind::Setting));
    // Occupies the first number "keep both" would try, and is in the folder when it is listed.
    ASSERT_TRUE(writeFileAtomically(syxPath("x-2.syx"), settingMessage(0, 9)));
    const ImportPlan plan = planImport({"in/a/x.syx", "in/b/x.syx", "in/c/x.syx"});
    // Filled by importClashCount and handed on to commitImport, so both work from one listing. The
    // commit adds to it what it writes.
    LibraryEntries entries;
    // No x.syx is in the library yet. That the three sources will clash with one another is not
    // counted here; it shows only as the import proceeds.
    EXPECT_EQ(importClashCount(plan, entries), 0);
    // Written by another program after the listing.
    ASSERT_TRUE(writeFileAtomically(syxPath("x-3.syx"), settingMessage(0, 8)));
    int asked = 0;
    // The first file takes x.syx without a question. For the second, x-2 is in the listing and x-3
    // is found on disk, so it becomes x-4. The third has to pass over x-4, which this import has
    // just written, and becomes x-5.
    const ImportOutcome outcome = commitImport(plan, entries, [&](const ImportItem&) {
        ++asked;
        return ClashChoice::KeepBoth;
    });
    EXPECT_EQ(asked, 2);
    ASSERT_EQ(outcome.written.size(), 3u);
    EXPECT_EQ(outcome.written[0].second, "x.syx");
    EXPECT_EQ(outcome.written[1].second, "x-4.syx");
    EXPECT_EQ(outcome.written[2].second, "x-5.syx");
    // The two files that were there before must keep their contents, so a free number was really
    // looked for and nothing was overwritten.
    EXPECT_EQ(read(syxPath("x-2.syx")), settingMessage(0, 9));
    EXPECT_EQ(read(syxPath("x-3.syx")), settingMessage(0, 8));
    EXPECT_EQ(read(syxPath("x-5.syx")), settingMessage(0, 3));
}

// Cancelled: what was written stays, every file not reached is named once (a backup half
// written included), and a long rest is cut to a count.
TEST_F(Exchange, ACancelledImportKeepsWhatItWroteAndNamesTheRest) {
    // Three banks make three items from one source. The cancel below falls between the first and
    // the second of them, leaving this file half imported.
    put("backup.syx", settingMessage(0) + settingMessage(1) + settingMessage(2));
    std::vector<std::string> sources = {"in/first.syx", "in/backup.syx"};
    put("first.syx", settingMessage(5));
    // The 25 files give the list of unreached files enough length to be cut. With one item from
    // first.syx and three from the backup, the plan has 1 + 3 + 25 = 29.
    for (int i = 0; i < 25; ++i) sources.push_back(put("s" + std::to_string(i) + ".syx", settingMessage(0, std::uint8_t(i))));
    const ImportPlan plan = planImport(sources);
    ASSERT_EQ(plan.items.size(), 29u);
    LibraryEntries entries;
    std::vector<std::size_t> seen;
    const ImportOutcome outcome = commitImport(
        plan, entries, [](const ImportItem&) { return ClashChoice::Skip; },
        [&](std::size_t done, std::size_t total) {
            // The progress callback runs before each item, with the number already finished.
            // Returning false stops the import before the item that would come next.
            EXPECT_EQ(total, 29u);
            seen.push_back(done);
            return done < 2;  // cancelled after bank1 of the backup
        });
    // Called with 0 and 1 it lets first.syx and bank1.syx through; called with 2 it stops. There
    // is no call after that.
    EXPECT_EQ(seen, (std::vector<std::size_t>{0, 1, 2}));
    ASSERT_EQ(outcome.written.size(), 2u);
    EXPECT_EQ(read(syxPath("first.syx")), settingMessage(5));
    EXPECT_EQ(read(syxPath("bank1.syx")), settingMessage(0));
    EXPECT_FALSE(fs::exists(syxPath("bank2.syx")));
    // Counted in source files, not items: the backup once, although two of its settings are
    // missing, plus the 25 others. The entries are the paths as they were given to planImport.
    ASSERT_EQ(outcome.notReached.size(), 26u);
    EXPECT_EQ(outcome.notReached[0], "in/backup.syx");
    const std::string text = importProblemText(plan, outcome);
    // rfind with position 0 can match only at the start, so this checks the beginning of the text
    // without fixing the rest.
    EXPECT_EQ(text.rfind("The import was cancelled before these 26 files:\nbackup.syx\ns0.syx\n", 0), 0u) << text;
    // Twenty names are written out, backup.syx and s0 to s18, and the remaining 26 - 20 = 6 become
    // a count.
    EXPECT_NE(text.find("\ns18.syx\nand 6 more"), std::string::npos) << text;

    // Made by hand, since only the wording for a single file matters here.
    ImportOutcome one;
    one.notReached = {"in/s3.syx"};
    EXPECT_EQ(importProblemText({}, one), "The import was cancelled before this file:\ns3.syx");
}

// No library folder is created beforehand, so commitImport has to make those it needs. The paths
// are spelled out to pin the folder of each kind.
TEST_F(Exchange, ImportWritesEachKindIntoItsFolderWithoutAsking) {
    put("all.syx", settingMessage(0) + settingMessage(4));
    put("fw.bin", Bytes{9, 9});
    put("c.crv", curveBytes());
    const ImportPlan plan = planImport({"in/all.syx", "in/fw.bin", "in/c.crv"});
    EXPECT_EQ(importClashCount(plan), 0);
    // Any call fails the test. Without a clash the names must be used as planned, with no
    // question.
    const ImportOutcome outcome = commitImport(plan, [](const ImportItem&) {
        ADD_FAILURE() << "nothing clashes";
        return ClashChoice::Skip;
    });
    EXPECT_TRUE(outcome.failed.empty());
    EXPECT_EQ(read("Korvo/syx/bank5.syx"), settingMessage(4));
    EXPECT_EQ(read("Korvo/bin/fw.bin"), (Bytes{9, 9}));
    EXPECT_EQ(read("Korvo/crv/c.crv"), curveBytes());
    // Two settings from all.syx, one firmware image and one curve.
    EXPECT_EQ(outcome.written.size(), 4u);
}

TEST_F(Exchange, ExportAsOneFileImportsBackUnderTheBanks) {
    ASSERT_TRUE(ensureLibraryFolder(LibraryKind::Setting));
    // The banks 2 and 6 have nothing to do with the names a and b. On the way back the names come
    // from the bank bytes, so these two return as bank3.syx and bank7.syx.
    ASSERT_TRUE(writeFileAtomically(syxPath("a.syx"), settingMessage(2, 5)));
    ASSERT_TRUE(writeFileAtomically(syxPath("b.syx"), settingMessage(6, 7)));
    ASSERT_TRUE(exportSettingsAsOne({"a.syx", "b.syx"}, "in/all.syx"));
    // The messages follow each other in the order asked for, byte for byte, with nothing between
    // them.
    EXPECT_EQ(read("in/all.syx"), settingMessage(2, 5) + settingMessage(6, 7));
    EXPECT_EQ(describe(planImport({"in/all.syx"})), "syx:bank3.syx syx:bank7.syx ");

    // One unusable setting refuses the whole file; an old file stays as it was.
    ASSERT_TRUE(writeFileAtomically(syxPath("bad.syx"), badChannel()));
    // The good setting comes first on purpose. If the file were written while the settings are
    // still being checked, a.syx would already have replaced the old contents when bad.syx is
    // refused.
    const FileResult refused = exportSettingsAsOne({"a.syx", "bad.syx"}, "in/all.syx");
    EXPECT_FALSE(refused);
    EXPECT_NE(refused.error.find("\"bad.syx\" is not a setting file"), std::string::npos) << refused.error;
    EXPECT_EQ(read("in/all.syx"), settingMessage(2, 5) + settingMessage(6, 7));
}

TEST_F(Exchange, ExportCopiesFilesAndNamesWhatFailed) {
    ASSERT_TRUE(ensureLibraryFolder(LibraryKind::Firmware));
    ASSERT_TRUE(writeFileAtomically("Korvo/bin/fw.bin", Bytes{1, 2}));
    fs::create_directories("out");
    // Holds other bytes than the library's file, so the read further down shows whether the export
    // replaced it.
    ASSERT_TRUE(writeFileAtomically("out/fw.bin", Bytes{7}));
    // Tells which of the names are taken in the target folder. A caller can ask about overwriting
    // with this, because exportLibraryFiles itself replaces without a question.
    EXPECT_EQ(existingIn("out", {"fw.bin", "gone.bin"}), std::vector<std::string>{"fw.bin"});
    // One name that works, one that is not in the library and one that would lead out of its
    // folder. The failures must not keep the first from being copied.
    const ExportReport report = exportLibraryFiles(LibraryKind::Firmware, {"fw.bin", "gone.bin", "../x.bin"}, "out");
    EXPECT_EQ(report.written, std::vector<std::string>{"fw.bin"});
    EXPECT_EQ(read("out/fw.bin"), (Bytes{1, 2}));
    ASSERT_EQ(report.failed.size(), 2u);
    EXPECT_EQ(report.failed[0].first, "gone.bin");
    // The first 28 characters end just before the last letter of "exported". They are enough to
    // pin the plural wording that two failures call for.
    EXPECT_EQ(exportFailureText(report).substr(0, 28), "These files were not exporte");
}

TEST_F(Exchange, RenameFollowsTheNameRules) {
    ASSERT_TRUE(ensureLibraryFolder(LibraryKind::Setting));
    ASSERT_TRUE(writeFileAtomically(syxPath("a.syx"), settingMessage(1)));
    ASSERT_TRUE(writeFileAtomically(syxPath("taken.syx"), settingMessage(2)));
    // All rows rename the same a.syx, so the one that succeeds has to stay last: after it the
    // source is gone. Names are given without the extension, which the library adds before it
    // looks for a clash, as the message about "taken.syx" shows.
    const struct {
        const char* newName;
        const char* error;  // "" when renamed
    } cases[] = {
        {"taken", "\"taken.syx\" exists already; choose another name."},
        {".secret", "The file name must not begin with \".\": such files are hidden and the library would not list it."},
        {"x/y", "The file name must not contain a folder separator (\"/\" or \"\\\"): files are kept in the library folder only."},
        {"fourteen chars", "A setting name can have at most 13 characters; \"fourteen chars\" has 14."},
        {"", "Please enter the file name."},
        {"Live set", ""},
    };
    for (const auto& c : cases) {
        const FileResult r = renameLibraryFile(LibraryKind::Setting, "a.syx", c.newName);
        // The error is empty exactly when the rename succeeded, so one comparison covers both
        // outcomes.
        EXPECT_EQ(r.error, c.error) << c.newName;
    }
    EXPECT_FALSE(fs::exists(syxPath("a.syx")));
    EXPECT_EQ(read(syxPath("Live set.syx")), settingMessage(1));
    // The refused rename to "taken" must not have touched the file of that name.
    EXPECT_EQ(read(syxPath("taken.syx")), settingMessage(2));
}

// An imported setting keeps the name rule the Filename dialog and Rename apply: a name
// too long is shortened, also when it is numbered or kept beside another, and the
// import says so.
TEST_F(Exchange, ImportShortensASettingNameTooLongAndSaysSo) {
    put("Korvo Live Set January.syx", settingMessage(1, 1));
    // Both settings carry the same bank, so they cannot be named after it and get -1 and -2. The
    // number has to survive the shortening.
    put("Rehearsal room takes.syx", settingMessage(1, 2) + settingMessage(1, 3));
    put("A very long curve name.crv", curveBytes());
    const ImportPlan plan =
        planImport({"in/Korvo Live Set January.syx", "in/Rehearsal room takes.syx", "in/A very long curve name.crv"});
    // The limit of 13 covers the name without its extension: "Korvo Live Se" has 13. With a number
    // the stem gives way: "Rehearsal r" has 11 characters and "-1" brings it to 13. The curve
    // keeps its 22 characters, since the limit applies to settings only.
    EXPECT_EQ(describe(plan), "syx:Korvo Live Se.syx syx:Rehearsal r-1.syx syx:Rehearsal r-2.syx "
                              "crv:A very long curve name.crv ");
    ImportOutcome outcome = commitImport(plan, [](const ImportItem&) { return ClashChoice::Skip; });
    EXPECT_EQ(read("Korvo/syx/Korvo Live Se.syx"), settingMessage(1, 1));
    // The left side shows the name a file would have had without the limit, number included. The
    // curve is missing from the list because its name was not changed.
    EXPECT_EQ(importShortenedText(outcome),
              "A setting name has at most 13 characters, so these files were given a shorter name:\n"
              "\"Korvo Live Set January.syx\" as \"Korvo Live Se.syx\"\n"
              "\"Rehearsal room takes-1.syx\" as \"Rehearsal r-1.syx\"\n"
              "\"Rehearsal room takes-2.syx\" as \"Rehearsal r-2.syx\"");

    // Kept beside the first one: numbered within the limit too.
    outcome = commitImport(planImport({"in/Korvo Live Set January.syx"}),
                           [](const ImportItem&) { return ClashChoice::KeepBoth; });
    ASSERT_EQ(outcome.written.size(), 1u);
    // With "-2" to fit, 11 characters remain for the stem. "Korvo Live " would end in a space,
    // which is dropped, so the result has 12 characters and not 13.
    EXPECT_EQ(outcome.written[0].second, "Korvo Live-2.syx");
    EXPECT_EQ(importShortenedText(outcome),
              "A setting name has at most 13 characters, so this file was given a shorter name:\n"
              "\"Korvo Live Set January.syx\" as \"Korvo Live-2.syx\"");
    // The curve is in the library from the first import, so this one runs into a clash. Replacing
    // it under its own name shortens nothing, and the text stays empty.
    EXPECT_EQ(importShortenedText(commitImport(planImport({"in/A very long curve name.crv"}),
                                               [](const ImportItem&) { return ClashChoice::Replace; })),
              "");
}
