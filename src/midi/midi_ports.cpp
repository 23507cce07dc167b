#include "midi/midi_ports.h"

#include "midi/remembered_ports.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <ostream>

namespace tonarix {

void StreamMidiNotifier::deviceNotOpened(wxWindow* parent, const std::string& text) {
    (void)parent;
    out_ << MIDI_MESSAGE_CAPTION << ": " << text << "\n";
}

// ---------------------------------------------------------------------------
// Timing

std::chrono::microseconds pauseAfterWrite(Pause kind, size_t bytesWritten) {
    const std::chrono::microseconds nominal = kind == Pause::Long ? PAUSE_LONG : PAUSE_SHORT;
    if (bytesWritten == 0) return nominal;
    const std::chrono::microseconds onTheLine =
        MIDI_BYTE_TIME * static_cast<int64_t>(bytesWritten) + MIDI_LINE_MARGIN;
    return std::max(nominal, onTheLine);
}

size_t sysExWireLength(const uint8_t* message, size_t length) {
    if (!message) return 0;
    const uint8_t* end = std::find(message, message + length, uint8_t{0xF7});
    return end == message + length ? 0 : static_cast<size_t>(end - message) + 1;
}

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
    : driver_(other.driver_), stream_(other.stream_), status_(other.status_), openError_(other.openError_) {
    other.stream_ = nullptr;
    other.status_ = Status::Closed;
}

MidiInput& MidiInput::operator=(MidiInput&& other) noexcept {
    if (this != &other) {
        close();
        driver_ = other.driver_;
        stream_ = other.stream_;
        status_ = other.status_;
        openError_ = other.openError_;
        other.stream_ = nullptr;
        other.status_ = Status::Closed;
    }
    return *this;
}

MidiInput::~MidiInput() { close(); }

void MidiInput::close() {
    if (stream_ && driver_) driver_->close(stream_);  // close errors are not reported
    if (stream_) status_ = Status::Closed;
    stream_ = nullptr;
}

// ---------------------------------------------------------------------------
// MidiPorts: device choice

MidiPorts::MidiPorts(MidiDriver& driver, MidiNotifier& notifier) : driver_(driver), notifier_(&notifier) {
    resetDeviceTables(DEVICE_NOT_CHOSEN);
}

MidiPorts::~MidiPorts() { closeTransferOutput(); }

void MidiPorts::resetDeviceTables(int32_t marker) {
    inputDeviceIds_.fill(marker);
    outputDeviceIds_.fill(marker);
    // A new choice begins: what was remembered no longer matters.
    missingInput_.clear();
    missingOutput_.clear();
}

DeviceFound MidiPorts::chooseRemembered(const std::string& inputName, const std::string& outputName) {
    DeviceFound found;
    if (inputName.empty() && outputName.empty()) return found;
    resetDeviceTables(DEVICE_NONE);
    std::vector<std::string> inputs, outputs;
    enumerateDevices(inputs, outputs);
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
        inputDeviceIds_.fill(DEVICE_NOT_CHOSEN);
        missingInput_ = inputName;
    }
    if (!found.output) {
        outputDeviceIds_.fill(DEVICE_NOT_CHOSEN);
        missingOutput_ = outputName;
    }
    setSelections(std::max(in, 0), std::max(out, 0));
    return found;
}

std::string MidiPorts::chosenName(const DeviceTable& table, int32_t selection) const {
    if (selection < 0 || selection >= DEVICE_TABLE_SIZE) return {};
    const int32_t id = table[static_cast<size_t>(selection)];
    if (id < 0) return {};
    const std::optional<MidiDeviceInfo> info = driver_.deviceInfo(id);
    return info ? info->name : std::string();
}

std::string MidiPorts::chosenInputName() const { return chosenName(inputDeviceIds_, inputSelection_); }
std::string MidiPorts::chosenOutputName() const { return chosenName(outputDeviceIds_, outputSelection_); }

void MidiPorts::restartPortMidi() {
    driver_.terminate();
    driver_.initialize();
}

DeviceCounts MidiPorts::enumerateDevices(std::vector<std::string>& inputNames,
                                         std::vector<std::string>& outputNames) {
    DeviceCounts counts;
    const int n = driver_.countDevices();
    for (int id = 0; id < n; ++id) {
        const std::optional<MidiDeviceInfo> info = driver_.deviceInfo(id);
        if (!info) continue;
        // A device that is both goes to the output list only. The tables hold 1500 entries
        // a side; a device past that could not be chosen, so it is not listed either.
        if (info->output) {
            if (counts.outputs >= DEVICE_TABLE_SIZE) continue;
            outputDeviceIds_[counts.outputs++] = id;
            outputNames.push_back(info->name);
        } else if (info->input) {
            if (counts.inputs >= DEVICE_TABLE_SIZE) continue;
            inputDeviceIds_[counts.inputs++] = id;
            inputNames.push_back(info->name);
        }
    }
    return counts;
}

void MidiPorts::setSelections(int32_t input, int32_t output) {
    inputSelection_ = input;
    outputSelection_ = output;
}

DeviceSelections MidiPorts::getSelections() const { return {inputSelection_, outputSelection_}; }

std::optional<int32_t> MidiPorts::resolve(const DeviceTable& table, int32_t selection, wxWindow* parent,
                                          const char* text, std::string& missingName, bool input) {
    // A position outside the table names no device: opening it fails like DEVICE_NONE.
    const int32_t id =
        selection >= 0 && selection < DEVICE_TABLE_SIZE ? table[static_cast<size_t>(selection)] : DEVICE_NONE;
    if (id == DEVICE_NOT_CHOSEN) {
        // The first time, the port remembered from the last run is named, with the way out.
        if (!missingName.empty()) {
            notifier_->deviceNotOpened(parent, missingRememberedPortText(input, missingName));
            missingName.clear();
        } else {
            notifier_->deviceNotOpened(parent, text);
        }
        return std::nullopt;
    }
    return id;
}

std::optional<int32_t> MidiPorts::resolveOutputDevice(wxWindow* parent) {
    return resolve(outputDeviceIds_, outputSelection_, parent, MIDI_OUTPUT_NOT_OPENED_TEXT, missingOutput_, false);
}

std::optional<int32_t> MidiPorts::resolveInputDevice(wxWindow* parent) {
    return resolve(inputDeviceIds_, inputSelection_, parent, MIDI_INPUT_NOT_OPENED_TEXT, missingInput_, true);
}

// ---------------------------------------------------------------------------
// Output

void MidiPorts::pause(Pause kind, size_t bytesWritten) { driver_.sleep(pauseAfterWrite(kind, bytesWritten)); }

SendOutcome MidiPorts::sendSysExOnce(wxWindow* parent, const uint8_t* message, size_t length,
                                     const OutputProfile& profile) {
    driver_.startClock(1);
    const std::optional<int32_t> id = resolveOutputDevice(parent);
    if (!id) return SendOutcome::NoDevice;
    MidiStream stream = nullptr;
    if (driver_.openOutput(&stream, *id, profile.bufferSize, profile.latency) != MIDI_NO_ERROR || !stream)
        return SendOutcome::OpenFailed;
    driver_.writeSysEx(stream, 0, message, length);
    pause(profile.pause, sysExWireLength(message, length));
    driver_.close(stream);
    return SendOutcome::Sent;
}

SendOutcome MidiPorts::openTransferOutput(wxWindow* parent) {
    driver_.startClock(1);
    const std::optional<int32_t> id = resolveOutputDevice(parent);
    if (!id) return SendOutcome::NoDevice;
    closeTransferOutput();  // a transfer left open by an earlier failure must not leak
    MidiStream stream = nullptr;
    const OutputProfile& p = TRANSFER_CHUNK_PROFILE;
    if (driver_.openOutput(&stream, *id, p.bufferSize, p.latency) != MIDI_NO_ERROR || !stream)
        return SendOutcome::OpenFailed;
    transferOutput_ = stream;
    return SendOutcome::Sent;
}

void MidiPorts::writeTransferChunk(const uint8_t* message, size_t length) {
    size_t written = 0;
    if (transferOutput_) {
        driver_.writeSysEx(transferOutput_, 0, message, length);
        written = sysExWireLength(message, length);
    }
    pause(TRANSFER_CHUNK_PROFILE.pause, written);
}

void MidiPorts::closeTransferOutput() {
    if (!transferOutput_) return;
    driver_.close(transferOutput_);
    transferOutput_ = nullptr;
}

// ---------------------------------------------------------------------------
// Input

MidiInput MidiPorts::openInput(int32_t deviceId) {
    MidiInput input;
    input.driver_ = &driver_;
    MidiStream stream = nullptr;
    const int rc = driver_.openInput(&stream, deviceId, INPUT_BUFFER_SIZE);
    if (rc != MIDI_NO_ERROR || !stream) {
        input.status_ = MidiInput::Status::OpenFailed;
        input.openError_ = rc != MIDI_NO_ERROR ? rc : MIDI_INTERNAL_ERROR;
        return input;
    }
    input.stream_ = stream;
    input.status_ = MidiInput::Status::Open;
    return input;
}

MidiInput MidiPorts::openReplyInput(wxWindow* parent) {
    const std::optional<int32_t> id = resolveInputDevice(parent);
    if (!id) {
        MidiInput none;
        none.status_ = MidiInput::Status::NoDevice;
        return none;
    }
    driver_.startClock(1);
    MidiInput input = openInput(*id);
    if (!input) return input;
    driver_.setFilter(input.stream_, MIDI_FILT_ACTIVE | MIDI_FILT_CLOCK);
    drainInput(input);
    return input;
}

void MidiPorts::drainInput(MidiInput& input) {
    if (!input) return;
    MidiEvent event;
    while (driver_.poll(input.stream_) == MIDI_GOT_DATA) driver_.read(input.stream_, &event, 1);
}

MidiInput MidiPorts::openDumpInput(int32_t deviceId) { return openInput(deviceId); }

bool MidiPorts::shouldStop(const WaitControl& control, std::chrono::microseconds start, bool& timedOut) {
    timedOut = false;
    if (control.stopRequested && control.stopRequested->load()) return true;
    if (control.timeout.count() > 0 && driver_.now() - start >= control.timeout) {
        timedOut = true;
        return true;
    }
    return false;
}

Reply MidiPorts::waitForReply(MidiInput& input, const WaitControl& control) {
    Reply reply;
    if (!input) return reply;  // NoInput
    const std::chrono::microseconds start = driver_.now();
    for (;;) {
        bool timedOut = false;
        if (shouldStop(control, start, timedOut)) {
            reply.outcome = timedOut ? ReplyOutcome::TimedOut : ReplyOutcome::Stopped;
            return reply;
        }
        const int polled = driver_.poll(input.stream_);
        if (polled == MIDI_GOT_DATA) {
            MidiEvent event;
            const int n = driver_.read(input.stream_, &event, 1);
            if (n == 1) {
                reply.outcome = ReplyOutcome::Received;
                reply.event = event;
                reply.text = formatReply(event.message);
                return reply;
            }
            if (n < 0) reply.lastDriverError = n;
        } else if (polled < 0) {
            reply.lastDriverError = polled;
        }
        if (control.betweenPolls) control.betweenPolls();
        driver_.sleep(POLL_INTERVAL);
    }
}

Reception MidiPorts::receiveSysEx(MidiInput& input, SysExReceiveBuffer& buffer, const WaitControl& control) {
    Reception result;
    if (!input) return result;  // NoInput
    const std::chrono::microseconds start = driver_.now();
    for (;;) {
        bool timedOut = false;
        if (shouldStop(control, start, timedOut)) {
            result.outcome = timedOut ? ReceiveOutcome::TimedOut : ReceiveOutcome::Stopped;
            return result;
        }
        MidiEvent event;
        const int n = driver_.read(input.stream_, &event, 1);
        if (n != 1) {
            if (n < 0) result.lastDriverError = n;
            if (control.betweenPolls) control.betweenPolls();
            driver_.sleep(POLL_INTERVAL);
            continue;
        }
        for (int i = 0; i < 4; ++i) {
            const uint8_t b = eventByte(event.message, i);
            // A status byte of another message (a note, a controller, a real-time byte) is
            // not part of the SysEx: it and the rest of its event are dropped.
            if ((b & 0x80) && b != 0xF0 && b != 0xF7) break;
            if (result.count == buffer.size()) {
                result.outcome = ReceiveOutcome::TooLong;
                return result;
            }
            buffer[result.count++] = b;
            if (b == 0xF7) {
                result.outcome = ReceiveOutcome::Complete;
                return result;
            }
        }
    }
}

// ---------------------------------------------------------------------------
// The device choice of the run

namespace {

MidiPorts& builtInPorts() {
    static std::unique_ptr<MidiDriver> driver = makeNoDeviceDriver();
    static StreamMidiNotifier notifier(std::cerr);
    static MidiPorts ports(*driver, notifier);
    return ports;
}

MidiPorts* installedPorts = nullptr;

}  // namespace

MidiPorts& midiPorts() { return installedPorts ? *installedPorts : builtInPorts(); }

MidiPorts* installMidiPorts(MidiPorts* ports) {
    MidiPorts* previous = &midiPorts();
    installedPorts = ports;
    return previous;
}

}  // namespace tonarix
