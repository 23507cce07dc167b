// A simulated Korvo instrument behind the MIDI driver interface, for tests.
//
// It stands where PortMidi stands: MidiPorts talks to it through MidiDriver exactly as it
// talks to the real library. It lists devices (by default the instrument's input and
// output and a "Midi Through" port that is both), records every SysEx message written to
// any output, delivers what it sends as PortMidi does (4 bytes an event, earliest byte
// lowest), answers firmware headers and blocks with an acknowledgement note-on, stores
// setting messages per bank and sends a setting dump on demand, and injects noise.
//
// Quick start:
//     SimulatedInstrument sim;               // input 0 and output 0 are the instrument
//     RecordingNotifier notifier;            // records the "not opened" messages
//     MidiPorts ports(sim, notifier);
//     chooseDevices(ports);                  // as if the device dialog had been confirmed
//     ScopedMidiPorts use(ports);            // when the code under test calls midiPorts()
//     ... run the code under test ...
//     sim.received()                         // every SysEx written, with device and profile
//     sim.pauses()                           // every pause MidiPorts took
//     EXPECT_EQ(sim.openStreamCount(), 0);   // everything opened was closed
//
// Time: by default the simulator runs a virtual clock. sleep() advances it at once, so
// pauses and polls cost no real time and a timeout of 5 s passes in microseconds. Call
// setRealTime(true) when real time must pass (GUI tests that click while a wait runs, the
// CPU benchmark). A wait that spins on the virtual clock (a sleep of nothing, or 100000
// calls without a sleep) aborts the test with the reason: a hung regression fails at once
// instead of running into ctest's time limit.
//
// Acknowledgements: every firmware header (F0 00 20 63 00 03 00 04 ...) and block
// (... 00 7F ...) written to the instrument's output is answered on its input with
// ackMessage() (default 90 3C 64), after ackDelay(), preceded by noiseBeforeAck().
// setAckPlan() scripts the answers one by one (wrong notes, silence); setSilentAfter(n)
// answers n messages and then nothing; setVanishAfter(n) unplugs the instrument after n.
//
// Input delivery: what the instrument sends goes to every input stream open on its input
// port at that moment (as on a real line, nothing is kept for a stream opened later);
// use whenInputOpens() to send something as soon as the program starts listening.
// sendEvents() hands over events as they are; sendLineBytes() and setClockStream() put
// raw bytes on the line, which reach the program as PortMidi packs them from ALSA (a
// real-time byte inside a SysEx message packed into the SysEx word it interrupts).
// What arrives waits in a pool, as in ALSA's sequencer, until the program polls or reads;
// setInputPoolSize() bounds it, and what arrives while it is full is lost (poolDrops()).
//
// Arrival descriptors: an input stream offers one (an eventfd, made at the first
// arrivalDescriptor call) that becomes readable whenever something is queued for that
// stream (at once, also for an arrival due later: as on ALSA, where the program's own
// client may be woken a moment before PortMidi's queue holds the event) and whenever
// ports come or go; clearArrival empties it, close closes it. setArrivalDescriptors(false)
// offers none, as a driver without them (listening then reads on its timer).
//
// A wait that never ends fails instead of hanging: once the clock passes the time ceiling
// (default: 10 minutes of virtual time, 2 minutes of real time) every stream fails with
// MIDI_HOST_ERROR, so that every wait on it ends as a lost input; should the code under
// test still go on, the process aborts with a message a minute later.
//
// Thread safety: every public call takes a lock, so a test may inject from another thread
// while the code under test waits on the GUI thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "midi/midi_driver.h"
#include "midi/midi_ports.h"

namespace tonarix {

struct SimDevice {
    std::string name;   // empty: the library gives no name
    bool input = false;
    bool output = false;
    bool instrument = false;  // wired to the instrument (its output feeds the instrument,
                              // its input carries what the instrument sends)
    int openError = 0;        // opening it fails with this (MIDI_PORT_BUSY: another program
                              // holds it; MIDI_PORT_NOT_PERMITTED); 0: it opens
};

// One SysEx message written to an output.
struct SimSysEx {
    int deviceId = -1;
    std::vector<uint8_t> bytes;  // as sent on the line: F0 up to and including the first F7
    int32_t bufferSize = 0;      // of the output it was written to
    int32_t latency = 0;
    int32_t when = 0;            // the timestamp passed to the write
    std::vector<size_t> parts;   // a paced write: the length of each part, in order
    bool cut = false;            // the instrument went away before the F7 (bytes: what came)
};

// One open call, successful or not.
struct SimOpen {
    int deviceId = -1;
    bool input = false;
    int32_t bufferSize = 0;
    int32_t latency = 0;  // outputs only
    int result = 0;
};

// The "not opened" messages MidiPorts showed.
class RecordingNotifier : public MidiNotifier {
public:
    void deviceNotOpened(const std::string& text) override {
        messages.push_back(text);
    }
    std::vector<std::string> messages;
};

// Splits bytes into input events as PortMidi delivers SysEx: 4 bytes an event, earliest
// byte lowest, the last event padded with zero bytes.
std::vector<MidiEvent> sysExEvents(const std::vector<uint8_t>& bytes);

// The setting message (dump) of a bank 0-9 with the given 371 packed bytes:
// F0 00 20 63 00 03 00 03 00, bank, 00 01 00, payload, F7 (385 bytes). The sizes are the
// model's SETTING_PAYLOAD_SIZE and SETTING_MESSAGE_SIZE (model/setting_format.h).
std::vector<uint8_t> settingDumpMessage(int bank, const std::vector<uint8_t>& payload);

// As if the device dialog had been opened and confirmed with these list positions:
// rebuilds the tables (DEVICE_NONE, then enumeration) and sets the selections.
void chooseDevices(MidiPorts& ports, int32_t inputPosition = 0, int32_t outputPosition = 0);

class SimulatedInstrument : public MidiDriver {
public:
    // Device ids of the default layout.
    static constexpr int INSTRUMENT_IN = 0;   // input list position 0
    static constexpr int INSTRUMENT_OUT = 1;  // output list position 0
    static constexpr int THROUGH = 2;         // both input and output: output list position 1

    // The default layout: "Korvo USB MIDI" input (id 0), "Korvo USB MIDI" output (id 1),
    // "Midi Through Port-0" input and output (id 2).
    SimulatedInstrument();
    explicit SimulatedInstrument(std::vector<SimDevice> devices);
    ~SimulatedInstrument() override;

    static std::vector<SimDevice> defaultDevices();

    // --- Devices. The library sees a change only when it is (re)initialised, as PortMidi
    // does; every change is announced (portChanges()), as ALSA's sequencer announces ports
    // that start and end, so the port layer knows when to re-scan.
    void setDevices(std::vector<SimDevice> devices);
    // Ports that appear and go away as a USB device does on the ALSA sequencer. unplug()
    // takes the instrument's ports off the system: their open streams stay open but go
    // silent (nothing arrives, writes go nowhere, no call fails), devicePresent() says no,
    // opening a listed id fails. plug() brings them back (the library lists them again
    // once it is re-initialised). Both are announced.
    void unplug();
    void plug();
    // Unplugs the instrument when n more bytes have crossed its line, in either direction
    // (a message written to it, a dump it sends): the byte that reaches n is the last one
    // that arrives. -1 (default): never.
    void setUnplugAtByte(long n);
    // A cable from the interface's MIDI Out to its MIDI In instead of the instrument: what
    // is written to the instrument's output comes back on its input (every dropEvery-th
    // byte lost when dropEvery > 0, as a cheap interface loses bytes).
    void setLoopback(bool loop, int dropEvery = 0);
    // When the instrument was last unplugged (nothing: not yet).
    std::optional<std::chrono::microseconds> unpluggedAt() const;
    // Unplugs the instrument now: its streams give MIDI_HOST_ERROR on every call, opening
    // its ports fails with MIDI_HOST_ERROR, and a re-initialised library no longer lists it.
    void vanish();
    bool vanished() const;
    // What unavailableReason() says (default: nothing), as PortMidi's driver does on a
    // system without an ALSA sequencer.
    void setUnavailableReason(std::string reason);

    // --- Time
    void setRealTime(bool real);

    // --- Acknowledgements of firmware headers and blocks
    void setAckMessage(uint32_t message);             // default makeMessage(0x90, 0x3C, 0x64)
    void setAckDelay(std::chrono::microseconds delay);  // default 0
    void setNoiseBeforeAck(std::vector<uint32_t> shortMessages);  // sent before each ack
    // Answer n (counting from 0) gets exactly these short messages instead (empty: silence);
    // answers past the plan use ackMessage().
    void setAckPlan(std::vector<std::vector<uint32_t>> plan);
    void setSilentAfter(int answers);  // -1 (default): never falls silent
    void setVanishAfter(int answers);  // -1 (default): never vanishes
    int acknowledgementsSent() const;

    // --- Settings: the instrument keeps one 371-byte payload per bank 0-9 (all zero at
    // first); a setting message written to it replaces its bank's payload.
    void setStoredPayload(int bank, std::vector<uint8_t> payload);
    std::vector<uint8_t> storedPayload(int bank) const;
    // Sends the bank's setting message now; false when no input was listening.
    bool sendSettingDump(int bank);
    // Sends the bank's setting message to the next input stream opened on the instrument,
    // after delay.
    void sendSettingDumpWhenListening(int bank, std::chrono::microseconds delay = {});

    // --- Noise and raw sending, to every input stream open on the instrument's port now,
    // visible after delay. Filtered kinds (active sensing, clock) are dropped by the
    // stream's filter as PortMidi drops them. Each returns false when no input listened.
    bool sendEvents(const std::vector<MidiEvent>& events, std::chrono::microseconds delay = {});
    bool sendShortMessage(uint8_t status, uint8_t data1, uint8_t data2,
                          std::chrono::microseconds delay = {});
    bool sendNoteOn(uint8_t channel, uint8_t key, uint8_t velocity);  // channel 1-16
    bool sendActiveSensing();                                       // FE
    bool sendClock();                                               // F8
    bool sendSysExBytes(const std::vector<uint8_t>& bytes, std::chrono::microseconds delay = {});
    // A SysEx message of totalLength bytes: F0 00 20 63, data bytes, F7.
    bool sendOverlongSysEx(size_t totalLength);
    // Bytes as they travel on the line (a keyboard's or a merger's output), at now + delay.
    // ALSA parses them into events (a real-time byte at once, a note when complete, SysEx
    // in chunks of up to 256 bytes) and PortMidi packs those for each listening input:
    // SysEx in words of four bytes with an unfiltered real-time byte packed into the word
    // it interrupts, any other message one event. Returns false when no input listened.
    bool sendLineBytes(const std::vector<uint8_t>& bytes, std::chrono::microseconds delay = {});
    // A timing clock (F8) on the line every interval from now on; 0 stops it.
    void setClockStream(std::chrono::microseconds interval);
    // The cells ALSA's sequencer keeps for each input until the program reads (200 for an
    // input client by default); each real-time byte, short message, SysEx chunk or event
    // given to sendEvents takes one. 0 (default): no bound.
    void setInputPoolSize(size_t cells);
    int poolDrops() const;  // arrivals lost because the pool was full
    void setArrivalDescriptors(bool offered);  // default: offered
    int arrivalDescriptorsOpen() const;        // eventfds open now
    int arrivalWakeUps() const;                // writes to them so far
    void setTimeCeiling(std::chrono::microseconds ceiling);
    bool timeCeilingReached() const;
    // Runs action (without the simulator's lock held, so it may call the simulator) the
    // next time an input stream is opened on the instrument's port.
    void whenInputOpens(std::function<void()> action);

    // --- What happened
    std::vector<SimSysEx> received() const;              // every SysEx written, in order
    std::vector<SimSysEx> receivedOn(int deviceId) const;
    std::vector<SimOpen> opens() const;
    std::vector<std::chrono::microseconds> pauses() const;  // every whole pause after a write
    int pollSleeps() const;  // sleeps of at most LONGEST_POLL_INTERVAL (slices of pauses too)
    int openStreamCount() const;
    // Only the streams open on the instrument's ports.
    int instrumentStreamCount() const;
    int clockStarts() const;
    int initializeCalls() const;
    int terminateCalls() const;
    std::vector<int32_t> filtersSet() const;  // every setFilter value, in order
    void clearRecords();

    // --- MidiDriver
    int initialize() override;
    int terminate() override;
    int countDevices() override;
    std::optional<MidiDeviceInfo> deviceInfo(int deviceId) override;
    int openInput(MidiStream* stream, int deviceId, int32_t bufferSize) override;
    int openOutput(MidiStream* stream, int deviceId, int32_t bufferSize, int32_t latency) override;
    int setFilter(MidiStream stream, int32_t filters) override;
    int poll(MidiStream stream) override;
    int read(MidiStream stream, MidiEvent* events, int32_t length) override;
    int writeSysEx(MidiStream stream, int32_t when, const uint8_t* message, size_t length) override;
    int writeSysExPart(MidiStream stream, int32_t when, const uint8_t* bytes, size_t length) override;
    int close(MidiStream stream) override;
    int arrivalDescriptor(MidiStream stream) override;
    void clearArrival(MidiStream stream) override;
    uint64_t portChanges() override;
    bool devicePresent(int deviceId) override;
    int startClock(int resolutionMs) override;
    std::chrono::microseconds now() override;
    void sleep(std::chrono::microseconds duration) override;
    void pauseTaken(std::chrono::microseconds duration) override;
    std::string unavailableReason() override;

private:
    struct Stream;
    struct Arrival;
    Stream* find(MidiStream stream);
    bool isInstrumentPort(int deviceId, bool input) const;
    bool deliverLocked(const std::vector<MidiEvent>& events, std::chrono::microseconds delay);
    bool deliverBytesLocked(std::vector<uint8_t> bytes, std::chrono::microseconds delay);
    bool arriveLocked(const std::vector<Arrival>& arrivals);
    void pumpLocked(Stream& s);
    void passToLibraryLocked(Stream& s, const Arrival& a);
    void enqueueLocked(Stream& s, MidiEvent e, std::chrono::microseconds at);
    bool failing(const Stream& s) const;
    void checkCeilingLocked();
    void wakeLocked(Stream& s);
    void wakeAllLocked();
    void standingStillLocked(const char* call);
    void vanishLocked();
    void unplugLocked();
    // The bytes of what crosses the line that still arrive before the instrument goes
    // (all of them when no unplug is due); unplugs it when the count is reached.
    size_t bytesBeforeUnplugLocked(size_t length);
    void writeToInstrumentLocked(Stream& s, std::vector<uint8_t> bytes, int32_t when, std::vector<size_t> parts,
                                 bool counted);
    bool presentLocked(int deviceId) const;
    void instrumentReceivesLocked(const std::vector<uint8_t>& message);
    std::chrono::microseconds nowLocked() const;

    mutable std::mutex mutex_;
    std::vector<SimDevice> plugged_;
    std::vector<SimDevice> listed_;
    std::vector<int> listedIds_;  // plugged index of each listed device
    bool initialized_ = false;
    bool vanished_ = false;
    uint64_t portChanges_ = 0;
    std::vector<SimDevice> unplugged_;
    long unplugAtByte_ = -1;
    bool loopback_ = false;
    int loopDropEvery_ = 0;
    std::optional<std::chrono::microseconds> unpluggedAt_;
    std::string unavailableReason_;
    bool realTime_ = false;
    std::chrono::steady_clock::time_point realStart_;
    std::chrono::microseconds virtualNow_{0};
    std::chrono::microseconds clockInterval_{0};
    struct LineParser {  // ALSA's parser of the bytes on the instrument's line
        bool inSysEx = false;
        std::vector<uint8_t> message;
        uint8_t running = 0;
    } line_;
    bool arrivalOffered_ = true;
    int arrivalWakeUps_ = 0;
    size_t poolSize_ = 0;
    int poolDrops_ = 0;
    std::optional<std::chrono::microseconds> ceiling_;
    bool ceilingReached_ = false;
    long standingCalls_ = 0;  // clock, poll and read calls since the virtual clock last moved

    uint32_t ackMessage_;
    std::chrono::microseconds ackDelay_{0};
    std::vector<uint32_t> noiseBeforeAck_;
    std::vector<std::vector<uint32_t>> ackPlan_;
    int silentAfter_ = -1;
    int vanishAfter_ = -1;
    int answers_ = 0;
    int acksSent_ = 0;

    std::vector<std::vector<uint8_t>> banks_;
    std::vector<std::function<void()>> onInputOpen_;

    std::map<uintptr_t, std::unique_ptr<Stream>> streams_;
    uintptr_t nextHandle_ = 1;

    std::vector<SimSysEx> received_;
    std::vector<SimOpen> opens_;
    std::vector<std::chrono::microseconds> pauses_;
    int pollSleeps_ = 0;
    int clockStarts_ = 0;
    int initializeCalls_ = 0;
    int terminateCalls_ = 0;
    std::vector<int32_t> filtersSet_;
};

}  // namespace tonarix
