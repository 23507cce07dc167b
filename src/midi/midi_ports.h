// MidiPorts: the program's layer over the MIDI library. It owns the device choice of the
// run (which device serves as MIDI input and which as MIDI output), builds the lists the
// device dialog shows, and gives the transfer code a few operations: send one complete
// SysEx message, keep one output open across the chunks of a firmware transfer, wait for
// the instrument's reply, and gather one incoming SysEx message.
//
// No stream stays open between user actions: every transfer opens what it needs and
// closes it before it returns (MidiInput closes itself on every way out).
//
// The "not opened" messages go to the notifier installed on the ports (MidiNotifier); a
// window that wants them over itself installs one for the length of its transfer
// (ScopedMidiNotifier).
//
// Typical use:
//     MidiPorts& ports = midiPorts();
//     ports.sendSysExOnce(message, CURVE_MESSAGE_PROFILE);
//
//     MidiInput in = ports.openReplyInput();          // resolved, filtered, drained
//     if (!in) return;                                     // message shown or open failed
//     Reply r = ports.waitForReply(in, {&stop, [] { wxYield(); }});
//     if (r.outcome == ReplyOutcome::Received && r.text == "90 3c 64") ...
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <deque>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "midi/midi_driver.h"
#include "midi/midi_input_rules.h"
#include "model/translatable.h"
#include "midi/port_advice.h"


namespace tonarix {

// ---------------------------------------------------------------------------
// Device tables

constexpr int DEVICE_TABLE_SIZE = 1500;
// The device lists have not been built in this run: resolving shows "not opened".
constexpr int32_t DEVICE_NOT_CHOSEN = -5;
// Written over both tables when the device dialog is created; positions no device fills keep it.
constexpr int32_t DEVICE_NONE = -1;

using DeviceTable = std::array<int32_t, DEVICE_TABLE_SIZE>;

struct DeviceCounts {
    int inputs = 0;
    int outputs = 0;
};

struct DeviceFound {
    bool input = false;
    bool output = false;
};

struct DeviceSelections {
    int32_t input = 0;
    int32_t output = 0;
};

// ---------------------------------------------------------------------------
// Texts of the two device errors (a message box with OK and the error icon; the
// command line prints them after "Message: ").

inline constexpr const char* MIDI_OUTPUT_NOT_OPENED_TEXT = N_("The Midi Output device is not opened!");
inline constexpr const char* MIDI_INPUT_NOT_OPENED_TEXT = N_("The Midi Input device is not opened!");
inline constexpr const char* MIDI_MESSAGE_CAPTION = N_("Message");
// The box's caption. wxGTK leaves the title bar empty for the library's default
// caption "Message", so the box carries the program's name as its other boxes do.
inline constexpr const char* MIDI_MESSAGE_BOX_CAPTION = N_("Tonarix");

// What the device dialog says when the system offers no MIDI port at all: what to check,
// and why, when the driver knows (MidiDriver::unavailableReason).
std::string noMidiPortsText(const std::string& unavailableReason);
// What a transfer says when the port chosen in this run is no longer connected.
std::string disconnectedPortText(bool input, const std::string& name);

// Shows the "not opened" errors; the core stays free of the GUI library.
// The program installs WxMidiNotifier (midi/midi_notifier_ui.h).
class MidiNotifier {
public:
    virtual ~MidiNotifier() = default;
    // text is MIDI_OUTPUT_NOT_OPENED_TEXT, MIDI_INPUT_NOT_OPENED_TEXT, or the text naming a
    // remembered port that is missing (missingRememberedPortText).
    virtual void deviceNotOpened(const std::string& text) = 0;
};

// Writes the message as one line to a stream (the command line, the default instance).
class StreamMidiNotifier : public MidiNotifier {
public:
    explicit StreamMidiNotifier(std::ostream& out) : out_(out) {}
    void deviceNotOpened(const std::string& text) override;

private:
    std::ostream& out_;
};

// ---------------------------------------------------------------------------
// Timing. Every pause of the layer is named here.
//
// After a write the sender pauses before it closes the stream or writes the next chunk,
// so that closing never cuts a message still on its way: a pause is the nominal length
// of its kind, but never shorter than the written bytes need on a 31250-baud MIDI line
// (10 bits = 0.32 ms a byte) plus a margin for the driver's own latency.

enum class Pause { Short, Long };

constexpr std::chrono::microseconds PAUSE_SHORT{10'000};
constexpr std::chrono::microseconds PAUSE_LONG{100'000};
constexpr std::chrono::microseconds MIDI_BYTE_TIME{320};
constexpr std::chrono::microseconds MIDI_LINE_MARGIN{5'000};
// Between two polls of a waiting input, as long as data flows; a quiet line lets the
// sleeps grow to LONGEST_POLL_INTERVAL (midi/midi_input_rules.h), so that a waiting
// program uses almost no CPU and still loses no byte.
constexpr std::chrono::microseconds POLL_INTERVAL = SHORTEST_POLL_INTERVAL;
// An input whose every poll and read has failed for this long is gone (the instrument was
// unplugged); a single error, such as an overflow, is not.
constexpr std::chrono::milliseconds INPUT_LOST_AFTER{250};

// The pause after writing bytesWritten bytes (the bytes up to and including the first F7).
std::chrono::microseconds pauseAfterWrite(Pause kind, size_t bytesWritten);

// The number of bytes the library sends of this message: up to and including the first
// 0xF7; 0 when there is no 0xF7 (such a message is refused and nothing is sent).
size_t sysExWireLength(const uint8_t* message, size_t length);

// ---------------------------------------------------------------------------
// Output profiles: buffer size, latency and the pause after each write.

struct OutputProfile {
    int32_t bufferSize;
    int32_t latency;
    Pause pause;
};

constexpr OutputProfile CURVE_MESSAGE_PROFILE{0, 1, Pause::Long};
constexpr OutputProfile SETTING_FILE_PROFILE{0, 1, Pause::Short};
constexpr OutputProfile TRANSFER_HEADER_PROFILE{512, 0, Pause::Short};
constexpr OutputProfile TRANSFER_CHUNK_PROFILE{1024, 0, Pause::Long};

constexpr int32_t INPUT_BUFFER_SIZE = 512;  // events, for both input uses
// Both inputs drop every real-time message: the program uses none, and a SysEx message
// still passes.
constexpr int32_t INPUT_FILTER = MIDI_FILT_ALL_REALTIME;
// Replies read while the program pauses after a write, kept for the next reply wait.
constexpr size_t PENDING_REPLY_LIMIT = INPUT_BUFFER_SIZE;

enum class SendOutcome {
    Sent,        // written whole
    NoDevice,    // no device chosen in this run: the "not opened" message was shown
    OpenFailed,  // the output could not be opened; nothing sent, no message shown
                 // (lastOpenError() tells why)
    Lost,        // the write failed or the port went away while it was written: the message
                 // did not arrive whole (the rest was not written)
};

// How an output is written: the largest piece handed to the driver at once and the pause
// between pieces, remembered with the port by name (midi/output_pace.h). The default
// writes a message in one piece. The protocol's own pauses come on top.
struct OutputPace {
    size_t pieceBytes = 0;               // 0: the whole message at once
    std::chrono::milliseconds pause{0};  // between two pieces of one message
    bool whole() const { return pieceBytes == 0; }
    bool operator==(const OutputPace& o) const { return pieceBytes == o.pieceBytes && pause == o.pause; }
    bool operator!=(const OutputPace& o) const { return !(*this == o); }
};
// PortMidi hands SysEx to the system four bytes to an event, so a piece is cut only after
// a multiple of four bytes: the piece size used for a wish of n bytes (n rounded down to
// a multiple of 4, at least 4; 0 stays 0, a whole message).
size_t pieceSizeFor(size_t wishedBytes);

// ---------------------------------------------------------------------------
// Input

constexpr size_t SYSEX_RECEIVE_CAPACITY = 500;
using SysExReceiveBuffer = std::array<uint8_t, SYSEX_RECEIVE_CAPACITY>;

class MidiInput;
class MidiPorts;

// How a wait for input may end early. Both waits sleep between polls (PollPacer).
struct WaitControl {
    // Raised by the caller (e.g. a Cancel button handled inside betweenPolls) to end the wait.
    const std::atomic<bool>* stopRequested = nullptr;
    // Runs between polls while nothing arrives: lets the caller keep its window responsive.
    std::function<void()> betweenPolls;
    // 0: no time limit. Otherwise the wait ends with TimedOut after this long.
    std::chrono::milliseconds timeout{0};
};

enum class ReplyOutcome {
    Received,  // text holds the reply
    Stopped,   // stopRequested was raised
    TimedOut,  // the timeout passed without a reply
    NoInput,   // the input is not open: the wait ended at once
    InputLost, // every poll failed for INPUT_LOST_AFTER: lastDriverError tells why
};

struct Reply {
    ReplyOutcome outcome = ReplyOutcome::NoInput;
    std::string text;       // "%2lx %2lx %2lx" of status, data 1, data 2 ("90 3c 64", "b0  7  5")
    MidiEvent event;        // the event read, real-time bytes taken out (replyMessageOf)
    int lastDriverError = 0;  // the last error a poll or read gave while waiting (0: none)
};

enum class ReceiveOutcome {
    Complete,  // an F7 was stored; count includes it
    Stopped,   // stopRequested was raised; the buffer holds what came so far
    TimedOut,  // the timeout passed before the F7
    TooLong,   // the message did not fit: the buffer is full, nothing was stored beyond it
    NoInput,   // the input is not open: the reception ended at once
    InputLost, // every read failed for INPUT_LOST_AFTER: lastDriverError tells why
};

struct Reception {
    ReceiveOutcome outcome = ReceiveOutcome::NoInput;
    size_t count = 0;         // bytes stored at the start of the buffer
    int lastDriverError = 0;  // the last error a read gave while waiting (0: none)
};

// The reply text of an event: "%2lx %2lx %2lx" of status, data 1 and data 2.
std::string formatReply(uint32_t message);

// An open input stream. It closes itself when it goes out of scope, so an input is
// closed on every way out of the operation that opened it; closeInput closes it earlier.
class MidiInput {
public:
    enum class Status {
        Open,
        NoDevice,    // no device chosen: the "not opened" message was shown, nothing opened
        OpenFailed,  // the library refused to open it: openError() tells why
        Closed,
    };

    MidiInput() = default;
    MidiInput(MidiInput&& other) noexcept;
    MidiInput& operator=(MidiInput&& other) noexcept;
    MidiInput(const MidiInput&) = delete;
    MidiInput& operator=(const MidiInput&) = delete;
    ~MidiInput();

    bool isOpen() const { return stream_ != nullptr; }
    // The device it was opened on and that device's name (as the lists show it).
    int32_t deviceId() const { return deviceId_; }
    const std::string& portName() const { return portName_; }
    explicit operator bool() const { return isOpen(); }
    Status status() const { return status_; }
    int openError() const { return openError_; }
    MidiStream stream() const { return stream_; }
    // The driver's arrival descriptor of the open stream (MidiDriver::arrivalDescriptor),
    // -1 when there is none or the input is closed; it is closed with the stream.
    int arrivalDescriptor() const { return stream_ ? arrivalFd_ : -1; }
    // Makes it unreadable until more arrives (clear, then read).
    void clearArrival();
    void close();
    // How often events were lost because the program read too late (readAvailable).
    int overflows() const { return overflows_; }

private:
    friend class MidiPorts;
    MidiDriver* driver_ = nullptr;
    // The ports a transfer's input was taken from the listener on; told when it closes,
    // so that listening resumes.
    MidiPorts* lentBy_ = nullptr;
    MidiPorts* ports_ = nullptr;  // counts the streams open (no re-scan while one is)
    int32_t deviceId_ = -1;
    std::string portName_;
    uint64_t changesSeen_ = 0;  // the driver's port changes when presence was last asked
    bool gone_ = false;         // its port has left the system
    int lastError_ = 0;         // the last error a poll or read gave
    MidiStream stream_ = nullptr;
    int arrivalFd_ = -1;
    Status status_ = Status::Closed;
    int openError_ = 0;
    // Replies read during a pause, oldest first.
    std::deque<MidiEvent> pending_;
    // Since when every poll and read has failed (none: the last one worked).
    std::optional<std::chrono::microseconds> failingSince_;
    int overflows_ = 0;
};

// Listening (the main window's Listen, the monitor): the one input that stays open between
// transfers. A transfer that needs an input takes it: the listener closes its stream
// first (the input is never shared, so no reply or dump goes astray), and is told when the
// transfer's input has closed again.
class InputListener {
public:
    virtual ~InputListener() = default;
    // A transfer is about to open an input: close the listening stream now.
    virtual void yieldInput() = 0;
    // Every transfer input is closed again: listening may resume.
    virtual void inputFree() = 0;
};

// What one read of a listening input found.
enum class ReadOutcome {
    Nothing,  // nothing waited
    Data,     // events were appended
    Lost,     // the input has failed for INPUT_LOST_AFTER: it is gone
};

// ---------------------------------------------------------------------------

class MidiPorts {
public:
    // Both must outlive the ports. The tables start as DEVICE_NOT_CHOSEN, selections 0.
    MidiPorts(MidiDriver& driver, MidiNotifier& notifier);
    ~MidiPorts();  // closes a transfer output left open
    MidiPorts(const MidiPorts&) = delete;
    MidiPorts& operator=(const MidiPorts&) = delete;

    MidiDriver& driver() { return driver_; }
    MidiNotifier& notifier() const { return *notifier_; }
    void setNotifier(MidiNotifier& notifier) { notifier_ = &notifier; }

    // --- Device choice
    const DeviceTable& inputDeviceIds() const { return inputDeviceIds_; }
    const DeviceTable& outputDeviceIds() const { return outputDeviceIds_; }
    int32_t inputSelection() const { return inputSelection_; }
    int32_t outputSelection() const { return outputSelection_; }

    // Sets every entry of both tables to marker (DEVICE_NOT_CHOSEN or DEVICE_NONE).
    void resetDeviceTables(int32_t marker);
    // Terminates and re-initialises the library so that newly connected devices appear.
    void restartPortMidi();

    // --- Ports that appear and go away
    // The library lists only what was there when it was initialised. rescan() re-reads
    // the system's ports (restartPortMidi) when no stream is open, rebuilds both tables
    // and keeps each side's choice by name: a chosen port that is gone leaves its side
    // unchosen and named (resolving says it is not connected and looks again), a
    // remembered or chosen port that is back is chosen again. Returns whether the lists
    // changed; false (nothing done) while a stream is open.
    bool rescan();
    // Whether the driver has heard of ports appearing or going away since the lists were
    // last built (sequencer announcements; never for a driver that cannot tell).
    bool portsMayHaveChanged();
    // rescan() when portsMayHaveChanged(): what the device dialog and a waiting listener
    // call every few hundred milliseconds. Costs a look at the driver's count otherwise.
    bool refreshIfChanged();
    // The names of the lists as last built (enumerateDevices, rescan).
    const std::vector<std::string>& inputNames() const { return inputNames_; }
    const std::vector<std::string>& outputNames() const { return outputNames_; }
    // The device id of the port of this exact name on that side now, after a rescan when
    // the lists may be out of date and no stream is open; nothing when it is not there.
    std::optional<int32_t> findPort(PortSide side, const std::string& name);
    // True once the port this input is open on has left the system (a USB device
    // unplugged: its stream stays open but silent) or every poll and read has failed for
    // INPUT_LOST_AFTER. Cheap: the driver is asked only when its port count has moved.
    bool inputGone(MidiInput& input);
    // The name of the side's port the last resolve found, or the missing one it named.
    const std::string& lastPortName(PortSide side) const {
        return side == PortSide::Input ? lastInputName_ : lastOutputName_;
    }
    // The error of the last failed output open (MIDI_PORT_BUSY, MIDI_PORT_NOT_PERMITTED,
    // MIDI_PORT_GONE or the library's code).
    int lastOpenError() const { return lastOpenError_; }
    // The pace of each output port by name (remembered with Device); a port without one
    // writes whole messages. setOutputPace sets one pace for every port instead
    // (tonarix-cli --pace); nothing goes back to the remembered ones.
    void setRememberedPaces(std::map<std::string, OutputPace> paces) { paces_ = std::move(paces); }
    const std::map<std::string, OutputPace>& rememberedPaces() const { return paces_; }
    void setOutputPace(const std::optional<OutputPace>& pace) { paceOverride_ = pace; }
    // The pace of the named output port.
    OutputPace paceFor(const std::string& outputName) const;
    // The name of the port the side's missing choice means ("" when nothing is missing).
    const std::string& missingPortName(PortSide side) const {
        return side == PortSide::Input ? missingInput_ : missingOutput_;
    }
    // Lists the devices in device-id order: a device with output goes to the output list,
    // otherwise one with input to the input list; names as the library gives them. Writes
    // the ids at positions 0 .. count - 1 of the tables; later entries keep their values.
    // The names are appended to the given lists.
    DeviceCounts enumerateDevices(std::vector<std::string>& inputNames,
                                  std::vector<std::string>& outputNames);
    void setSelections(int32_t input, int32_t output);
    DeviceSelections getSelections() const;
    // The ports remembered from an earlier run (by name; "" for none) become the choice:
    // the lists are built as the device dialog builds them and each side whose port is
    // there is chosen. A side whose remembered port is missing stays unchosen, and the
    // first transfer that needs it names it (missingRememberedPortText). Returns whether
    // each side was found.
    DeviceFound chooseRemembered(const std::string& inputName, const std::string& outputName);
    // The names of the chosen devices; "" for a side without a device.
    std::string chosenInputName() const;
    std::string chosenOutputName() const;

    // The device id at the selected position; DEVICE_NONE is returned as an id (opening it
    // fails). DEVICE_NOT_CHOSEN shows the "not opened" message and gives nothing.
    std::optional<int32_t> resolveOutputDevice();
    std::optional<int32_t> resolveInputDevice();

    // --- Output
    // Opens the chosen output with the profile, writes the message (up to its first F7),
    // pauses and closes.
    SendOutcome sendSysExOnce(const uint8_t* message, size_t length, const OutputProfile& profile);
    SendOutcome sendSysExOnce(const std::vector<uint8_t>& message, const OutputProfile& profile) {
        return sendSysExOnce(message.data(), message.size(), profile);
    }
    // The firmware transfer's output, held across its chunks (TRANSFER_CHUNK_PROFILE).
    SendOutcome openTransferOutput();
    // Writes one chunk and pauses; only pauses when the transfer output is not open.
    // False when the write failed or the output's port went away (the chunk did not
    // arrive whole).
    bool writeTransferChunk(const uint8_t* message, size_t length);
    bool writeTransferChunk(const std::vector<uint8_t>& message) {
        return writeTransferChunk(message.data(), message.size());
    }
    void closeTransferOutput();
    bool transferOutputOpen() const { return transferOutput_ != nullptr; }

    // --- Input
    // Resolves the chosen input, starts the clock, opens it, filters the real-time
    // messages (INPUT_FILTER), and drains what arrived before. Not open when there is no device (the message
    // was shown) or the open failed.
    MidiInput openReplyInput();
    // Reads and discards whatever waits in the input.
    void drainInput(MidiInput& input);
    // Waits for one message and gives its text: first the replies read during pauses,
    // then what arrives. Events of real-time traffic only are skipped. A failed poll counts
    // as no event until the input has failed for INPUT_LOST_AFTER (InputLost).
    Reply waitForReply(MidiInput& input, const WaitControl& control = {});
    // Opens deviceId for a dump reception, filtered like the reply input.
    MidiInput openDumpInput(int32_t deviceId);
    // Gathers one SysEx message into the buffer by the rule of SysExGatherer: real-time
    // bytes are skipped wherever they stand, another status byte drops the rest of its
    // event, the message is complete when an F7 is stored. Data before the F0 is stored
    // (the caller checks the header). Never stores past the buffer. An input that fails
    // for INPUT_LOST_AFTER ends it with InputLost.
    Reception receiveSysEx(MidiInput& input, SysExReceiveBuffer& buffer, const WaitControl& control);
    Reception receiveSysEx(MidiInput& input, SysExReceiveBuffer& buffer,
                           const std::atomic<bool>& stopRequested,
                           std::function<void()> betweenPolls = {}) {
        return receiveSysEx(input, buffer, WaitControl{&stopRequested, std::move(betweenPolls), {}});
    }
    void closeInput(MidiInput& input) { input.close(); }

    // --- Listening
    // The listener that holds the input between transfers (null: none).
    void setInputListener(InputListener* listener) { listener_ = listener; }
    InputListener* inputListener() const { return listener_; }
    // Whether a transfer holds an input now (the listener must not reopen).
    bool inputLent() const { return lentInputs_ > 0; }
    // Opens deviceId for listening with the given MIDI_FILT_* bits; the clock is started
    // so that events carry timestamps. Not counted as a transfer input.
    MidiInput openListeningInput(int32_t deviceId, int32_t filter);
    // Reads every event waiting (up to maxEvents) into out, in order.
    ReadOutcome readAvailable(MidiInput& input, std::vector<MidiEvent>& out, size_t maxEvents);

    // While one lives, the pauses after writes keep reading this input (the pause stays
    // as long): nothing piles up in the input while the program waits for the line, and
    // a reply that arrives meanwhile is kept for the next waitForReply.
    class ListeningDuringPauses {
    public:
        ListeningDuringPauses(MidiPorts& ports, MidiInput& input);
        ~ListeningDuringPauses();
        ListeningDuringPauses(const ListeningDuringPauses&) = delete;
        ListeningDuringPauses& operator=(const ListeningDuringPauses&) = delete;

    private:
        MidiPorts& ports_;
        MidiInput* previous_;
    };

    // While one lives, the pauses after writes call betweenSleeps at least every
    // LONGEST_POLL_INTERVAL, as the waits call their betweenPolls: a window keeps
    // answering during the pauses of a firmware update (a third of a second a block) and
    // of a setting send. The pause keeps its length.
    class DuringPauses {
    public:
        DuringPauses(MidiPorts& ports, std::function<void()> betweenSleeps);
        ~DuringPauses();
        DuringPauses(const DuringPauses&) = delete;
        DuringPauses& operator=(const DuringPauses&) = delete;

    private:
        MidiPorts& ports_;
        std::function<void()> betweenSleeps_;
        const std::function<void()>* previous_;
    };

private:
    std::optional<int32_t> resolve(const DeviceTable& table, int32_t selection,
                                   const char* text, std::string& missingName, bool input);
    std::string chosenName(const DeviceTable& table, int32_t selection) const;
    MidiInput openInput(int32_t deviceId);
    // The open a transfer's input and listening's share.
    MidiInput openInputStream(int32_t deviceId);
    void pause(Pause kind, size_t bytesWritten);
    void pauseFor(std::chrono::microseconds length);
    // Writes the message in the output's pace; false when a write failed or the port
    // went away between pieces.
    bool writePaced(MidiStream stream, int32_t deviceId, const uint8_t* message, size_t length);
    bool outputGone(int32_t deviceId);
    bool streamsOpen() const { return openStreams_ > 0 || transferOutput_ != nullptr; }
    void streamClosed() { --openStreams_; }
    bool shouldStop(const WaitControl& control, std::chrono::microseconds start, bool& timedOut);
    // Records a poll's or read's result on the input; true when the input is now lost.
    bool inputFailed(MidiInput& input, int result);
    void inputWorked(MidiInput& input) { input.failingSince_.reset(); }
    // Reads every event waiting in the input into its pending replies; true when any came.
    bool readIntoPending(MidiInput& input);

    friend class MidiInput;
    MidiDriver& driver_;
    MidiNotifier* notifier_;
    std::vector<std::string> inputNames_;
    std::vector<std::string> outputNames_;
    uint64_t scannedChanges_ = 0;
    // The library started since the lists were last built (at first it starts itself).
    bool listFresh_ = true;
    std::optional<uint64_t> restartChanges_;  // the changes counted when it was restarted
    uint64_t outputChangesSeen_ = 0;
    int openStreams_ = 0;
    std::string lastInputName_;
    std::string lastOutputName_;
    int lastOpenError_ = 0;
    std::map<std::string, OutputPace> paces_;
    std::optional<OutputPace> paceOverride_;
    int32_t transferOutputId_ = -1;
    DeviceTable inputDeviceIds_;
    DeviceTable outputDeviceIds_;
    int32_t inputSelection_ = 0;
    int32_t outputSelection_ = 0;
    // A remembered port that was not there at start, until a transfer has said so.
    std::string missingInput_;
    std::string missingOutput_;
    // The missing port was chosen in this run and went away (not one remembered from the last).
    bool inputWentAway_ = false;
    bool outputWentAway_ = false;
    MidiStream transferOutput_ = nullptr;
    MidiInput* listening_ = nullptr;
    InputListener* listener_ = nullptr;
    int lentInputs_ = 0;
    friend class MidiInput;
    void inputReturned();
    const std::function<void()>* duringPauses_ = nullptr;
};

// ---------------------------------------------------------------------------
// The device choice lasts for one run and is shared by the whole program.
//
// midiPorts() gives the instance in use. Until the program installs its own (PortMidi
// driver and WxMidiNotifier, at start-up) it is one with no devices that writes the
// messages to stderr. Tests install theirs for a scope with ScopedMidiPorts.
MidiPorts& midiPorts();
// Makes ports the instance midiPorts() returns (nullptr: the built-in one); returns the
// previous one.
MidiPorts* installMidiPorts(MidiPorts* ports);

// Routes the "not opened" messages of ports to another notifier while it lives: a
// caller that reports the outcome in its own way (a status line) shows no box then.
class ScopedMidiNotifier {
public:
    ScopedMidiNotifier(MidiPorts& ports, MidiNotifier& notifier) : ports_(ports), previous_(ports.notifier()) {
        ports.setNotifier(notifier);
    }
    ~ScopedMidiNotifier() { ports_.setNotifier(previous_); }
    ScopedMidiNotifier(const ScopedMidiNotifier&) = delete;
    ScopedMidiNotifier& operator=(const ScopedMidiNotifier&) = delete;

private:
    MidiPorts& ports_;
    MidiNotifier& previous_;
};

class ScopedMidiPorts {
public:
    explicit ScopedMidiPorts(MidiPorts& ports) : previous_(installMidiPorts(&ports)) {}
    ~ScopedMidiPorts() { installMidiPorts(previous_); }
    ScopedMidiPorts(const ScopedMidiPorts&) = delete;
    ScopedMidiPorts& operator=(const ScopedMidiPorts&) = delete;

private:
    MidiPorts* previous_;
};

}  // namespace tonarix
