/*
 * Turns a chosen list position into a device id, opens streams on it, and sends SysEx or reads
 * replies at a pace a MIDI line can follow. Transfers go through resolve() first: it may restart
 * the library and rebuild the lists, keeping the choice by port name, and it notes the name that
 * later picks the output's pace. A restart is refused while streams are open, so opening and
 * closing an input must stay balanced in the counts kept here. A second count, of lent inputs,
 * tells the listener when to give up its stream and when it is free again. Reads that fail end a
 * wait only once the failures have lasted.
 */
#include "midi/midi_ports.h"

#include "midi/remembered_ports.h"
#include "model/message_text.h"
#include "model/translatable.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <ostream>

namespace tonarix {

void StreamMidiNotifier::deviceNotOpened(const std::string& text) {
    out_ << tx(MIDI_MESSAGE_CAPTION) << ": " << text << "\n";
}

std::string disconnectedPortText(bool input, const std::string& name) {
    // The whole sentence for the side is picked first and then translated, so the port name is the
    // only part filled in afterwards.
    return fill(tx(input ? N_("The Midi Input device \"{port}\" is not connected any more.\nConnect it again, or choose "
                              "another one with Device.")
                         : N_("The Midi Output device \"{port}\" is not connected any more.\nConnect it again, or choose "
                              "another one with Device.")),
                {{"port", name}});
}

std::string noMidiPortsText(const std::string& unavailableReason) {
    if (!unavailableReason.empty())
        // TRANSLATORS: {reason} is why the MIDI system cannot be used, from the sound system.
        return fill(tx("No MIDI ports: {reason}. Check that the ALSA sequencer is available (the snd-seq module loaded, "
                       "/dev/snd/seq present), then click Refresh."),
                    {{"reason", unavailableReason}});
    return tx("No MIDI ports were found. Check that the instrument is connected and switched on, then click Refresh.");
}

// ---------------------------------------------------------------------------
// Timing

std::chrono::microseconds pauseAfterWrite(Pause kind, size_t bytesWritten) {
    // The nominal pause is a floor. A MIDI line needs 320 µs a byte (10 bits at 31250 baud), so
    // 1000 bytes take 320 ms; when the line's time plus the margin is longer than the nominal
    // pause, it is used instead.
    const std::chrono::microseconds nominal = kind == Pause::Long ? PAUSE_LONG : PAUSE_SHORT;
    if (bytesWritten == 0) return nominal;
    const std::chrono::microseconds onTheLine =
        MIDI_BYTE_TIME * static_cast<int64_t>(bytesWritten) + MIDI_LINE_MARGIN;
    return std::max(nominal, onTheLine);
}

size_t pieceSizeFor(size_t wishedBytes) {
    if (wishedBytes == 0) return 0;
    // Rounds down to a multiple of four, the SysEx bytes one PortMidi event carries, but never
    // below four: 10 gives 8 and 3 gives 4. The 0 returned above means "do not split" to
    // writePaced().
    return std::max<size_t>(4, wishedBytes / 4 * 4);
}

// The length up to and including the first F7; what follows it does not count. F0 01 F7 00 gives
// 3. A null message or one without F7 gives 0, which callers take as "nothing goes over the line".
size_t sysExWireLength(const uint8_t* message, size_t length) {
    if (!message) return 0;
    const uint8_t* end = std::find(message, message + length, uint8_t{0xF7});
    return end == message + length ? 0 : static_cast<size_t>(end - message) + 1;
}

// Lowercase hex, each value padded with a space to two places: status 90, data 3C and 05 become
// "90 3c  5", with two spaces before the 5.
std::string formatReply(uint32_t message) {
    char text[32];
    std::snprintf(text, sizeof text, "%2lx %2lx %2lx", static_cast<unsigned long>(messageStatus(message)),
                  static_cast<unsigned long>(messageData1(message)),
                  static_cast<unsigned long>(messageData2(message)));
    return text;
}

// ---------------------------------------------------------------------------
// MidiInput

MidiInput::MidiInput(MidiInput&& other) noexcept
    : driver_(other.driver_),
      lentBy_(other.lentBy_),
      ports_(other.ports_),
      deviceId_(other.deviceId_),
      portName_(std::move(other.portName_)),
      changesSeen_(other.changesSeen_),
      gone_(other.gone_),
      lastError_(other.lastError_),
      stream_(other.stream_),
      arrivalFd_(other.arrivalFd_),
      status_(other.status_),
      openError_(other.openError_),
      pending_(std::move(other.pending_)),
      failingSince_(other.failingSince_) {
    // The source gives up the stream and the loan, so its destructor neither closes the stream a
    // second time nor counts the loan back twice. Its ports_ may stay, since close() uses it only
    // together with a stream.
    other.stream_ = nullptr;
    other.lentBy_ = nullptr;
    other.status_ = Status::Closed;
}

// In `a = ports.openInput(id)` the new stream is already open when the old one is closed here. If
// both are lent, lentInputs_ goes from 1 to 2 and back to 1, so the listener is not told that the
// input is free. The old stream must be closed before its fields are overwritten, or nothing could
// close it any more.
MidiInput& MidiInput::operator=(MidiInput&& other) noexcept {
    if (this != &other) {
        close();
        driver_ = other.driver_;
        lentBy_ = other.lentBy_;
        ports_ = other.ports_;
        deviceId_ = other.deviceId_;
        portName_ = std::move(other.portName_);
        changesSeen_ = other.changesSeen_;
        gone_ = other.gone_;
        lastError_ = other.lastError_;
        stream_ = other.stream_;
        arrivalFd_ = other.arrivalFd_;
        status_ = other.status_;
        openError_ = other.openError_;
        pending_ = std::move(other.pending_);
        failingSince_ = other.failingSince_;
        other.stream_ = nullptr;
        other.lentBy_ = nullptr;
        other.status_ = Status::Closed;
    }
    return *this;
}

MidiInput::~MidiInput() { close(); }

// May be called repeatedly: after the first call stream_ and lentBy_ are null, and nothing is
// closed or counted twice. Replies still waiting in pending_ are discarded.
void MidiInput::close() {
    if (stream_ && driver_) driver_->close(stream_);  // close errors are not reported
    if (stream_ && ports_) ports_->streamClosed();
    // An input that never opened keeps NoDevice or OpenFailed, so its owner can still tell why.
    if (stream_) status_ = Status::Closed;
    stream_ = nullptr;
    arrivalFd_ = -1;  // the driver closed it with the stream
    pending_.clear();
    // The loan ends last, when the stream is closed, because inputReturned() may tell the listener
    // that the input is free. lentBy_ is cleared before that call, so a close() reached from
    // within it would not count the loan back again.
    if (MidiPorts* ports = lentBy_) {
        lentBy_ = nullptr;
        ports->inputReturned();
    }
}

// Does nothing unless openListeningInput() obtained a descriptor.
void MidiInput::clearArrival() {
    if (stream_ && driver_ && arrivalFd_ >= 0) driver_->clearArrival(stream_);
}

// ---------------------------------------------------------------------------
// MidiPorts: device choice

MidiPorts::MidiPorts(MidiDriver& driver, MidiNotifier& notifier) : driver_(driver), notifier_(&notifier) {
    // With this marker the first resolve() tells the user that no port is chosen, instead of
    // handing an id to the driver.
    resetDeviceTables(DEVICE_NOT_CHOSEN);
}

// Inputs handed out keep pointers to this object and its driver and use them when they close, so
// they must be closed before it is destroyed.
MidiPorts::~MidiPorts() { closeTransferOutput(); }

// The marker decides what resolve() later does with a position that no device fills:
// DEVICE_NOT_CHOSEN is reported to the user and ends the attempt, while DEVICE_NONE is returned as
// an id and fails at the open. Selections and name lists are left alone.
void MidiPorts::resetDeviceTables(int32_t marker) {
    inputDeviceIds_.fill(marker);
    outputDeviceIds_.fill(marker);
    // A new choice begins: what was remembered no longer matters.
    missingInput_.clear();
    missingOutput_.clear();
    inputWentAway_ = outputWentAway_ = false;
}

DeviceFound MidiPorts::chooseRemembered(const std::string& inputName, const std::string& outputName) {
    DeviceFound found;
    // With nothing remembered, the tables and any earlier choice stay untouched.
    if (inputName.empty() && outputName.empty()) return found;
    resetDeviceTables(DEVICE_NONE);
    std::vector<std::string> inputs, outputs;
    enumerateDevices(inputs, outputs);
    // Names must match exactly, and the first of several equal names wins: "B" in {"A", "B", "B"}
    // gives 1. An empty name gives -1 even if an unnamed port is listed.
    const auto position = [](const std::vector<std::string>& names, const std::string& name) -> int32_t {
        if (name.empty()) return -1;
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == name) return static_cast<int32_t>(i);
        return -1;
    };
    const int32_t in = position(inputs, inputName);
    const int32_t out = position(outputs, outputName);
    found = {in >= 0, out >= 0};
    // A side without its port is unchosen, as before any choice.
    if (!found.input) {
        // This overwrites the ids just listed, but inputNames_ keeps the names, so findPort() can
        // still find a port on this side. An empty remembered name leaves missingInput_ empty, and
        // resolve() then shows its general text.
        inputDeviceIds_.fill(DEVICE_NOT_CHOSEN);
        missingInput_ = inputName;
    }
    if (!found.output) {
        outputDeviceIds_.fill(DEVICE_NOT_CHOSEN);
        missingOutput_ = outputName;
    }
    // A side that was not found has -1 and gets position 0; its table holds DEVICE_NOT_CHOSEN
    // throughout, so that position selects no device.
    setSelections(std::max(in, 0), std::max(out, 0));
    return found;
}

// Asks the driver for the name behind the id instead of using the cached list. A position outside
// the table, a marker below 0 and an id the driver does not know all give "".
std::string MidiPorts::chosenName(const DeviceTable& table, int32_t selection) const {
    if (selection < 0 || selection >= DEVICE_TABLE_SIZE) return {};
    const int32_t id = table[static_cast<size_t>(selection)];
    if (id < 0) return {};
    const std::optional<MidiDeviceInfo> info = driver_.deviceInfo(id);
    return info ? info->name : std::string();
}

std::string MidiPorts::chosenInputName() const { return chosenName(inputDeviceIds_, inputSelection_); }
std::string MidiPorts::chosenOutputName() const { return chosenName(outputDeviceIds_, outputSelection_); }

// The change count is read before the library stops. If it is 5 here and a port is announced
// during the restart, making it 6, the next listing records 5 and portsMayHaveChanged() stays
// true, so that port is not missed. rescan() makes sure that no stream is open before it calls
// this.
void MidiPorts::restartPortMidi() {
    restartChanges_ = driver_.portChanges();
    driver_.terminate();
    driver_.initialize();
    listFresh_ = true;
}

// A device's position in the table is also its position in inputNames_ or outputNames_; resolve()
// and findPort() depend on that. The caller's vectors are appended to, not cleared. Table entries
// past the returned counts keep what they held, so chooseRemembered() and rescan() fill the tables
// beforehand.
DeviceCounts MidiPorts::enumerateDevices(std::vector<std::string>& inputNames,
                                         std::vector<std::string>& outputNames) {
    DeviceCounts counts;
    // The list is as new as the library's last start: only the first listing after a start
    // takes in the changes announced up to it. Counted before the library lists, so that
    // a port announced while it lists is looked at again.
    if (listFresh_) {
        scannedChanges_ = restartChanges_ ? *restartChanges_ : driver_.portChanges();
        restartChanges_.reset();
        listFresh_ = false;
    }
    inputNames_.clear();
    outputNames_.clear();
    const int n = driver_.countDevices();
    for (int id = 0; id < n; ++id) {
        const std::optional<MidiDeviceInfo> info = driver_.deviceInfo(id);
        // A skipped id leaves no gap in the positions: if ids 0 and 2 are inputs and 1 has no
        // info, they stand at positions 0 and 1.
        if (!info) continue;
        // A device that is both goes to the output list only. The tables hold 1500 entries
        // a side; a device past that could not be chosen, so it is not listed either.
        if (info->output) {
            if (counts.outputs >= DEVICE_TABLE_SIZE) continue;
            outputDeviceIds_[counts.outputs++] = id;
            outputNames.push_back(info->name);
            outputNames_.push_back(info->name);
        } else if (info->input) {
            if (counts.inputs >= DEVICE_TABLE_SIZE) continue;
            inputDeviceIds_[counts.inputs++] = id;
            inputNames.push_back(info->name);
            inputNames_.push_back(info->name);
        }
    }
    return counts;
}

void MidiPorts::setSelections(int32_t input, int32_t output) {
    inputSelection_ = input;
    outputSelection_ = output;
}

DeviceSelections MidiPorts::getSelections() const { return {inputSelection_, outputSelection_}; }

// Compares for inequality with the count recorded at the last fresh listing; listing again without
// a restart does not move that count, so the answer stays true until a rescan.
bool MidiPorts::portsMayHaveChanged() {
    // Not listed since the library started: its first list takes everything in.
    if (listFresh_) return false;
    return driver_.portChanges() != scannedChanges_;
}

// False has three causes: no change was announced, open streams prevented the scan, or the scan
// gave the same lists.
bool MidiPorts::refreshIfChanged() { return portsMayHaveChanged() && rescan(); }

bool MidiPorts::rescan() {
    // The restart ends the library under every stream, so nothing is touched while one is open,
    // and the old lists and ids stay in use.
    if (streamsOpen()) return false;
    // What each side wants after the scan: the port chosen now, else the one named missing.
    struct Side {
        bool chosen;       // a position of this run's choice (the table is built)
        std::string name;  // the port it means ("" for an unnamed port)
        int32_t position;
    };
    // Taken before the restart, while tables and names still match. A position outside the table,
    // or one past the listed names, counts as chosen with an empty name, and place() below then
    // keeps that position as it is.
    const auto sideOf = [&](const DeviceTable& table, int32_t selection, const std::string& missing,
                            const std::vector<std::string>& names) {
        const bool inRange = selection >= 0 && selection < DEVICE_TABLE_SIZE;
        const int32_t id = inRange ? table[static_cast<size_t>(selection)] : DEVICE_NONE;
        if (id == DEVICE_NOT_CHOSEN) return Side{false, missing, selection};
        const bool listed = selection >= 0 && static_cast<size_t>(selection) < names.size();
        return Side{true, listed ? names[static_cast<size_t>(selection)] : std::string(), selection};
    };
    const Side in = sideOf(inputDeviceIds_, inputSelection_, missingInput_, inputNames_);
    const Side out = sideOf(outputDeviceIds_, outputSelection_, missingOutput_, outputNames_);
    // enumerateDevices() clears the member lists, so copies are needed for the comparison at the
    // end.
    const std::vector<std::string> oldInputs = inputNames_, oldOutputs = outputNames_;

    restartPortMidi();
    // resetDeviceTables() would not do here: it also clears the went-away flags, and a port that
    // is still missing after this scan needs its flag for the right sentence in resolve().
    inputDeviceIds_.fill(DEVICE_NONE);
    outputDeviceIds_.fill(DEVICE_NONE);
    std::vector<std::string> inputs, outputs;
    enumerateDevices(inputs, outputs);

    // Finds the new position of one side. A port found by name clears the missing name and the
    // flag; a port not found leaves its name in missing and the table unchosen; a side with
    // neither choice nor name is simply left unchosen.
    const auto place = [](const Side& side, const std::vector<std::string>& names, DeviceTable& table,
                          std::string& missing, bool& wentAway) -> int32_t {
        if (side.chosen && side.name.empty()) return side.position;  // an unnamed port: by position
        if (!side.name.empty()) {
            // The old position is tried first because names may repeat: with "B" at positions 1
            // and 2 and 2 selected, the choice stays at 2 instead of jumping to the first match.
            const bool same = side.position >= 0 && static_cast<size_t>(side.position) < names.size() &&
                              names[static_cast<size_t>(side.position)] == side.name;
            int32_t found = same ? side.position : -1;
            for (size_t i = 0; found < 0 && i < names.size(); ++i)
                if (names[i] == side.name) found = static_cast<int32_t>(i);
            if (found >= 0) {
                missing.clear();
                wentAway = false;
                return found;
            }
            // A remembered port that was not chosen before this scan does not set the flag, so
            // resolve() can tell "not connected any more" from "not there yet".
            if (side.chosen) wentAway = true;
            missing = side.name;  // gone: the next transfer names it and looks again
        }
        table.fill(DEVICE_NOT_CHOSEN);
        return std::max<int32_t>(side.position, 0);
    };
    const int32_t inPosition = place(in, inputNames_, inputDeviceIds_, missingInput_, inputWentAway_);
    const int32_t outPosition = place(out, outputNames_, outputDeviceIds_, missingOutput_, outputWentAway_);
    setSelections(inPosition, outPosition);
    // Tells whether the lists differ, in names or in order; whether the selection moved is not
    // reported.
    return inputNames_ != oldInputs || outputNames_ != oldOutputs;
}

// While a stream is open the lists cannot be renewed, and the answer comes from the last scan.
// nullopt means that no listed port of that side has this name with a usable id.
std::optional<int32_t> MidiPorts::findPort(PortSide side, const std::string& name) {
    if (!streamsOpen() && portsMayHaveChanged()) rescan();
    const bool input = side == PortSide::Input;
    const std::vector<std::string>& names = input ? inputNames_ : outputNames_;
    const DeviceTable& table = input ? inputDeviceIds_ : outputDeviceIds_;
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] != name) continue;
        // The table may hold "not chosen" for this side: ask the library for the id.
        if (table[i] >= 0) return table[i];
        const int n = driver_.countDevices();
        for (int id = 0; id < n; ++id) {
            const std::optional<MidiDeviceInfo> info = driver_.deviceInfo(id);
            // Follows the rule of enumerateDevices(): a device that is both input and output
            // counts as an output only, so it is not accepted when an input is asked for.
            if (info && info->name == name && (input ? info->input && !info->output : info->output))
                return id;
        }
    }
    return std::nullopt;
}

// The driver is asked about the device only after its change count has moved. Once gone_ is set it
// stays set for this input, even if the port comes back; only a new open starts afresh. Without an
// announcement, failures lasting INPUT_LOST_AFTER give the same answer.
bool MidiPorts::inputGone(MidiInput& input) {
    if (!input.isOpen()) return false;
    if (!input.gone_) {
        const uint64_t changes = driver_.portChanges();
        if (changes != input.changesSeen_) {
            input.changesSeen_ = changes;
            input.gone_ = !driver_.devicePresent(input.deviceId_);
        }
    }
    if (input.gone_) return true;
    return input.failingSince_ && driver_.now() - *input.failingSince_ >= INPUT_LOST_AFTER;
}

// The count is taken over only while the device is present. For a missing device the difference
// remains, so later calls ask again and keep returning true.
bool MidiPorts::outputGone(int32_t deviceId) {
    const uint64_t changes = driver_.portChanges();
    if (changes == outputChangesSeen_) return false;
    if (driver_.devicePresent(deviceId)) {
        outputChangesSeen_ = changes;
        return false;
    }
    return true;
}

// Gives the device id for a side's selection, or tells the user why there is none. table and
// missingName refer to members that rescan() rewrites, so what is read after the scan is the new
// state.
std::optional<int32_t> MidiPorts::resolve(const DeviceTable& table, int32_t selection,
                                          const char* text, std::string& missingName, bool input) {
    // A position outside the table names no device: opening it fails like DEVICE_NONE.
    const auto idAt = [&] {
        return selection >= 0 && selection < DEVICE_TABLE_SIZE ? table[static_cast<size_t>(selection)]
                                                               : DEVICE_NONE;
    };
    // A port plugged in after the lists were built, or one that went away, is looked up
    // again before any transfer: the library's list is only as new as its last start.
    // Listening gives its input up for that (it opens it again at its next look).
    if (listener_ && lentInputs_ == 0 && portsMayHaveChanged()) listener_->yieldInput();
    // Two things call for a scan: an announced change, or a named port that was missing last time,
    // which is looked for again even without an announcement. With a stream still open, the choice
    // is resolved from the old lists.
    if (!streamsOpen() && (portsMayHaveChanged() || (idAt() == DEVICE_NOT_CHOSEN && !missingName.empty())))
        rescan();
    // rescan may have moved the selection.
    selection = input ? inputSelection_ : outputSelection_;
    // idAt holds selection by reference, so this reads the position as rescan() may have moved it,
    // from the refilled table.
    const int32_t id = idAt();
    std::string& last = input ? lastInputName_ : lastOutputName_;
    if (id == DEVICE_NOT_CHOSEN) {
        // The port chosen (or remembered) is named, with the way out, as long as it is missing.
        last = missingName;
        const bool wentAway = input ? inputWentAway_ : outputWentAway_;
        // Without a name the side was never chosen and the general text is shown. With a name, the
        // flag separates a port that left during this run from a remembered one that has not been
        // found.
        notifier_->deviceNotOpened(missingName.empty() ? tx(text)
                                   : wentAway          ? disconnectedPortText(input, missingName)
                                                       : missingRememberedPortText(input, missingName));
        return std::nullopt;
    }
    const std::vector<std::string>& names = input ? inputNames_ : outputNames_;
    // For an output this name picks the pace in writePaced(), so a device must be resolved before
    // anything is written to it.
    last = selection >= 0 && static_cast<size_t>(selection) < names.size() ? names[static_cast<size_t>(selection)]
                                                                            : std::string();
    return id;
}

std::optional<int32_t> MidiPorts::resolveOutputDevice() {
    return resolve(outputDeviceIds_, outputSelection_, MIDI_OUTPUT_NOT_OPENED_TEXT, missingOutput_, false);
}

std::optional<int32_t> MidiPorts::resolveInputDevice() {
    return resolve(inputDeviceIds_, inputSelection_, MIDI_INPUT_NOT_OPENED_TEXT, missingInput_, true);
}

// ---------------------------------------------------------------------------
// Output

void MidiPorts::pause(Pause kind, size_t bytesWritten) {
    const std::chrono::microseconds length = pauseAfterWrite(kind, bytesWritten);
    pauseFor(length);
    driver_.pauseTaken(length);
}

// Without an open input to watch or a callback to run, this is one plain sleep. Otherwise the time
// is split up, and at least one read and one callback happen however short the pause is.
void MidiPorts::pauseFor(std::chrono::microseconds length) {
    if (length.count() <= 0) return;
    const bool listening = listening_ && listening_->isOpen();
    if (!listening && !duringPauses_) {
        driver_.sleep(length);
    } else {
        // The pause keeps its length; it only reads the input while it lasts, so that an
        // acknowledgement is neither lost in a full input nor left waiting, and lets the
        // window answer.
        const std::chrono::microseconds end = driver_.now() + length;
        PollPacer pacer;
        for (;;) {
            if (listening && readIntoPending(*listening_)) pacer.dataArrived();
            if (duringPauses_) (*duringPauses_)();
            const std::chrono::microseconds now = driver_.now();
            if (now >= end) break;
            // The last sleep is cut to what is left: a quiet 10 ms pause sleeps 1, 2, 4 and then 3
            // ms, leaving aside the time the reads take.
            driver_.sleep(std::min(pacer.next(), end - now));
        }
    }
}

// The override applies to whatever output is in use; without one, a name that has no entry gets
// the default pace.
OutputPace MidiPorts::paceFor(const std::string& outputName) const {
    if (paceOverride_) return *paceOverride_;
    const auto it = paces_.find(outputName);
    return it == paces_.end() ? OutputPace{} : it->second;
}

// False means that the driver refused a write or the port went away, so the instrument may have
// got only part of the message.
bool MidiPorts::writePaced(MidiStream stream, int32_t deviceId, const uint8_t* message, size_t length) {
    const size_t wire = sysExWireLength(message, length);
    const OutputPace pace = paceFor(lastOutputName_);
    const size_t piece = pieceSizeFor(pace.pieceBytes);
    // Without an F7 it is no message: the driver refuses it and nothing goes out (the
    // program builds none such).
    if (wire == 0) {
        driver_.writeSysEx(stream, 0, message, length);
        return true;
    }
    // A piece size of 0, or one that holds the whole message, needs no splitting and goes out in a
    // single call.
    if (piece == 0 || piece >= wire) {
        if (driver_.writeSysEx(stream, 0, message, length) < 0) return false;
        return !outputGone(deviceId);
    }
    // Ten bytes in pieces of four go out as 4, 4 and 2. The loop ends at the F7, so bytes after it
    // are not sent.
    for (size_t from = 0; from < wire; from += piece) {
        const size_t n = std::min(piece, wire - from);
        if (from > 0) {
            // The piece before goes over the line first (a slow interface forwards at the
            // line's speed), then the pause the user asked for lets it catch up.
            pauseFor(MIDI_BYTE_TIME * static_cast<int64_t>(piece) + pace.pause);
            // A port that went away between pieces gets no more of the message.
            if (outputGone(deviceId)) return false;
        }
        if (driver_.writeSysExPart(stream, 0, message + from, n) < 0) return false;
    }
    return !outputGone(deviceId);
}

// Stores the address of the input, which must therefore stay where it is while this object lives.
// The previous input is put back at the end, so nested scopes must end in reverse order.
MidiPorts::ListeningDuringPauses::ListeningDuringPauses(MidiPorts& ports, MidiInput& input)
    : ports_(ports), previous_(ports.listening_) {
    ports_.listening_ = &input;
}

MidiPorts::ListeningDuringPauses::~ListeningDuringPauses() { ports_.listening_ = previous_; }

MidiPorts::DuringPauses::DuringPauses(MidiPorts& ports, std::function<void()> betweenSleeps)
    : ports_(ports), betweenSleeps_(std::move(betweenSleeps)), previous_(ports.duringPauses_) {
    // An empty function switches callbacks off for this scope, an outer one included. Otherwise
    // the pointer refers to this object's own copy, which is valid until the destructor restores
    // the previous one.
    ports_.duringPauses_ = betweenSleeps_ ? &betweenSleeps_ : nullptr;
}

MidiPorts::DuringPauses::~DuringPauses() { ports_.duringPauses_ = previous_; }

// Opens, writes, pauses and closes for a single message. NoDevice means that resolve() has already
// told the user; after OpenFailed the driver's code is in lastOpenError_.
SendOutcome MidiPorts::sendSysExOnce(const uint8_t* message, size_t length,
                                     const OutputProfile& profile) {
    driver_.startClock(1);
    const std::optional<int32_t> id = resolveOutputDevice();
    if (!id) return SendOutcome::NoDevice;
    MidiStream stream = nullptr;
    const int rc = driver_.openOutput(&stream, *id, profile.bufferSize, profile.latency);
    // Success without a stream counts as a failure too and is recorded as MIDI_INTERNAL_ERROR, so
    // lastOpenError_ does not hold "no error" after OpenFailed.
    if (rc != MIDI_NO_ERROR || !stream) {
        lastOpenError_ = rc != MIDI_NO_ERROR ? rc : MIDI_INTERNAL_ERROR;
        return SendOutcome::OpenFailed;
    }
    // The starting point for outputGone(): only a change announced after this makes it ask about
    // the device.
    outputChangesSeen_ = driver_.portChanges();
    bool whole = writePaced(stream, *id, message, length);
    if (whole) {
        pause(profile.pause, sysExWireLength(message, length));
        // Gone during the pause: the bytes may still have been on their way.
        whole = !outputGone(*id);
    }
    // Reached whether or not the write succeeded, so the stream does not leak. After a whole write
    // it closes only when the pause is over, since the bytes may need that long to cross the line.
    driver_.close(stream);
    return whole ? SendOutcome::Sent : SendOutcome::Lost;
}

SendOutcome MidiPorts::openTransferOutput() {
    driver_.startClock(1);
    const std::optional<int32_t> id = resolveOutputDevice();
    if (!id) return SendOutcome::NoDevice;
    closeTransferOutput();  // a transfer left open by an earlier failure must not leak
    MidiStream stream = nullptr;
    const OutputProfile& p = TRANSFER_CHUNK_PROFILE;
    const int rc = driver_.openOutput(&stream, *id, p.bufferSize, p.latency);
    if (rc != MIDI_NO_ERROR || !stream) {
        lastOpenError_ = rc != MIDI_NO_ERROR ? rc : MIDI_INTERNAL_ERROR;
        return SendOutcome::OpenFailed;
    }
    transferOutput_ = stream;
    transferOutputId_ = *id;
    outputChangesSeen_ = driver_.portChanges();
    // Sent only means "opened" here; nothing has been written yet.
    return SendOutcome::Sent;
}

// Without an open transfer output nothing is written, yet the nominal pause is taken and the
// result is true. After a failed write it returns at once, without a pause.
bool MidiPorts::writeTransferChunk(const uint8_t* message, size_t length) {
    size_t written = 0;
    bool whole = true;
    if (transferOutput_) {
        whole = writePaced(transferOutput_, transferOutputId_, message, length);
        written = sysExWireLength(message, length);
    }
    if (!whole) return false;
    pause(TRANSFER_CHUNK_PROFILE.pause, written);
    return !transferOutput_ || !outputGone(transferOutputId_);
}

// A second call does nothing, so the destructor and openTransferOutput() can call it without
// checking first.
void MidiPorts::closeTransferOutput() {
    if (!transferOutput_) return;
    driver_.close(transferOutput_);
    transferOutput_ = nullptr;
    transferOutputId_ = -1;
}

// ---------------------------------------------------------------------------
// Input

MidiInput MidiPorts::openInputStream(int32_t deviceId) {
    MidiInput input;
    input.driver_ = &driver_;
    input.deviceId_ = deviceId;
    if (const std::optional<MidiDeviceInfo> info = driver_.deviceInfo(deviceId)) input.portName_ = info->name;
    MidiStream stream = nullptr;
    // Counted before the open: a port that leaves while it opens is seen at the first poll.
    input.changesSeen_ = driver_.portChanges();
    const int rc = driver_.openInput(&stream, deviceId, INPUT_BUFFER_SIZE);
    if (rc != MIDI_NO_ERROR || !stream) {
        input.status_ = MidiInput::Status::OpenFailed;
        input.openError_ = rc != MIDI_NO_ERROR ? rc : MIDI_INTERNAL_ERROR;
        return input;
    }
    input.stream_ = stream;
    input.ports_ = this;
    ++openStreams_;
    input.status_ = MidiInput::Status::Open;
    return input;
}

MidiInput MidiPorts::openInput(int32_t deviceId) {
    // A transfer's input: listening gives it up first and gets it back when it closes.
    if (lentInputs_++ == 0 && listener_) listener_->yieldInput();
    MidiInput input = openInputStream(deviceId);
    // The loan was counted before the open, so a failure gives it back here. lentBy_ is still null
    // then, which keeps the input's destructor from returning it a second time.
    if (input.status_ != MidiInput::Status::Open) {
        inputReturned();
        return input;
    }
    input.lentBy_ = this;
    return input;
}

// With two inputs lent, the first return goes from 2 to 1 silently and the second reaches 0 and
// tells the listener. The test against 0 keeps an extra return from making the count negative.
void MidiPorts::inputReturned() {
    if (lentInputs_ > 0 && --lentInputs_ == 0 && listener_) listener_->inputFree();
}

// Not counted as a loan: counting it would ask the listener to yield to itself. It still counts as
// an open stream.
MidiInput MidiPorts::openListeningInput(int32_t deviceId, int32_t filter) {
    driver_.startClock(1);
    MidiInput input = openInputStream(deviceId);
    if (input.status_ == MidiInput::Status::Open) {
        driver_.setFilter(input.stream_, filter);
        // Only listening waits for arrivals; a transfer's input polls while it waits anyway,
        // and the driver opens what the descriptor needs only when it is asked for.
        input.arrivalFd_ = driver_.arrivalDescriptor(input.stream_);
    }
    return input;
}

// Appends to out and keeps what it already holds. Events read before a failure stay there even
// when the result is Lost, so the caller should use them before it acts on the loss.
ReadOutcome MidiPorts::readAvailable(MidiInput& input, std::vector<MidiEvent>& out, size_t maxEvents) {
    if (!input) return ReadOutcome::Nothing;
    ReadOutcome outcome = ReadOutcome::Nothing;
    constexpr int32_t BATCH = 64;
    MidiEvent events[BATCH];
    size_t taken = 0;
    // An overflow takes a round but adds nothing to taken, so the limit on rounds ends the loop
    // even if each read reports an overflow.
    for (size_t round = 0; taken < maxEvents && round < maxEvents; ++round) {
        const int polled = driver_.poll(input.stream_);
        // An overflow is cleared by the next read: read on.
        if (polled < 0 && polled != MIDI_BUFFER_OVERFLOW)
            return inputFailed(input, polled) ? ReadOutcome::Lost : outcome;
        if (polled != MIDI_GOT_DATA && polled != MIDI_BUFFER_OVERFLOW) {
            inputWorked(input);
            break;
        }
        // With maxEvents at 100, the first read asks for 64 events and, if it gets them, the next
        // for 36.
        const int32_t want = static_cast<int32_t>(std::min<size_t>(BATCH, maxEvents - taken));
        const int n = driver_.read(input.stream_, events, want);
        if (n == MIDI_BUFFER_OVERFLOW) {
            // Events were lost, but the input goes on: the read cleared the overflow.
            ++input.overflows_;
            continue;
        }
        if (n < 0) {
            if (inputFailed(input, n)) return ReadOutcome::Lost;
            break;
        }
        inputWorked(input);
        if (n == 0) break;
        out.insert(out.end(), events, events + n);
        taken += static_cast<size_t>(n);
        outcome = ReadOutcome::Data;
    }
    return outcome;
}

// Filter first, then drain: what arrived between the open and this point is thrown away, so that
// an old message is not taken for the reply to a request sent afterwards.
MidiInput MidiPorts::openReplyInput() {
    const std::optional<int32_t> id = resolveInputDevice();
    if (!id) {
        MidiInput none;
        none.status_ = MidiInput::Status::NoDevice;
        return none;
    }
    driver_.startClock(1);
    MidiInput input = openInput(*id);
    if (!input) return input;
    driver_.setFilter(input.stream_, INPUT_FILTER);
    drainInput(input);
    return input;
}

// Also forgets replies already queued in pending_. It stops at the first poll that reports
// anything but data, errors included, and leaves those to the next reader.
void MidiPorts::drainInput(MidiInput& input) {
    if (!input) return;
    input.pending_.clear();
    MidiEvent event;
    // Bounded: a line that keeps sending must not hold the program here.
    for (int i = 0; i < 4 * INPUT_BUFFER_SIZE && driver_.poll(input.stream_) == MIDI_GOT_DATA; ++i)
        driver_.read(input.stream_, &event, 1);
}

// Unlike openReplyInput(), this does not drain, so a dump that starts right after the open keeps
// its first bytes. The device id must already be resolved.
MidiInput MidiPorts::openDumpInput(int32_t deviceId) {
    MidiInput input = openInput(deviceId);
    if (input) driver_.setFilter(input.stream_, INPUT_FILTER);
    return input;
}

// The first failure stores its time and later ones measure from it. False means "try again"; true
// means that the failures have lasted INPUT_LOST_AFTER. inputGone() reads the same time.
bool MidiPorts::inputFailed(MidiInput& input, int result) {
    input.lastError_ = result;
    const std::chrono::microseconds now = driver_.now();
    if (!input.failingSince_) input.failingSince_ = now;
    return now - *input.failingSince_ >= INPUT_LOST_AFTER;
}

// Called during pauses, so it takes at most one buffer's worth per call and does not hold up a
// pause on a busy line. True means that anything arrived, even real-time bytes alone, which makes
// the pacer poll quickly again.
bool MidiPorts::readIntoPending(MidiInput& input) {
    bool any = false;
    for (int i = 0; i < INPUT_BUFFER_SIZE; ++i) {
        const int polled = driver_.poll(input.stream_);
        if (polled < 0) {
            inputFailed(input, polled);
            break;
        }
        if (polled != MIDI_GOT_DATA) {
            inputWorked(input);
            break;
        }
        MidiEvent event;
        const int n = driver_.read(input.stream_, &event, 1);
        if (n < 0) {
            inputFailed(input, n);
            break;
        }
        inputWorked(input);
        if (n != 1) break;
        any = true;
        const std::optional<uint32_t> message = replyMessageOf(event.message);
        if (!message) continue;
        event.message = *message;
        // When the queue is full the oldest reply makes room, so the newest ones survive and stay
        // in order of arrival.
        if (input.pending_.size() >= PENDING_REPLY_LIMIT) input.pending_.pop_front();
        input.pending_.push_back(event);
    }
    return any;
}

// A stop request wins over a timeout that is due at the same moment. A timeout of 0 or less sets
// no limit, and then only the stop flag can end the wait from here.
bool MidiPorts::shouldStop(const WaitControl& control, std::chrono::microseconds start, bool& timedOut) {
    timedOut = false;
    if (control.stopRequested && control.stopRequested->load()) return true;
    if (control.timeout.count() > 0 && driver_.now() - start >= control.timeout) {
        timedOut = true;
        return true;
    }
    return false;
}

// Returns the first message that is more than real-time traffic. Each round checks for a stop, a
// lost port, queued replies and then the driver, in that order, so a stop ends the wait even when
// a reply is already queued.
Reply MidiPorts::waitForReply(MidiInput& input, const WaitControl& control) {
    Reply reply;
    if (!input) return reply;  // NoInput
    const std::chrono::microseconds start = driver_.now();
    PollPacer pacer;
    for (;;) {
        bool timedOut = false;
        if (shouldStop(control, start, timedOut)) {
            reply.outcome = timedOut ? ReplyOutcome::TimedOut : ReplyOutcome::Stopped;
            return reply;
        }
        // Replies queued before the port left are still handed out, one per call; the loss is
        // reported once the queue is empty.
        if (inputGone(input) && input.pending_.empty()) {
            reply.outcome = ReplyOutcome::InputLost;
            reply.lastDriverError = input.gone_ ? MIDI_PORT_GONE : input.lastError_;
            return reply;
        }
        // Messages read during earlier pauses are older than anything still in the driver, so they
        // must go first to keep the order.
        if (!input.pending_.empty()) {
            reply.outcome = ReplyOutcome::Received;
            reply.event = input.pending_.front();
            input.pending_.pop_front();
            reply.text = formatReply(reply.event.message);
            return reply;
        }
        int failed = 0;
        const int polled = driver_.poll(input.stream_);
        if (polled == MIDI_GOT_DATA) {
            MidiEvent event;
            const int n = driver_.read(input.stream_, &event, 1);
            if (n == 1) {
                inputWorked(input);
                pacer.dataArrived();
                const std::optional<uint32_t> message = replyMessageOf(event.message);
                // The next round checks the stop flag and the timeout again, so a steady clock
                // cannot stretch the wait.
                if (!message) continue;  // real-time traffic only: read on without a pause
                event.message = *message;
                reply.outcome = ReplyOutcome::Received;
                reply.event = event;
                reply.text = formatReply(event.message);
                return reply;
            }
            if (n < 0) failed = n;
            else inputWorked(input);
        } else if (polled < 0) {
            failed = polled;
        } else {
            inputWorked(input);
        }
        // A failure that has not lasted long enough is only noted; the loop sleeps and polls
        // again. The code stays in the reply, also when the wait later ends by timeout or stop.
        if (failed < 0) {
            reply.lastDriverError = failed;
            if (inputFailed(input, failed)) {
                reply.outcome = ReplyOutcome::InputLost;
                return reply;
            }
        }
        if (control.betweenPolls) control.betweenPolls();
        driver_.sleep(pacer.next());
    }
}

// Feeds events to the gatherer until it reports an end; result.count is the number of bytes in the
// buffer and carries over from event to event. A timeout covers the whole message, not the gap
// between two events. Replies in pending_ are not looked at here.
Reception MidiPorts::receiveSysEx(MidiInput& input, SysExReceiveBuffer& buffer, const WaitControl& control) {
    Reception result;
    if (!input) return result;  // NoInput
    const std::chrono::microseconds start = driver_.now();
    SysExGatherer gatherer;
    PollPacer pacer;
    for (;;) {
        bool timedOut = false;
        if (shouldStop(control, start, timedOut)) {
            result.outcome = timedOut ? ReceiveOutcome::TimedOut : ReceiveOutcome::Stopped;
            return result;
        }
        // What waits is read without a pause between the events; a line that keeps
        // sending still lets the stop request through after a buffer's worth.
        for (int i = 0; i < INPUT_BUFFER_SIZE; ++i) {
            MidiEvent event;
            const int n = driver_.read(input.stream_, &event, 1);
            if (n < 0) {
                result.lastDriverError = n;
                if (inputFailed(input, n)) {
                    result.outcome = ReceiveOutcome::InputLost;
                    return result;
                }
                // Leaves only the inner loop: the port is checked and the wait sleeps before the
                // next try.
                break;
            }
            inputWorked(input);
            if (n != 1) break;
            pacer.dataArrived();
            switch (gatherer.feed(event.message, buffer.data(), buffer.size(), result.count)) {
                // This continues the inner for loop, so the next event is read without a sleep.
                case SysExGatherer::Step::More: continue;
                case SysExGatherer::Step::Complete: result.outcome = ReceiveOutcome::Complete; return result;
                case SysExGatherer::Step::TooLong: result.outcome = ReceiveOutcome::TooLong; return result;
            }
        }
        // What arrived before the port left has been read; then the wait ends.
        if (inputGone(input)) {
            result.outcome = ReceiveOutcome::InputLost;
            result.lastDriverError = input.gone_ ? MIDI_PORT_GONE : input.lastError_;
            return result;
        }
        if (control.betweenPolls) control.betweenPolls();
        driver_.sleep(pacer.next());
    }
}

// ---------------------------------------------------------------------------
// The device choice of the run

namespace {

// The order matters: ports refers to the other two, and its destructor may still close a stream
// through the driver. Statics are destroyed in reverse order, so ports goes first.
MidiPorts& builtInPorts() {
    static std::unique_ptr<MidiDriver> driver = makeNoDeviceDriver();
    static StreamMidiNotifier notifier(std::cerr);
    static MidiPorts ports(*driver, notifier);
    return ports;
}

MidiPorts* installedPorts = nullptr;

}  // namespace

MidiPorts& midiPorts() { return installedPorts ? *installedPorts : builtInPorts(); }

// Takes no ownership: the caller must install something else before it destroys these ports.
// nullptr goes back to the built-in ones. The result is not null and can be passed in again later
// to restore the former state.
MidiPorts* installMidiPorts(MidiPorts* ports) {
    MidiPorts* previous = &midiPorts();
    installedPorts = ports;
    return previous;
}

}  // namespace tonarix
