/*
 * Turns library files into SysEx messages and sends them: a setting goes out as one message per
 * file, a firmware image as a header and numbered blocks, with each block released by a reply from
 * the instrument. The request functions check names and sizes up front; FileSender reads and
 * judges a file when its turn comes, packs it into a payload member, and frees that member once it
 * is framed or the transfer ends. sendSettingFiles returns one report row per file, which
 * settingSendSummary puts into words, while runHandshakeTransfer returns a HandshakeResult for
 * firmwareStatusText. Blocks exist once prepareFirmware has succeeded, because it sets the payload
 * and block count that the transfer loop works from.
 */
#include "transfer/sendfile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "model/atomic_file.h"
#include "model/hex_text.h"
#include "model/library_files.h"
#include "model/file_kind.h"
#include "model/message_text.h"
#include "model/setting_format.h"
#include "model/quoted_text.h"
#include "transfer/bank_record.h"

namespace tonarix {

namespace {

// Waits for an acknowledgement run in slices of this length, so that a silent instrument
// is reported while the user may still wait.
constexpr std::chrono::milliseconds REPLY_WAIT_SLICE{250};

// A reason as a sentence of its own: the clause with its full stop.
std::string sentence(const std::string& clause) {
    // TRANSLATORS: a reason that ends a sentence; most languages keep it as it is.
    return fill(tx("{reason}."), {{"reason", clause}});
}

// TRANSLATORS: {problem} is why, as "The MIDI output "NAME" is in use by another program (...)".
std::string nothingSentBecause(const std::string& problem) {
    return fill(tx("{problem}. Nothing was sent."), {{"problem", problem}});
}

// TRANSLATORS: {problem} is "no MIDI output is open" or "no MIDI input is open".
constexpr const char NOTHING_SENT[] = N_("Nothing was sent: {problem}.");

// Error 0 carries no driver code to describe, so it gets a general text.
std::string describeOpenError(int error) {
    return error ? describeMidiError(error) : tx("unknown error");
}

}  // namespace

// ---------------------------------------------------------------------------
// Send requests

bool removeWorkImage(const SendRequest& request) {
    // Only the image the Send flow wrote, never a library file that happens to be a raw
    // image, nor anything outside the library folder or the folder itself.
    if (!request.workImage || request.kind != LibraryKind::Setting || request.names.size() != 1) return false;
    // The check above guarantees exactly one name, so front() is valid here.
    const std::string& name = request.names.front();
    // An empty name could make the path the library folder itself, and remove() on a POSIX system
    // deletes an empty folder too. Both tests must therefore come before the removal.
    if (name.empty() || !libraryNameProblem(name).empty()) return false;
    // False also when the file is already gone; the caller cannot tell that from a refusal.
    return std::remove(sendFilePath(LibraryKind::Setting, name).c_str()) == 0;
}

// Kilobytes of 1024 with two decimals, padded to at least five characters so that short numbers
// line up: 1536 bytes give " 1.50K", 10240 give "10.00K". The largest 64-bit size needs about 20
// characters, well within the buffer.
std::string sendSizeText(std::uint64_t bytes) {
    char text[64];
    std::snprintf(text, sizeof text, "%5.2f", static_cast<double>(bytes) / 1024.0);
    return std::string(text) + "K";
}

// Size of the message a raw image becomes: each group of seven bytes costs one byte more, a last
// incomplete group costs one as well, and the frame comes on top. For 15 bytes that is 15 + 2 + 1
// = 18, plus TRANSFER_FRAME_SIZE.
std::uint64_t settingMessageSizeOf(std::uint64_t imageBytes) {
    return imageBytes + imageBytes / 7 + TRANSFER_FRAME_SIZE + (imageBytes % 7 ? 1 : 0);
}

// The name is not checked here. Code in this file that goes on to read, measure or remove the file
// runs libraryNameProblem() on it first, and new callers need to do the same.
std::string sendFilePath(LibraryKind kind, const std::string& name) {
    return libraryFilePath(kind, name);
}

std::string cannotOpenForSendingText(const std::string& name) {
    return fill(tx("The file  {file}  can't be opened,please Select Right Download File, try again!"), {{"file", name}});
}

// The plural form follows the number selected, not the limit, since that is the count the verb
// belongs to.
std::string tooManyFilesText(std::size_t selected) {
    return fill(txn("At most {limit} files can be sent at once; {count} is selected. Please select fewer files.",
                    "At most {limit} files can be sent at once; {count} are selected. Please select fewer files.",
                    selected),
                {{"limit", std::to_string(MAX_SEND_FILES)}, {"count", std::to_string(selected)}});
}

// N_ marks both patterns for the translators; tx then translates the one chosen at run time.
std::string fileNotOpenedText(LibraryKind kind, const std::string& name) {
    return fill(tx(kind == LibraryKind::Firmware ? N_("ERROR, The input file {file} is not a MIDI file!")
                                                 : N_("ERROR, The input file {file} is not a syx file!")),
                {{"file", shownPath(name)}});
}

// All or nothing: the first name that fails ends the check, and request keeps its former contents.
// It is assigned once the whole selection has passed.
FileResult requestLibrarySend(LibraryKind kind, const std::vector<std::string>& names, SendRequest& request) {
    if (names.empty()) return FileResult::failure(tx("No file is selected."));
    if (names.size() > static_cast<std::size_t>(MAX_SEND_FILES))
        return FileResult::failure(tooManyFilesText(names.size()));
    // Runs parallel to names: entry i is the size text of file i, which is why a size is added in
    // the same round that checks the name.
    std::vector<std::string> sizes;
    for (const std::string& name : names) {
        std::uint64_t length = 0;
        // A name that would leave the library folder cannot be one of its files.
        if (!libraryNameProblem(name).empty() || !regularFileSize(sendFilePath(kind, name), length))
            return FileResult::failure(cannotOpenForSendingText(name));
        sizes.push_back(sendSizeText(length));
    }
    // The final false says these files belong to the user, so removeWorkImage() refuses to delete
    // them after the send.
    request = SendRequest{kind, names, std::move(sizes), false};
    return FileResult::success();
}

// Differs from requestLibrarySend in what a failure leaves behind: a refused name leaves request
// alone, but once the name is accepted request is filled in, even if the file then cannot be
// measured. The caller can thus pass it to removeWorkImage() in both the good and the bad case.
FileResult requestWorkImageSend(const std::string& name, SendRequest& request) {
    if (std::string problem = libraryNameProblem(name); !problem.empty())
        return FileResult::failure(fill(tx("Cannot send the setting: {reason}"), {{"reason", problem}}));
    // The image was just written for this send: whatever follows, it is the send's to remove.
    request = SendRequest{LibraryKind::Setting, {name}, {""}, true};
    std::uint64_t length = 0;
    const std::string path = sendFilePath(LibraryKind::Setting, name);
    if (FileResult r = regularFileSize(path, length); !r)
        return FileResult::failure(fill(tx("Cannot send the setting: {file} cannot be opened ({reason})."),
                                        {{"file", quotedText(displayPath(path))}, {"reason", r.error}}));
    // The file holds the raw image, but what travels is its packed and framed form, so the size
    // shown is that of the message. A library send shows the size of the file as it lies on disk.
    request.sizes.front() = sendSizeText(settingMessageSizeOf(length));
    return FileResult::success();
}

// ---------------------------------------------------------------------------
// Messages

std::vector<std::uint8_t> transferHeaderMessage(int blocksTotal) {
    // The block count goes out as two 7-bit bytes, high part first, because a data byte inside
    // SysEx must stay below 0x80. 300 blocks become 0x02 0x2C (2 * 128 + 44). Two such bytes reach
    // 16383; a larger count would lose its upper bits. The eighth byte, 0x04 here and 0x7F in a
    // block, is what tells a header from a block.
    return {SYSEX_START, KORVO_MANUFACTURER[0], KORVO_MANUFACTURER[1], KORVO_MANUFACTURER[2], 0x00, 0x03, 0x00, 0x04,
            0x00, 0x18,
            static_cast<std::uint8_t>((blocksTotal >> 7) & 0x7F), static_cast<std::uint8_t>(blocksTotal & 0x7F),
            0x29, 0xF7};
}

// Builds one block message around bytes, which must already be packed to 7-bit values, as nothing
// is masked here. The index counts from 0 and is split like the header's block count: block 130
// goes out as 0x01 0x02.
void frameTransferBlock(int index, const std::uint8_t* bytes, std::size_t length, std::vector<std::uint8_t>& frame) {
    static constexpr std::uint8_t head[] = {SYSEX_START, KORVO_MANUFACTURER[0], KORVO_MANUFACTURER[1],
                                            KORVO_MANUFACTURER[2], 0x00, 0x03, 0x00, 0x7F, 0x00, 0x18};
    // Ten head bytes, two index bytes, 0x29 and the closing F7 make 14. TRANSFER_FRAME_SIZE has to
    // match that sum, since the writes through out below are not bounds-checked. Resizing a reused
    // frame keeps its memory, and the old contents are overwritten from front to back.
    frame.resize(length + TRANSFER_FRAME_SIZE);
    std::uint8_t* out = frame.data();
    out = std::copy(std::begin(head), std::end(head), out);
    *out++ = static_cast<std::uint8_t>((index >> 7) & 0x7F);
    *out++ = static_cast<std::uint8_t>(index & 0x7F);
    *out++ = 0x29;
    // An empty view from block() may have no data pointer, so bytes is left untouched for a length
    // of 0 and the frame closes right after 0x29.
    if (length) out = std::copy(bytes, bytes + length, out);
    *out = 0xF7;
}

// The whole text must match, so it has to be spelled exactly as waitForReply() renders a message.
// Either text counts at any stage of the transfer; which of the two arrived makes no difference to
// the caller.
bool isTransferAcknowledgement(const std::string& replyText) {
    return replyText == ACK_READY_TEXT || replyText == ACK_OK_TEXT;
}

std::string fileSentText(const std::string& name) {
    return fill(tx("The file {file} succeed in sending!"), {{"file", name}});
}

int SettingSendReport::sentCount() const {
    return static_cast<int>(std::count_if(rows.begin(), rows.end(), [](const FileSendResult& r) { return r.sent(); }));
}

// Sent, failed and skipped rows add up to the whole report. Two sent, one skipped and two failed
// rows give sentCount() 2 and failedCount() 2, so the summary speaks of 2 of 4 files.
int SettingSendReport::failedCount() const {
    return static_cast<int>(std::count_if(rows.begin(), rows.end(), [](const FileSendResult& r) {
        return !r.sent() && r.status != FileSendStatus::Skipped;
    }));
}

// Builds a headline, one line per failed file with its reason, and at most one closing piece of
// advice about the port. Skipped rows neither spoil the success text nor count as tried.
std::string settingSendSummary(const SettingSendReport& report) {
    const int failed = report.failedCount();
    if (failed == 0) return tx(ALL_FILES_SENT_TEXT);
    // At least 1 from here on, because the case without failures has returned.
    const int tried = report.sentCount() + failed;
    std::string text =
        report.sentCount() == 0
            ? tx(failed == 1 ? N_("The file was not sent:") : N_("No file was sent:"))
            : fill(txn("{failed} of {tried} file was not sent:", "{failed} of {tried} files were not sent:",
                       static_cast<unsigned long>(tried)),
                   {{"failed", std::to_string(failed)}, {"tried", std::to_string(tried)}});
    // Collected over the rows so that the advice appears once at the end, however many files
    // failed for the same reason. A port that went away outranks the other two, and a port never
    // chosen outranks one that would not open.
    bool noOutput = false;
    bool outputFailed = false;
    bool lost = false;
    for (const FileSendResult& r : report.rows) {
        if (r.sent() || r.status == FileSendStatus::Skipped) continue;
        text += "\n" + r.name + ": " + r.reason;
        noOutput = noOutput || r.status == FileSendStatus::NoDevice;
        if (r.status == FileSendStatus::Lost) lost = true;
        outputFailed = outputFailed || r.status == FileSendStatus::OpenFailed;
    }
    // A file the output never took is not the file's fault: say where the way out is.
    if (lost)
        text += "\n" + tx("Connect the instrument again (or choose its port again with \"Device\") and send the files "
                          "that were not sent again.");
    else if (noOutput || outputFailed)
        text += "\n" + portAdvice(PortSide::Output, noOutput ? PortProblem::NotChosen : PortProblem::OpenFailed,
                                  SEND_DIALOG_CLOSE_HOW);
    return text;
}

std::string noOutputChosenText() {
    return portFailureText(NOTHING_SENT, PortSide::Output, PortProblem::NotChosen, SEND_DIALOG_CLOSE_HOW);
}

// Adds the way out of the dialog to the outcomes that concern a port that is missing or did not
// open. The others keep their message as it is, since those texts already say what to do or need
// no advice.
std::string firmwareStatusText(const HandshakeResult& result) {
    switch (result.outcome) {
        // The text is rebuilt from missingPort and result.message is not used.
        // runHandshakeTransfer sets missingPort for the input alone; its output cases go by the
        // field's initial value.
        case HandshakeOutcome::NoDevice:
            return portFailureText(NOTHING_SENT, result.missingPort, PortProblem::NotChosen,
                                   SEND_DIALOG_CLOSE_HOW);
        case HandshakeOutcome::InputFailed:
            return result.message + "\n" + portAdvice(PortSide::Input, PortProblem::OpenFailed, SEND_DIALOG_CLOSE_HOW);
        case HandshakeOutcome::OutputFailed:
            return result.message + "\n" + portAdvice(PortSide::Output, PortProblem::OpenFailed, SEND_DIALOG_CLOSE_HOW);
        default:
            return result.message;
    }
}

// ---------------------------------------------------------------------------
// FileSender

FileSender::FileSender(LibraryKind kind, std::vector<std::string> names, std::vector<std::string> sizes)
    : kind_(kind == LibraryKind::Firmware ? LibraryKind::Firmware : LibraryKind::Setting),
      names_(std::move(names)),
      sizes_(std::move(sizes)) {
    // The tables hold MAX_SEND_FILES entries; a firmware image goes alone.
    const std::size_t rows = kind_ == LibraryKind::Firmware ? std::min<std::size_t>(names_.size(), 1)
                                                         : std::min<std::size_t>(names_.size(), MAX_SEND_FILES);
    // Cuts both lists to the same length, and pads sizes with empty texts if fewer sizes than
    // names were given, so that one row index is good for both.
    names_.resize(rows);
    sizes_.resize(rows);
    // By default row 0 gets number 1, row 1 gets number 2 and so on, which for settings is the
    // bank the file goes to. For firmware the 1 merely marks the row as one to send.
    for (std::size_t i = 0; i < rows; ++i) fileNumbers_[i] = kind_ == LibraryKind::Firmware ? 1 : static_cast<int>(i) + 1;
}

// Makes a sender for files outside the library. The rows show bare file names, while paths_ keeps
// where the files are; a filled paths_ makes path() and prepareFile() bypass the library folder
// and its name rules.
FileSender FileSender::forPaths(LibraryKind kind, const std::vector<std::string>& paths) {
    std::vector<std::string> names;
    for (const std::string& path : paths) names.push_back(std::filesystem::path(path).filename().string());
    FileSender sender(kind, std::move(names), std::vector<std::string>(paths.size()));
    // The constructor may have dropped rows, so just as many paths are kept as names are left.
    // Three firmware paths, for example, leave one name and therefore the first path.
    sender.paths_.assign(paths.begin(), paths.begin() + static_cast<std::ptrdiff_t>(sender.names_.size()));
    return sender;
}

// A row outside the table reads as 0, the number that means "do not send", so callers need no
// range check of their own.
int FileSender::fileNumber(int row) const {
    return row >= 0 && row < FILE_NUMBER_SLOTS ? fileNumbers_[static_cast<std::size_t>(row)] : 0;
}

// Takes 0 to leave a file out, or 1 to BANK_COUNT for its bank. A refused call changes nothing.
// Two rows may be given the same bank; no check for that is made here.
bool FileSender::setFileNumber(int row, int number) {
    if (kind_ != LibraryKind::Setting || row < 0 || row >= rowCount() || number < 0 || number > BANK_COUNT) return false;
    fileNumbers_[static_cast<std::size_t>(row)] = number;
    return true;
}

// The row a firmware transfer sends; -1 when there is no row or each one is set to 0.
int FileSender::firstNumberedRow() const {
    for (int i = 0; i < rowCount(); ++i)
        if (fileNumbers_[static_cast<std::size_t>(i)] != 0) return i;
    return -1;
}

// Swapping with an empty temporary gives the memory back, which clear() would not do. The block
// count stays as it was, which is why block() also tests for an empty payload.
void FileSender::freePayloads() {
    std::vector<std::uint8_t>().swap(packedPayload_);
    std::vector<std::uint8_t>().swap(settingPayload_);
}

// A view into packedPayload_, not a copy: it is good until the payloads are freed or another file
// is prepared. The last block may be short: with a payload of two full blocks and 5 bytes, k = 2
// starts at twice TRANSFER_BLOCK_SIZE and has size 5. An index out of range gives an empty view.
FileSender::BlockView FileSender::block(int k) const {
    if (k < 0 || k >= blocksTotal_ || packedPayload_.empty()) return {};
    const std::size_t start = static_cast<std::size_t>(k) * TRANSFER_BLOCK_SIZE;
    return {packedPayload_.data() + start, std::min(TRANSFER_BLOCK_SIZE, packedPayload_.size() - start)};
}

std::string FileSender::path(int row) const {
    if (row < 0 || row >= rowCount()) return {};
    if (!paths_.empty()) return paths_[static_cast<std::size_t>(row)];
    return sendFilePath(kind_, names_[static_cast<std::size_t>(row)]);
}

// Finds the file for a row and hands it to the overload for paths. problem may be null; when
// given, it holds Sent after success and the kind of failure otherwise, next to the text in the
// result.
FileResult FileSender::prepareFile(int row, FileSendStatus* problem) {
    FileSendStatus local = FileSendStatus::Sent;
    FileSendStatus& why = problem ? *problem : local;
    why = FileSendStatus::Sent;
    if (row < 0 || row >= rowCount()) {
        why = FileSendStatus::Unreadable;
        return FileResult::failure(fill(tx("There is no file in row {row}."), {{"row", std::to_string(row + 1)}}));
    }
    // Paths given by the caller are taken as they are; the library's name rules below apply to
    // names alone.
    if (!paths_.empty()) return prepareFile(paths_[static_cast<std::size_t>(row)], &why);
    const std::string& fileName = names_[static_cast<std::size_t>(row)];
    if (std::string bad = libraryNameProblem(fileName); !bad.empty()) {
        why = FileSendStatus::Unreadable;
        return FileResult::failure(fill(tx("it cannot be opened: {reason}"), {{"reason", bad}}));
    }
    return prepareFile(sendFilePath(kind_, fileName), &why);
}

// Picks the reader by the sender's kind. Settings end up in settingPayload_ and firmware in
// packedPayload_, and both readers drop the payloads of the file before.
FileResult FileSender::prepareFile(const std::string& path, FileSendStatus* problem) {
    FileSendStatus local = FileSendStatus::Sent;
    FileSendStatus& why = problem ? *problem : local;
    why = FileSendStatus::Sent;
    return kind_ == LibraryKind::Firmware ? prepareFirmware(path, why) : prepareSettingFile(path, why);
}

// Reads and judges one setting and leaves its packed image in settingPayload_, without frame or
// bank. A bank recorded in the file therefore has no influence: a dump from bank 2 in a row
// numbered 5 is sent to bank 5.
FileResult FileSender::prepareSettingFile(const std::string& path, FileSendStatus& why) {
    freePayloads();
    std::vector<std::uint8_t> bytes;
    ReadFailure failure = ReadFailure::None;
    if (FileResult r = readRegularFile(path, FileUse::Setting, bytes, &failure); !r) {
        // A file over the size limit could be read but is too large to be a setting, so it is
        // reported as the wrong kind and not as unreadable.
        why = failure == ReadFailure::TooLarge ? FileSendStatus::NotSetting : FileSendStatus::Unreadable;
        return FileResult::failure(fill(tx("it cannot be read ({reason})."), {{"reason", r.error}}));
    }
    if (bytes.empty()) {
        why = FileSendStatus::EmptyPayload;
        return FileResult::failure(tx("the file is empty, there is nothing to send."));
    }
    // What the library would not load does not go to a bank either: one verdict for both.
    const FileVerdict file = judgeFile(bytes, path);
    // Files recognised as another kind are turned away first, with the setting judge's own words
    // for why.
    if (file.kind == FileKind::Curve || file.kind == FileKind::Firmware) {
        why = FileSendStatus::NotSetting;
        return FileResult::failure(sentence(judgeSettingFile(bytes, path).problem));
    }
    const SettingFileVerdict verdict = judgeSettingFile(bytes, path);
    if (!verdict.usable()) {
        why = FileSendStatus::NotSetting;
        // With more than one setting in the file the verdict's problem is already the full reason,
        // so it skips the wording by form below.
        if (file.kind == FileKind::Setting && file.settings.size() > 1) return FileResult::failure(sentence(verdict.problem));
        switch (verdict.form) {
            case SettingFileForm::Message:
                return FileResult::failure(fill(tx(verdict.framing ? N_("it is not a complete setting message: {reason}.")
                                                                   : N_("it is not a usable setting: {reason}.")),
                                                {{"reason", verdict.problem}}));
            case SettingFileForm::RawImage:
                return FileResult::failure(
                    fill(tx("it is not a usable setting image: {reason}."), {{"reason", verdict.problem}}));
            // Bytes with no recognised form leave the switch and are reported by their count
            // against the size of an image.
            case SettingFileForm::None: break;
        }
        return FileResult::failure(fill(txn("it is not a setting image: it has {count} byte, an image has {size}.",
                                            "it is not a setting image: it has {count} bytes, an image has {size}.",
                                            bytes.size()),
                                        {{"count", std::to_string(bytes.size())},
                                         {"size", std::to_string(SETTING_IMAGE_SIZE)}}));
    }
    // The packed image: for a setting message the payload it carries (the verdict holds only
    // messages that pack back to their own bytes), without real-time bytes that stood in it;
    // for a raw image, such as the one Send wrote for the current setting, its packing.
    settingPayload_ = packSevenInEight(verdict.image.data(), verdict.image.size());
    return FileResult::success();
}

// Reads, checks and packs a firmware image and sets the number of blocks. The counts are cleared
// before the first check, so a file that is refused leaves no blocks of an earlier one behind.
FileResult FileSender::prepareFirmware(const std::string& path, FileSendStatus& why) {
    freePayloads();
    blocksTotal_ = 0;
    lastBlockSize_ = 0;
    const std::string fileName = std::filesystem::path(path).filename().string();
    std::uint64_t length = 0;
    if (FileResult r = regularFileSize(path, length); !r) {
        why = FileSendStatus::Unreadable;
        return FileResult::failure(
            fill(tx("The file {file} cannot be opened ({reason})."), {{"file", fileName}, {"reason", r.error}}));
    }
    // Tested on the size on disk, so that an oversized file is turned down before its bytes are
    // loaded.
    if (length > MAX_FIRMWARE_IMAGE_SIZE) {
        why = FileSendStatus::NotSetting;
        return FileResult::failure(fill(tx("The file {file} is too large for a firmware image ({size} bytes; at most "
                                           "{limit})."),
                                        {{"file", fileName},
                                         {"size", std::to_string(length)},
                                         {"limit", std::to_string(MAX_FIRMWARE_IMAGE_SIZE)}}));
    }
    std::vector<std::uint8_t> bytes;
    ReadFailure failure = ReadFailure::None;
    if (FileResult r = readRegularFile(path, FileUse::Firmware, bytes, &failure); !r) {
        // The read applies a limit of its own, which can still be hit if the file grew after it
        // was measured.
        why = failure == ReadFailure::TooLarge ? FileSendStatus::NotSetting : FileSendStatus::Unreadable;
        return FileResult::failure(
            fill(tx("The file {file} cannot be read ({reason})."), {{"file", fileName}, {"reason", r.error}}));
    }
    // A read that ended early must not pass for the whole image: half a firmware is worse
    // than none.
    if (bytes.size() != length) {
        why = FileSendStatus::Unreadable;
        return FileResult::failure(fill(txn("The file {file} could not be read to its end ({count} of {size} byte).",
                                            "The file {file} could not be read to its end ({count} of {size} bytes).",
                                            length),
                                        {{"file", fileName},
                                         {"count", std::to_string(bytes.size())},
                                         {"size", std::to_string(length)}}));
    }
    if (bytes.empty()) {
        why = FileSendStatus::EmptyPayload;
        return FileResult::failure(fill(tx("The file {file} is empty."), {{"file", fileName}}));
    }
    // Its bytes may say it is no firmware at all (a setting saved under .bin): the update
    // would hand the instrument's loader a setting.
    if (const FileVerdict file = judgeFile(bytes, path); file.kind != FileKind::Firmware) {
        why = FileSendStatus::NotSetting;
        // TRANSLATORS: {kind} is what the file is, as "setting message for bank 4" or "curve file".
        return FileResult::failure(fill(tx("The file {file} is a {kind}, not a firmware image."),
                                        {{"file", fileName}, {"kind", fileKindText(file)}}));
    }
    // Packed once; the blocks are views into it.
    packedPayload_ = packSevenInEight(bytes);
    const std::size_t packed = packedPayload_.size();
    // Division rounded up: two full blocks and 5 bytes give 3 blocks, exactly two full blocks give
    // 2. As an empty file was refused above, there is at least one.
    blocksTotal_ = static_cast<int>((packed + TRANSFER_BLOCK_SIZE - 1) / TRANSFER_BLOCK_SIZE);
    // 5 in the first of those cases. 0 means that the last block is a full one, not that it is
    // empty.
    lastBlockSize_ = static_cast<int>(packed % TRANSFER_BLOCK_SIZE);
    return FileResult::success();
}

// Sends one row and puts whatever happens into the returned result. The file is read at this
// moment, so a change made to it after it was selected is what gets sent, or refused.
FileSendResult FileSender::sendSettingFile(MidiPorts& ports, int row) {
    FileSendResult result;
    result.row = row;
    result.name = row >= 0 && row < rowCount() ? names_[static_cast<std::size_t>(row)] : std::string();
    const int number = fileNumber(row);
    // Decided before the file is touched, so a row left out is never reported as a failure, even
    // if its file is missing or damaged.
    if (number == 0) {
        result.status = FileSendStatus::Skipped;
        return result;
    }
    FileSendStatus problem = FileSendStatus::Sent;
    if (FileResult r = prepareFile(row, &problem); !r) {
        result.status = problem;
        result.reason = r.error;
        return result;
    }
    // Banks are numbered from 1 for the user and from 0 in the message: number 4 becomes bank byte
    // 3. Number 0 has returned above, so the subtraction cannot wrap round.
    const std::vector<std::uint8_t> message = frameSettingMessage(
        settingPayload_.data(), settingPayload_.size(), static_cast<std::uint8_t>(number - 1));
    // The message holds its own copy of the bytes, so the payload can go before the send, which
    // may take a while.
    freePayloads();
    switch (ports.sendSysExOnce(message, SETTING_FILE_PROFILE)) {
        case SendOutcome::Sent: {
            result.status = FileSendStatus::Sent;
            // Recorded after the send succeeded, with the very bytes that went out. A history that
            // cannot be written is noted in historyProblem and leaves the status at Sent.
            const HistoryNote note = recordSentSetting(number, message, ports.chosenOutputName(), result.name);
            result.historyId = note.id;
            result.historyProblem = note.problem;
            break;
        }
        case SendOutcome::NoDevice:
            result.status = FileSendStatus::NoDevice;
            result.reason = tx(MIDI_OUTPUT_NOT_OPENED_TEXT);
            break;
        case SendOutcome::OpenFailed:
            result.status = FileSendStatus::OpenFailed;
            // A known cause is told with the name of the port; for other errors a general sentence
            // has to do.
            result.reason = portOpenProblemIsKnown(ports.lastOpenError())
                                ? sentence(portOpenProblemText(PortSide::Output, ports.lastPortName(PortSide::Output),
                                                               ports.lastOpenError()))
                                : tx("the MIDI output could not be opened.");
            break;
        case SendOutcome::Lost:
            result.status = FileSendStatus::Lost;
            // TRANSLATORS: {problem} is "the MIDI output "NAME" went away (unplugged or switched off)".
            result.reason = fill(tx("{problem} while the file was sent: it did not arrive whole."),
                                 {{"problem", portWentAwayText(PortSide::Output, ports.lastPortName(PortSide::Output))}});
            break;
    }
    return result;
}

// Works through the rows in order and adds exactly one result for each, so rows[i] of the report
// is the file of row i. A failed file does not end the run.
SettingSendReport FileSender::sendSettingFiles(MidiPorts& ports, SendListener* listener) {
    SettingSendReport report;
    for (int row = 0; row < rowCount(); ++row) {
        if (fileNumber(row) == 0) {
            // Kept in the report to hold its place. The listener hears nothing about it.
            report.rows.push_back(FileSendResult{row, name(row), FileSendStatus::Skipped, {}, {}, {}});
            continue;
        }
        // Once the output went away the files after it are not tried: each would only say so again.
        if (!report.rows.empty() && report.rows.back().status == FileSendStatus::Lost) {
            report.rows.push_back(FileSendResult{row, name(row), FileSendStatus::Lost,
                                                 tx("not sent: the MIDI output went away before it."), {}, {}});
            continue;
        }
        // Called before the file is read, so the window can mark the row while reading and sending
        // block it.
        if (listener) listener->fileStarting(row);
        report.rows.push_back(sendSettingFile(ports, row));
        if (listener) {
            // The row is passed as it lies in the report. The next push_back may move it, so a
            // listener that needs it later has to take a copy.
            listener->fileFinished(report.rows.back());
            listener->idle();
        }
    }
    return report;
}

// ---------------------------------------------------------------------------
// The firmware transfer

HandshakeResult FileSender::runHandshakeTransfer(MidiPorts& ports,
                                                 const std::atomic<bool>& stopRequested, SendListener* listener) {
    // Works in lockstep: header, reply, block 1, reply, block 2 and so on. The reply to the header
    // releases block 1, so three blocks take three acknowledgements. None is awaited after the
    // last block: Completed means that it was written.
    HandshakeResult result;
    const int row = firstNumberedRow();
    if (row < 0) {
        result.message = tx("There is no file to send.");
        return result;
    }
    // The image is read before anything is opened: a file that cannot be sent starts no
    // transfer and no wait.
    if (FileResult r = prepareFile(row, &result.fileProblem); !r) {
        result.outcome = HandshakeOutcome::FileProblem;
        // TRANSLATORS: {problem} is a whole sentence on what is wrong with the file.
        result.message = fill(tx("{problem} Nothing was sent."), {{"problem", r.error}});
        return result;
    }
    result.blocksTotal = blocksTotal_;

    // Opened before the header is sent; otherwise a quick instrument could answer while nobody
    // listens.
    MidiInput input = ports.openReplyInput();
    if (!input) {
        // finish() does not exist yet, so the payload is freed by hand. Nothing has been sent and
        // no output is open.
        freePayloads();
        if (input.status() == MidiInput::Status::NoDevice) {
            result.outcome = HandshakeOutcome::NoDevice;
            result.missingPort = PortSide::Input;
            result.message = tx(MIDI_INPUT_NOT_OPENED_TEXT);
        } else if (portOpenProblemIsKnown(input.openError())) {
            result.outcome = HandshakeOutcome::InputFailed;
            result.message = nothingSentBecause(
                capitalised(portOpenProblemText(PortSide::Input, input.portName(), input.openError())));
        } else {
            result.outcome = HandshakeOutcome::InputFailed;
            result.message = fill(tx("The MIDI input could not be opened ({reason}). Nothing was sent."),
                                  {{"reason", describeOpenError(input.openError())}});
        }
        return result;
    }

    // The pauses after the header and the blocks keep reading the input: a line busy with
    // other traffic (a clock) cannot fill it up and lose the acknowledgement meanwhile.
    MidiPorts::ListeningDuringPauses listening(ports, input);
    // The way out for each ending from here on, so that ports and payload are released whatever
    // happened. closeTransferOutput() is reached here before the output was opened, and a second
    // time after the last block, so it has to put up with both.
    auto finish = [&](HandshakeOutcome outcome, std::string message) {
        ports.closeTransferOutput();
        input.close();
        freePayloads();
        result.outcome = outcome;
        result.message = std::move(message);
        result.blocksSent = blocksSent_;
        return result;
    };
    // The instrument keeps no half update: it waits for a new header. Patterns with
    // {block} and {total}, and {problem} for the port that went away.
    const auto blockText = [&](const char* pattern, int block, const std::string& problem = {}) {
        return fill(tx(pattern),
                    {{"block", std::to_string(block)}, {"total", std::to_string(blocksTotal_)}, {"problem", problem}});
    };
    // inBlock is false while the header is sent or the output is opened for block 1. During a
    // block the counter has not moved yet: with 4 blocks written, the loss happened in block 5.
    const auto outputLostText = [&](bool inBlock) {
        const std::string gone = portWentAwayText(PortSide::Output, ports.lastPortName(PortSide::Output), true);
        // TRANSLATORS: {problem} is "The MIDI output "NAME" went away (unplugged or switched off)".
        return !inBlock ? blockText(N_("{problem} before block 1 of {total}: the update did not finish. The instrument "
                                       "waits for a new start: connect it again and send the image again to update it."),
                                    1, gone)
                        : blockText(N_("{problem} during block {block} of {total}: the update did not finish. The "
                                       "instrument waits for a new start: connect it again and send the image again to "
                                       "update it."),
                                    blocksSent_ + 1, gone);
    };
    // Cancelling takes effect between blocks, so the count names the last block that went out
    // whole; with none sent the text speaks of block 1 instead of "block 0".
    const auto cancelledText = [&] {
        return blocksSent_ == 0 ? blockText(N_("Update cancelled before block 1 of {total}. The device waits for a new "
                                               "header: send the file again to update it."),
                                            1)
                                : blockText(N_("Update cancelled after block {block} of {total}. The device waits for a "
                                               "new header: send the file again to update it."),
                                            blocksSent_);
    };
    // Catches a stop asked for while the file was read or the input opened, before the header goes
    // out.
    if (stopRequested.load()) return finish(HandshakeOutcome::Cancelled, cancelledText());

    // Set before the header is tried, so it is true even if the output then fails to open.
    // blocksSent_ starts at 0 and serves both as the number of blocks written and as the index of
    // the next one.
    transferStarted_ = true;
    blocksSent_ = 0;
    // The header travels by itself through sendSysExOnce(). The output that stays open for the
    // blocks is opened after the first acknowledgement.
    switch (ports.sendSysExOnce(transferHeaderMessage(blocksTotal_), TRANSFER_HEADER_PROFILE)) {
        case SendOutcome::Sent: break;
        case SendOutcome::NoDevice:
            return finish(HandshakeOutcome::NoDevice, tx(MIDI_OUTPUT_NOT_OPENED_TEXT));
        case SendOutcome::OpenFailed:
            if (portOpenProblemIsKnown(ports.lastOpenError()))
                return finish(HandshakeOutcome::OutputFailed,
                              nothingSentBecause(capitalised(portOpenProblemText(
                                  PortSide::Output, ports.lastPortName(PortSide::Output), ports.lastOpenError()))));
            return finish(HandshakeOutcome::OutputFailed, tx("The MIDI output could not be opened. Nothing was sent."));
        case SendOutcome::Lost:
            return finish(HandshakeOutcome::OutputLost, outputLostText(false));
    }
    if (listener) listener->headerSent(blocksTotal_);

    // One buffer for the whole transfer, reserved for the largest block, so framing does not
    // allocate again.
    std::vector<std::uint8_t> frame;
    frame.reserve(TRANSFER_BLOCK_SIZE + TRANSFER_FRAME_SIZE);
    WaitControl wait;
    wait.stopRequested = &stopRequested;
    if (listener) wait.betweenPolls = [listener] { listener->idle(); };
    // A slice running out does not end the transfer: the loop checks for silence and waits again.
    // There is no overall time limit here; a stop request or a lost port ends the wait.
    wait.timeout = REPLY_WAIT_SLICE;
    // The silence before the first reply is measured from the end of the header.
    std::chrono::microseconds lastAnswer = ports.driver().now();
    bool silenceReported = false;

    for (;;) {
        const Reply reply = ports.waitForReply(input, wait);
        if (reply.outcome == ReplyOutcome::Stopped) return finish(HandshakeOutcome::Cancelled, cancelledText());
        // The port that vanished comes first because its text names the port and says how to start
        // again; other losses of the input fall through to the next test.
        if (reply.outcome == ReplyOutcome::InputLost && reply.lastDriverError == MIDI_PORT_GONE)
            return finish(HandshakeOutcome::InputLost,
                          // TRANSLATORS: {problem} is "The MIDI input "NAME" went away (unplugged or switched off)".
                          blockText(N_("{problem} after block {block} of {total}: the update did not finish. The "
                                       "instrument waits for a new start: connect it again and send the image again to "
                                       "update it."),
                                    blocksSent_, portWentAwayText(PortSide::Input, input.portName(), true)));
        if (reply.outcome == ReplyOutcome::NoInput || reply.outcome == ReplyOutcome::InputLost) {
            // TRANSLATORS: the input was closed under the transfer.
            const std::string why = reply.lastDriverError < 0 ? describeMidiError(reply.lastDriverError) : tx("closed");
            return finish(HandshakeOutcome::InputLost,
                          fill(tx("The MIDI input stopped working ({reason}) after block {block} of {total}: the update "
                                  "did not finish."),
                               {{"reason", why},
                                {"block", std::to_string(blocksSent_)},
                                {"total", std::to_string(blocksTotal_)}}));
        }
        // The silence is counted from the last acknowledgement on every round, whatever the
        // wait brought: a line that keeps sending other messages holds no wait of its own
        // open, and must not keep the notice (and the command line's time limit, which the
        // listener keeps) from coming.
        const bool acknowledged =
            reply.outcome == ReplyOutcome::Received && isTransferAcknowledgement(reply.text);
        // Anything but an acknowledgement, a slice that ran out included, sends no block and
        // repeats none. The same block stays due.
        if (!acknowledged) {
            if (reply.outcome == ReplyOutcome::Received) ++result.repliesIgnored;
            // Given once per silence and armed again by the next acknowledgement. As the clock is
            // read between waits, the notice can come up to about one slice late.
            if (!silenceReported && ports.driver().now() - lastAnswer >= SILENCE_NOTICE_AFTER) {
                silenceReported = true;
                if (listener) listener->instrumentSilent(blocksSent_, blocksTotal_);
            }
            // The wait returns at once for each message: the window and the stop request
            // get their turn all the same.
            if (reply.outcome == ReplyOutcome::Received && listener) listener->idle();
            continue;
        }
        ++result.repliesAccepted;
        lastAnswer = ports.driver().now();
        silenceReported = false;

        // Worked out before the counter moves: of 3 blocks the last is due when 2 are written.
        // With a single block the first is also the last, and the output is opened and closed in
        // the same round.
        const bool last = blocksSent_ >= blocksTotal_ - 1;
        // Opened on the first acknowledgement and kept open across the blocks, so that no block
        // has to open the port anew.
        if (blocksSent_ == 0) {
            switch (ports.openTransferOutput()) {
                case SendOutcome::Sent: break;
                case SendOutcome::NoDevice:
                    return finish(HandshakeOutcome::NoDevice, tx(MIDI_OUTPUT_NOT_OPENED_TEXT));
                case SendOutcome::OpenFailed:
                    return finish(HandshakeOutcome::OutputFailed,
                                  blockText(N_("The MIDI output could not be opened for block 1 of {total}: the update "
                                               "did not start."),
                                            1));
                case SendOutcome::Lost: return finish(HandshakeOutcome::OutputLost, outputLostText(false));
            }
        }
        // The counter doubles as the index here, from 0. The view stays good because the payload
        // is not freed before finish().
        const BlockView bytes = block(blocksSent_);
        frameTransferBlock(blocksSent_, bytes.data, bytes.size, frame);
        // Whole blocks only: pauses after the write. A block the port went away in did not
        // arrive whole, and the instrument throws it away.
        if (!ports.writeTransferChunk(frame)) return finish(HandshakeOutcome::OutputLost, outputLostText(true));
        // Counted once the write has succeeded; the texts for a lost or cancelled transfer rely on
        // this.
        ++blocksSent_;
        // Closed before the listener hears of the last block, so the output is free again by the
        // time it reacts.
        if (last) ports.closeTransferOutput();
        if (listener) listener->blockSent(blocksSent_, blocksTotal_);
        if (last) return finish(HandshakeOutcome::Completed, {});
        // With an instrument that answers at once the wait returns before its first poll:
        // let the window breathe after every block as well.
        if (listener) listener->idle();
    }
}

}  // namespace tonarix
