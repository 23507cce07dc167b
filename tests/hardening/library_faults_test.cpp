// The library on a real file system that fails: read-only, full, missing, or changing
// between the listing and the load. Every write the program makes to the library (a
// save, the raw image of Send, a curve, a received dump and its copies) is tried in each
// case: the user gets a reason, and no file is added, emptied, half-written or changed.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <sstream>

#include "cli/cli.h"
#include "model/regular_file.h"
#include "curve/curve_file.h"
#include "model/library_files.h"
#include "hardening_util.h"
#include "transfer/receive_data.h"
#include "transfer/sendfile.h"
#include "model/atomic_file.h"

using namespace tonarix;
using namespace hardening;

namespace {

struct LibraryWrite {
    const char* what;
    std::function<FileResult()> run;
};

class LibraryFaults : public ::testing::Test {
protected:
    // The working directory (the library and "pelra" live in it), optionally a small
    // file system of its own.
    void useWorkingDirectory(std::size_t fileSystemBytes = 0) {
        work = tmp.path() / "work";
        if (fileSystemBytes) {
            smallFs.emplace(work, fileSystemBytes);
            if (!smallFs->problem().empty()) GTEST_SKIP() << "no small file system here: " << smallFs->problem();
        }
        fs::create_directories(work);
        cwd.emplace(work);
    }

    // A library with one file of each kind and a received dump.
    void fillLibrary() {
        putBytes("Korvo/syx/live.syx", settingFile(1));
        CurveKeyPoints points = BuiltinCurves[3].points;
        computeResponseTable(points, curveTable);
        curvePoints = BuiltinCurves[3].points;
        curvePoints.keyY[1] = 40;  // the curve being edited differs from the stored one
        putBytes("Korvo/crv/Bank.crv", encodeCurveFile(curveTable, BuiltinCurves[3].points));
        putBytes("pelra", settingFile(2, 3));
        putBytes("Korvo/bin/fw.bin", Bytes(3000, 0x42));
    }

    // Everything that writes into the library, with a setting loaded and shown in layer 2.
    std::vector<LibraryWrite> libraryWrites() {
        return {
            {"save over live.syx", [this] { return editor->saveSetting("live"); }},
            {"save a new setting", [this] { return editor->saveSetting("fresh"); }},
            {"write the raw image to send", [this] { return editor->writeSettingImage(syxPath("live2"), "live2"); }},
            {"save the curve over Bank.crv",
             [this] {
                 ResponseTable t = curveTable;
                 CurveKeyPoints p = curvePoints;
                 computeResponseTable(p, t);
                 return writeCurveFile(curveFilePath("Bank.crv"), t, curvePoints);
             }},
            {"save the received dump as bank4", [] { return saveReceivedDump("bank4"); }},
            {"hand the received dump over for loading", [] { return handOverReceivedDump(); }},
        };
    }

    void expectEveryWriteRefused(const std::string& reason) {
        ASSERT_TRUE(editor->loadSettingSyx("live.syx").ok);
        editor->switchLayer(2);
        const FileSnapshot before = snapshotFiles(work);
        for (const LibraryWrite& w : libraryWrites()) {
            const FileResult r = w.run();
            EXPECT_FALSE(r.ok) << w.what;
            EXPECT_NE(r.error.find(reason), std::string::npos) << w.what << ": " << r.error;
            EXPECT_EQ(snapshotFiles(work), before) << w.what << " left " << describe(snapshotFiles(work));
        }
        // A dump that arrives cannot be kept either, and the last one stays as it was.
        SimulatedInstrument sim;
        RecordingNotifier notifier;
        MidiPorts ports(sim, notifier);
        chooseDevices(ports);
        const Bytes incoming = settingFile(7);
        sim.setStoredPayload(5, Bytes(incoming.begin() + 13, incoming.end() - 1));
        sim.sendSettingDumpWhenListening(5);
        std::atomic<bool> stop{false};
        const DumpResult dump = receiveDump(ports, SimulatedInstrument::INSTRUMENT_IN, stop);
        EXPECT_EQ(dump.outcome, DumpOutcome::KeepFailed);
        EXPECT_NE(dump.message.find(reason), std::string::npos) << dump.message;
        EXPECT_EQ(sim.openStreamCount(), 0);
        EXPECT_EQ(snapshotFiles(work), before);
        // Reading still works: the library can be loaded from.
        EXPECT_TRUE(editor->loadSettingSyx("live.syx").ok);
    }

    testsupport::TempDir tmp;
    fs::path work;
    std::optional<SmallFileSystem> smallFs;
    std::optional<testsupport::ScopedCwd> cwd;
    Editor editor;
    ResponseTable curveTable{};
    CurveKeyPoints curvePoints{};
};

TEST_F(LibraryFaults, ReadOnlyLibraryRefusesEveryWriteAndKeepsEveryFile) {
    useWorkingDirectory(1 << 20);
    if (IsSkipped()) return;
    fillLibrary();
    smallFs->makeReadOnly();
    expectEveryWriteRefused("Read-only file system");
}

TEST_F(LibraryFaults, FullLibraryRefusesEveryWriteAndKeepsEveryFile) {
    useWorkingDirectory(64 * 1024);
    if (IsSkipped()) return;
    fillLibrary();
    smallFs->fill();
    expectEveryWriteRefused("No space left on device");
}

TEST_F(LibraryFaults, MissingLibraryIsCreatedOnSaveAndReportedOnLoad) {
    useWorkingDirectory();
    const auto before = editor.state();

    const FileResult load = editor->loadSettingSyx("live.syx");
    EXPECT_FALSE(load.ok);
    EXPECT_NE(load.error.find("No such file or directory"), std::string::npos) << load.error;
    EXPECT_EQ(editor.state(), before);

    ResponseTable table{};
    CurveKeyPoints points{};
    const FileResult curve = readCurveFile(curveFilePath("Bank.crv"), table, points);
    EXPECT_FALSE(curve.ok);
    EXPECT_NE(curve.error.find("Bank.crv"), std::string::npos) << curve.error;

    const LibraryListing listing = listLibrary(LibraryKind::Setting);
    EXPECT_TRUE(listing.names.empty());
    if (!listing.ok) {
        EXPECT_NE(listing.error.find("syx"), std::string::npos) << listing.error;
    }

    // Saving creates what is missing.
    ASSERT_TRUE(editor->saveSetting("first").ok);
    Editor again;
    EXPECT_TRUE(again->loadSettingSyx("first.syx").ok);
    EXPECT_EQ(again->setting(), editor->setting());
    putBytes("pelra", settingFile(4, 0));
    fs::remove_all("Korvo");
    EXPECT_TRUE(saveReceivedDump("bank1").ok);
    EXPECT_EQ(getBytes("Korvo/syx/bank1.syx"), settingFile(4, 0));
}

TEST_F(LibraryFaults, DataFolderThatIsAFileIsReportedAndKept) {
    useWorkingDirectory();
    putBytes("Korvo", Bytes{'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'l', 'd', 'e', 'r'});
    putBytes("pelra", settingFile(2, 3));
    const FileSnapshot before = snapshotFiles(work);
    for (const LibraryWrite& w : libraryWrites()) {
        const FileResult r = w.run();
        EXPECT_FALSE(r.ok) << w.what;
        EXPECT_FALSE(r.error.empty()) << w.what;
        EXPECT_EQ(snapshotFiles(work), before) << w.what;
    }
}

// A file the library listed is gone, or something else, when the user loads or sends it.
struct Vanishing {
    const char* what;
    std::function<void(const fs::path&)> apply;
};

const Vanishing kVanishings[] = {
    {"removed", [](const fs::path& p) { fs::remove(p); }},
    {"replaced by a folder",
     [](const fs::path& p) {
         fs::remove(p);
         fs::create_directory(p);
     }},
    {"replaced by a dangling link",
     [](const fs::path& p) {
         fs::remove(p);
         fs::create_symlink("gone", p);
     }},
    {"emptied", [](const fs::path& p) { std::ofstream(p, std::ios::trunc); }},
};

TEST_F(LibraryFaults, SettingOrCurveThatChangesAfterTheListingIsNotLoaded) {
    useWorkingDirectory();
    for (const Vanishing& v : kVanishings) {
        SCOPED_TRACE(v.what);
        fillLibrary();
        ASSERT_EQ(listLibrary(LibraryKind::Setting).names, std::vector<std::string>{"live.syx"});
        ASSERT_EQ(listLibrary(LibraryKind::Curve).names, std::vector<std::string>{"Bank.crv"});
        ASSERT_TRUE(editor->loadSettingSyx("live.syx").ok);
        editor->switchLayer(3);
        const auto before = editor.state();

        v.apply("Korvo/syx/live.syx");
        const FileResult load = editor->loadSettingSyx("live.syx");
        EXPECT_FALSE(load.ok);
        EXPECT_NE(load.error.find("live.syx"), std::string::npos) << load.error;
        EXPECT_EQ(editor.state(), before);

        v.apply("Korvo/crv/Bank.crv");
        ResponseTable table = curveTable;
        CurveKeyPoints points = curvePoints;
        const FileResult curve = readCurveFile(curveFilePath("Bank.crv"), table, points);
        EXPECT_FALSE(curve.ok);
        EXPECT_NE(curve.error.find("Bank.crv"), std::string::npos) << curve.error;
        EXPECT_EQ(table, curveTable);
        EXPECT_EQ(points, curvePoints);
        fs::remove_all("Korvo");
    }
}

TEST_F(LibraryFaults, FileThatChangesAfterItWasChosenForSendingIsNotSent) {
    useWorkingDirectory();
    for (const Vanishing& v : kVanishings) {
        SCOPED_TRACE(v.what);
        fillLibrary();
        putBytes("Korvo/syx/other.syx", settingFile(5));
        SimulatedInstrument sim;
        RecordingNotifier notifier;
        MidiPorts ports(sim, notifier);
        chooseDevices(ports);

        SendRequest request;
        ASSERT_TRUE(requestLibrarySend(LibraryKind::Setting, {"live.syx", "other.syx"}, request).ok);
        v.apply("Korvo/syx/live.syx");
        FileSender settings(request);
        const SettingSendReport report = settings.sendSettingFiles(ports);
        ASSERT_EQ(report.rows.size(), 2u);
        EXPECT_FALSE(report.rows[0].sent());
        EXPECT_FALSE(report.rows[0].reason.empty());
        EXPECT_TRUE(report.rows[1].sent());
        EXPECT_NE(settingSendSummary(report).find("live.syx"), std::string::npos) << settingSendSummary(report);
        ASSERT_EQ(sim.received().size(), 1u) << "only the file that is still there goes";
        const Bytes sent = sim.received()[0].bytes, other = settingFile(5);
        EXPECT_EQ(Bytes(sent.begin() + 13, sent.end() - 1), Bytes(other.begin() + 13, other.end() - 1));

        ASSERT_TRUE(requestLibrarySend(LibraryKind::Firmware, {"fw.bin"}, request).ok);
        v.apply("Korvo/bin/fw.bin");
        sim.clearRecords();
        std::atomic<bool> stop{false};
        FileSender firmware(request);
        const HandshakeResult r = firmware.runHandshakeTransfer(ports, stop);
        EXPECT_EQ(r.outcome, HandshakeOutcome::FileProblem);
        EXPECT_NE(r.message.find("fw.bin"), std::string::npos) << r.message;
        EXPECT_TRUE(sim.received().empty()) << "no header, no block";
        EXPECT_TRUE(sim.opens().empty()) << "no stream opened, no wait started";
        EXPECT_EQ(sim.openStreamCount(), 0);
        fs::remove_all("Korvo");
    }
}

// A setting file whose image holds channel bytes no setting can have (a foreign or
// damaged file with a valid frame) must not put channels into the working copy that the
// value fields cannot show: they show two digits, so channel 127 looks like 12, and a
// save then stores 12. Such a file is refused; one the editor can show comes back unchanged.
TEST_F(LibraryFaults, OutOfRangeChannel) {
    useWorkingDirectory();
    const struct {
        const char* what;
        std::uint8_t channelByte;
    } cases[] = {{"channel 18", 0x11}, {"channel 127", 0x7E}, {"channel 0", 0xFF}, {"channel 171", 0xAA}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SettingImage image = sampleImage(1);
        image[IMAGE_BUTTONS + 1] = c.channelByte;  // F1, layer 1
        putBytes("Korvo/syx/odd.syx", buildSettingMessage(image));
        Editor e;
        const auto before = e.state();
        const FileResult r = e->loadSettingSyx("odd.syx");
        if (!r.ok) {
            EXPECT_NE(r.error.find("odd.syx"), std::string::npos) << r.error;
            EXPECT_EQ(e.state(), before);
            continue;
        }
        // Taken as it is: then the editor must give back exactly what it took.
        ASSERT_TRUE(e->saveSetting("odd2"));
        SettingImage back{};
        std::vector<std::uint8_t> saved;
        ASSERT_TRUE(readWholeFile("Korvo/syx/odd2.syx", saved));
        ASSERT_TRUE(settingImageFromMessage(saved, back));
        EXPECT_EQ(back[IMAGE_BUTTONS + 1], c.channelByte) << "the channel changed on its way through the editor";
    }
}

}  // namespace

namespace {

// A setting file whose frame is right but whose payload holds a byte of 80 or above (a
// damaged file): no SysEx message can carry such a byte, and the line ends a message at
// its first F7. Sending it must be refused with a reason, not reported as sent while the
// instrument gets a cut message.
TEST_F(LibraryFaults, StatusByteInsideASettingFile) {
    useWorkingDirectory();
    for (const std::uint8_t inside : {0xF7, 0x90, 0xFE}) {
        SCOPED_TRACE(static_cast<int>(inside));
        Bytes file = settingFile(1);
        file[100] = inside;
        putBytes("Korvo/syx/damaged.syx", file);
        SimulatedInstrument sim;
        RecordingNotifier notifier;
        MidiPorts ports(sim, notifier);
        chooseDevices(ports);
        SendRequest request;
        ASSERT_TRUE(requestLibrarySend(LibraryKind::Setting, {"damaged.syx"}, request).ok);
        FileSender sender(request);
        const SettingSendReport report = sender.sendSettingFiles(ports);
        ASSERT_EQ(report.rows.size(), 1u);
        EXPECT_EQ(report.rows[0].status, FileSendStatus::NotSetting);
        EXPECT_FALSE(report.rows[0].reason.empty());
        EXPECT_TRUE(sim.received().empty()) << "the instrument got " << sim.received()[0].bytes.size()
                                            << " bytes of a 385-byte message";
        EXPECT_EQ(sim.storedPayload(0), Bytes(SETTING_PAYLOAD_SIZE, 0));
    }
}

}  // namespace

namespace {

// Files the library refuses to load because no setting can hold what they carry: a
// channel byte the editor would change (a foreign or damaged file with a valid frame).
Bytes settingWithChannelByte(std::uint8_t channelByte) {
    SettingImage image = sampleImage(1);
    image[IMAGE_BUTTONS + 1] = channelByte;  // F1, layer 1
    return buildSettingMessage(image);
}

// What the library will not take as a setting does not go to the instrument's banks
// either: the Send File dialog refuses it with the reason and sends nothing.
TEST_F(LibraryFaults, SettingFileTheLibraryRefusesIsNotSent) {
    useWorkingDirectory();
    putBytes("Korvo/syx/foreign.syx", settingWithChannelByte(0x7E));
    SettingImage raw = sampleImage(1);
    raw[IMAGE_BUTTONS + 1] = 0x7E;
    putBytes("Korvo/syx/foreign-raw", Bytes(raw.begin(), raw.end()));
    Editor e;
    ASSERT_FALSE(e->loadSettingSyx("foreign.syx").ok) << "the library refuses it";
    ASSERT_FALSE(e->readSettingImage("Korvo/syx/foreign-raw").ok) << "the library refuses it";

    for (const char* name : {"foreign.syx", "foreign-raw"}) {
        SCOPED_TRACE(name);
        SimulatedInstrument sim;
        RecordingNotifier notifier;
        MidiPorts ports(sim, notifier);
        chooseDevices(ports);
        SendRequest request;
        ASSERT_TRUE(requestLibrarySend(LibraryKind::Setting, {name}, request).ok);
        FileSender sender(request);
        const SettingSendReport report = sender.sendSettingFiles(ports);
        ASSERT_EQ(report.rows.size(), 1u);
        EXPECT_EQ(report.rows[0].status, FileSendStatus::NotSetting) << report.rows[0].reason;
        EXPECT_TRUE(sim.received().empty()) << "a setting no editor would load went to bank 1";
    }
}

// tonarix-cli check tells whether a file is well-formed: a setting file the program will
// neither load nor send is not.
TEST_F(LibraryFaults, CheckCallsADamagedSettingFileNotWellFormed) {
    useWorkingDirectory();
    Bytes statusInside = settingFile(1);
    statusInside[100] = 0xF7;
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {{"a status byte in the payload", statusInside},
                 {"a channel byte no setting can have", settingWithChannelByte(0x7E)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        putBytes("damaged.syx", c.bytes);
        std::ostringstream out, err;
        CliContext ctx{out, err, {}};
        EXPECT_EQ(runCli({"check", "damaged.syx"}, ctx), CLI_FAILED) << out.str();
        EXPECT_NE(out.str().find("not well-formed"), std::string::npos) << out.str();
    }
}

}  // namespace

namespace {

// A button whose kind is none of Program, Controller, Note (a foreign or damaged file):
// the editor cannot show it and keeps showing what that button showed before, so a save
// would store those stale values over the file's. Refusing such a file, or taking it so
// that a save gives back what was loaded, are both sound.
TEST_F(LibraryFaults, UnknownButtonKind) {
    useWorkingDirectory();
    for (const std::uint8_t kind : {3, 7, 0xFF}) {
        SCOPED_TRACE(static_cast<int>(kind));
        SettingImage image = sampleImage(2);
        const std::size_t f2 = IMAGE_BUTTONS + 12;  // F2, layer 1
        image[f2] = kind;
        image[f2 + 1] = 9;   // channel 10
        image[f2 + 2] = 99;  // number 99
        putBytes("Korvo/syx/odd.syx", buildSettingMessage(image));
        Editor e;
        const auto before = e.state();
        const FileResult r = e->loadSettingSyx("odd.syx");
        if (!r.ok) {
            EXPECT_NE(r.error.find("odd.syx"), std::string::npos) << r.error;
            EXPECT_EQ(e.state(), before);
            continue;
        }
        ASSERT_TRUE(e->saveSetting("odd2"));
        SettingImage back{};
        std::vector<std::uint8_t> saved;
        ASSERT_TRUE(readWholeFile("Korvo/syx/odd2.syx", saved));
        ASSERT_TRUE(settingImageFromMessage(saved, back));
        EXPECT_EQ(back[f2 + 1], 9) << "F2's channel was replaced by what the editor showed before the load";
        EXPECT_EQ(back[f2 + 2], 99) << "F2's number was replaced by what the editor showed before the load";
    }
}

}  // namespace
