// Sending setting files and firmware images against the simulated instrument: the send
// table, the bank numbers, what each row really sends, and the firmware handshake.
#include "transfer/sendfile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "model/library_files.h"
#include "model/setting_format.h"
#include "support/file_bytes.h"
#include "support/simulated_instrument.h"
#include "support/temp_dir.h"

using namespace tonarix;
namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using testsupport::writeBytes;
#include "support/setting_patterns.h"

namespace {

// An image whose bytes use all 8 bits, so that packing has something to do.
Bytes patternImage(size_t n, uint8_t seed = 1) {
    // With seed 1 the bytes run 1, 38, 75, 112, 149; the fifth already has its top bit set. The i
    // >> 3 term shifts the pattern by one every eight bytes, so neighbouring groups are not simple
    // continuations of each other.
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(seed + i * 37 + (i >> 3));
    return b;
}

// The pattern goes through usableSetting before it is returned. Expected bytes must therefore be
// built from the returned image, not from patternImage with the same seed.
SettingImage patternSetting(uint8_t seed) {
    SettingImage image{};
    const Bytes b = patternImage(SETTING_IMAGE_SIZE, seed);
    std::copy(b.begin(), b.end(), image.begin());
    return testsupport::usableSetting(image);
}

// The raw image size whose packed form is exactly `packed` bytes.
size_t imageSizeForPacked(size_t packed) {
    // Packing adds one byte for every started group of seven, so the raw size is never above the
    // packed one and the search can stop there. 2500 packed bytes are 312 full groups of 8 plus 4,
    // which gives 312 * 7 + 3 = 2187 raw bytes. Some sizes have no image: 7 bytes pack into 8 and
    // 8 bytes into 10, so 9 is reported as a failure.
    for (size_t n = 0; n <= packed; ++n)
        if (packedSize(n) == packed) return n;
    ADD_FAILURE() << "no image packs into " << packed << " bytes";
    return 0;
}

// Writes each callback down as a short text, so a test can compare the whole course of a transfer
// in order. It can also play the user: stopWhenSilent and stopAfterIdles raise the stop flag from
// inside a callback, on the sender's own thread of control.
struct Recorder : SendListener {
    void fileStarting(int row) override { events.push_back("start " + std::to_string(row)); }
    void fileFinished(const FileSendResult& r) override {
        events.push_back("done " + std::to_string(r.row) + (r.sent() ? " sent" : " failed"));
    }
    void headerSent(int total) override { events.push_back("header " + std::to_string(total)); }
    void blockSent(int sent, int total) override {
        events.push_back("block " + std::to_string(sent) + "/" + std::to_string(total));
    }
    void instrumentSilent(int sent, int total) override {
        events.push_back("silent " + std::to_string(sent) + "/" + std::to_string(total));
        if (stopWhenSilent) stop->store(true);
    }
    // Idle calls are only counted and not put into events, since their number depends on how long
    // the waits last.
    void idle() override {
        ++idles;
        if (stopAfterIdles > 0 && idles >= stopAfterIdles) stop->store(true);
    }
    std::vector<std::string> events;
    int idles = 0;
    int stopAfterIdles = 0;
    bool stopWhenSilent = false;
    // Not owned. It must be set before either stop option is used; SendFixture points it at its
    // own flag.
    std::atomic<bool>* stop = nullptr;
};

class SendFixture : public ::testing::Test {
protected:
    // Library paths such as Korvo/syx are relative, so working inside the temporary folder keeps
    // each test's files apart. The default devices are chosen here; tests of missing or wrong
    // devices choose again.
    SendFixture() : cwd(dir.path()) {
        chooseDevices(ports);
        listener.stop = &stop;
    }

    std::string syx(const std::string& name) { return libraryFilePath(LibraryKind::Setting, name); }
    std::string bin(const std::string& name) { return libraryFilePath(LibraryKind::Firmware, name); }

    // A setting file as Save writes it, with bank byte 01.
    Bytes settingFile(const std::string& name, uint8_t seed) {
        const Bytes m = buildSettingMessage(patternSetting(seed));
        writeBytes(syx(name), m);
        return m;
    }

    // The sender wants one size text per name. The text is only for display, so the same one
    // serves every row, whatever the file holds.
    static FileSender settings(std::vector<std::string> names) {
        return FileSender(LibraryKind::Setting, names, std::vector<std::string>(names.size(), " 0.38K"));
    }

    std::vector<SimSysEx> sentToInstrument() const { return sim.receivedOn(SimulatedInstrument::INSTRUMENT_OUT); }

    // The order of these members matters. cwd is built from dir and is destroyed before it, and
    // ports is built on sim and notifier, so those two must exist first and go last.
    testsupport::TempDir dir;
    testsupport::ScopedCwd cwd;
    SimulatedInstrument sim;
    RecordingNotifier notifier;
    MidiPorts ports{sim, notifier};
    std::atomic<bool> stop{false};
    Recorder listener;
};

}  // namespace

// ---------------------------------------------------------------------------
// The send table

TEST(SendTable, SizeTexts) {
    // Sizes are in units of 1024 bytes with two decimals, padded to five characters: 385 / 1024 is
    // 0.376 and shows as " 0.38K". Larger values simply grow wider.
    const struct {
        uint64_t bytes;
        const char* text;
    } cases[] = {{385, " 0.38K"}, {0, " 0.00K"}, {1024, " 1.00K"}, {65536, "64.00K"}, {2048000, "2000.00K"}};
    for (const auto& c : cases) EXPECT_EQ(sendSizeText(c.bytes), c.text) << c.bytes;

    // A message is the packed image plus 14 bytes of frame. 324 bytes pack into 371 and give 385;
    // 8 bytes need a second group, pack into 10 and give 24.
    const struct {
        uint64_t image, message;
    } sizes[] = {{324, 385}, {0, 14}, {7, 22}, {8, 24}, {1, 16}};
    for (const auto& s : sizes) EXPECT_EQ(settingMessageSizeOf(s.image), s.message) << s.image;
}

TEST_F(SendFixture, RequestForLibraryFilesKeepsOrderAndSizes) {
    // The files hold only zeros. Making the request looks at names and sizes; whether the content
    // is a setting is found out when the row is prepared for sending.
    writeBytes(syx("b.syx"), Bytes(385, 0));
    writeBytes(syx("a.syx"), Bytes(2048, 0));
    SendRequest request;
    ASSERT_TRUE(requestLibrarySend(LibraryKind::Setting, {"b.syx", "a.syx"}, request));
    EXPECT_EQ(request.kind, LibraryKind::Setting);
    EXPECT_EQ(request.names, (std::vector<std::string>{"b.syx", "a.syx"}));
    EXPECT_EQ(request.sizes, (std::vector<std::string>{" 0.38K", " 2.00K"}));
    EXPECT_FALSE(request.workImage) << "library files are the user's";
    const FileSender rows(request);
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.name(1), "a.syx");
    EXPECT_EQ(rows.size(1), " 2.00K");

    writeBytes(bin("fw.bin"), Bytes(65536, 0));
    // The same request object is used again, so this also shows that kind, names and sizes of the
    // earlier request are replaced.
    ASSERT_TRUE(requestLibrarySend(LibraryKind::Firmware, {"fw.bin"}, request));
    EXPECT_EQ(request.kind, LibraryKind::Firmware);
    EXPECT_EQ(request.sizes, std::vector<std::string>{"64.00K"});
}

TEST_F(SendFixture, RequestRefusesWhatCannotBeSentAndStaysAsItWas) {
    writeBytes(syx("a.syx"), Bytes(385, 0));
    SendRequest request;
    // A good request is made first, so that each refusal below can be seen to leave it untouched.
    ASSERT_TRUE(requestLibrarySend(LibraryKind::Setting, {"a.syx"}, request));

    std::vector<std::string> many;
    // All 21 files exist, so the first case can only be refused for their number.
    for (int i = 0; i < 21; ++i) {
        many.push_back("f" + std::to_string(i) + ".syx");
        writeBytes(syx(many.back()), Bytes(385, 0));
    }
    const struct {
        std::vector<std::string> names;
        std::string error;
    } cases[] = {
        {many, tooManyFilesText(21)},
        {{"a.syx", "missing.syx"}, cannotOpenForSendingText("missing.syx")},
        {{"../a.syx"}, cannotOpenForSendingText("../a.syx")},
    };
    for (const auto& c : cases) {
        // In the second case one good name stands beside a missing one: a single bad name refuses
        // the whole request. In the third, the name tries to leave the library folder.
        const FileResult r = requestLibrarySend(LibraryKind::Setting, c.names, request);
        EXPECT_FALSE(r);
        EXPECT_EQ(r.error, c.error);
        EXPECT_EQ(request.names, std::vector<std::string>{"a.syx"});
    }
    EXPECT_EQ(cannotOpenForSendingText("x.syx"),
              "The file  x.syx  can't be opened,please Select Right Download File, try again!");

    // Twenty is what one dialog takes.
    many.pop_back();
    EXPECT_TRUE(requestLibrarySend(LibraryKind::Setting, many, request));
    EXPECT_EQ(FileSender(request).rowCount(), MAX_SEND_FILES);
}

TEST_F(SendFixture, RequestForTheWorkImageShowsTheMessageSizeAndOnlyItIsRemoved) {
    // The work image is the raw form without an extension. live2.syx beside it is a user's file
    // with almost the same name and must survive the removal.
    writeBytes(syx("live2"), Bytes(SETTING_IMAGE_SIZE, 0));
    writeBytes(syx("live2.syx"), Bytes(385, 0));
    SendRequest request;
    ASSERT_TRUE(requestWorkImageSend("live2", request));
    EXPECT_EQ(request.kind, LibraryKind::Setting);
    EXPECT_EQ(request.names, std::vector<std::string>{"live2"});
    // The raw file has 324 bytes, which would show as 0.32K. The row shows the 385 bytes that go
    // over the line.
    EXPECT_EQ(request.sizes, std::vector<std::string>{" 0.38K"});
    EXPECT_TRUE(request.workImage);
    EXPECT_TRUE(removeWorkImage(request));
    EXPECT_FALSE(fs::exists(syx("live2")));
    EXPECT_TRUE(fs::exists(syx("live2.syx")));
    EXPECT_FALSE(removeWorkImage(request)) << "once";

    // An image that cannot be read is still named, so that its writer can remove it.
    const FileResult missing = requestWorkImageSend("nothing", request);
    EXPECT_FALSE(missing);
    EXPECT_EQ(request.names, std::vector<std::string>{"nothing"});
    EXPECT_TRUE(request.workImage);
    SendRequest before = request;
    EXPECT_FALSE(requestWorkImageSend("", request));
    EXPECT_FALSE(requestWorkImageSend("../syx", request));
    EXPECT_EQ(request.names, before.names) << "a name that is no file name makes no request";

    // A raw image the user keeps in the library and sends from it is the user's file;
    // a request naming no file of the folder removes nothing, not even the folder.
    writeBytes(syx("kept"), Bytes(SETTING_IMAGE_SIZE, 0));
    ASSERT_TRUE(requestLibrarySend(LibraryKind::Setting, {"kept"}, request));
    EXPECT_FALSE(removeWorkImage(request));
    EXPECT_TRUE(fs::exists(syx("kept")));
    for (const char* bad : {"", "..", "../syx"}) {
        // The workImage flag is set here, so only the check of the name itself stands between
        // these requests and the library folder or its parent.
        EXPECT_FALSE(removeWorkImage(SendRequest{LibraryKind::Setting, {bad}, {""}, true})) << bad;
    }
    EXPECT_TRUE(fs::is_directory("Korvo/syx"));
}

// ---------------------------------------------------------------------------
// Rows and numbers

TEST(FileSenderRows, NumberedFromOneAndRenumberedWithinRange) {
    FileSender s(LibraryKind::Setting, {"a.syx", "b.syx", "c.syx"}, {"1", "2", "3"});
    EXPECT_EQ(s.rowCount(), 3);
    EXPECT_EQ(s.fileNumber(0), 1);
    EXPECT_EQ(s.fileNumber(2), 3);
    // A row that does not exist has number 0, the same value that means "do not send" for a real
    // row.
    EXPECT_EQ(s.fileNumber(3), 0);
    // 0 and 10 are the ends of the range that can be set. Refused calls must not change anything,
    // which the numbers read afterwards show: row 0 still has its 1.
    EXPECT_TRUE(s.setFileNumber(1, 0));
    EXPECT_TRUE(s.setFileNumber(2, 10));
    for (int bad : {-1, 11}) EXPECT_FALSE(s.setFileNumber(0, bad));
    EXPECT_FALSE(s.setFileNumber(3, 5));
    EXPECT_EQ(s.fileNumber(0), 1);
    EXPECT_EQ(s.fileNumber(1), 0);
    EXPECT_EQ(s.fileNumber(2), 10);

    FileSender fw(LibraryKind::Firmware, {"a.bin", "b.bin"}, {"1", "2"});
    // A firmware sender keeps only the first of the files it is given, and its row cannot be
    // switched off with 0.
    EXPECT_EQ(fw.rowCount(), 1);
    EXPECT_EQ(fw.fileNumber(0), 1);
    EXPECT_FALSE(fw.setFileNumber(0, 0));
}

// ---------------------------------------------------------------------------
// Setting files

TEST_F(SendFixture, SettingFileGoesToTheRowsBank) {
    const Bytes file = settingFile("a.syx", 3);
    FileSender s = settings({"a.syx"});
    ASSERT_TRUE(s.setFileNumber(0, 3));
    const SettingSendReport report = s.sendSettingFiles(ports, &listener);

    ASSERT_EQ(report.rows.size(), 1u);
    EXPECT_TRUE(report.rows[0].sent());
    EXPECT_EQ(settingSendSummary(report), ALL_FILES_SENT_TEXT);
    const auto sent = sentToInstrument();
    ASSERT_EQ(sent.size(), 1u);
    const Bytes& m = sent[0].bytes;
    ASSERT_EQ(m.size(), 385u);
    // Numbers count from one and bank bytes from zero, so number 3 goes out as 02. The file itself
    // was saved with bank byte 01, which shows that the row decides and not the file.
    EXPECT_EQ(m[9], 0x02);
    // The payload lies between the 13 bytes of the frame's head and the closing F7: bytes 13 to
    // 383, 371 in all. Except for the bank byte, the head up to byte 8 and the payload must pass
    // unchanged.
    EXPECT_EQ(Bytes(m.begin() + 13, m.end() - 1), Bytes(file.begin() + 13, file.begin() + 384));
    EXPECT_EQ(Bytes(m.begin(), m.begin() + 9), Bytes(file.begin(), file.begin() + 9));
    EXPECT_EQ(sent[0].bufferSize, 0);
    EXPECT_EQ(sent[0].latency, 1);
    // The last thing recorded is a pause of at least PAUSE_SHORT, which gives the instrument time
    // after the message before the next one or the closing of the port.
    ASSERT_FALSE(sim.pauses().empty());
    EXPECT_GE(sim.pauses().back(), PAUSE_SHORT);
    EXPECT_EQ(sim.openStreamCount(), 0);
    EXPECT_EQ(sim.storedPayload(2), Bytes(file.begin() + 13, file.begin() + 384));
    EXPECT_EQ(listener.events, (std::vector<std::string>{"start 0", "done 0 sent"}));
}

TEST_F(SendFixture, RowsKeepTheirNumbersAndZeroSkips) {
    std::vector<std::string> names;
    // Eleven rows go one past the highest number that can be set by hand. The default numbering is
    // not limited to 10, so the last row is still sent to its own bank.
    for (int i = 0; i < 11; ++i) {
        names.push_back("s" + std::to_string(i) + ".syx");
        settingFile(names.back(), static_cast<uint8_t>(i));
    }
    FileSender s = settings(names);
    ASSERT_TRUE(s.setFileNumber(1, 0));
    // The listener may be left out; every other call in this fixture that follows a transfer's
    // course passes one.
    const SettingSendReport report = s.sendSettingFiles(ports);
    EXPECT_EQ(report.sentCount(), 10);
    // A skipped row is neither sent nor failed, so ten sent files out of eleven still give the
    // text for complete success.
    EXPECT_EQ(report.rows[1].status, FileSendStatus::Skipped);
    EXPECT_EQ(settingSendSummary(report), ALL_FILES_SENT_TEXT);

    const auto sent = sentToInstrument();
    ASSERT_EQ(sent.size(), 10u);
    EXPECT_EQ(sent[0].bytes[9], 0x00);
    EXPECT_EQ(sent[1].bytes[9], 0x02) << "row 2 (number 3) follows row 0; row 1 is skipped";
    EXPECT_EQ(sent[9].bytes[9], 0x0A) << "row 11 keeps its number 11";
}

TEST_F(SendFixture, RawImageIsPacked) {
    const SettingImage image = patternSetting(9);
    writeBytes(syx("live2"), Bytes(image.begin(), image.end()));
    FileSender s = settings({"live2"});
    const SettingSendReport report = s.sendSettingFiles(ports);
    ASSERT_TRUE(report.rows[0].sent());
    const auto sent = sentToInstrument();
    ASSERT_EQ(sent.size(), 1u);
    // The file on disk is raw, but what arrives is the framed and packed message, with the bank
    // byte of row number 1.
    EXPECT_EQ(sent[0].bytes, buildSettingMessage(image, 0x00));
}

TEST_F(SendFixture, FilesFromAnyFolderAreReadWhereTheyLieAndToldApartByTheirFirstByte) {
    // A dump kept under a name without "syx", and a raw image under a name with it.
    const Bytes dump = buildSettingMessage(patternSetting(2), 7);
    writeBytes("elsewhere/bank8.dump", dump);
    const SettingImage image = patternSetting(5);
    writeBytes("elsewhere/raw.syx", Bytes(image.begin(), image.end()));
    writeBytes("elsewhere/empty.bin", {});

    FileSender s = FileSender::forPaths(LibraryKind::Setting, {"elsewhere/bank8.dump", "elsewhere/raw.syx"});
    ASSERT_EQ(s.rowCount(), 2);
    EXPECT_EQ(s.name(0), "bank8.dump");
    EXPECT_EQ(s.name(1), "raw.syx");
    const SettingSendReport report = s.sendSettingFiles(ports);
    EXPECT_EQ(settingSendSummary(report), ALL_FILES_SENT_TEXT);
    const auto sent = sentToInstrument();
    ASSERT_EQ(sent.size(), 2u);
    // The dump was stored for bank byte 7 but is sent as the first row, so the payload is framed
    // again with 00. The raw image in the second row gets 01.
    EXPECT_EQ(sent[0].bytes, frameSettingMessage(dump.data() + 13, 371, 0x00));
    EXPECT_EQ(sent[1].bytes, buildSettingMessage(image, 0x01));
    EXPECT_FALSE(fs::exists("Korvo")) << "nothing is made in a library folder";

    // Its name does not matter: the bytes tell a raw image wherever it lies.
    FileSendStatus problem = FileSendStatus::Sent;
    EXPECT_TRUE(s.prepareFile("elsewhere/raw.syx", &problem));
    EXPECT_EQ(s.settingPayload(), packSevenInEight(image.data(), image.size()));

    FileSender firmware = FileSender::forPaths(LibraryKind::Firmware, {"elsewhere/empty.bin", "elsewhere/raw.syx"});
    ASSERT_EQ(firmware.rowCount(), 1) << "a firmware image goes alone";
    const FileResult empty = firmware.prepareFile(0, &problem);
    EXPECT_EQ(empty.error, "The file empty.bin is empty.") << "messages name the file, not its folder";
    EXPECT_EQ(problem, FileSendStatus::EmptyPayload);
}

TEST_F(SendFixture, EveryRowTellsTheTruthAndTheOthersStillGo) {
    settingFile("good1.syx", 1);
    settingFile("good2.syx", 2);
    Bytes truncated = buildSettingMessage(patternSetting(4));
    // 200 bytes still begin like a setting message, so the file is judged as a cut message and not
    // as a raw image.
    truncated.resize(200);
    writeBytes(syx("cut.syx"), truncated);
    Bytes curve = buildSettingMessage(patternSetting(5));
    // The frame stays whole, and only byte 7, the message type, is changed.
    curve[7] = 0x02;
    writeBytes(syx("other.syx"), curve);
    Bytes damaged = buildSettingMessage(patternSetting(6));
    damaged[100] = 0xF7;  // the line would end the message here
    writeBytes(syx("damaged.syx"), damaged);
    writeBytes(syx("empty.syx"), {});
    writeBytes(syx("short"), Bytes(100, 1));  // a raw image must be a whole image

    const struct {
        const char* name;
        FileSendStatus status;
        const char* reasonPart;
    } cases[] = {
        {"missing.syx", FileSendStatus::Unreadable, "cannot be read"},
        {"cut.syx", FileSendStatus::NotSetting, "not a complete setting message: it has 200 bytes"},
        {"other.syx", FileSendStatus::NotSetting, "message type 02"},
        {"damaged.syx", FileSendStatus::NotSetting, "byte 100 is F7"},
        {"empty.syx", FileSendStatus::EmptyPayload, "empty"},
        {"short", FileSendStatus::NotSetting, "it is not a setting image: it has 100 bytes"},
    };
    // Good files surround the bad ones. The first proves that sending starts, the last that six
    // failures in a row do not end it.
    std::vector<std::string> names{"good1.syx"};
    for (const auto& c : cases) names.push_back(c.name);
    names.push_back("good2.syx");

    FileSender s = settings(names);
    const SettingSendReport report = s.sendSettingFiles(ports);
    EXPECT_EQ(report.sentCount(), 2);
    EXPECT_EQ(report.failedCount(), 6);
    // Row 0 is good1.syx, so case i is found in row i + 1.
    for (size_t i = 0; i < std::size(cases); ++i) {
        const FileSendResult& r = report.rows[i + 1];
        EXPECT_EQ(r.name, cases[i].name);
        EXPECT_EQ(r.status, cases[i].status) << cases[i].name;
        EXPECT_NE(r.reason.find(cases[i].reasonPart), std::string::npos) << r.reason;
    }
    const auto sent = sentToInstrument();
    ASSERT_EQ(sent.size(), 2u) << "only the good files reach the instrument";
    EXPECT_EQ(sent[0].bytes[9], 0x00);
    // good2.syx is the eighth row and keeps bank byte 07. Failed rows before it do not move it
    // forward.
    EXPECT_EQ(sent[1].bytes[9], 0x07);

    const std::string summary = settingSendSummary(report);
    EXPECT_EQ(summary.find(ALL_FILES_SENT_TEXT), std::string::npos);
    // The summary starts with the count and then gives each failed file a line of its own with its
    // name and reason. Files that were sent are not listed.
    EXPECT_EQ(summary.rfind("6 of 8 files were not sent:", 0), 0u) << summary;
    for (const auto& c : cases) EXPECT_NE(summary.find(std::string("\n") + c.name + ": "), std::string::npos) << c.name;
    EXPECT_EQ(summary.find("good1"), std::string::npos);
}

TEST_F(SendFixture, OutputThatCannotBeOpenedSendsNothingAndSaysSo) {
    settingFile("a.syx", 1);
    chooseDevices(ports, 0, 7);  // a list position no device fills
    FileSender s = settings({"a.syx"});
    const SettingSendReport report = s.sendSettingFiles(ports);
    EXPECT_EQ(report.rows[0].status, FileSendStatus::OpenFailed);
    // The file is not to blame: the summary says where the way out is.
    EXPECT_EQ(settingSendSummary(report), "The file was not sent:\na.syx: the MIDI output could not be opened.\n" +
                                              portAdvice(PortSide::Output, PortProblem::OpenFailed,
                                                         SEND_DIALOG_CLOSE_HOW));
    EXPECT_TRUE(sim.received().empty());
}

TEST_F(SendFixture, NoOutputChosenShowsTheMessage) {
    settingFile("a.syx", 1);
    ports.resetDeviceTables(DEVICE_NOT_CHOSEN);
    FileSender s = settings({"a.syx"});
    const FileSendResult r = s.sendSettingFile(ports, 0);
    // A device never chosen is kept apart from one that fails to open: this status comes with a
    // message to the notifier, and nothing is sent.
    EXPECT_EQ(r.status, FileSendStatus::NoDevice);
    EXPECT_EQ(notifier.messages, std::vector<std::string>{MIDI_OUTPUT_NOT_OPENED_TEXT});
    EXPECT_TRUE(sim.received().empty());
    EXPECT_EQ(noOutputChosenText(),
              "Nothing was sent: no MIDI output is open.\nClose this window and choose one with \"Device\" in the "
              "main window.");
}

// ---------------------------------------------------------------------------
// Firmware transfer

TEST(TransferMessages, HeaderAndBlockFrames) {
    // Numbers travel as two 7-bit bytes, high part first, because data bytes inside a SysEx
    // message must stay below 80. 300 blocks are 2 * 128 + 44, which gives 02 2C.
    EXPECT_EQ(transferHeaderMessage(3),
              (Bytes{0xF0, 0x00, 0x20, 0x63, 0x00, 0x03, 0x00, 0x04, 0x00, 0x18, 0x00, 0x03, 0x29, 0xF7}));
    EXPECT_EQ(transferHeaderMessage(300)[10], 0x02);
    EXPECT_EQ(transferHeaderMessage(300)[11], 0x2C);
    Bytes frame;
    const uint8_t data[] = {0x11, 0x22};
    // The same split is used for the block's index: 129 is 1 * 128 + 1, so both bytes are 01. The
    // data follows byte 12 unchanged and F7 closes the frame.
    frameTransferBlock(129, data, 2, frame);
    EXPECT_EQ(frame, (Bytes{0xF0, 0x00, 0x20, 0x63, 0x00, 0x03, 0x00, 0x7F, 0x00, 0x18, 0x01, 0x01, 0x29, 0x11,
                            0x22, 0xF7}));
    // Replies are compared as text: status, note and value in lower-case hex, padded with spaces.
    // Only note 3c on the first channel with the value 33 or 64 counts. The refused ones each
    // differ in one respect: value, kind of message, note off, or channel.
    for (const char* ok : {"90 3c 33", "90 3c 64"}) EXPECT_TRUE(isTransferAcknowledgement(ok));
    for (const char* no : {"90 3c 40", "b0  7  5", "80 3c 64", "91 3c 64", ""}) EXPECT_FALSE(isTransferAcknowledgement(no));
}

namespace {

// The packed size of a firmware image together with the block sizes it must be cut into. The test
// derives the raw file size from packed.
struct HandshakeCase {
    size_t packed;
    std::vector<size_t> blockSizes;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// HandshakeCase. Without it, failures would show the parameter as raw bytes.
void PrintTo(const HandshakeCase& c, std::ostream* os) { *os << c.packed << " packed bytes"; }

// Serves both TEST_P and TEST_F. Only the TEST_P case has a parameter; calling GetParam() from one
// of the others ends in a GoogleTest failure.
class Handshake : public SendFixture, public ::testing::WithParamInterface<HandshakeCase> {
protected:
    // A firmware file fw.bin of n bytes, and the sender for it.
    Bytes firmware(size_t n) {
        const Bytes image = patternImage(n, 7);
        writeBytes(bin("fw.bin"), image);
        return image;
    }
    // The size text is just "x": it is for display, and the transfer works from the file's real
    // length.
    FileSender sender() { return FileSender(LibraryKind::Firmware, {"fw.bin"}, {"x"}); }
};

}  // namespace

TEST_P(Handshake, HeaderBlocksAndAcknowledgements) {
    const HandshakeCase& c = GetParam();
    const Bytes image = firmware(imageSizeForPacked(c.packed));
    const Bytes packed = packSevenInEight(image);
    // Guards the case itself: if packing and imageSizeForPacked disagreed, the block sizes
    // expected below would mean nothing.
    ASSERT_EQ(packed.size(), c.packed);
    const int n = static_cast<int>(c.blockSizes.size());

    FileSender s = sender();
    const HandshakeResult r = s.runHandshakeTransfer(ports, stop, &listener);
    ASSERT_TRUE(r.completed()) << r.message;
    EXPECT_EQ(r.blocksTotal, n);
    EXPECT_EQ(r.blocksSent, n);
    EXPECT_TRUE(s.transferStarted());
    EXPECT_TRUE(s.packedPayload().empty()) << "the payload is freed after the transfer";
    // The header and every block but the last are answered and waited for.
    EXPECT_EQ(r.repliesAccepted, n);
    EXPECT_EQ(r.repliesIgnored, 0);

    const auto sent = sentToInstrument();
    // One header and then one message for each block, with nothing sent twice.
    ASSERT_EQ(sent.size(), c.blockSizes.size() + 1);
    EXPECT_EQ(sent[0].bytes, transferHeaderMessage(n));
    EXPECT_EQ(sent[0].bytes[10], (n >> 7) & 0x7F);
    EXPECT_EQ(sent[0].bytes[11], n & 0x7F);
    // The header goes out on a stream with a buffer of 512 and the blocks on another with 1024.
    // The count of opened outputs at the end relies on this difference.
    EXPECT_EQ(sent[0].bufferSize, 512);
    EXPECT_EQ(sent[0].latency, 0);
    size_t offset = 0;
    for (int k = 0; k < n; ++k) {
        const Bytes& m = sent[static_cast<size_t>(k) + 1].bytes;
        // 14 bytes of frame surround the data: 13 in front and F7 behind, so a full block is 1014
        // bytes long.
        ASSERT_EQ(m.size(), c.blockSizes[static_cast<size_t>(k)] + 14) << "block " << k;
        EXPECT_EQ(Bytes(m.begin(), m.begin() + 10),
                  (Bytes{0xF0, 0x00, 0x20, 0x63, 0x00, 0x03, 0x00, 0x7F, 0x00, 0x18}));
        EXPECT_EQ(m[10], 0x00);
        // The plain comparison with k holds because no case has more than three blocks; from 128
        // on, the index would spill into byte 10.
        EXPECT_EQ(m[11], k);
        EXPECT_EQ(m[12], 0x29);
        EXPECT_EQ(Bytes(m.begin() + 13, m.end() - 1),
                  Bytes(packed.begin() + static_cast<long>(offset),
                        packed.begin() + static_cast<long>(offset + c.blockSizes[static_cast<size_t>(k)])));
        EXPECT_EQ(m.back(), 0xF7);
        EXPECT_EQ(sent[static_cast<size_t>(k) + 1].bufferSize, 1024);
        offset += c.blockSizes[static_cast<size_t>(k)];
    }
    // The blocks together cover the packed image without gap or overlap.
    EXPECT_EQ(offset, packed.size());

    std::vector<std::string> expected{"header " + std::to_string(n)};
    for (int k = 1; k <= n; ++k) expected.push_back("block " + std::to_string(k) + "/" + std::to_string(n));
    std::vector<std::string> progress;
    // Silence notices depend on time and not on the order of the blocks, so they are left out
    // before the comparison.
    for (const auto& e : listener.events)
        if (e.rfind("silent", 0) != 0) progress.push_back(e);
    EXPECT_EQ(progress, expected);
    EXPECT_EQ(sim.openStreamCount(), 0) << "reply input and transfer output are closed";
    EXPECT_FALSE(ports.transferOutputOpen());
    // The input was filtered and one transfer output was opened for all blocks.
    int outputs1024 = 0;
    for (const auto& o : sim.opens()) outputs1024 += !o.input && o.bufferSize == 1024;
    EXPECT_EQ(outputs1024, 1);
}

// The cases cover a short last block, an exact multiple of 1000, a single full block, and the
// smallest payload, which is one raw byte packed into two. GoogleTest allows only letters, digits
// and underscores in the generated names.
INSTANTIATE_TEST_SUITE_P(PackedSizes, Handshake,
                         ::testing::Values(HandshakeCase{2500, {1000, 1000, 500}}, HandshakeCase{2000, {1000, 1000}},
                                           HandshakeCase{1000, {1000}}, HandshakeCase{2, {2}}),
                         [](const auto& info) { return "Packed" + std::to_string(info.param.packed); });

TEST_F(Handshake, SingleByteImage) {
    firmware(1);
    FileSender s = sender();
    ASSERT_TRUE(s.prepareFile(0));
    EXPECT_EQ(s.blocksTotal(), 1);
    EXPECT_EQ(s.lastBlockSize(), 2);
    EXPECT_EQ(s.block(0).size, 2u);
    EXPECT_EQ(s.block(0).data, s.packedPayload().data()) << "a block is a view into the payload";
    // Asking for a block past the end gives a null pointer and does not read beyond the payload.
    EXPECT_EQ(s.block(1).data, nullptr);
}

// The largest image a transfer can count fills its last block; a byte more is refused
// before anything is read or opened.
TEST_F(Handshake, TheLargestImageIsSentOneByteMoreIsNot) {
    firmware(MAX_FIRMWARE_IMAGE_SIZE);
    FileSender s = sender();
    ASSERT_TRUE(s.prepareFile(0));
    EXPECT_EQ(s.blocksTotal(), MAX_TRANSFER_BLOCKS);
    // 0 means that nothing is left over after the full blocks, so the last block is a full one. It
    // does not mean an empty block.
    EXPECT_EQ(s.lastBlockSize(), 0);
    // The file is replaced by one that is a single byte longer, and a new sender is used so that
    // nothing prepared earlier plays a part.
    writeBytes(bin("fw.bin"), Bytes(MAX_FIRMWARE_IMAGE_SIZE + 1, 0x11));
    FileSender tooLarge = sender();
    const FileResult r = tooLarge.prepareFile(0);
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find("is too large for a firmware image"), std::string::npos) << r.error;
}

// The silence is counted from the last acknowledgement: an instrument that takes two
// seconds for every block never falls silent, however long the update runs.
TEST_F(Handshake, AnInstrumentThatAnswersSlowlyIsNotSilent) {
    firmware(imageSizeForPacked(4500));
    // 4500 packed bytes make five blocks, so five answers are waited for: the header's and those
    // of the first four blocks. That is about ten seconds in all, yet each single wait stays at
    // two.
    sim.setAckDelay(std::chrono::seconds(2));
    FileSender s = sender();
    const HandshakeResult r = s.runHandshakeTransfer(ports, stop, &listener);
    EXPECT_EQ(r.outcome, HandshakeOutcome::Completed) << r.message;
    EXPECT_EQ(r.blocksSent, 5);
    for (const auto& e : listener.events) EXPECT_EQ(e.rfind("silent", 0), std::string::npos) << e;
}

TEST_F(Handshake, BlocksAreViewsIntoThePackedImage) {
    firmware(imageSizeForPacked(2000));
    FileSender s = sender();
    ASSERT_TRUE(s.prepareFile(0));
    EXPECT_EQ(s.blocksTotal(), 2);
    // 2000 packed bytes are exactly two full blocks, so the remainder is 0 while block(1) still
    // has 1000 bytes.
    EXPECT_EQ(s.lastBlockSize(), 0);
    // The second block starts 1000 bytes into the same buffer. Such views are valid only while the
    // payload exists, and runHandshakeTransfer frees it at its end.
    EXPECT_EQ(s.block(1).data, s.packedPayload().data() + 1000);
    EXPECT_EQ(s.block(1).size, 1000u);
}

TEST_F(Handshake, BothAcknowledgementsAcceptedOthersIgnored) {
    firmware(imageSizeForPacked(2500));
    sim.setAckMessage(makeMessage(0x90, 0x3C, 0x33));
    // Each of these is close to an acknowledgement but differs in value, kind or channel.
    sim.setNoiseBeforeAck({makeMessage(0x90, 0x3C, 0x40), makeMessage(0xB0, 0x07, 0x05),
                           makeMessage(0x80, 0x3C, 0x64), makeMessage(0x91, 0x3C, 0x64)});
    // The first answer uses the other acknowledgement.
    sim.setAckPlan({{makeMessage(0x90, 0x3C, 0x40), makeMessage(0x90, 0x3C, 0x64)}});
    FileSender s = sender();
    const HandshakeResult r = s.runHandshakeTransfer(ports, stop, &listener);
    ASSERT_TRUE(r.completed()) << r.message;
    EXPECT_EQ(r.repliesAccepted, 3);
    // Three answers are waited for. The first follows the plan and holds one wrong message; the
    // other two each bring the four noise messages first, so 1 + 8 = 9 are ignored.
    EXPECT_EQ(r.repliesIgnored, 1 + 4 * 2);
    EXPECT_EQ(sentToInstrument().size(), 4u);
}

TEST_F(Handshake, WrongAnswersNeverReleaseABlock) {
    firmware(imageSizeForPacked(2500));
    // After the header only wrong notes come: no block may go.
    sim.setAckPlan({{makeMessage(0x90, 0x3C, 0x40), makeMessage(0x90, 0x3D, 0x64)}});
    sim.setSilentAfter(1);
    // Without an acknowledgement the sender would go on waiting, so the listener cancels at the
    // first silence notice and the test comes to an end.
    listener.stopWhenSilent = true;
    FileSender s = sender();
    const HandshakeResult r = s.runHandshakeTransfer(ports, stop, &listener);
    EXPECT_EQ(r.outcome, HandshakeOutcome::Cancelled);
    EXPECT_EQ(r.repliesIgnored, 2);
    EXPECT_EQ(r.blocksSent, 0);
    EXPECT_EQ(sentToInstrument().size(), 1u) << "only the header";
    EXPECT_EQ(r.message,
              "Update cancelled before block 1 of 3. The device waits for a new header: send the file again to "
              "update it.");
}

// Messages that are no acknowledgement do not count as an answer, however many come:
// a line busy with a keyboard's notes still lets the silence notice come (and with it
// the user's way out), and the window gets its turn between them.
TEST_F(Handshake, ALineBusyWithOtherNotesStillFallsSilent) {
    firmware(imageSizeForPacked(2500));
    sim.setSilentAfter(1);  // the header is answered, then only the keyboard plays
    sim.whenInputOpens([this] {
        for (int k = 1; k <= 1000; ++k)
            sim.sendShortMessage(0x90, 0x40, 0x50, std::chrono::milliseconds(5 * k));  // 5 s of notes
    });
    listener.stopWhenSilent = true;
    FileSender s = sender();
    const HandshakeResult r = s.runHandshakeTransfer(ports, stop, &listener);
    EXPECT_EQ(r.outcome, HandshakeOutcome::Cancelled);
    EXPECT_EQ(r.blocksSent, 1);
    // Had ignored notes restarted the silence time, the notice could have come only after the last
    // of the 1000 notes.
    EXPECT_LT(r.repliesIgnored, 1000) << "the notice came while the notes still played";
    EXPECT_NE(std::find(listener.events.begin(), listener.events.end(), "silent 1/3"), listener.events.end());
    // The idle callback runs at least once for each ignored message, so a busy line cannot keep
    // the window from handling events.
    EXPECT_GE(listener.idles, r.repliesIgnored);
}

TEST_F(Handshake, SilentInstrumentIsCancelledBetweenBlocks) {
    firmware(imageSizeForPacked(2500));
    sim.setSilentAfter(2);  // answers the header and block 0, then nothing
    listener.stopWhenSilent = true;
    FileSender s = sender();
    const HandshakeResult r = s.runHandshakeTransfer(ports, stop, &listener);
    EXPECT_EQ(r.outcome, HandshakeOutcome::Cancelled);
    // Block 1 was sent and counted although its answer never came. blocksSent says what went out,
    // not what was acknowledged.
    EXPECT_EQ(r.blocksSent, 2);
    EXPECT_EQ(r.blocksTotal, 3);
    EXPECT_NE(r.message.find("after block 2 of 3"), std::string::npos) << r.message;
    EXPECT_NE(std::find(listener.events.begin(), listener.events.end(), "silent 2/3"), listener.events.end());
    // Whole blocks only: the instrument got the header and two complete blocks.
    const auto sent = sentToInstrument();
    ASSERT_EQ(sent.size(), 3u);
    for (size_t i = 1; i < sent.size(); ++i) {
        EXPECT_EQ(sent[i].bytes.size(), 1014u);
        EXPECT_EQ(sent[i].bytes.back(), 0xF7);
    }
    EXPECT_EQ(sim.openStreamCount(), 0);
    EXPECT_FALSE(ports.transferOutputOpen());
    // The payload is freed after a cancelled transfer just as after a complete one.
    EXPECT_TRUE(s.packedPayload().empty());
}

TEST_F(Handshake, CancelWhileTheWindowWaitsStopsAtOnce) {
    firmware(imageSizeForPacked(2500));
    sim.setSilentAfter(1);
    listener.stopAfterIdles = 5;  // the user presses Cancel during the wait
    FileSender s = sender();
    const HandshakeResult r = s.runHandshakeTransfer(ports, stop, &listener);
    EXPECT_EQ(r.outcome, HandshakeOutcome::Cancelled);
    EXPECT_EQ(r.blocksSent, 1);
    // At least five, not exactly five: the flag is raised within the fifth call, and the sender
    // may call idle() again before it looks at the flag.
    EXPECT_GE(listener.idles, 5);
    EXPECT_EQ(sim.openStreamCount(), 0);
}

TEST_F(Handshake, ImageThatCannotBeSentStartsNothing) {
    writeBytes(bin("empty.bin"), {});
    // A folder exists under the name, so a check for existence alone would let it through.
    fs::create_directories(bin("folder.bin"));
    // A setting dump saved under a firmware name: its bytes say what it is.
    writeBytes(bin("setting.bin"), buildSettingMessage(patternSetting(2)));
    const struct {
        const char* name;
        FileSendStatus problem;
        const char* messagePart;
    } cases[] = {
        {"missing.bin", FileSendStatus::Unreadable, "cannot be opened"},
        {"empty.bin", FileSendStatus::EmptyPayload, "is empty"},
        {"folder.bin", FileSendStatus::Unreadable, "is a folder, not a file"},
        {"../x.bin", FileSendStatus::Unreadable, "folder separator"},
        {"setting.bin", FileSendStatus::NotSetting, "is a setting message for bank 2, not a firmware image"},
    };
    for (const auto& c : cases) {
        FileSender s(LibraryKind::Firmware, {c.name}, {"x"});
        // The listener is shared by all cases. The check after the loop that it has no events
        // therefore covers every one of them.
        const HandshakeResult r = s.runHandshakeTransfer(ports, stop, &listener);
        EXPECT_EQ(r.outcome, HandshakeOutcome::FileProblem) << c.name;
        EXPECT_EQ(r.fileProblem, c.problem) << c.name;
        EXPECT_NE(r.message.find(c.messagePart), std::string::npos) << r.message;
        EXPECT_FALSE(s.transferStarted());
    }
    EXPECT_TRUE(sim.received().empty());
    // The file is prepared before any port is touched, so a bad file leaves no stream to close and
    // no half-started update on the instrument.
    EXPECT_TRUE(sim.opens().empty()) << "no input opened, no wait started";
    EXPECT_TRUE(listener.events.empty());
    EXPECT_EQ(fileNotOpenedText(LibraryKind::Firmware, "a.bin"), "ERROR, The input file a.bin is not a MIDI file!");
    EXPECT_EQ(fileNotOpenedText(LibraryKind::Setting, "a.syx"), "ERROR, The input file a.syx is not a syx file!");
}

TEST_F(Handshake, NoInputChosenShowsTheMessageAndSendsNothing) {
    firmware(100);
    // This clears the choice of devices, and the one message shown is about the input: the
    // transfer needs replies before it can send anything.
    ports.resetDeviceTables(DEVICE_NOT_CHOSEN);
    FileSender s = sender();
    const HandshakeResult r = s.runHandshakeTransfer(ports, stop, &listener);
    EXPECT_EQ(r.outcome, HandshakeOutcome::NoDevice);
    EXPECT_EQ(notifier.messages, std::vector<std::string>{MIDI_INPUT_NOT_OPENED_TEXT});
    EXPECT_TRUE(sim.received().empty());
    EXPECT_EQ(firmwareStatusText(r), "Nothing was sent: no MIDI input is open.\n" +
                                         portAdvice(PortSide::Input, PortProblem::NotChosen, SEND_DIALOG_CLOSE_HOW));
}

TEST_F(Handshake, PortsThatCannotBeOpenedEndTheTransferCleanly) {
    firmware(100);
    {
        chooseDevices(ports, 5, 0);  // an input position no device fills
        FileSender s = sender();
        const HandshakeResult r = s.runHandshakeTransfer(ports, stop, &listener);
        EXPECT_EQ(r.outcome, HandshakeOutcome::InputFailed);
        EXPECT_NE(r.message.find("MIDI input could not be opened"), std::string::npos) << r.message;
        EXPECT_EQ(firmwareStatusText(r),
                  r.message + "\n" + portAdvice(PortSide::Input, PortProblem::OpenFailed, SEND_DIALOG_CLOSE_HOW));
    }
    {
        // Now the input is good and the output is not. The check after both blocks makes sure that
        // no input stream is left open in this case either.
        chooseDevices(ports, 0, 5);
        FileSender s = sender();
        const HandshakeResult r = s.runHandshakeTransfer(ports, stop, &listener);
        EXPECT_EQ(r.outcome, HandshakeOutcome::OutputFailed);
        EXPECT_EQ(r.message, "The MIDI output could not be opened. Nothing was sent.");
    }
    EXPECT_TRUE(sim.received().empty());
    EXPECT_EQ(sim.openStreamCount(), 0);
}

TEST_F(Handshake, VanishingInstrumentIsReported) {
    firmware(imageSizeForPacked(2500));
    sim.setVanishAfter(2);  // unplugged when block 1 arrives
    FileSender s = sender();
    const HandshakeResult r = s.runHandshakeTransfer(ports, stop, &listener);
    EXPECT_EQ(r.outcome, HandshakeOutcome::InputLost);
    // The block during which the instrument vanished still counts as sent. The loss is noticed
    // while waiting for its answer.
    EXPECT_EQ(r.blocksSent, 2);
    EXPECT_NE(r.message.find("stopped working"), std::string::npos) << r.message;
    EXPECT_NE(r.message.find("after block 2 of 3"), std::string::npos) << r.message;
    EXPECT_EQ(sim.openStreamCount(), 0);
    EXPECT_FALSE(ports.transferOutputOpen());
}

TEST_F(Handshake, StopBeforeTheHeaderSendsNothing) {
    firmware(100);
    // The flag is already up when the transfer is called. It must be looked at before the header
    // too, since the header alone would make the instrument expect blocks.
    stop = true;
    FileSender s = sender();
    const HandshakeResult r = s.runHandshakeTransfer(ports, stop, &listener);
    EXPECT_EQ(r.outcome, HandshakeOutcome::Cancelled);
    EXPECT_TRUE(sim.received().empty());
    EXPECT_EQ(sim.openStreamCount(), 0);
}
