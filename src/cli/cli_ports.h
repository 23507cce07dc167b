// Choosing MIDI ports on the command line, and the MIDI session of one transfer command.
//
// A port is named by its position in the input or output list (the lists the device
// dialog shows, numbered from 0 as `tonarix-cli devices` prints them) or by any
// case-insensitive part of its name. A name that fits several ports, or none, is refused
// with the list of candidates, so a script never talks to the wrong device by accident.
#pragma once

#include <atomic>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "midi/midi_ports.h"
#include "midi/port_advice.h"  // PortSide
#include "midi/remembered_ports.h"

namespace tonarix {

struct PortMatch {
    bool ok = false;
    int32_t position = -1;  // list position when ok
    std::string error;      // when !ok: why, with the candidates
};

// Finds the port that spec names in the list:
//  - a plain number (digits only) is a list position;
//  - otherwise the ports whose name contains spec, case-insensitively; a name equal to
//    spec (ignoring case) wins over names that merely contain it.
// Exactly one port must be left. Unnamed ports can be chosen by position only.
PortMatch matchPort(const std::vector<std::string>& names, const std::string& spec, PortSide side);

// A port as a command names it: the --in/--out value, or the port remembered from the
// editor's Device dialog when the option is left out (only that exact port will do).
struct PortSpec {
    std::string text;
    bool remembered = false;
};
// The option's value when given; otherwise the remembered port of that side; none when
// neither is there.
std::optional<PortSpec> portSpecFor(const std::string* given, PortSide side, const RememberedPorts& remembered);
// The ports remembered from the editor, read once for a command: when the settings file
// is damaged, one line on ctx.err says so (and nothing is remembered).
RememberedPorts rememberedPortsFor(const CliCall& call, CliContext& ctx);

// --pace BYTES:MS: false (error says why) when the value is malformed; pace stays empty
// when the option is not given.
bool paceOption(const std::string* value, std::optional<OutputPace>& pace, std::string& error);

// How a port is shown in the messages: 1 "Midi Through Port-0" (or (no name)).
std::string describePort(const std::vector<std::string>& names, int32_t position);

// The MIDI side of one command: the driver from the context, the ports over it with the
// device lists built (as if the device dialog had been confirmed), and the chosen input
// and output. "Not opened" messages go to the context's error stream.
class CliMidiSession {
public:
    // Builds the lists and resolves the given specs (null: that side is not needed).
    // On failure writes "tonarix-cli COMMAND: reason" to ctx.err and returns null. A
    // remembered port is announced on ctx.err once it is found.
    static std::unique_ptr<CliMidiSession> open(CliContext& ctx, const std::string& command,
                                                const PortSpec* inputSpec, const PortSpec* outputSpec);
    ~CliMidiSession();

    MidiPorts& ports() { return *ports_; }
    // The output's pace: given (--pace) for this run, else the one remembered with the
    // port. Says on ctx.err which pace is used when it is not whole messages.
    void usePace(const std::optional<OutputPace>& given, CliContext& ctx, const std::string& command);
    MidiDriver& driver() { return *driver_; }
    const std::string& inputName() const { return inputName_; }
    const std::string& outputName() const { return outputName_; }

private:
    CliMidiSession() = default;

    std::unique_ptr<MidiDriver> driver_;
    std::unique_ptr<StreamMidiNotifier> notifier_;
    std::unique_ptr<MidiPorts> ports_;
    std::string inputName_;
    std::string outputName_;
};

// Ctrl-C while a command talks to the instrument. For its lifetime SIGINT, SIGTERM and
// SIGHUP only raise a flag (the handler does nothing else); the waits read the flag as their
// stop request and the command ends in order, closing its streams and writing nothing
// half-done. The previous handlers come back afterwards. A command that has not ended a
// few seconds after SIGTERM is ended by it all the same: a termination always terminates.
class InterruptGuard {
public:
    InterruptGuard();
    ~InterruptGuard();
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;

    // The stop request the waits read; cleared when the guard is made.
    const std::atomic<bool>& flag() const;
    bool interrupted() const { return flag().load(); }
};

// The signal (SIGINT, SIGTERM, SIGHUP) that stopped a command while it talked to the
// instrument, or 0: the command has ended in order (streams closed, nothing half-written)
// and the process should now end by that signal, so that a calling shell stops too.
int requestedEndingSignal();

}  // namespace tonarix
