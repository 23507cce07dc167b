// The program's MIDI driver: the PortMidi library and its PortTime clock.
// The only file that includes portmidi.h (and ALSA's header, for its error lines).
#include "midi/portmidi_driver.h"

#include <alsa/asoundlib.h>
#include <portmidi.h>
#include <porttime.h>

#include <algorithm>
#include <thread>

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

class PortMidiDriver : public MidiDriver {
public:
    PortMidiDriver() { silenceAlsa(); }
    // The library is terminated (and its clock stopped) on every way out of the program:
    // both programs own their driver for as long as they talk MIDI.
    ~PortMidiDriver() override {
        if (Pt_Started()) Pt_Stop();
        if (initialized_) Pm_Terminate();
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
        return rc;
    }

    int openOutput(MidiStream* stream, int deviceId, int32_t bufferSize, int32_t latency) override {
        PortMidiStream* s = nullptr;
        const PmError rc = Pm_OpenOutput(&s, deviceId, nullptr, bufferSize, nullptr, nullptr, latency);
        *stream = rc == pmNoError ? reinterpret_cast<MidiStream>(s) : nullptr;
        if (rc != pmNoError && s) Pm_Close(s);
        return rc;
    }

    int setFilter(MidiStream stream, int32_t filters) override { return Pm_SetFilter(pm(stream), filters); }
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

    int close(MidiStream stream) override { return Pm_Close(pm(stream)); }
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
};

}  // namespace

std::unique_ptr<MidiDriver> makePortMidiDriver() { return std::make_unique<PortMidiDriver>(); }

}  // namespace tonarix
