// The program's MIDI driver: the PortMidi library and its PortTime clock.
// The only file that includes portmidi.h (and ALSA's header, for its error lines).
#include "midi/portmidi_driver.h"

#include <alsa/asoundlib.h>
#include <portmidi.h>
#include <porttime.h>

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "midi/midi_ports.h"

namespace tonarix {
namespace {

static_assert(MIDI_HOST_ERROR == pmHostError && MIDI_INVALID_DEVICE_ID == pmInvalidDeviceId &&
                  MIDI_BAD_PTR == pmBadPtr && MIDI_BAD_DATA == pmBadData &&
                  MIDI_BUFFER_MAX_SIZE == pmBufferMaxSize,
              "error codes mirror PortMidi's");
static_assert(MIDI_FILT_ACTIVE == PM_FILT_ACTIVE && MIDI_FILT_CLOCK == PM_FILT_CLOCK &&
                  MIDI_FILT_SYSEX == PM_FILT_SYSEX,
              "filter bits mirror PortMidi's");

PortMidiStream* pm(MidiStream stream) { return reinterpret_cast<PortMidiStream*>(stream); }

// ALSA writes its own error lines ("ALSA lib seq_hw.c:... open /dev/snd/seq failed") to the
// terminal when PortMidi cannot open the sequencer; the user cannot tell whether they
// matter. The program says it itself, once, where the user looks for ports (the Device
// dialog, tonarix-cli devices), so ALSA's lines are dropped.
extern "C" void quietAlsaError(const char*, int, const char*, int, const char*, ...) {}

void silenceAlsa() {
    static const bool silenced = [] {
        snd_lib_error_set_handler(quietAlsaError);
        return true;
    }();
    (void)silenced;
}

// What PortMidi reports only as a host error, in the program's codes: ALSA's own text of
// the error says whether another program holds the port or the user may not open it.
int openErrorOf(PmError rc) {
    if (rc != pmHostError) return rc;
    char text[256] = {0};
    Pm_GetHostErrorText(text, sizeof text);
    const std::string t = text;
    if (t.find(std::strerror(EBUSY)) != std::string::npos) return MIDI_PORT_BUSY;
    if (t.find(std::strerror(EPERM)) != std::string::npos || t.find(std::strerror(EACCES)) != std::string::npos)
        return MIDI_PORT_NOT_PERMITTED;
    return rc;
}

// The sequencer ports of this name that can carry MIDI in that direction, in the order
// PortMidi lists them.
std::vector<snd_seq_addr_t> portsNamed(snd_seq_t* seq, const std::string& name, bool input) {
    std::vector<snd_seq_addr_t> found;
    snd_seq_client_info_t* client = nullptr;
    snd_seq_port_info_t* port = nullptr;
    snd_seq_client_info_alloca(&client);
    snd_seq_port_info_alloca(&port);
    const unsigned wanted = input ? (SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ)
                                  : (SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE);
    snd_seq_client_info_set_client(client, -1);
    while (snd_seq_query_next_client(seq, client) >= 0) {
        snd_seq_port_info_set_client(port, snd_seq_client_info_get_client(client));
        snd_seq_port_info_set_port(port, -1);
        while (snd_seq_query_next_port(seq, port) >= 0) {
            const unsigned caps = snd_seq_port_info_get_capability(port);
            if ((caps & wanted) == wanted && name == snd_seq_port_info_get_name(port))
                found.push_back(*snd_seq_port_info_get_addr(port));
        }
    }
    return found;
}

// The wake-up of an open input. PortMidi keeps its sequencer handle to itself, so a
// small client of the program's own ("Tonarix arrival") subscribes to the same source
// port, and to the sequencer's announcements so that a port going away wakes it too; its
// poll descriptor becomes readable with every event. Clearing drops what it holds: the
// events themselves are read from PortMidi's stream. It never blocks and is closed with
// its stream.
//
// It must never refuse an event: the sequencer tells the sender when one subscriber does,
// and a sender such as snd-virmidi then stops sending the rest to everyone, PortMidi's
// stream included (seen on real ALSA with an event-type filter on this client, which
// refuses a clock byte: the notes after it never came). So it takes every event type (a
// clock or active sensing wakes it too, although the stream drops them), its pool is the
// largest the sequencer allows, and the listener clears it before every read.
constexpr int ARRIVAL_POOL_EVENTS = 2000;
class ArrivalClient {
public:
    ArrivalClient(const ArrivalClient&) = delete;
    ArrivalClient& operator=(const ArrivalClient&) = delete;
    ~ArrivalClient() { snd_seq_close(seq_); }

    // Nothing when the source cannot be told by its name alone (two ports of that name:
    // the wrong one would keep the listener asleep) or the sequencer refuses.
    // own is told the client's id first, whatever follows.
    static std::unique_ptr<ArrivalClient> open(const std::string& sourceName, const std::function<void(int)>& own) {
        snd_seq_t* seq = nullptr;
        if (snd_seq_open(&seq, "default", SND_SEQ_OPEN_INPUT, SND_SEQ_NONBLOCK) < 0) return nullptr;
        std::unique_ptr<ArrivalClient> client(new ArrivalClient(seq));
        own(snd_seq_client_id(seq));
        snd_seq_set_client_name(seq, "Tonarix arrival");
        snd_seq_set_client_pool_input(seq, ARRIVAL_POOL_EVENTS);  // the default (200) if refused
        const std::vector<snd_seq_addr_t> sources = portsNamed(seq, sourceName, true);
        if (sources.size() != 1) return nullptr;
        const int port = snd_seq_create_simple_port(seq, "arrival", SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_NO_EXPORT,
                                                    SND_SEQ_PORT_TYPE_APPLICATION);
        if (port < 0 || snd_seq_connect_from(seq, port, sources[0].client, sources[0].port) < 0) return nullptr;
        snd_seq_connect_from(seq, port, SND_SEQ_CLIENT_SYSTEM, SND_SEQ_PORT_SYSTEM_ANNOUNCE);  // a help only
        pollfd pfd{};
        if (snd_seq_poll_descriptors_count(seq, POLLIN) < 1 || snd_seq_poll_descriptors(seq, &pfd, 1, POLLIN) != 1)
            return nullptr;
        client->fd_ = pfd.fd;
        return client;
    }

    int descriptor() const { return fd_; }
    void clear() { snd_seq_drop_input(seq_); }

private:
    explicit ArrivalClient(snd_seq_t* seq) : seq_(seq) {}
    snd_seq_t* seq_;
    int fd_ = -1;
};

// Ports that start and end on the ALSA sequencer. The sequencer announces each of them on
// its System:Announce port; a client of our own, subscribed to it, counts them. The
// count is read without blocking when the port layer asks, so noticing costs nothing
// while nothing changes, and no thread is needed.
class PortWatch {
public:
    ~PortWatch() {
        if (seq_) snd_seq_close(seq_);
    }
    uint64_t changes() {
        if (!seq_ && !triedOpen_) open();
        if (!seq_) return changes_;
        snd_seq_event_t* ev = nullptr;
        for (int i = 0; i < 1000; ++i) {
            const int rc = snd_seq_event_input(seq_, &ev);
            if (rc == -ENOSPC) {  // announcements were lost: something changed
                ++changes_;
                continue;
            }
            if (rc < 0 || !ev) break;
            switch (ev->type) {
                case SND_SEQ_EVENT_CLIENT_START:
                case SND_SEQ_EVENT_CLIENT_EXIT:
                case SND_SEQ_EVENT_PORT_START:
                case SND_SEQ_EVENT_PORT_EXIT:
                case SND_SEQ_EVENT_PORT_CHANGE:
                    // The program's own arrival clients come and go with listening: no
                    // port the user could choose changed (its id is free again once gone).
                    if (const auto own = ownClients_.find(ev->data.addr.client); own != ownClients_.end()) {
                        if (ev->type == SND_SEQ_EVENT_CLIENT_EXIT) ownClients_.erase(own);
                        break;
                    }
                    ++changes_;
                    break;
                default: break;
            }
        }
        return changes_;
    }
    // A client of the program's own, whose announcements are no change.
    void ownClient(int client) { ownClients_.insert(client); }
    // Whether a port of this name that can carry MIDI in that direction is on the
    // sequencer now (PortMidi names its devices after their sequencer ports).
    bool present(const std::string& name, bool input) {
        if (!seq_ && !triedOpen_) open();
        if (!seq_) return true;  // cannot tell
        return !portsNamed(seq_, name, input).empty();
    }

private:
    void open() {
        triedOpen_ = true;
        if (snd_seq_open(&seq_, "default", SND_SEQ_OPEN_INPUT, SND_SEQ_NONBLOCK) < 0) {
            seq_ = nullptr;
            return;
        }
        snd_seq_set_client_name(seq_, "Tonarix port watch");
        const int port = snd_seq_create_simple_port(seq_, "announcements",
                                                    SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_NO_EXPORT,
                                                    SND_SEQ_PORT_TYPE_APPLICATION);
        if (port < 0 || snd_seq_connect_from(seq_, port, SND_SEQ_CLIENT_SYSTEM, SND_SEQ_PORT_SYSTEM_ANNOUNCE) < 0) {
            snd_seq_close(seq_);
            seq_ = nullptr;
        }
    }

    snd_seq_t* seq_ = nullptr;
    bool triedOpen_ = false;
    uint64_t changes_ = 0;
    std::set<int> ownClients_;
};

class PortMidiDriver : public MidiDriver {
public:
    PortMidiDriver() { silenceAlsa(); }
    // The library is terminated (and its clock stopped) on every way out of the program:
    // both programs own their driver for as long as they talk MIDI.
    ~PortMidiDriver() override {
        if (Pt_Started()) Pt_Stop();
        if (initialized_) Pm_Terminate();
    }

    uint64_t portChanges() override { return watch_.changes(); }
    bool devicePresent(int deviceId) override {
        const PmDeviceInfo* info = Pm_GetDeviceInfo(deviceId);
        if (!info || !info->name) return false;
        return watch_.present(info->name, info->input != 0);
    }

    int initialize() override {
        initialized_ = true;
        return Pm_Initialize();
    }
    int terminate() override {
        initialized_ = false;
        return Pm_Terminate();
    }
    int countDevices() override {
        initialized_ = true;  // the first call of a run initialises the library
        return Pm_CountDevices();
    }

    std::optional<MidiDeviceInfo> deviceInfo(int deviceId) override {
        const PmDeviceInfo* info = Pm_GetDeviceInfo(deviceId);
        if (!info) return std::nullopt;
        MidiDeviceInfo out;
        out.interf = info->interf ? info->interf : "";
        out.name = info->name ? info->name : "";
        out.input = info->input != 0;
        out.output = info->output != 0;
        out.opened = info->opened != 0;
        return out;
    }

    int openInput(MidiStream* stream, int deviceId, int32_t bufferSize) override {
        PortMidiStream* s = nullptr;
        const PmError rc = Pm_OpenInput(&s, deviceId, nullptr, bufferSize, nullptr, nullptr);
        *stream = rc == pmNoError ? reinterpret_cast<MidiStream>(s) : nullptr;
        // A failed open may still hand back a stream in some versions: do not leak it.
        if (rc != pmNoError && s) Pm_Close(s);
        if (*stream)
            if (const PmDeviceInfo* info = Pm_GetDeviceInfo(deviceId); info && info->name)
                streamNames_[*stream] = info->name;
        if (rc == pmHostError && Pm_GetDeviceInfo(deviceId) && !devicePresent(deviceId)) return MIDI_PORT_GONE;
        return openErrorOf(rc);
    }

    int openOutput(MidiStream* stream, int deviceId, int32_t bufferSize, int32_t latency) override {
        PortMidiStream* s = nullptr;
        const PmError rc = Pm_OpenOutput(&s, deviceId, nullptr, bufferSize, nullptr, nullptr, latency);
        *stream = rc == pmNoError ? reinterpret_cast<MidiStream>(s) : nullptr;
        if (rc != pmNoError && s) Pm_Close(s);
        if (rc == pmHostError && Pm_GetDeviceInfo(deviceId) && !devicePresent(deviceId)) return MIDI_PORT_GONE;
        return openErrorOf(rc);
    }

    int setFilter(MidiStream stream, int32_t filters) override { return Pm_SetFilter(pm(stream), filters); }

    int arrivalDescriptor(MidiStream stream) override {
        const auto a = arrivals_.find(stream);
        if (a != arrivals_.end()) return a->second ? a->second->descriptor() : -1;
        const auto name = streamNames_.find(stream);
        std::unique_ptr<ArrivalClient> client =
            name == streamNames_.end()
                ? nullptr
                : ArrivalClient::open(name->second, [this](int id) { watch_.ownClient(id); });
        const int fd = client ? client->descriptor() : -1;
        arrivals_[stream] = std::move(client);  // also a refusal: asked once a stream
        return fd;
    }
    void clearArrival(MidiStream stream) override {
        const auto a = arrivals_.find(stream);
        if (a != arrivals_.end() && a->second) a->second->clear();
    }
    int poll(MidiStream stream) override { return Pm_Poll(pm(stream)); }

    int read(MidiStream stream, MidiEvent* events, int32_t length) override {
        if (length <= 0) return 0;
        PmEvent buffer[16];
        int total = 0;
        while (total < length) {
            const int32_t want = std::min<int32_t>(length - total, 16);
            const int n = Pm_Read(pm(stream), buffer, want);
            if (n < 0) return total > 0 ? total : n;
            for (int i = 0; i < n; ++i) {
                events[total + i].message = static_cast<uint32_t>(buffer[i].message);
                events[total + i].timestamp = buffer[i].timestamp;
            }
            total += n;
            if (n < want) break;
        }
        return total;
    }

    int writeSysEx(MidiStream stream, int32_t when, const uint8_t* message, size_t length) override {
        // PortMidi reads until the first F7: never let it run past the caller's bytes.
        if (sysExWireLength(message, length) == 0) return pmBadData;
        return Pm_WriteSysEx(pm(stream), when, const_cast<unsigned char*>(message));
    }

    int writeSysExPart(MidiStream stream, int32_t when, const uint8_t* bytes, size_t length) override {
        // Four bytes to an event, the earliest lowest, as Pm_WriteSysEx packs them itself;
        // PortMidi keeps the message open from one write to the next.
        PmEvent events[64];
        size_t i = 0;
        while (i < length) {
            int n = 0;
            for (; n < 64 && i < length; ++n) {
                uint32_t word = 0;
                for (int k = 0; k < 4 && i < length; ++k, ++i) {
                    word |= uint32_t(bytes[i]) << (8 * k);
                    if (bytes[i] == 0xF7) {
                        i = length;
                        break;
                    }
                }
                events[n].message = static_cast<PmMessage>(word);
                events[n].timestamp = when;
            }
            const PmError rc = Pm_Write(pm(stream), events, n);
            if (rc != pmNoError) return rc;
        }
        return pmNoError;
    }

    int close(MidiStream stream) override {
        // The descriptor goes with its stream: nobody may wait on it after this.
        arrivals_.erase(stream);
        streamNames_.erase(stream);
        return Pm_Close(pm(stream));
    }
    int startClock(int resolutionMs) override { return Pt_Start(resolutionMs, nullptr, nullptr); }

    std::chrono::microseconds now() override {
        return std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
    }
    void sleep(std::chrono::microseconds duration) override { std::this_thread::sleep_for(duration); }

    std::string unavailableReason() override {
        snd_seq_t* seq = nullptr;
        const int rc = snd_seq_open(&seq, "default", SND_SEQ_OPEN_DUPLEX, 0);
        if (rc >= 0) {
            snd_seq_close(seq);
            return {};
        }
        return std::string("the ALSA sequencer cannot be opened (") + snd_strerror(rc) + ")";
    }

private:
    bool initialized_ = false;
    PortWatch watch_;
    // Of the open input streams: the port's name, the arrival client once asked for
    // (null: none could be made).
    std::map<MidiStream, std::string> streamNames_;
    std::map<MidiStream, std::unique_ptr<ArrivalClient>> arrivals_;
};

}  // namespace

std::unique_ptr<MidiDriver> makePortMidiDriver() { return std::make_unique<PortMidiDriver>(); }

}  // namespace tonarix
