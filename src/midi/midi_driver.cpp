/*
 * Puts driver result codes into words for the user, and supplies a driver for a system without
 * MIDI ports. That driver starts and stops without error but lists no device and opens nothing, so
 * its callers can run their usual path and simply find no ports.
 */
#include "midi/midi_driver.h"

#include "model/message_text.h"

#include <thread>

namespace tonarix {

std::string describeMidiError(int error) {
    switch (error) {
        // MIDI_NO_DATA is also 0, so it shares this text; a case of its own would be a duplicate
        // label and not compile.
        case MIDI_NO_ERROR: return tx("no error");
        case MIDI_GOT_DATA: return tx("data waiting");
        case MIDI_HOST_ERROR: return tx("host error (the device may have been disconnected)");
        case MIDI_INVALID_DEVICE_ID: return tx("invalid device id (no such device)");
        case MIDI_INSUFFICIENT_MEMORY: return tx("insufficient memory");
        case MIDI_BUFFER_TOO_SMALL: return tx("buffer too small");
        case MIDI_BUFFER_OVERFLOW: return tx("buffer overflow (input arrived faster than it was read)");
        case MIDI_BAD_PTR: return tx("bad stream (not open)");
        case MIDI_BAD_DATA: return tx("bad MIDI data");
        case MIDI_INTERNAL_ERROR: return tx("internal error");
        case MIDI_BUFFER_MAX_SIZE: return tx("buffer already at its maximum size");
        case MIDI_PORT_BUSY: return tx("in use by another program");
        case MIDI_PORT_NOT_PERMITTED: return tx("no permission");
        case MIDI_PORT_GONE: return tx("the device was disconnected");
        // Keeps an unlisted code visible: -42 gives "error -42".
        default: return fill(tx("error {number}"), {{"number", std::to_string(error)}});
    }
}

namespace {

class NoDeviceDriver : public MidiDriver {
public:
    int initialize() override { return MIDI_NO_ERROR; }
    int terminate() override { return MIDI_NO_ERROR; }
    int countDevices() override { return 0; }
    std::optional<MidiDeviceInfo> deviceInfo(int) override { return std::nullopt; }
    // The stream is set to null as well as returning the error, as the interface promises, so a
    // caller testing the pointer sees the failure too.
    int openInput(MidiStream* stream, int, int32_t) override {
        *stream = nullptr;
        return MIDI_INVALID_DEVICE_ID;
    }
    int openOutput(MidiStream* stream, int, int32_t, int32_t) override {
        *stream = nullptr;
        return MIDI_INVALID_DEVICE_ID;
    }
    // No open ever succeeds here, so no stream handle can be valid and the stream calls answer as
    // for one that is not open. writeSysExPart gives the same answer through its inherited
    // default.
    int setFilter(MidiStream, int32_t) override { return MIDI_BAD_PTR; }
    int poll(MidiStream) override { return MIDI_BAD_PTR; }
    int read(MidiStream, MidiEvent*, int32_t) override { return MIDI_BAD_PTR; }
    int writeSysEx(MidiStream, int32_t, const uint8_t*, size_t) override { return MIDI_BAD_PTR; }
    int close(MidiStream) override { return MIDI_BAD_PTR; }
    int startClock(int) override { return 0; }
    // Time is real even without devices: the clock is steady, so it never runs backwards, and
    // sleep blocks the calling thread.
    std::chrono::microseconds now() override {
        return std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
    }
    void sleep(std::chrono::microseconds duration) override { std::this_thread::sleep_for(duration); }
};

}  // namespace

std::unique_ptr<MidiDriver> makeNoDeviceDriver() { return std::make_unique<NoDeviceDriver>(); }

}  // namespace tonarix
