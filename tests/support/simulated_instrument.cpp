#include "support/simulated_instrument.h"

#include <algorithm>
#include <deque>
#include <thread>

#include "model/setting_format.h"

namespace tonarix {

namespace {

const uint8_t KORVO_HEADER[] = {0xF0, 0x00, 0x20, 0x63, 0x00, 0x03, 0x00};
constexpr uint8_t TYPE_SETTING = 0x03;
constexpr uint8_t TYPE_FIRMWARE_HEADER = 0x04;
constexpr uint8_t TYPE_FIRMWARE_BLOCK = 0x7F;
constexpr int BANKS = 10;

bool hasKorvoHeader(const std::vector<uint8_t>& m) {
    return m.size() > sizeof KORVO_HEADER + 1 && std::equal(std::begin(KORVO_HEADER), std::end(KORVO_HEADER), m.begin());
}

}  // namespace

std::vector<MidiEvent> sysExEvents(const std::vector<uint8_t>& bytes) {
    std::vector<MidiEvent> events;
    for (size_t i = 0; i < bytes.size(); i += 4) {
        MidiEvent e;
        for (size_t k = 0; k < 4 && i + k < bytes.size(); ++k) e.message |= uint32_t(bytes[i + k]) << (8 * k);
        events.push_back(e);
    }
    return events;
}

std::vector<uint8_t> settingDumpMessage(int bank, const std::vector<uint8_t>& payload) {
    const uint8_t header[] = {0xF0, 0x00, 0x20, 0x63, 0x00, 0x03, 0x00, 0x03, 0x00,
                              static_cast<uint8_t>(bank), 0x00, 0x01, 0x00};
    std::vector<uint8_t> m(sizeof header + payload.size() + 1);
    std::copy(std::begin(header), std::end(header), m.begin());
    std::copy(payload.begin(), payload.end(), m.begin() + sizeof header);
    m.back() = 0xF7;
    return m;
}

void chooseDevices(MidiPorts& ports, int32_t inputPosition, int32_t outputPosition) {
    ports.resetDeviceTables(DEVICE_NONE);
    std::vector<std::string> inputs, outputs;
    ports.enumerateDevices(inputs, outputs);
    ports.setSelections(inputPosition, outputPosition);
}

struct SimulatedInstrument::Stream {
    int deviceId = -1;
    bool input = false;
    bool instrument = false;
    bool dead = false;  // its device vanished
    int32_t bufferSize = 0;
    int32_t latency = 0;
    int32_t filter = MIDI_DEFAULT_INPUT_FILTER;
    bool overflow = false;
    std::deque<std::pair<std::chrono::microseconds, MidiEvent>> queue;  // sorted by arrival time
};

std::vector<SimDevice> SimulatedInstrument::defaultDevices() {
    return {
        {"Korvo USB MIDI", true, false, true},
        {"Korvo USB MIDI", false, true, true},
        {"Midi Through Port-0", true, true, false},
    };
}

SimulatedInstrument::SimulatedInstrument() : SimulatedInstrument(defaultDevices()) {}

SimulatedInstrument::SimulatedInstrument(std::vector<SimDevice> devices)
    : plugged_(std::move(devices)),
      realStart_(std::chrono::steady_clock::now()),
      ackMessage_(makeMessage(0x90, 0x3C, 0x64)),
      banks_(BANKS, std::vector<uint8_t>(SETTING_PAYLOAD_SIZE, 0)) {}

SimulatedInstrument::~SimulatedInstrument() = default;

// ---------------------------------------------------------------------------
// Configuration

void SimulatedInstrument::setDevices(std::vector<SimDevice> devices) {
    std::lock_guard<std::mutex> lock(mutex_);
    plugged_ = std::move(devices);
}

void SimulatedInstrument::vanish() {
    std::lock_guard<std::mutex> lock(mutex_);
    vanishLocked();
}

void SimulatedInstrument::vanishLocked() {
    vanished_ = true;
    plugged_.erase(std::remove_if(plugged_.begin(), plugged_.end(), [](const SimDevice& d) { return d.instrument; }),
                   plugged_.end());
    for (auto& s : streams_)
        if (s.second->instrument) s.second->dead = true;
}

bool SimulatedInstrument::vanished() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return vanished_;
}

void SimulatedInstrument::setRealTime(bool real) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (real == realTime_) return;
    if (real) {
        realStart_ = std::chrono::steady_clock::now() - virtualNow_;
    } else {
        virtualNow_ = nowLocked();
    }
    realTime_ = real;
}

void SimulatedInstrument::setAckMessage(uint32_t message) {
    std::lock_guard<std::mutex> lock(mutex_);
    ackMessage_ = message;
}
void SimulatedInstrument::setAckDelay(std::chrono::microseconds delay) {
    std::lock_guard<std::mutex> lock(mutex_);
    ackDelay_ = delay;
}
void SimulatedInstrument::setNoiseBeforeAck(std::vector<uint32_t> shortMessages) {
    std::lock_guard<std::mutex> lock(mutex_);
    noiseBeforeAck_ = std::move(shortMessages);
}
void SimulatedInstrument::setAckPlan(std::vector<std::vector<uint32_t>> plan) {
    std::lock_guard<std::mutex> lock(mutex_);
    ackPlan_ = std::move(plan);
}
void SimulatedInstrument::setSilentAfter(int answers) {
    std::lock_guard<std::mutex> lock(mutex_);
    silentAfter_ = answers;
}
void SimulatedInstrument::setVanishAfter(int answers) {
    std::lock_guard<std::mutex> lock(mutex_);
    vanishAfter_ = answers;
}
int SimulatedInstrument::acknowledgementsSent() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return acksSent_;
}

void SimulatedInstrument::setStoredPayload(int bank, std::vector<uint8_t> payload) {
    std::lock_guard<std::mutex> lock(mutex_);
    banks_.at(static_cast<size_t>(bank)) = std::move(payload);
}
std::vector<uint8_t> SimulatedInstrument::storedPayload(int bank) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return banks_.at(static_cast<size_t>(bank));
}

// ---------------------------------------------------------------------------
// Sending to the program

std::chrono::microseconds SimulatedInstrument::nowLocked() const {
    if (!realTime_) return virtualNow_;
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - realStart_);
}

bool SimulatedInstrument::deliverLocked(const std::vector<MidiEvent>& events, std::chrono::microseconds delay) {
    const std::chrono::microseconds at = nowLocked() + delay;
    bool listened = false;
    for (auto& entry : streams_) {
        Stream& s = *entry.second;
        if (!s.input || !s.instrument || s.dead) continue;
        listened = true;
        const size_t capacity = s.bufferSize > 0 ? static_cast<size_t>(s.bufferSize) : 256;
        for (MidiEvent e : events) {
            const uint8_t status = messageStatus(e.message);
            if ((status & 0x80) && (s.filter & midiFilterBit(status))) continue;
            if (s.queue.size() >= capacity) {
                s.overflow = true;
                continue;
            }
            e.timestamp = static_cast<int32_t>(at.count() / 1000);
            auto pos = std::upper_bound(s.queue.begin(), s.queue.end(), at,
                                        [](std::chrono::microseconds t, const auto& q) { return t < q.first; });
            s.queue.insert(pos, {at, e});
        }
    }
    return listened;
}

bool SimulatedInstrument::sendEvents(const std::vector<MidiEvent>& events, std::chrono::microseconds delay) {
    std::lock_guard<std::mutex> lock(mutex_);
    return deliverLocked(events, delay);
}

bool SimulatedInstrument::sendShortMessage(uint8_t status, uint8_t data1, uint8_t data2,
                                           std::chrono::microseconds delay) {
    return sendEvents({MidiEvent{makeMessage(status, data1, data2), 0}}, delay);
}

bool SimulatedInstrument::sendNoteOn(uint8_t channel, uint8_t key, uint8_t velocity) {
    return sendShortMessage(static_cast<uint8_t>(0x90 | ((channel - 1) & 0x0F)), key, velocity);
}

bool SimulatedInstrument::sendActiveSensing() { return sendShortMessage(0xFE, 0, 0); }
bool SimulatedInstrument::sendClock() { return sendShortMessage(0xF8, 0, 0); }

bool SimulatedInstrument::sendSysExBytes(const std::vector<uint8_t>& bytes, std::chrono::microseconds delay) {
    return sendEvents(sysExEvents(bytes), delay);
}

bool SimulatedInstrument::sendOverlongSysEx(size_t totalLength) {
    std::vector<uint8_t> m = {0xF0, 0x00, 0x20, 0x63};
    while (m.size() + 1 < totalLength) m.push_back(static_cast<uint8_t>(m.size() & 0x7F));
    m.push_back(0xF7);
    return sendSysExBytes(m);
}

bool SimulatedInstrument::sendSettingDump(int bank) {
    std::lock_guard<std::mutex> lock(mutex_);
    return deliverLocked(sysExEvents(settingDumpMessage(bank, banks_.at(static_cast<size_t>(bank)))), {});
}

void SimulatedInstrument::sendSettingDumpWhenListening(int bank, std::chrono::microseconds delay) {
    whenInputOpens([this, bank, delay] {
        std::lock_guard<std::mutex> lock(mutex_);
        deliverLocked(sysExEvents(settingDumpMessage(bank, banks_.at(static_cast<size_t>(bank)))), delay);
    });
}

void SimulatedInstrument::whenInputOpens(std::function<void()> action) {
    std::lock_guard<std::mutex> lock(mutex_);
    onInputOpen_.push_back(std::move(action));
}

// ---------------------------------------------------------------------------
// The instrument reacting to what the program sends

void SimulatedInstrument::instrumentReceivesLocked(const std::vector<uint8_t>& m) {
    if (!hasKorvoHeader(m)) return;
    const uint8_t type = m[7];
    if (type == TYPE_SETTING && m.size() == SETTING_MESSAGE_SIZE) {
        const size_t bank = m[SETTING_BANK_OFFSET];
        if (bank < banks_.size()) banks_[bank].assign(m.begin() + SETTING_HEADER_SIZE, m.end() - 1);
        return;
    }
    if (type != TYPE_FIRMWARE_HEADER && type != TYPE_FIRMWARE_BLOCK) return;

    const int index = answers_++;
    if (vanishAfter_ >= 0 && index >= vanishAfter_) {
        vanishLocked();
        return;
    }
    if (silentAfter_ >= 0 && index >= silentAfter_) return;
    std::vector<uint32_t> answer;
    if (static_cast<size_t>(index) < ackPlan_.size()) {
        answer = ackPlan_[static_cast<size_t>(index)];
    } else {
        answer = noiseBeforeAck_;
        answer.push_back(ackMessage_);
    }
    if (answer.empty()) return;
    std::vector<MidiEvent> events;
    for (uint32_t msg : answer) events.push_back(MidiEvent{msg, 0});
    deliverLocked(events, ackDelay_);
    ++acksSent_;
}

// ---------------------------------------------------------------------------
// Records

std::vector<SimSysEx> SimulatedInstrument::received() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return received_;
}
std::vector<SimSysEx> SimulatedInstrument::receivedOn(int deviceId) const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<SimSysEx> out;
    for (const auto& r : received_)
        if (r.deviceId == deviceId) out.push_back(r);
    return out;
}
std::vector<SimOpen> SimulatedInstrument::opens() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return opens_;
}
std::vector<std::chrono::microseconds> SimulatedInstrument::pauses() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return pauses_;
}
int SimulatedInstrument::pollSleeps() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return pollSleeps_;
}
int SimulatedInstrument::openStreamCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(streams_.size());
}
int SimulatedInstrument::clockStarts() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return clockStarts_;
}
int SimulatedInstrument::initializeCalls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return initializeCalls_;
}
int SimulatedInstrument::terminateCalls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return terminateCalls_;
}
std::vector<int32_t> SimulatedInstrument::filtersSet() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return filtersSet_;
}
void SimulatedInstrument::clearRecords() {
    std::lock_guard<std::mutex> lock(mutex_);
    received_.clear();
    opens_.clear();
    pauses_.clear();
    pollSleeps_ = 0;
    clockStarts_ = 0;
    initializeCalls_ = 0;
    terminateCalls_ = 0;
    filtersSet_.clear();
}

// ---------------------------------------------------------------------------
// MidiDriver

int SimulatedInstrument::initialize() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++initializeCalls_;
    if (!initialized_) {
        listed_ = plugged_;
        initialized_ = true;
        vanished_ = false;
    }
    return MIDI_NO_ERROR;
}

int SimulatedInstrument::terminate() {
    std::lock_guard<std::mutex> lock(mutex_);
    ++terminateCalls_;
    initialized_ = false;
    return MIDI_NO_ERROR;
}

int SimulatedInstrument::countDevices() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (initialized_) return static_cast<int>(listed_.size());
    }
    initialize();
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(listed_.size());
}

std::optional<MidiDeviceInfo> SimulatedInstrument::deviceInfo(int deviceId) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!initialized_ || deviceId < 0 || deviceId >= static_cast<int>(listed_.size())) return std::nullopt;
    const SimDevice& d = listed_[static_cast<size_t>(deviceId)];
    MidiDeviceInfo info;
    info.interf = "ALSA";
    info.name = d.name;
    info.input = d.input;
    info.output = d.output;
    info.opened = std::any_of(streams_.begin(), streams_.end(),
                              [&](const auto& s) { return s.second->deviceId == deviceId; });
    return info;
}

bool SimulatedInstrument::isInstrumentPort(int deviceId, bool input) const {
    if (deviceId < 0 || deviceId >= static_cast<int>(listed_.size())) return false;
    const SimDevice& d = listed_[static_cast<size_t>(deviceId)];
    return d.instrument && (input ? d.input : d.output);
}

int SimulatedInstrument::openInput(MidiStream* stream, int deviceId, int32_t bufferSize) {
    std::vector<std::function<void()>> actions;
    int rc = MIDI_NO_ERROR;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        *stream = nullptr;
        if (!initialized_ || deviceId < 0 || deviceId >= static_cast<int>(listed_.size()) ||
            !listed_[static_cast<size_t>(deviceId)].input) {
            rc = MIDI_INVALID_DEVICE_ID;
        } else if (vanished_ && listed_[static_cast<size_t>(deviceId)].instrument) {
            rc = MIDI_HOST_ERROR;
        } else {
            auto s = std::make_unique<Stream>();
            s->deviceId = deviceId;
            s->input = true;
            s->instrument = isInstrumentPort(deviceId, true);
            s->bufferSize = bufferSize;
            const uintptr_t handle = nextHandle_++;
            *stream = reinterpret_cast<MidiStream>(handle);
            if (s->instrument) actions.swap(onInputOpen_);
            streams_[handle] = std::move(s);
        }
        opens_.push_back(SimOpen{deviceId, true, bufferSize, 0, rc});
    }
    for (auto& action : actions) action();
    return rc;
}

int SimulatedInstrument::openOutput(MidiStream* stream, int deviceId, int32_t bufferSize, int32_t latency) {
    std::lock_guard<std::mutex> lock(mutex_);
    *stream = nullptr;
    int rc = MIDI_NO_ERROR;
    if (!initialized_ || deviceId < 0 || deviceId >= static_cast<int>(listed_.size()) ||
        !listed_[static_cast<size_t>(deviceId)].output) {
        rc = MIDI_INVALID_DEVICE_ID;
    } else if (vanished_ && listed_[static_cast<size_t>(deviceId)].instrument) {
        rc = MIDI_HOST_ERROR;
    } else {
        auto s = std::make_unique<Stream>();
        s->deviceId = deviceId;
        s->input = false;
        s->instrument = isInstrumentPort(deviceId, false);
        s->bufferSize = bufferSize;
        s->latency = latency;
        const uintptr_t handle = nextHandle_++;
        *stream = reinterpret_cast<MidiStream>(handle);
        streams_[handle] = std::move(s);
    }
    opens_.push_back(SimOpen{deviceId, false, bufferSize, latency, rc});
    return rc;
}

SimulatedInstrument::Stream* SimulatedInstrument::find(MidiStream stream) {
    auto it = streams_.find(reinterpret_cast<uintptr_t>(stream));
    return it == streams_.end() ? nullptr : it->second.get();
}

int SimulatedInstrument::setFilter(MidiStream stream, int32_t filters) {
    std::lock_guard<std::mutex> lock(mutex_);
    Stream* s = find(stream);
    if (!s || !s->input) return MIDI_BAD_PTR;
    filtersSet_.push_back(filters);
    if (s->dead) return MIDI_HOST_ERROR;
    s->filter = filters;
    // PortMidi also drops what waits already and is now filtered.
    s->queue.erase(std::remove_if(s->queue.begin(), s->queue.end(),
                                  [&](const auto& q) {
                                      const uint8_t st = messageStatus(q.second.message);
                                      return (st & 0x80) && (filters & midiFilterBit(st));
                                  }),
                   s->queue.end());
    return MIDI_NO_ERROR;
}

int SimulatedInstrument::poll(MidiStream stream) {
    std::lock_guard<std::mutex> lock(mutex_);
    Stream* s = find(stream);
    if (!s || !s->input) return MIDI_BAD_PTR;
    if (s->dead) return MIDI_HOST_ERROR;
    if (s->overflow) return MIDI_BUFFER_OVERFLOW;
    return !s->queue.empty() && s->queue.front().first <= nowLocked() ? MIDI_GOT_DATA : MIDI_NO_DATA;
}

int SimulatedInstrument::read(MidiStream stream, MidiEvent* events, int32_t length) {
    std::lock_guard<std::mutex> lock(mutex_);
    Stream* s = find(stream);
    if (!s || !s->input) return MIDI_BAD_PTR;
    if (s->dead) return MIDI_HOST_ERROR;
    if (s->overflow) {
        s->overflow = false;
        return MIDI_BUFFER_OVERFLOW;
    }
    const std::chrono::microseconds now = nowLocked();
    int n = 0;
    while (n < length && !s->queue.empty() && s->queue.front().first <= now) {
        events[n++] = s->queue.front().second;
        s->queue.pop_front();
    }
    return n;
}

int SimulatedInstrument::writeSysEx(MidiStream stream, int32_t when, const uint8_t* message, size_t length) {
    std::lock_guard<std::mutex> lock(mutex_);
    Stream* s = find(stream);
    if (!s || s->input) return MIDI_BAD_PTR;
    if (s->dead) return MIDI_HOST_ERROR;
    const size_t n = sysExWireLength(message, length);
    if (n == 0) return MIDI_BAD_DATA;
    SimSysEx r;
    r.deviceId = s->deviceId;
    r.bytes.assign(message, message + n);
    r.bufferSize = s->bufferSize;
    r.latency = s->latency;
    r.when = when;
    received_.push_back(r);
    if (s->instrument) instrumentReceivesLocked(received_.back().bytes);
    return MIDI_NO_ERROR;
}

int SimulatedInstrument::close(MidiStream stream) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = streams_.find(reinterpret_cast<uintptr_t>(stream));
    if (it == streams_.end()) return MIDI_BAD_PTR;
    streams_.erase(it);
    return MIDI_NO_ERROR;
}

int SimulatedInstrument::startClock(int) {
    std::lock_guard<std::mutex> lock(mutex_);
    ++clockStarts_;
    return 0;
}

std::chrono::microseconds SimulatedInstrument::now() {
    std::lock_guard<std::mutex> lock(mutex_);
    return nowLocked();
}

void SimulatedInstrument::sleep(std::chrono::microseconds duration) {
    bool real = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (duration > POLL_INTERVAL)
            pauses_.push_back(duration);
        else
            ++pollSleeps_;
        real = realTime_;
        if (!real) virtualNow_ += duration;
    }
    if (real) std::this_thread::sleep_for(duration);
}

}  // namespace tonarix
