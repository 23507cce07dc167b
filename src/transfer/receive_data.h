// Receiving a setting dump from the instrument, the logic behind the "Receive data"
// dialog: gather one SysEx message, keep it as "pelra" in the working directory when it
// is a setting dump, and copy it into the setting library (Save) or hand it to the
// editor as "pelra.dat" (Load).
//
//     DumpReception d = receiveSettingDump(ports, input, wait);   // the one reception, also
//                                                                 // tonarix-cli receive's
//     DumpResult r = receiveDump(midiPorts(), deviceId, stopRequested, [] { wxYield(); });
//     if (r.isDump()) { ... r.proposedName, r.count ... }
//     FileResult saved = copyReceivedDump("bank4");   // Korvo//syx//bank4.syx
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "midi/midi_ports.h"
#include "model/file_result.h"
#include "model/translatable.h"

namespace tonarix {

enum class DumpOutcome {
    Dump,         // a complete setting dump, kept in "pelra"
    NotSetting,   // a complete message that is not a setting dump (wrong header or type, size)
    TooLong,      // the message did not fit the receive buffer
    Stopped,      // the reception was stopped before the F7
    InputLost,    // the input stopped working while it waited (the instrument vanished)
    InputFailed,  // the input could not be opened: nothing was received
    KeepFailed,   // a dump arrived but "pelra" could not be written
};

struct DumpResult {
    DumpOutcome outcome = DumpOutcome::InputFailed;
    std::size_t count = 0;     // bytes received, F0 and F7 included
    std::string proposedName;  // "bank1" ... "bank10" for bank byte 0 ... 9, else ""
    std::string message;       // for the user when it is not a dump ("" for a dump)
    // A dump is kept in the history of the banks too; why it could not be ("" when it
    // was, or when that was told already in this run).
    std::string historyProblem;
    bool isDump() const { return outcome == DumpOutcome::Dump; }
};

// "bank1" ... "bank10" for a bank byte of 0 ... 9; "" for any other value.
std::string bankNameFor(std::uint8_t bankByte);

// One message gathered on an open input and judged.
struct DumpReception {
    Reception got;                      // how the gathering ended, bytes stored, driver error
    std::vector<std::uint8_t> message;  // the bytes gathered (the whole message when complete)
    std::string problem;                // why a complete message is no setting dump ("": it is one)
    bool isSettingDump() const { return got.outcome == ReceiveOutcome::Complete && problem.empty(); }
};

// Gathers one SysEx message on the open input (the rules of MidiPorts::receiveSysEx, the
// wait as control says) and tells whether it is a setting dump. The editor's Receive and
// tonarix-cli receive both receive through here.
DumpReception receiveSettingDump(MidiPorts& ports, MidiInput& input, const WaitControl& control);

// Opens deviceId, gathers one SysEx message (waiting without a time limit; betweenPolls
// runs between polls, and stopRequested ends the wait) and closes the input. Only a
// complete setting dump is written, and it replaces "pelra" in one piece; anything else
// leaves "pelra" as it was.
DumpResult receiveDump(MidiPorts& ports, std::int32_t deviceId, const std::atomic<bool>& stopRequested,
                       std::function<void()> betweenPolls = {});

// Copies "pelra" (which must hold a setting dump) to "Korvo//syx//" + fileName, creating
// the folder if needed; the file it replaces stays intact when the copy fails.
FileResult copyReceivedDumpTo(const std::string& fileName);
// Save: the name the user typed (the Filename dialog's rules) + ".syx".
FileResult saveReceivedDump(const std::string& name);
// Load: the hand-over copy "pelra.dat", which the editor loads and removes.
FileResult handOverReceivedDump();

// How the Receive data dialog is left, in its texts that name the way out.
inline constexpr const char* RECEIVE_DIALOG_CLOSE_HOW = N_("close this window with \"Exit\"");
// The note when no input has been chosen in this run: nothing can be received, and
// "Device" in the main window chooses one.
std::string noInputChosenText();
// The note after a reception that brought no dump: what happened, and for an input that
// could not be opened, what to do next.
std::string receiveFailureText(const DumpResult& result);

// Texts of the dialog.
inline constexpr const char* RECEIVE_NOTE_TEXT =
    N_("    Click \" Exit \" to exit! Input the file name and click \"Save\" to save data; Click \" Load \" to load "
    "received data!");
inline constexpr const char* RECEIVE_WAITING_TEXT =
    N_("Click \" Exit \" to exit! \nInput the file name and click \"Save\" to save; \nClick \" Load \" to lode "
    "received data!");
inline constexpr const char* RECEIVE_SUCCESS_TEXT =
    N_("Receive Sucess ! \nYou can entern file name and save this file, \nor pause the 'load' to show the setting!");

}  // namespace tonarix
