// Listening to the instrument: the chosen MIDI input held open between transfers, read
// without waiting, decoded into messages (heard_message.h). The main window's Listen and
// `tonarix-cli monitor` both listen through it.
//
//  - It registers with the ports as their InputListener: a transfer that needs an input
//    (Receive, a firmware update's acknowledgements, a curve send) takes it, the listener
//    closes its stream first and opens it again once the transfer's input is closed.
//  - The owner may pause it (the Device dialog: the choice may change) and resume it,
//    which opens the input chosen then.
//  - An input that fails for INPUT_LOST_AFTER went away (the keyboard was unplugged): the
//    listener says so once, looks for the port by its name every RECONNECT_INTERVAL,
//    and says so again when it is back and listened to.
//
// Nothing here waits: poll() reads what is there and returns. The owner calls it from a
// timer of at most 10 ms (the editor) or between sleeps (the command line); while the
// input has an arrival descriptor, the owner may instead wait on it (midi/listen_wake.h).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "midi/heard_message.h"
#include "midi/midi_ports.h"

namespace tonarix {

// Clock, active sensing and the undefined real-time bytes are dropped by the driver: a
// sequencer's clock fills the line, and no control sends them. Start, continue, stop and
// reset pass, since transport buttons send them.
constexpr int32_t LISTEN_FILTER = MIDI_FILT_CLOCK | MIDI_FILT_ACTIVE | (1 << 0x09) | (1 << 0x0D);
// Everything passes, for a monitor that shows real time.
constexpr int32_t LISTEN_FILTER_NONE = 0;
// Every real-time message is dropped (`tonarix-cli monitor` without --realtime).
constexpr int32_t LISTEN_FILTER_ALL_REALTIME = MIDI_FILT_ALL_REALTIME;

constexpr std::chrono::milliseconds RECONNECT_INTERVAL{1000};
// At most this many events are read in one poll, so that one call stays short under a
// full-speed stream (3125 events a second on a MIDI line).
constexpr size_t LISTEN_EVENTS_PER_POLL = 1024;

class MidiListener : public InputListener {
public:
    enum class State {
        Off,        // not switched on
        Listening,  // the input is open
        Yielded,    // a transfer holds the input, or the owner paused
        Gone,       // the port went away: looked for again every RECONNECT_INTERVAL
    };

    explicit MidiListener(MidiPorts& ports, int32_t filter = LISTEN_FILTER);
    ~MidiListener() override;
    MidiListener(const MidiListener&) = delete;
    MidiListener& operator=(const MidiListener&) = delete;

    // Opens the chosen input. False when it cannot: why says so in a sentence that names
    // the port and what to do, and the listener stays off.
    bool start(std::string& why);
    void stop();
    State state() const { return state_; }
    bool on() const { return state_ != State::Off; }
    // The input listened to ("" before start).
    const std::string& portName() const { return portName_; }

    // Replaces the driver's filter (MIDI_FILT_* bits), also of the open stream.
    void setFilter(int32_t filter);

    // The open input's arrival descriptor (MidiInput::arrivalDescriptor): -1 when the
    // driver has none or no input is open (off, paused, lent, gone), when only reads on
    // a timer notice anything, a reopening included.
    int arrivalDescriptor() const { return input_.arrivalDescriptor(); }
    // Clear, then poll(): what arrives in between wakes the descriptor again.
    void clearArrival() { input_.clearArrival(); }
    // Called with the descriptor just before the input that owns it closes (stop, pause,
    // a transfer taking it, the port gone, a reopening), so that whoever waits on it
    // stops first: a closed descriptor is never waited on.
    void whenDescriptorCloses(std::function<void(int)> closing) { descriptorCloses_ = std::move(closing); }

    // Reads and decodes what arrived. notices receives one sentence each time the port
    // goes away or comes back (or cannot be opened again after a transfer).
    void poll(std::vector<HeardMessage>& out, std::vector<std::string>& notices);

    // The owner's pause (the Device dialog): the stream closes; resume() opens the input
    // chosen then (the same sentences as start() when it cannot).
    void pause();
    bool resume(std::string& why);

    // InputListener: a transfer takes the input and gives it back.
    void yieldInput() override;
    void inputFree() override;

private:
    bool open(std::string& why);
    void closeInput();
    void reconnect(std::vector<std::string>& notices);

    MidiPorts& ports_;
    int32_t filter_;
    State state_ = State::Off;
    bool paused_ = false;
    MidiInput input_;
    MidiStreamDecoder decoder_;
    std::vector<MidiEvent> events_;
    std::string portName_;
    std::chrono::microseconds nextLook_{0};
    std::function<void(int)> descriptorCloses_;
};

// The sentences of the listener, also for the tests.
std::string listenCannotOpenText(const std::string& port, const std::string& reason);
std::string listenWentAwayText(const std::string& port);
std::string listenBackText(const std::string& port);

}  // namespace tonarix
