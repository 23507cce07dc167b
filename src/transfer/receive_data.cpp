/*
 * Waits for a setting dump on a MIDI input, and turns what came into a kept file and a message for
 * the user. receiveDump opens the input, gathers one message through receiveSettingDump, writes a
 * valid dump to RECEIVED_DUMP and then records it in the history. Saving is a separate, later step
 * that reads RECEIVED_DUMP back from disk, so a dump has to be received before saveReceivedDump or
 * handOverReceivedDump is called. Both of those end in copyReceivedDumpTo, which checks the name
 * and the content before it writes.
 */
#include "transfer/receive_data.h"

#include <vector>

#include "midi/port_advice.h"
#include "model/atomic_file.h"
#include "model/library_files.h"
#include "model/message_text.h"
#include "model/regular_file.h"
#include "model/setting_format.h"
#include "transfer/bank_record.h"

namespace tonarix {


// Counts from one for the user: byte 3 gives "bank4". A byte that names no bank gives "", so no
// name is proposed.
std::string bankNameFor(std::uint8_t bankByte) {
    return isBankByte(bankByte) ? "bank" + std::to_string(bankByte + 1) : std::string();
}

// `problem` is filled only for a complete message. For other outcomes it is empty without the
// message being valid, so look at got.outcome first.
DumpReception receiveSettingDump(MidiPorts& ports, MidiInput& input, const WaitControl& control) {
    DumpReception d;
    // Lives only while a message is gathered.
    SysExReceiveBuffer buffer{};
    d.got = ports.receiveSysEx(input, buffer, control);
    // Only the first got.count bytes belong to the message; the rest of the buffer is unused room.
    // They are copied because the buffer ends with this function.
    d.message.assign(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(d.got.count));
    if (d.got.outcome == ReceiveOutcome::Complete) d.problem = settingMessageProblem(d.message);
    return d;
}

// Does not return until a message is complete, the wait is stopped or the input fails. The wait
// holds the address of stopRequested, so the flag must outlive the call; that is how another
// thread can end it.
DumpResult receiveDump(MidiPorts& ports, std::int32_t deviceId, const std::atomic<bool>& stopRequested,
                       std::function<void()> betweenPolls) {
    DumpResult result;
    MidiInput input = ports.openDumpInput(deviceId);
    // An open error with a known cause gets a sentence that names the port. Other errors fall to
    // the next branch, which can only describe the error code.
    if (!input && portOpenProblemIsKnown(input.openError())) {
        result.outcome = DumpOutcome::InputFailed;
        // TRANSLATORS: {problem} is "The MIDI input "NAME" is in use by another program (...)".
        result.message = fill(tx("{problem}: nothing was received."),
                              {{"problem", capitalised(portOpenProblemText(PortSide::Input, input.portName(),
                                                                           input.openError()))}});
        return result;
    }
    if (!input) {
        result.outcome = DumpOutcome::InputFailed;
        result.message =
            fill(tx("The MIDI input could not be opened ({reason}): nothing was received."),
                 {{"reason", describeMidiError(input.openError() ? input.openError() : MIDI_INTERNAL_ERROR)}});
        return result;
    }
    const DumpReception d =
        receiveSettingDump(ports, input, WaitControl{&stopRequested, std::move(betweenPolls), {}});
    // Closed before anything is written, so the port is not held during the file and history work.
    // The port's name is still asked of `input` below for the message.
    input.close();
    // Set before the outcome is looked at, so that a failed reception also tells how many bytes
    // came.
    result.count = d.got.count;

    switch (d.got.outcome) {
        case ReceiveOutcome::Complete: break;
        case ReceiveOutcome::TooLong:
            result.outcome = DumpOutcome::TooLong;
            result.message = fill(tx("The message received is not a setting dump: it is longer than the {size} bytes a "
                                     "dump may have."),
                                  {{"size", std::to_string(SYSEX_RECEIVE_CAPACITY)}});
            return result;
        case ReceiveOutcome::InputLost:
            result.outcome = DumpOutcome::InputLost;
            // A port that went away is told apart from other driver errors, so that the message
            // can name it and ask for it to be connected again. The wording depends on whether
            // bytes had come; N_ only marks the two texts for translation, and tx translates the
            // chosen one.
            if (d.got.lastDriverError == MIDI_PORT_GONE) {
                // TRANSLATORS: {problem} is "The MIDI input "NAME" went away (unplugged or switched off)".
                result.message = fill(tx(d.got.count ? N_("{problem} before the dump was complete: nothing was kept. "
                                                          "Connect the instrument again and receive again.")
                                                     : N_("{problem}: nothing was kept. Connect the instrument again "
                                                          "and receive again.")),
                                      {{"problem", portWentAwayText(PortSide::Input, input.portName(), true)}});
                return result;
            }
            result.message = fill(tx("The MIDI input stopped working ({reason}): nothing was kept. Check that the "
                                     "instrument is connected and choose it again with Device."),
                                  {{"reason", describeMidiError(d.got.lastDriverError)}});
            return result;
        // All three count as stopped. The byte count decides whether the user reads that nothing
        // came or that an unfinished message was dropped.
        case ReceiveOutcome::Stopped:
        case ReceiveOutcome::TimedOut:
        case ReceiveOutcome::NoInput:
            result.outcome = DumpOutcome::Stopped;
            result.message = d.got.count == 0 ? tx("The reception was stopped: nothing was received.")
                                               : tx("The reception was stopped before the message was complete: "
                                                    "nothing was kept.");
            return result;
    }

    // Only a complete message gets past the switch, so `problem` has been worked out by now and ""
    // means that the check passed.
    if (!d.problem.empty()) {
        result.outcome = DumpOutcome::NotSetting;
        result.message = fill(tx("The message received is not a setting dump: {reason}."), {{"reason", d.problem}});
        return result;
    }
    // The file comes before the history: if it cannot be written, the function returns and the
    // dump is not recorded as received.
    if (FileResult kept = writeFileAtomically(RECEIVED_DUMP, d.message); !kept) {
        result.outcome = DumpOutcome::KeepFailed;
        result.message = fill(tx("The dump was received but could not be kept: {reason}."), {{"reason", kept.error}});
        return result;
    }
    result.outcome = DumpOutcome::Dump;
    // Indexing the bank byte directly relies on the message having passed the check above.
    result.proposedName = bankNameFor(d.message[SETTING_BANK_OFFSET]);
    const std::optional<MidiDeviceInfo> port = ports.driver().deviceInfo(deviceId);
    // A history problem is handed on beside the result and leaves the outcome at Dump, since the
    // dump itself is already kept. If the driver has no information on the device, the entry gets
    // an empty port name.
    result.historyProblem = recordReceivedDump(d.message, port ? port->name : std::string()).problem;
    return result;
}

std::string noInputChosenText() {
    // TRANSLATORS: {problem} is "no MIDI input is open".
    return portFailureText(N_("Nothing can be received: {problem}."), PortSide::Input, PortProblem::NotChosen,
                           RECEIVE_DIALOG_CLOSE_HOW);
}

// Advice on the port is added on a second line only when the input could not be opened. The other
// outcomes' messages are returned as they are.
std::string receiveFailureText(const DumpResult& result) {
    if (result.outcome != DumpOutcome::InputFailed) return result.message;
    return result.message + "\n" + portAdvice(PortSide::Input, PortProblem::OpenFailed, RECEIVE_DIALOG_CLOSE_HOW);
}

// Takes a file name with its extension. The name is checked before anything is read, and the
// target is written only after the dump has been read and checked, so a refusal leaves an existing
// file of that name as it was.
FileResult copyReceivedDumpTo(const std::string& fileName) {
    if (std::string bad = libraryNameProblem(fileName); !bad.empty())
        return FileResult::failure(fill(tx("Cannot keep the dump: {reason}"), {{"reason", bad}}));
    std::vector<std::uint8_t> dump;
    if (FileResult r = readRegularFile(RECEIVED_DUMP, FileUse::Setting, dump); !r)
        return FileResult::failure(fill(tx("The received dump cannot be read: {reason}."), {{"reason", r.error}}));
    // Checked again although receiveDump did so, because the bytes now come from a file that may
    // have changed since.
    if (std::string bad = settingMessageProblem(dump); !bad.empty())
        return FileResult::failure(
            fill(tx("\"{file}\" is not a setting dump: {reason}."), {{"file", RECEIVED_DUMP}, {"reason", bad}}));
    const std::string path = syxPath(fileName);
    // The folder has to exist before the write can put a file in it.
    if (FileResult r = ensureFolderOf(path); !r) return r;
    return writeFileAtomically(path, dump);
}

// Takes the name without an extension and adds it here: "bank4" is kept as "bank4.syx". A refused
// name returns before the received dump is touched.
FileResult saveReceivedDump(const std::string& name) {
    if (std::string refusal = checkLibraryName(name, LibraryKind::Setting); !refusal.empty())
        return FileResult::failure(refusal);
    return copyReceivedDumpTo(name + ".syx");
}

// The name is fixed, so the check for names the user types is left out; copyReceivedDumpTo still
// makes its own.
FileResult handOverReceivedDump() { return copyReceivedDumpTo(RECEIVED_COPY); }

}  // namespace tonarix
