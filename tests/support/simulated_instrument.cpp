/*
 * Plays a MIDI instrument and the driver it hangs on, so that code can send and receive without
 * hardware and mostly without waiting. What the instrument sends becomes arrivals with a due time
 * in the pool of each listening stream; poll() and read() move the due ones through the library's
 * rules into the stream's queue, from which read() hands them out. What the program writes is
 * recorded, then echoed, stored as a bank or answered. One mutex guards this state: functions
 * ending in Locked expect it held, and sleep() moves the virtual clock that decides what is due.
 */
#include "support/simulated_instrument.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <thread>

#include <sys/eventfd.h>
#include <unistd.h>

#include "model/setting_format.h"

namespace tonarix {

namespace {

const uint8_t KORVO_HEADER[] = {0xF0, 0x00, 0x20, 0x63, 0x00, 0x03, 0x00};
constexpr uint8_t TYPE_SETTING = 0x03;
constexpr uint8_t TYPE_FIRMWARE_HEADER = 0x04;
constexpr uint8_t TYPE_FIRMWARE_BLOCK = 0x7F;
constexpr int BANKS = 10;

// sleep() tests these limits. On the virtual clock the streams fail once 10 minutes have passed
// and the process aborts at 11; in real time it is 2 and 3 minutes, unless setTimeCeiling() gave
// another limit.
constexpr std::chrono::microseconds VIRTUAL_TIME_CEILING = std::chrono::minutes(10);
constexpr std::chrono::microseconds REAL_TIME_CEILING = std::chrono::minutes(2);
constexpr std::chrono::microseconds ABORT_AFTER_CEILING = std::chrono::minutes(1);
// Calls of the clock, poll and read while the virtual clock stands still: a wait that asks
// this often without sleeping spins, and would spin for ever, since only its own sleeps move
// the clock. A real wait sleeps after at most a buffer's worth of reads.
constexpr long STANDING_CALL_LIMIT = 100'000;
// ALSA's sequencer hands SysEx on in chunks of at most this many bytes.
constexpr size_t ALSA_SYSEX_CHUNK = 256;

// Data bytes that follow a status byte.
size_t dataBytesOf(uint8_t status) {
    // Channel messages carry two data bytes except 0xC0 to 0xDF, which carry one: 0xB3 gives 2,
    // 0xC5 gives 1. The first test would also take values below 0x80, so callers must pass a
    // status byte and not data.
    if (status < 0xC0 || (status >= 0xE0 && status < 0xF0)) return 2;
    if (status < 0xE0) return 1;
    if (status == 0xF2) return 2;
    if (status == 0xF1 || status == 0xF3) return 1;
    return 0;
}

bool hasKorvoHeader(const std::vector<uint8_t>& m) {
    return m.size() > sizeof KORVO_HEADER + 1 && std::equal(std::begin(KORVO_HEADER), std::end(KORVO_HEADER), m.begin());
}

}  // namespace

std::vector<MidiEvent> sysExEvents(const std::vector<uint8_t>& bytes) {
    std::vector<MidiEvent> events;
    for (size_t i = 0; i < bytes.size(); i += 4) {
        MidiEvent e;
        // The first byte goes into the lowest eight bits, so F0 00 20 63 becomes 0x632000F0. A
        // length that is no multiple of four leaves the last event with fewer bytes: 13 bytes make
        // four events, the last holding one.
        for (size_t k = 0; k < 4 && i + k < bytes.size(); ++k) e.message |= uint32_t(bytes[i + k]) << (8 * k);
        events.push_back(e);
    }
    return events;
}

std::vector<uint8_t> settingDumpMessage(int bank, const std::vector<uint8_t>& payload) {
    const uint8_t header[] = {0xF0, 0x00, 0x20, 0x63, 0x00, 0x03, 0x00, 0x03, 0x00,
                              static_cast<uint8_t>(bank), 0x00, 0x01, 0x00};
    // Thirteen header bytes with the bank at index 9, the payload as it is, then 0xF7: a payload
    // of 10 bytes gives 24. Neither the bank nor the payload's size is checked here, so odd dumps
    // can be built too.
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

// Something that arrived on an input and waits in ALSA's pool until the program reads.
struct SimulatedInstrument::Arrival {
    enum Kind { Raw, RealTime, Short, SysExChunk };
    Kind kind = Raw;
    std::chrono::microseconds at{0};
    MidiEvent event;             // Raw: handed on as it is
    std::vector<uint8_t> bytes;  // the others: the message's bytes from the line
};

// One open port. Input passes two stages with separate limits: poolSize_ bounds what one pump
// takes from the pool and drops the rest without a sign, while bufferSize bounds the queue and
// sets overflow, which the program sees. A dead stream answers calls with an error; a silent one
// accepts writes and carries nothing.
struct SimulatedInstrument::Stream {
    int deviceId = -1;
    bool input = false;
    bool instrument = false;
    bool dead = false;  // its device vanished
    int32_t bufferSize = 0;
    int32_t latency = 0;
    int32_t filter = MIDI_DEFAULT_INPUT_FILTER;
    bool overflow = false;
    std::deque<Arrival> pool;  // ALSA's side, sorted by arrival time
    std::deque<std::pair<std::chrono::microseconds, MidiEvent>> queue;  // PortMidi's buffer
    // PortMidi's packing of SysEx words.
    bool sysExInProgress = false;
    uint32_t word = 0;
    int wordCount = 0;
    std::chrono::microseconds nextClock{0};
    bool silent = false;              // its port left the system: nothing arrives, writes are lost
    std::vector<uint8_t> partial;     // a paced write under way
    std::vector<size_t> parts;
    int arrivalFd = -1;               // its arrival descriptor, once asked for
    ~Stream() {
        // The stream owns the descriptor, so erasing its entry from streams_ is enough to release
        // it. Whoever waits on the number must have stopped by then.
        if (arrivalFd >= 0) ::close(arrivalFd);
    }
};

std::vector<SimDevice> SimulatedInstrument::defaultDevices() {
    return {
        {"Korvo USB MIDI", true, false, true},
        {"Korvo USB MIDI", false, true, true},
        {"Midi Through Port-0", true, true, false},
    };
}

SimulatedInstrument::SimulatedInstrument() : SimulatedInstrument(defaultDevices()) {}

// Ten banks of zeros exist from the start, so a dump can be sent before anything was stored. The
// answer to a firmware message is a note-on, 90 3C 64, until a test sets another.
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
    // Changes what is plugged in, not listed_: the ids and names the program sees stay as they
    // were until terminate() and initialize() take a new list. Streams already open keep running.
    plugged_ = std::move(devices);
    ++portChanges_;
    wakeAllLocked();
}

void SimulatedInstrument::unplug() {
    std::lock_guard<std::mutex> lock(mutex_);
    unplugLocked();
}

std::optional<std::chrono::microseconds> SimulatedInstrument::unpluggedAt() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return unpluggedAt_;
}

void SimulatedInstrument::unplugLocked() {
    // Disarms the byte limit first, so the cut happens once. The instrument's devices are copied
    // to unplugged_ before they are erased, since plug() puts them back from there.
    unplugAtByte_ = -1;
    unpluggedAt_ = nowLocked();
    for (const SimDevice& d : plugged_)
        if (d.instrument) unplugged_.push_back(d);
    plugged_.erase(std::remove_if(plugged_.begin(), plugged_.end(), [](const SimDevice& d) { return d.instrument; }),
                   plugged_.end());
    for (auto& s : streams_)
        if (s.second->instrument) s.second->silent = true;
    ++portChanges_;
    wakeAllLocked();
}

void SimulatedInstrument::plug() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Where they were in the default layout: first.
    plugged_.insert(plugged_.begin(), unplugged_.begin(), unplugged_.end());
    // Streams that were open at the unplugging stay silent, for nothing clears that flag; the
    // program has to open the port again. This works without a new list, because presentLocked()
    // compares devices by content.
    unplugged_.clear();
    ++portChanges_;
    wakeAllLocked();
}

void SimulatedInstrument::setLoopback(bool loop, int dropEvery) {
    std::lock_guard<std::mutex> lock(mutex_);
    loopback_ = loop;
    loopDropEvery_ = dropEvery;
}

void SimulatedInstrument::setUnplugAtByte(long n) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Counts bytes from this call on, in both directions: what is written to the instrument and
    // what it sends as SysEx bytes. 0 unplugs it before the next byte, and a negative number
    // switches the limit off.
    unplugAtByte_ = n;
}

size_t SimulatedInstrument::bytesBeforeUnplugLocked(size_t length) {
    // Returns how many of these bytes cross before the cut. With a limit of 100 and two messages
    // of 60 bytes, the first arrives whole and leaves 40; the second gets 40 through and unplugs
    // the instrument. A message that ends exactly at the limit arrives whole and unplugs it too.
    if (unplugAtByte_ < 0) return length;
    if (static_cast<long>(length) < unplugAtByte_) {
        unplugAtByte_ -= static_cast<long>(length);
        return length;
    }
    const size_t arrive = static_cast<size_t>(unplugAtByte_);
    unplugLocked();
    return arrive;
}

bool SimulatedInstrument::presentLocked(int deviceId) const {
    // An id points into listed_, the list taken at initialize(), and the device counts as present
    // while plugged_ has one with equal name, directions and instrument mark. A changed order or
    // openError does not matter, and two equal devices cannot be told apart.
    if (deviceId < 0 || deviceId >= static_cast<int>(listed_.size())) return false;
    const SimDevice& d = listed_[static_cast<size_t>(deviceId)];
    return std::any_of(plugged_.begin(), plugged_.end(), [&](const SimDevice& p) {
        return p.name == d.name && p.input == d.input && p.output == d.output && p.instrument == d.instrument;
    });
}

uint64_t SimulatedInstrument::portChanges() {
    std::lock_guard<std::mutex> lock(mutex_);
    return portChanges_;
}

bool SimulatedInstrument::devicePresent(int deviceId) {
    std::lock_guard<std::mutex> lock(mutex_);
    return initialized_ && presentLocked(deviceId);
}

void SimulatedInstrument::vanish() {
    std::lock_guard<std::mutex> lock(mutex_);
    vanishLocked();
}

void SimulatedInstrument::vanishLocked() {
    // Harsher than unplugging: the instrument's streams turn dead and return errors, openings of
    // it fail until a new list is taken, and portChanges_ stays as it is. The devices removed here
    // are not kept in unplugged_, so plug() does not bring them back.
    vanished_ = true;
    plugged_.erase(std::remove_if(plugged_.begin(), plugged_.end(), [](const SimDevice& d) { return d.instrument; }),
                   plugged_.end());
    for (auto& s : streams_)
        if (s.second->instrument) s.second->dead = true;
    wakeAllLocked();
}

bool SimulatedInstrument::vanished() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return vanished_;
}

void SimulatedInstrument::setRealTime(bool real) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (real == realTime_) return;
    if (real) {
        // Moves the start back by the virtual time passed, so the clock goes on where it stood: at
        // 5 s the start lies 5 s in the past. The way back reads nowLocked() while realTime_ is
        // still true, which is why the flag changes last.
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
    std::vector<Arrival> arrivals;
    for (const MidiEvent& e : events) {
        Arrival a;
        a.at = nowLocked() + delay;
        a.event = e;
        arrivals.push_back(a);
    }
    return arriveLocked(arrivals);
}

bool SimulatedInstrument::arriveLocked(const std::vector<Arrival>& arrivals) {
    // Becomes true when at least one working input of the instrument is open. Without one the
    // arrivals are lost: a stream opened later does not get them.
    bool listened = false;
    for (auto& entry : streams_) {
        Stream& s = *entry.second;
        if (!s.input || !s.instrument || failing(s) || s.silent) continue;
        listened = true;
        for (const Arrival& a : arrivals) {
            // upper_bound puts an arrival behind those with the same time, which keeps the words
            // of a SysEx message in order. With 5, 10 and 10 waiting, a new 10 goes last and a 7
            // goes second.
            auto pos = std::upper_bound(s.pool.begin(), s.pool.end(), a.at,
                                        [](std::chrono::microseconds t, const Arrival& q) { return t < q.at; });
            s.pool.insert(pos, a);
        }
        // Wakes the reader at once even when the arrival has a delay, so a woken program may poll
        // and find nothing yet.
        if (!arrivals.empty()) wakeLocked(s);
    }
    return listened;
}

bool SimulatedInstrument::failing(const Stream& s) const { return s.dead || ceilingReached_; }

void SimulatedInstrument::wakeLocked(Stream& s) {
    if (s.arrivalFd < 0) return;
    const uint64_t one = 1;
    if (::write(s.arrivalFd, &one, sizeof one) == static_cast<ssize_t>(sizeof one)) ++arrivalWakeUps_;
}

void SimulatedInstrument::wakeAllLocked() {
    for (auto& entry : streams_)
        if (entry.second->input) wakeLocked(*entry.second);
}

void SimulatedInstrument::setArrivalDescriptors(bool offered) {
    std::lock_guard<std::mutex> lock(mutex_);
    arrivalOffered_ = offered;
}

int SimulatedInstrument::arrivalDescriptorsOpen() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(std::count_if(streams_.begin(), streams_.end(),
                                          [](const auto& s) { return s.second->arrivalFd >= 0; }));
}

int SimulatedInstrument::arrivalWakeUps() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return arrivalWakeUps_;
}

int SimulatedInstrument::arrivalDescriptor(MidiStream stream) {
    std::lock_guard<std::mutex> lock(mutex_);
    Stream* s = find(stream);
    if (!s || !s->input || !arrivalOffered_) return -1;
    // Created at the first request and returned again at later ones. It must not block, because
    // clearArrival() reads until nothing is left and holds the mutex meanwhile.
    if (s->arrivalFd < 0) s->arrivalFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    // Something may wait already: the first wait finds the descriptor readable.
    if (!s->pool.empty() || !s->queue.empty()) wakeLocked(*s);
    return s->arrivalFd;
}

void SimulatedInstrument::clearArrival(MidiStream stream) {
    std::lock_guard<std::mutex> lock(mutex_);
    Stream* s = find(stream);
    if (!s || s->arrivalFd < 0) return;
    uint64_t count = 0;
    // A read of this eventfd returns the whole count and sets it to zero, so the second read fails
    // and ends the loop, however many wake-ups came before.
    while (::read(s->arrivalFd, &count, sizeof count) == static_cast<ssize_t>(sizeof count)) {
    }
}

void SimulatedInstrument::enqueueLocked(Stream& s, MidiEvent e, std::chrono::microseconds at) {
    // A full buffer keeps what it has and loses the new event; overflow stays set until read()
    // reports it. A buffer size of 0 or less counts as 256.
    const size_t capacity = s.bufferSize > 0 ? static_cast<size_t>(s.bufferSize) : 256;
    if (s.queue.size() >= capacity) {
        s.overflow = true;
        return;
    }
    e.timestamp = static_cast<int32_t>(at.count() / 1000);
    s.queue.push_back({at, e});
}

// What PortMidi makes of one ALSA event, with the stream's filter.
void SimulatedInstrument::passToLibraryLocked(Stream& s, const Arrival& a) {
    auto flushWord = [&] {
        enqueueLocked(s, MidiEvent{s.word, 0}, a.at);
        s.word = 0;
        s.wordCount = 0;
    };
    switch (a.kind) {
        case Arrival::Raw: {
            const uint8_t status = messageStatus(a.event.message);
            // A word that begins with a data byte, as in the middle of a SysEx message, passes
            // whatever the filter says.
            if ((status & 0x80) && (s.filter & midiFilterBit(status))) return;
            enqueueLocked(s, a.event, a.at);
            return;
        }
        case Arrival::RealTime: {
            const uint8_t b = a.bytes[0];
            if (s.filter & midiFilterBit(b)) return;
            if (!s.sysExInProgress) {
                enqueueLocked(s, MidiEvent{makeMessage(b), 0}, a.at);
                return;
            }
            // Inside a SysEx message the byte goes into the word being filled.
            s.word |= uint32_t(b) << (8 * s.wordCount++);
            // With 0x12 and 0x34 held, a clock byte followed by 0x56 completes the word
            // 0x56F83412, so a reader of SysEx words must expect real-time bytes among the data.
            if (s.wordCount == 4) flushWord();
            return;
        }
        case Arrival::Short: {
            if (s.filter & midiFilterBit(a.bytes[0])) return;
            s.sysExInProgress = false;  // another message ends a SysEx message
            // Bytes gathered for an unfinished word go no further. Later chunks of the broken
            // message are skipped too, until a chunk starts with 0xF0.
            s.word = 0;
            s.wordCount = 0;
            enqueueLocked(s, MidiEvent{makeMessage(a.bytes[0], a.bytes.size() > 1 ? a.bytes[1] : 0,
                                                   a.bytes.size() > 2 ? a.bytes[2] : 0),
                                       0},
                          a.at);
            return;
        }
        case Arrival::SysExChunk: {
            if (s.filter & MIDI_FILT_SYSEX) return;
            if (a.bytes[0] == 0xF0) {
                s.sysExInProgress = true;
                s.word = 0;
                s.wordCount = 0;
            } else if (!s.sysExInProgress) {
                return;
            }
            for (uint8_t b : a.bytes) {
                if (isRealTimeByte(b) && (s.filter & midiFilterBit(b))) continue;
                s.word |= uint32_t(b) << (8 * s.wordCount++);
                if (b == 0xF7) {
                    // The last word goes out even when part of it is unused: F0 01 02 03 04 F7
                    // becomes 0x030201F0 and 0x0000F704.
                    flushWord();
                    s.sysExInProgress = false;
                    return;
                }
                if (s.wordCount == 4) flushWord();
            }
            return;
        }
    }
}

// The program polls or reads: PortMidi takes what has arrived from ALSA's pool. Of what
// arrived since the last time, only as much as the pool holds was kept.
void SimulatedInstrument::pumpLocked(Stream& s) {
    if (!s.input || failing(s)) return;
    const std::chrono::microseconds now = nowLocked();
    std::vector<Arrival> ready;
    while (!s.pool.empty() && s.pool.front().at <= now) {
        ready.push_back(std::move(s.pool.front()));
        s.pool.pop_front();
    }
    // Clock bytes are not stored ahead but made here for the time since the last pump, and merged
    // with the arrivals by time. With an interval of 20 ms, the next byte due at 20, an arrival at
    // 40 and now at 65, the order is clock 20, arrival, clock 40, clock 60, and nextClock becomes
    // 80.
    if (clockInterval_.count() > 0 && s.instrument && s.nextClock <= now) {
        std::vector<Arrival> merged;
        size_t r = 0;
        for (int n = 0; s.nextClock <= now && n < 100'000; ++n, s.nextClock += clockInterval_) {
            while (r < ready.size() && ready[r].at <= s.nextClock) merged.push_back(std::move(ready[r++]));
            Arrival clock;
            clock.kind = Arrival::RealTime;
            clock.at = s.nextClock;
            clock.bytes = {0xF8};
            merged.push_back(std::move(clock));
        }
        while (r < ready.size()) merged.push_back(std::move(ready[r++]));
        // After 100,000 bytes the loop gives up on the rest and the clock starts afresh, one
        // interval from now.
        if (s.nextClock <= now) s.nextClock = now + clockInterval_;
        ready.swap(merged);
    }
    size_t cells = 0;
    for (const Arrival& a : ready) {
        // The limit covers one pump, clock bytes included, and 0 means no limit. With 3 cells and
        // five ready arrivals, the two latest are lost and counted, as happens to a program that
        // polls too rarely.
        if (poolSize_ > 0 && cells >= poolSize_) {
            ++poolDrops_;
            continue;
        }
        ++cells;
        passToLibraryLocked(s, a);
    }
}

bool SimulatedInstrument::sendLineBytes(const std::vector<uint8_t>& bytes, std::chrono::microseconds delay) {
    std::lock_guard<std::mutex> lock(mutex_);
    const std::chrono::microseconds at = nowLocked() + delay;
    std::vector<Arrival> out;
    auto event = [&](Arrival::Kind kind, std::vector<uint8_t> b) {
        Arrival a;
        a.kind = kind;
        a.at = at;
        a.bytes = std::move(b);
        out.push_back(std::move(a));
    };
    // The line goes on from one call to the next; what a call brings is handed on at its
    // end, an unfinished SysEx message as a chunk of its own.
    bool& inSysEx = line_.inSysEx;
    std::vector<uint8_t> chunk;
    std::vector<uint8_t>& message = line_.message;
    uint8_t& running = line_.running;
    auto endChunk = [&] {
        if (!chunk.empty()) event(Arrival::SysExChunk, chunk);
        chunk.clear();
    };
    for (uint8_t b : bytes) {
        if (isRealTimeByte(b)) {  // ALSA passes it on at once, whatever it interrupts
            // The chunk being gathered is not ended for it, so the byte overtakes it: F0 01 F8 02
            // F7 gives the clock event first and then the chunk F0 01 02 F7.
            event(Arrival::RealTime, {b});
        } else if (b == 0xF0) {
            endChunk();
            inSysEx = true;
            running = 0;
            message.clear();
            chunk = {b};
        } else if (b == 0xF7) {
            if (!inSysEx) continue;
            chunk.push_back(b);
            endChunk();
            inSysEx = false;
        } else if (b & 0x80) {
            if (inSysEx) endChunk();
            inSysEx = false;
            running = b < 0xF0 ? b : 0;
            message = {b};
            if (dataBytesOf(b) == 0) {
                event(Arrival::Short, message);
                message.clear();
            }
        } else if (inSysEx) {
            chunk.push_back(b);
            // A message of 300 bytes leaves as chunks of 256 and 44.
            if (chunk.size() == ALSA_SYSEX_CHUNK) endChunk();
        } else {
            // Running status: after 90 3C 64 the bytes 3E 64 start from the kept 0x90 and make a
            // second note-on, 90 3E 64.
            if (message.empty() && running) message = {running};
            if (message.empty()) continue;  // a data byte that belongs to nothing
            message.push_back(b);
            if (message.size() == 1 + dataBytesOf(message[0])) {
                event(Arrival::Short, message);
                message.clear();
            }
        }
    }
    endChunk();
    return arriveLocked(out);
}

void SimulatedInstrument::setClockStream(std::chrono::microseconds interval) {
    std::lock_guard<std::mutex> lock(mutex_);
    clockInterval_ = interval;
    // Starts the count anew for open streams, the first byte being due one interval from now; an
    // input opened later counts from its opening. An interval of 0 turns the clock off, since
    // pumpLocked() asks for a positive one.
    for (auto& entry : streams_) entry.second->nextClock = nowLocked() + interval;
}

void SimulatedInstrument::setInputPoolSize(size_t cells) {
    std::lock_guard<std::mutex> lock(mutex_);
    poolSize_ = cells;
}

int SimulatedInstrument::poolDrops() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return poolDrops_;
}

void SimulatedInstrument::setTimeCeiling(std::chrono::microseconds ceiling) {
    std::lock_guard<std::mutex> lock(mutex_);
    ceiling_ = ceiling;
}

bool SimulatedInstrument::timeCeilingReached() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return ceilingReached_;
}

void SimulatedInstrument::checkCeilingLocked() {
    const std::chrono::microseconds ceiling =
        ceiling_ ? *ceiling_ : (realTime_ ? REAL_TIME_CEILING : VIRTUAL_TIME_CEILING);
    const std::chrono::microseconds now = nowLocked();
    if (now < ceiling) return;
    if (!ceilingReached_) {
        // From here on failing() is true for every stream and openings of listed ports return an
        // error, which ends a wait that gives up on failure. Neither clearRecords() nor
        // initialize() resets the flag.
        ceilingReached_ = true;
        std::fprintf(stderr,
                     "simulated instrument: %lld s have passed, more than any test waits: the code under test "
                     "seems to wait for ever; every stream fails from now on\n",
                     static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(now).count()));
    }
    if (now >= ceiling + ABORT_AFTER_CEILING) {
        std::fprintf(stderr, "simulated instrument: the code under test goes on waiting although every stream "
                             "fails: aborting the test run\n");
        std::abort();
    }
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
    // Channels count from 1: channel 1 gives 0x90 and channel 10 gives 0x99. The mask wraps other
    // numbers round, so 17 is sent as channel 1.
    return sendShortMessage(static_cast<uint8_t>(0x90 | ((channel - 1) & 0x0F)), key, velocity);
}

bool SimulatedInstrument::sendActiveSensing() { return sendShortMessage(0xFE, 0, 0); }
bool SimulatedInstrument::sendClock() { return sendShortMessage(0xF8, 0, 0); }

bool SimulatedInstrument::sendSysExBytes(const std::vector<uint8_t>& bytes, std::chrono::microseconds delay) {
    std::lock_guard<std::mutex> lock(mutex_);
    return deliverBytesLocked(bytes, delay);
}

bool SimulatedInstrument::sendOverlongSysEx(size_t totalLength) {
    // Four bytes of start, then filler below 0x80 so that no byte of it passes for a status, then
    // 0xF7. A length of 10 gets five filler bytes; lengths under 5 still give 5 bytes.
    std::vector<uint8_t> m = {0xF0, 0x00, 0x20, 0x63};
    while (m.size() + 1 < totalLength) m.push_back(static_cast<uint8_t>(m.size() & 0x7F));
    m.push_back(0xF7);
    return sendSysExBytes(m);
}

bool SimulatedInstrument::sendSettingDump(int bank) {
    std::lock_guard<std::mutex> lock(mutex_);
    return deliverBytesLocked(settingDumpMessage(bank, banks_.at(static_cast<size_t>(bank))), {});
}

void SimulatedInstrument::sendSettingDumpWhenListening(int bank, std::chrono::microseconds delay) {
    // The dump is built when the input opens, so it holds what the bank contains then. The action
    // locks the mutex itself and must therefore run without it, which openInput() sees to.
    whenInputOpens([this, bank, delay] {
        std::lock_guard<std::mutex> lock(mutex_);
        deliverBytesLocked(settingDumpMessage(bank, banks_.at(static_cast<size_t>(bank))), delay);
    });
}

bool SimulatedInstrument::deliverBytesLocked(std::vector<uint8_t> bytes, std::chrono::microseconds delay) {
    const size_t length = bytes.size();
    // Delivered before the instrument goes, so that the bytes before the cut arrive.
    if (unplugAtByte_ >= 0) bytes.resize(std::min(length, static_cast<size_t>(unplugAtByte_)));
    const bool listened = deliverLocked(sysExEvents(bytes), delay);
    // Counts the full length and unplugs the instrument if the limit was reached. What has just
    // been put into a pool stays readable there, also when its delay is not over.
    bytesBeforeUnplugLocked(length);
    return listened;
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
    // A setting of exactly the right size is stored without its header and its closing 0xF7, and
    // gets no answer. A bank number of 10 or more is ignored.
    if (type == TYPE_SETTING && m.size() == SETTING_MESSAGE_SIZE) {
        const size_t bank = m[SETTING_BANK_OFFSET];
        if (bank < banks_.size()) banks_[bank].assign(m.begin() + SETTING_HEADER_SIZE, m.end() - 1);
        return;
    }
    if (type != TYPE_FIRMWARE_HEADER && type != TYPE_FIRMWARE_BLOCK) return;

    // Numbers the firmware messages from 0, answered or not. With vanishAfter_ at 3 the messages
    // 0, 1 and 2 are treated as usual and the fourth takes the instrument away; silentAfter_
    // counts the same way. A negative value switches either off.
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
int SimulatedInstrument::instrumentStreamCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(
        std::count_if(streams_.begin(), streams_.end(), [](const auto& s) { return s.second->instrument; }));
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
    // Clears what was recorded, not how the instrument behaves: the number of firmware messages
    // seen goes on, so an answer plan does not start again. The counts of answers, pool drops and
    // wake-ups stay too.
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
        // The list is taken at the first call and kept until terminate(), so ids hold still while
        // devices come and go; a further call in between is counted and changes nothing else.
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
    // initialize() locks the mutex itself, and one thread must not lock a std::mutex twice; that
    // is why the first lock has a block of its own.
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
        // The order decides which error wins: a bad id or direction, then a device that is gone,
        // then the error set for it. Before initialize() has taken a list, no id is valid.
        if (!initialized_ || deviceId < 0 || deviceId >= static_cast<int>(listed_.size()) ||
            !listed_[static_cast<size_t>(deviceId)].input) {
            rc = MIDI_INVALID_DEVICE_ID;
        } else if ((vanished_ && listed_[static_cast<size_t>(deviceId)].instrument) || ceilingReached_ ||
                   !presentLocked(deviceId)) {
            rc = MIDI_HOST_ERROR;
        } else if (listed_[static_cast<size_t>(deviceId)].openError != 0) {
            rc = listed_[static_cast<size_t>(deviceId)].openError;
        } else {
            auto s = std::make_unique<Stream>();
            s->deviceId = deviceId;
            s->input = true;
            s->instrument = isInstrumentPort(deviceId, true);
            s->bufferSize = bufferSize;
            s->nextClock = nowLocked() + clockInterval_;
            // Handles are rising numbers in the shape of pointers and are not used twice, so a
            // handle kept after close() finds no stream and gets MIDI_BAD_PTR instead of reaching
            // a newer one.
            const uintptr_t handle = nextHandle_++;
            *stream = reinterpret_cast<MidiStream>(handle);
            if (s->instrument) actions.swap(onInputOpen_);
            streams_[handle] = std::move(s);
        }
        opens_.push_back(SimOpen{deviceId, true, bufferSize, 0, rc});
    }
    // Outside the lock, since an action may take it, and after the stream is in the map, since
    // what the actions send would otherwise find no listener.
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
    } else if ((vanished_ && listed_[static_cast<size_t>(deviceId)].instrument) || ceilingReached_ ||
               !presentLocked(deviceId)) {
        rc = MIDI_HOST_ERROR;
    } else if (listed_[static_cast<size_t>(deviceId)].openError != 0) {
        rc = listed_[static_cast<size_t>(deviceId)].openError;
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
    if (failing(*s)) return MIDI_HOST_ERROR;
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
    standingStillLocked("poll");
    Stream* s = find(stream);
    if (!s || !s->input) return MIDI_BAD_PTR;
    if (failing(*s)) return MIDI_HOST_ERROR;
    pumpLocked(*s);
    if (s->overflow) return MIDI_BUFFER_OVERFLOW;
    return s->queue.empty() ? MIDI_NO_DATA : MIDI_GOT_DATA;
}

int SimulatedInstrument::read(MidiStream stream, MidiEvent* events, int32_t length) {
    std::lock_guard<std::mutex> lock(mutex_);
    standingStillLocked("read");
    Stream* s = find(stream);
    if (!s || !s->input) return MIDI_BAD_PTR;
    if (failing(*s)) return MIDI_HOST_ERROR;
    pumpLocked(*s);
    if (s->overflow) {
        // Cleared by being reported, which poll() does not do: this call returns no events, and
        // those already in the queue come with the next read.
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
    if (failing(*s)) return MIDI_HOST_ERROR;
    const size_t n = sysExWireLength(message, length);
    if (n == 0) return MIDI_BAD_DATA;
    if (s->silent) return MIDI_NO_ERROR;  // the port left: the bytes go nowhere, nothing fails
    writeToInstrumentLocked(*s, std::vector<uint8_t>(message, message + n), when, {}, false);
    return MIDI_NO_ERROR;
}

void SimulatedInstrument::writeToInstrumentLocked(Stream& s, std::vector<uint8_t> bytes, int32_t when,
                                                  std::vector<size_t> parts, bool counted) {
    SimSysEx r;
    r.deviceId = s.deviceId;
    // Parts of a paced write have met the unplug limit already and come with counted set; counting
    // them twice would unplug the instrument too early.
    if (s.instrument && !counted) {
        const size_t arrive = bytesBeforeUnplugLocked(bytes.size());
        r.cut = arrive < bytes.size();
        bytes.resize(arrive);
    }
    r.cut = r.cut || bytes.empty() || bytes.back() != 0xF7;
    r.bytes = std::move(bytes);
    r.bufferSize = s.bufferSize;
    r.latency = s.latency;
    r.when = when;
    r.parts = std::move(parts);
    received_.push_back(r);
    if (s.instrument && loopback_) {
        std::vector<uint8_t> back;
        // With loopDropEvery_ at 3, bytes 3, 6, 9 and so on are lost and the rest closes up; 0 or
        // less loses none.
        for (size_t i = 0; i < r.bytes.size(); ++i)
            if (loopDropEvery_ <= 0 || (i + 1) % static_cast<size_t>(loopDropEvery_) != 0) back.push_back(r.bytes[i]);
        // The echo comes after the time all bytes take on the wire, the dropped ones included. In
        // loopback the instrument does not act on the message: no bank is stored and no answer is
        // given.
        deliverLocked(sysExEvents(back), MIDI_BYTE_TIME * static_cast<int64_t>(r.bytes.size()));
        return;
    }
    if (s.instrument && !r.cut) instrumentReceivesLocked(received_.back().bytes);
}

int SimulatedInstrument::writeSysExPart(MidiStream stream, int32_t when, const uint8_t* bytes, size_t length) {
    std::lock_guard<std::mutex> lock(mutex_);
    Stream* s = find(stream);
    if (!s || s->input) return MIDI_BAD_PTR;
    if (failing(*s)) return MIDI_HOST_ERROR;
    if (length == 0 || (s->partial.empty() && bytes[0] != 0xF0)) return MIDI_BAD_DATA;
    const uint8_t* end = std::find(bytes, bytes + length, uint8_t{0xF7});
    const bool last = end != bytes + length;
    // PortMidi packs four bytes to an event: a part that is not the last must fill its events.
    if (!last && length % 4 != 0) return MIDI_BAD_DATA;
    if (last && end + 1 != bytes + length) return MIDI_BAD_DATA;
    if (s->silent) return MIDI_NO_ERROR;  // the port left: nothing arrives, nothing fails
    // Each part crosses the line as it is written: the instrument may go in the middle.
    const size_t arrive = s->instrument ? bytesBeforeUnplugLocked(length) : length;
    s->partial.insert(s->partial.end(), bytes, bytes + arrive);
    s->parts.push_back(arrive);
    // The message is complete with its 0xF7 or with the cut. With a limit of 6 and parts of 4, 4
    // and 3 bytes, the second part brings 2 bytes and unplugs the instrument, and one message of 6
    // bytes is recorded with the parts 4 and 2, marked as cut.
    if (!last && arrive == length) return MIDI_NO_ERROR;
    std::vector<uint8_t> message;
    message.swap(s->partial);
    std::vector<size_t> parts;
    parts.swap(s->parts);
    writeToInstrumentLocked(*s, std::move(message), when, std::move(parts), true);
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
    standingStillLocked("now");
    return nowLocked();
}

// A wait on the virtual clock ends only because its own sleeps move the clock; one that
// asks for nothing (a sleep of 0) or polls without end spins for ever. That is a fault of
// the code under test: end the test at once, with the reason, instead of leaving it to a
// time limit minutes away.
void SimulatedInstrument::standingStillLocked(const char* call) {
    if (realTime_) return;
    // The clock, poll and read share one counter, and the 100,000th call without a sleep in
    // between aborts. In real time nothing is counted, as that clock moves by itself.
    if (++standingCalls_ < STANDING_CALL_LIMIT) return;
    std::fprintf(stderr,
                 "simulated instrument: %ld calls (the last one %s) while the virtual clock stood still at %lld us: "
                 "the code under test spins without sleeping; aborting the test\n",
                 standingCalls_, call, static_cast<long long>(virtualNow_.count()));
    std::abort();
}

void SimulatedInstrument::sleep(std::chrono::microseconds duration) {
    bool real = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (duration <= LONGEST_POLL_INTERVAL) ++pollSleeps_;
        real = realTime_;
        if (!real) {
            if (duration.count() <= 0) {
                std::fprintf(stderr,
                             "simulated instrument: asked to sleep for %lld us at %lld us: a wait that does not wait "
                             "spins on a clock that stands still; aborting the test\n",
                             static_cast<long long>(duration.count()), static_cast<long long>(virtualNow_.count()));
                std::abort();
            }
            // The whole wait is over at once: what was due within it is ready at the next poll,
            // and the count of standing calls starts again.
            virtualNow_ += duration;
            standingCalls_ = 0;
        }
        checkCeilingLocked();
    }
    // Slept without the mutex, so that another thread can send or poll meanwhile.
    if (real) std::this_thread::sleep_for(duration);
}

void SimulatedInstrument::setUnavailableReason(std::string reason) {
    std::lock_guard<std::mutex> lock(mutex_);
    unavailableReason_ = std::move(reason);
}

std::string SimulatedInstrument::unavailableReason() {
    std::lock_guard<std::mutex> lock(mutex_);
    return unavailableReason_;
}

void SimulatedInstrument::pauseTaken(std::chrono::microseconds duration) {
    std::lock_guard<std::mutex> lock(mutex_);
    pauses_.push_back(duration);
}

}  // namespace tonarix
