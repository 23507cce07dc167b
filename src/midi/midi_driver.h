// The narrow interface between the MIDI port layer (MidiPorts) and the MIDI library.
//
// It mirrors the PortMidi and PortTime calls the port layer uses, with plain types so
// that nothing outside the driver sees portmidi.h. The program uses the PortMidi driver
// (portmidi_driver.h); the tests put a simulated instrument behind the same interface
// (tests/support/simulated_instrument.h).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "model/sysex.h"

namespace tonarix {

// Results as PortMidi returns them: 0 or a positive count for success, negative for errors.
constexpr int MIDI_NO_ERROR = 0;
constexpr int MIDI_NO_DATA = 0;   // poll: nothing waiting
constexpr int MIDI_GOT_DATA = 1;  // poll: at least one event waiting
constexpr int MIDI_HOST_ERROR = -10000;
constexpr int MIDI_INVALID_DEVICE_ID = -9999;
constexpr int MIDI_INSUFFICIENT_MEMORY = -9998;
constexpr int MIDI_BUFFER_TOO_SMALL = -9997;
constexpr int MIDI_BUFFER_OVERFLOW = -9996;
constexpr int MIDI_BAD_PTR = -9995;
constexpr int MIDI_BAD_DATA = -9994;
constexpr int MIDI_INTERNAL_ERROR = -9993;
constexpr int MIDI_BUFFER_MAX_SIZE = -9992;
// The program's own codes, for what PortMidi reports only as a host error or not at all.
constexpr int MIDI_PORT_BUSY = -20001;           // another program holds the port
constexpr int MIDI_PORT_NOT_PERMITTED = -20002;  // the user may not open the port
constexpr int MIDI_PORT_GONE = -20003;           // the port is no longer on the system

// A short text for one of the codes above ("invalid device id", ...).
std::string describeMidiError(int error);

// Input filter bits, with PortMidi's values: a set bit drops that kind of message.
// System messages use bit (status & 0x0F), channel messages bit 16 + (status >> 4).
constexpr int32_t MIDI_FILT_ACTIVE = 1 << 0x0E;  // active sensing 0xFE
constexpr int32_t MIDI_FILT_SYSEX = 1 << 0x00;   // system exclusive 0xF0
constexpr int32_t MIDI_FILT_CLOCK = 1 << 0x08;   // timing clock 0xF8
// Every real-time message, F8 to FF (clock, tick, start, continue, stop, the undefined
// F9/FD, active sensing, reset). Unlike PortMidi's own "real-time" set it leaves SysEx
// through, so that a dump can be received while the rest of the real-time traffic is
// dropped.
constexpr int32_t MIDI_FILT_ALL_REALTIME = 0xFF00;
// The filter an input has until setFilter is called (PortMidi drops active sensing).
constexpr int32_t MIDI_DEFAULT_INPUT_FILTER = MIDI_FILT_ACTIVE;
// The filter bit that governs a message whose first byte is this status byte.
constexpr int32_t midiFilterBit(uint8_t status) {
    return status >= 0xF0 ? (1 << (status & 0x0F)) : (1 << (16 + (status >> 4)));
}

// One input event as PortMidi packs it: four bytes, the earliest byte in bits 0-7.
// A short message has its status in bits 0-7, data 1 in bits 8-15, data 2 in bits 16-23;
// SysEx arrives as successive events of up to four bytes each.
struct MidiEvent {
    uint32_t message = 0;
    int32_t timestamp = 0;
};

constexpr uint8_t eventByte(uint32_t message, int index) {
    return static_cast<uint8_t>((message >> (8 * index)) & 0xFF);
}
constexpr uint8_t messageStatus(uint32_t message) { return eventByte(message, 0); }
constexpr uint8_t messageData1(uint32_t message) { return eventByte(message, 1); }
constexpr uint8_t messageData2(uint32_t message) { return eventByte(message, 2); }
// A real-time byte (F8-FF) may stand anywhere in the MIDI stream, even inside a SysEx
// message or between the bytes of a note; it belongs to no other message
// (isRealTimeByte, model/sysex.h: the one framing rule, for the line and for files).
constexpr uint32_t makeMessage(uint8_t status, uint8_t data1 = 0, uint8_t data2 = 0) {
    return uint32_t(status) | (uint32_t(data1) << 8) | (uint32_t(data2) << 16);
}

// What the library tells about one device. A missing name is given as an empty text.
struct MidiDeviceInfo {
    std::string interf;
    std::string name;
    bool input = false;
    bool output = false;
    bool opened = false;
};

// An open stream; null when none. Only the driver that opened it knows what it points to.
struct MidiStreamTag;
using MidiStream = MidiStreamTag*;

class MidiDriver {
public:
    virtual ~MidiDriver() = default;

    // Pm_Initialize / Pm_Terminate.
    virtual int initialize() = 0;
    virtual int terminate() = 0;
    // Pm_CountDevices: initialises the library on the first call of a run.
    virtual int countDevices() = 0;
    // Pm_GetDeviceInfo: nothing for an id outside 0 .. countDevices() - 1.
    virtual std::optional<MidiDeviceInfo> deviceInfo(int deviceId) = 0;

    // Pm_OpenInput / Pm_OpenOutput without driver information, time procedure or time
    // information. On failure the result is negative and *stream is null.
    virtual int openInput(MidiStream* stream, int deviceId, int32_t bufferSize) = 0;
    virtual int openOutput(MidiStream* stream, int deviceId, int32_t bufferSize, int32_t latency) = 0;
    // Pm_SetFilter: replaces the input's filter with these MIDI_FILT_* bits.
    virtual int setFilter(MidiStream stream, int32_t filters) = 0;
    // Pm_Poll: MIDI_GOT_DATA, MIDI_NO_DATA or a negative error.
    virtual int poll(MidiStream stream) = 0;
    // Pm_Read: the number of events stored (0 when none waits) or a negative error.
    virtual int read(MidiStream stream, MidiEvent* events, int32_t length) = 0;
    // Pm_WriteSysEx: sends from message[0] (0xF0) up to and including the first 0xF7.
    // length bounds the search: a message with no 0xF7 within it is refused with
    // MIDI_BAD_DATA and nothing is sent.
    virtual int writeSysEx(MidiStream stream, int32_t when, const uint8_t* message, size_t length) = 0;
    // Pm_Write of a part of one SysEx message, for a paced output: the first part starts
    // with the F0, the last one ends with the F7, and every part but the last is a
    // multiple of four bytes long (PortMidi hands SysEx on four bytes to an event). The
    // driver keeps the message open between the parts. The default refuses.
    virtual int writeSysExPart(MidiStream stream, int32_t when, const uint8_t* bytes, size_t length) {
        (void)stream, (void)when, (void)bytes, (void)length;
        return MIDI_BAD_PTR;
    }
    // Pm_Close. Also closes the stream's arrival descriptor.
    virtual int close(MidiStream stream) = 0;

    // A wake-up on arrival, so that a listener can sleep while the instrument is silent
    // instead of polling on a timer: a file descriptor of the input stream that becomes
    // readable (poll(2), a main loop's watch) when input may have arrived or ports came or
    // went. Readable means "read the stream now", not that an event waits there: the
    // event may reach the stream's queue a moment later, or be one the stream filters.
    // It stays readable until cleared, and is closed with the stream. The driver may open
    // what it needs at the first call. -1: this driver or stream has none (the listener
    // reads on a timer).
    virtual int arrivalDescriptor(MidiStream stream) {
        (void)stream;
        return -1;
    }
    // Makes the descriptor unreadable until something more arrives; the stream's events
    // stay where they are. Clear first, then read: what arrives in between wakes it again.
    // A listener clears before every read, also while it reads on ticks, so that what
    // stands behind the descriptor never fills up.
    virtual void clearArrival(MidiStream stream) { (void)stream; }

    // Ports that appear and go away. PortMidi fixes its device list when it initialises;
    // the port layer re-scans (terminate, initialize) when this count has moved since it
    // last looked and no stream is open. A driver that hears of no change returns 0.
    virtual uint64_t portChanges() { return 0; }
    // Whether the device listed under this id since the last initialisation is still on
    // the system (a USB device unplugged leaves its streams open but silent). A driver
    // that cannot tell says yes.
    virtual bool devicePresent(int deviceId) {
        (void)deviceId;
        return true;
    }

    // Pt_Start(resolutionMs, NULL, NULL): starts the library clock; harmless when running.
    virtual int startClock(int resolutionMs) = 0;
    // A monotonic clock and a timed wait, used for the pauses after writes and between
    // polls (the simulated instrument runs them on a virtual clock).
    virtual std::chrono::microseconds now() = 0;
    virtual void sleep(std::chrono::microseconds duration) = 0;
    // Told after each whole pause that followed a write (it may have been slept in slices
    // while the input was read): a simulator or a trace records it; the library ignores it.
    virtual void pauseTaken(std::chrono::microseconds duration) { (void)duration; }
    // Why the system cannot offer any MIDI port at all, in the program's words ("the ALSA
    // sequencer cannot be opened (...)"); empty when it can.
    virtual std::string unavailableReason() { return {}; }
};

// A driver that finds no device: every open fails with MIDI_INVALID_DEVICE_ID.
// Stands in until the program installs the PortMidi driver.
std::unique_ptr<MidiDriver> makeNoDeviceDriver();

}  // namespace tonarix
