#include "midi/midi_listener.h"

#include "model/message_text.h"

namespace tonarix {

namespace {

// Collects the "not opened" sentence of a resolve instead of showing it.
class TextNotifier : public MidiNotifier {
public:
    void deviceNotOpened(const std::string& text) override { this->text = text; }
    std::string text;
};

}  // namespace

std::string listenCannotOpenText(const std::string& port, const std::string& reason) {
    if (port.empty())
        // TRANSLATORS: {reason} is a whole sentence on the missing input.
        return fill(tx("Listening needs a MIDI input: {reason} Choose the instrument's input with Device, then switch "
                       "Listen on again."),
                    {{"reason", reason}});
    return fill(tx("The MIDI input \"{port}\" cannot be opened for listening ({reason}). Check that the instrument is "
                   "connected and that no other program holds the port, then switch Listen on again."),
                {{"port", port}, {"reason", reason}});
}

std::string listenWentAwayText(const std::string& port) {
    return fill(tx("The MIDI input \"{port}\" went away; listening goes on as soon as it is back."), {{"port", port}});
}

std::string listenBackText(const std::string& port) {
    return fill(tx("The MIDI input \"{port}\" is back; listening again."), {{"port", port}});
}

MidiListener::MidiListener(MidiPorts& ports, int32_t filter) : ports_(ports), filter_(filter) {}

MidiListener::~MidiListener() { stop(); }

void MidiListener::closeInput() {
    const int fd = input_.arrivalDescriptor();
    if (fd >= 0 && descriptorCloses_) descriptorCloses_(fd);
    input_.close();
}

bool MidiListener::open(std::string& why) {
    TextNotifier said;
    std::optional<int32_t> device;
    {
        ScopedMidiNotifier quiet(ports_, said);
        device = ports_.resolveInputDevice();
    }
    if (!device) {
        why = listenCannotOpenText("", said.text);
        return false;
    }
    portName_ = ports_.chosenInputName();
    closeInput();
    input_ = ports_.openListeningInput(*device, filter_);
    if (!input_) {
        why = listenCannotOpenText(portName_, describeMidiError(input_.openError()));
        return false;
    }
    decoder_.reset();
    return true;
}

bool MidiListener::start(std::string& why) {
    stop();
    if (!open(why)) return false;
    state_ = State::Listening;
    paused_ = false;
    ports_.setInputListener(this);
    return true;
}

void MidiListener::stop() {
    closeInput();
    if (ports_.inputListener() == this) ports_.setInputListener(nullptr);
    state_ = State::Off;
    paused_ = false;
}

void MidiListener::setFilter(int32_t filter) {
    filter_ = filter;
    if (input_) ports_.driver().setFilter(input_.stream(), filter);
}

void MidiListener::pause() {
    if (state_ == State::Off) return;
    paused_ = true;
    closeInput();
    if (state_ == State::Listening) state_ = State::Yielded;
}

bool MidiListener::resume(std::string& why) {
    if (state_ == State::Off) return true;
    paused_ = false;
    if (ports_.inputLent()) {
        state_ = State::Yielded;
        return true;
    }
    if (!open(why)) {
        stop();
        return false;
    }
    state_ = State::Listening;
    return true;
}

void MidiListener::yieldInput() {
    closeInput();
    if (state_ == State::Listening) state_ = State::Yielded;
}

void MidiListener::inputFree() {
    // Opened again at the next poll, outside the transfer that just closed its input.
}

void MidiListener::reconnect(std::vector<std::string>& notices) {
    const std::chrono::microseconds now = ports_.driver().now();
    if (now < nextLook_) return;
    nextLook_ = now + RECONNECT_INTERVAL;
    // The lists are read again (the library lists a port plugged in again only once it
    // is started afresh); the choice is kept by name, and a port that is back is chosen.
    ports_.rescan();
    if (ports_.chosenInputName() != portName_) return;
    std::string why;
    const std::string name = portName_;
    if (!open(why)) {
        portName_ = name;
        return;
    }
    state_ = State::Listening;
    notices.push_back(listenBackText(portName_));
}

void MidiListener::poll(std::vector<HeardMessage>& out, std::vector<std::string>& notices) {
    if (state_ == State::Off || paused_ || ports_.inputLent()) return;
    if (state_ == State::Gone) {
        reconnect(notices);
        if (state_ == State::Gone) return;
    }
    if (state_ == State::Yielded) {
        std::string why;
        if (!open(why)) {
            // The transfer's end found the port gone: looked for as after an unplugging.
            state_ = State::Gone;
            nextLook_ = ports_.driver().now() + RECONNECT_INTERVAL;
            notices.push_back(listenWentAwayText(portName_));
            return;
        }
        state_ = State::Listening;
    }
    events_.clear();
    const ReadOutcome got = ports_.readAvailable(input_, events_, LISTEN_EVENTS_PER_POLL);
    for (const MidiEvent& e : events_) decoder_.feedEvent(e, out);
    // A USB keyboard unplugged leaves its stream open but silent: the port layer tells.
    if (got == ReadOutcome::Lost || ports_.inputGone(input_)) {
        closeInput();
        state_ = State::Gone;
        nextLook_ = ports_.driver().now() + RECONNECT_INTERVAL;
        notices.push_back(listenWentAwayText(portName_));
    }
}

}  // namespace tonarix
