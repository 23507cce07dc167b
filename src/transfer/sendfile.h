// Sending files to the instrument, the logic behind the "Send File" dialog.
//
// Two kinds of files travel:
//   - setting files (LibraryKind::Setting): one setting message each, to the bank the row's number
//     names (number 1-10 -> bank byte 0-9; 0 skips the row), without acknowledgement;
//   - a firmware image (LibraryKind::Firmware): a header, then blocks of TRANSFER_BLOCK_SIZE packed bytes,
//     each released by the instrument's acknowledgement note-on ("90 3c 33" or "90 3c 64");
//     the last block is not waited for.
//
// The opener makes a SendRequest (requestLibrarySend, requestWorkImageSend) and hands it
// to the dialog it creates; the dialog owns one FileSender built from the request and
// shows what it reports through a SendListener.
//
//     FileSender sender(request);
//     SettingSendReport report = sender.sendSettingFiles(midiPorts(), &listener);
//     HandshakeResult r = sender.runHandshakeTransfer(midiPorts(), stop, &listener);
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "midi/midi_ports.h"
#include "midi/port_advice.h"
#include "model/file_result.h"
#include "model/library_files.h"
#include "model/regular_file.h"
#include "model/setting_format.h"
#include "model/translatable.h"

namespace tonarix {

// ---------------------------------------------------------------------------
// What one Send File dialog is asked to send

constexpr int MAX_SEND_FILES = 20;

struct SendRequest {
    // Setting: .syx files in "Korvo//syx" (or the raw image of Send); Firmware: one .bin
    // image in "Korvo//bin".
    LibraryKind kind = LibraryKind::Setting;
    std::vector<std::string> names;  // inside the kind's folder, 1 to MAX_SEND_FILES
    std::vector<std::string> sizes;  // the size text of each (sendSizeText)
    // The one row is the raw image Send wrote for the working setting ("Korvo//syx//" +
    // name, no extension): a work file its writer removes once the dialog is closed, sent
    // or not (removeWorkImage). Library files are never removed.
    bool workImage = false;
};

// Removes the work image the request names; nothing else (never a library file, nor
// anything outside the library folder). Returns whether a file was removed.
bool removeWorkImage(const SendRequest& request);

// "%5.2f" of bytes / 1024 followed by "K" (385 bytes: " 0.38K").
std::string sendSizeText(std::uint64_t bytes);
// The size of the setting message that carries a raw image of n bytes: the packed image
// and 14 bytes of frame (324 -> 385).
std::uint64_t settingMessageSizeOf(std::uint64_t imageBytes);

// The folder path of a table entry: "Korvo//syx//" + name or "Korvo//bin//" + name.
std::string sendFilePath(LibraryKind kind, const std::string& name);

// The request for library files of a kind (the library's "&Send"), in the order given.
// Refuses more than MAX_SEND_FILES files, and a file that cannot be opened (the error is
// the message for the user), leaving the request as it was.
FileResult requestLibrarySend(LibraryKind kind, const std::vector<std::string>& names, SendRequest& request);
// The request for the one raw image "Korvo//syx//" + name that Send just wrote; its size
// is that of the message it becomes. When the image cannot be read the request still
// names it, so that its writer can remove it.
FileResult requestWorkImageSend(const std::string& name, SendRequest& request);

// Messages of the request makers (the program's own texts).
std::string cannotOpenForSendingText(const std::string& name);
std::string tooManyFilesText(std::size_t selected);
// The error logged for a file the dialog cannot open: settings "... is not a syx file!",
// firmware "... is not a MIDI file!".
std::string fileNotOpenedText(LibraryKind kind, const std::string& name);

// ---------------------------------------------------------------------------
// Messages of the firmware transfer (all start F0 00 20 63 00 03 00).

// The block size TRANSFER_BLOCK_SIZE and the block count MAX_TRANSFER_BLOCKS are in
// model/size_caps.h, beside the cap of every firmware read that follows from them.
constexpr std::size_t TRANSFER_FRAME_SIZE = 14;  // 13 header bytes and F7 around a block
// The largest image whose packed form still fits MAX_TRANSFER_BLOCKS blocks.
constexpr std::size_t MAX_FIRMWARE_IMAGE_SIZE = MAX_FIRMWARE_FILE_SIZE;
static_assert(packedSize(MAX_FIRMWARE_IMAGE_SIZE) <= MAX_TRANSFER_BLOCKS * TRANSFER_BLOCK_SIZE,
              "the largest firmware image fits the blocks a transfer can count");

// F0 00 20 63 00 03 00 04 00 18, blocks >> 7 & 7F, blocks & 7F, 29, F7 (14 bytes).
std::vector<std::uint8_t> transferHeaderMessage(int blocksTotal);
// F0 00 20 63 00 03 00 7F 00 18, index >> 7 & 7F, index & 7F, 29, bytes, F7 into frame
// (resized to length + 14; a frame reused for every block is allocated only once).
void frameTransferBlock(int index, const std::uint8_t* bytes, std::size_t length,
                        std::vector<std::uint8_t>& frame);

// The instrument's acknowledgements of a header or block, as waitForReply gives them.
inline constexpr const char* ACK_READY_TEXT = "90 3c 33";
inline constexpr const char* ACK_OK_TEXT = "90 3c 64";
bool isTransferAcknowledgement(const std::string& replyText);

// ---------------------------------------------------------------------------
// Results

enum class FileSendStatus {
    Sent,
    Skipped,       // number 0: the row is not sent
    Unreadable,    // the file cannot be opened or read
    NotSetting,    // a .syx file that is not a complete setting message, or a raw image of
                   // the wrong size
    EmptyPayload,  // nothing to send
    NoDevice,      // no output chosen: the "not opened" message was shown
    OpenFailed,    // the output could not be opened
    Lost,          // the output went away while it was sent (or before: it was not tried)
};

struct FileSendResult {
    int row = 0;
    std::string name;
    FileSendStatus status = FileSendStatus::Skipped;
    std::string reason;  // why it was not sent, for the user ("" when sent or skipped)
    // The history of the banks: the entry of a sent file, and why the history could not
    // keep it ("" when it did, or when that was told already in this run).
    std::string historyId;
    std::string historyProblem;
    bool sent() const { return status == FileSendStatus::Sent; }
};

struct SettingSendReport {
    std::vector<FileSendResult> rows;  // one per row, skipped ones included
    int sentCount() const;
    int failedCount() const;  // neither sent nor skipped
};

// The status text after the setting files went: the success text when every numbered row
// was sent, otherwise which files failed and why.
inline constexpr const char* ALL_FILES_SENT_TEXT =
    N_("All files succeed in sending, you can exit or send again!");
std::string settingSendSummary(const SettingSendReport& report);
// "The file " + name + " succeed in sending!"
std::string fileSentText(const std::string& name);

// How the Send File dialog is left, in its texts that name the way out.
inline constexpr const char* SEND_DIALOG_CLOSE_HOW = N_("close this window");
// The dialog's status when a setting send finds no output chosen: nothing was sent, and
// "Device" in the main window chooses one.
std::string noOutputChosenText();

enum class HandshakeOutcome {
    Completed,     // every block sent
    FileProblem,   // the image cannot be read, is empty or too large: nothing sent
    NoDevice,      // no input or output chosen: the "not opened" message was shown
    InputFailed,   // the reply input could not be opened: nothing sent
    OutputFailed,  // an output could not be opened: the transfer ended there
    Cancelled,     // stopped by the user while waiting for an acknowledgement
    InputLost,     // the input reported errors while waiting (the instrument vanished)
    OutputLost,    // the output went away while a block or the header was written
};

struct HandshakeResult {
    HandshakeOutcome outcome = HandshakeOutcome::FileProblem;
    int blocksSent = 0;
    int blocksTotal = 0;
    int repliesAccepted = 0;
    int repliesIgnored = 0;
    // For FileProblem: which refusal (Unreadable: the file could not be opened or read).
    FileSendStatus fileProblem = FileSendStatus::Sent;
    // For NoDevice: the port that was not chosen.
    PortSide missingPort = PortSide::Output;
    std::string message;  // for the user when the transfer did not complete
    bool completed() const { return outcome == HandshakeOutcome::Completed; }
};

// The dialog's status after a firmware transfer that did not complete: the result's
// message, and for a port that could not be used, what to do next.
std::string firmwareStatusText(const HandshakeResult& result);

// Told how far a send has come; the dialog repaints its gauge and texts from here.
class SendListener {
public:
    virtual ~SendListener() = default;
    // Setting files: row r is about to go (gauge range 1, value 0) / has been handled.
    virtual void fileStarting(int row) { (void)row; }
    virtual void fileFinished(const FileSendResult& result) { (void)result; }
    // Firmware: the header went (gauge range blocksTotal, value 0).
    virtual void headerSent(int blocksTotal) { (void)blocksTotal; }
    // Firmware: block blocksSent - 1 went (gauge value blocksSent).
    virtual void blockSent(int blocksSent, int blocksTotal) { (void)blocksSent; (void)blocksTotal; }
    // Firmware: the instrument has not answered for SILENCE_NOTICE_AFTER since the last
    // accepted reply; the wait goes on until an answer or Cancel.
    virtual void instrumentSilent(int blocksSent, int blocksTotal) { (void)blocksSent; (void)blocksTotal; }
    // Between polls of a wait and after each block: let the window handle its events
    // (repaint, Cancel).
    virtual void idle() {}
};

// When the instrument has been silent this long, the listener hears of it.
constexpr std::chrono::milliseconds SILENCE_NOTICE_AFTER{3000};

// ---------------------------------------------------------------------------

// The state of one Send File dialog: the rows and their numbers, and the file being sent.
class FileSender {
public:
    static constexpr int FILE_NUMBER_SLOTS = 100;

    // Settings: one row per name, row i numbered i + 1; firmware: one row (the first
    // name) numbered 1. Names and sizes beyond the count are ignored.
    FileSender(LibraryKind kind, std::vector<std::string> names, std::vector<std::string> sizes);
    explicit FileSender(const SendRequest& request) : FileSender(request.kind, request.names, request.sizes) {}
    // Rows read from these paths instead of the kind's library folder (tonarix-cli sends
    // the user's files where they lie), named after their file names, with empty sizes.
    static FileSender forPaths(LibraryKind kind, const std::vector<std::string>& paths);

    LibraryKind kind() const { return kind_; }
    int rowCount() const { return static_cast<int>(names_.size()); }
    const std::string& name(int row) const { return names_.at(static_cast<std::size_t>(row)); }
    const std::string& size(int row) const { return sizes_.at(static_cast<std::size_t>(row)); }
    // Where row's file is read from (the library folder, or the path given to forPaths).
    std::string path(int row) const;

    // The bank number of row (settings; 0 skips the row). setFileNumber accepts 0-10.
    int fileNumber(int row) const;
    bool setFileNumber(int row, int number);
    const std::array<int, FILE_NUMBER_SLOTS>& fileNumbers() const { return fileNumbers_; }

    // Reads row's file: a setting fills settingPayload (the packed image); firmware fills packedPayload, blocksTotal and lastBlockSize.
    // Refuses (result says why, nothing prepared) a file that cannot be read, is empty,
    // is not a complete setting message / setting image, or is too large to transfer.
    // problem (may be null) tells which refusal it was. A library row whose name would
    // leave the library folder is refused as unreadable.
    FileResult prepareFile(int row, FileSendStatus* problem = nullptr);
    // The same for the file at path (any folder), read as this sender's kind; messages
    // name the path's file name. A setting file's form is told by its bytes
    // (judgeSettingFile), whatever its name.
    FileResult prepareFile(const std::string& path, FileSendStatus* problem = nullptr);

    // Sends row's setting file with its bank number through the setting-file profile.
    FileSendResult sendSettingFile(MidiPorts& ports, int row);
    // Sends every numbered row in order; a row that fails does not stop the others.
    SettingSendReport sendSettingFiles(MidiPorts& ports, SendListener* listener = nullptr);

    // The firmware transfer of the first numbered row: header, acknowledged blocks.
    // stopRequested ends the wait for an acknowledgement (never a block half-written);
    // the reply input and the transfer output are closed on every way out.
    HandshakeResult runHandshakeTransfer(MidiPorts& ports,
                                         const std::atomic<bool>& stopRequested,
                                         SendListener* listener = nullptr);

    // --- The file being sent
    bool transferStarted() const { return transferStarted_; }
    int blocksSent() const { return blocksSent_; }
    int blocksTotal() const { return blocksTotal_; }
    int lastBlockSize() const { return lastBlockSize_; }  // 0: the last block is full
    const std::vector<std::uint8_t>& packedPayload() const { return packedPayload_; }
    const std::vector<std::uint8_t>& settingPayload() const { return settingPayload_; }
    // Block k of packedPayload: a view into it, not a copy.
    struct BlockView {
        const std::uint8_t* data = nullptr;
        std::size_t size = 0;
    };
    BlockView block(int k) const;

private:
    FileResult prepareSettingFile(const std::string& path, FileSendStatus& problem);
    FileResult prepareFirmware(const std::string& path, FileSendStatus& problem);
    int firstNumberedRow() const;
    void freePayloads();

    LibraryKind kind_;
    std::vector<std::string> names_;
    std::vector<std::string> sizes_;
    std::vector<std::string> paths_;  // one per row when built by forPaths, else empty
    std::array<int, FILE_NUMBER_SLOTS> fileNumbers_{};

    bool transferStarted_ = false;
    int blocksSent_ = 0;
    int blocksTotal_ = 0;
    int lastBlockSize_ = 0;
    std::vector<std::uint8_t> packedPayload_;
    std::vector<std::uint8_t> settingPayload_;
};

}  // namespace tonarix
