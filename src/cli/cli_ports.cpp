#include "cli/cli_ports.h"

#include "midi/output_pace.h"

#include <signal.h>
#include <unistd.h>

#include <ostream>

#include "midi/midi_loop.h"
#include "midi/remembered_ports.h"
#include "model/file_names.h"
#include "model/message_text.h"
#include "model/quoted_text.h"

namespace tonarix {

namespace {

// False for "", which would otherwise pass as having no wrong character.
bool allDigits(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// Each message names its side in a sentence of its own: languages inflect "input" and
// "output" differently.
bool isInput(PortSide side) { return side == PortSide::Input; }

// Each entry begins with its own line feed, so the text can directly follow a colon. The numbers
// are positions in the full list even when only some ports are shown, so a user can type them back
// as the port.
std::string listOf(const std::vector<std::string>& names, const std::vector<int32_t>& positions) {
    std::string text;
    for (int32_t p : positions) text += "\n  " + describePort(names, p);
    return text;
}

std::vector<int32_t> allPositions(const std::vector<std::string>& names) {
    std::vector<int32_t> all;
    for (size_t i = 0; i < names.size(); ++i) all.push_back(static_cast<int32_t>(i));
    return all;
}

std::string noneThere(PortSide side) {
    return isInput(side)
               ? tx("there is no MIDI input (is the instrument connected? tonarix-cli devices lists what the "
                    "system offers)")
               : tx("there is no MIDI output (is the instrument connected? tonarix-cli devices lists what "
                    "the system offers)");
}

// "the MIDI inputs are:" and the list, one port a line.
std::string candidatesOf(const std::vector<std::string>& names, PortSide side) {
    return (isInput(side) ? tx("the MIDI inputs are:") : tx("the MIDI outputs are:")) +
           listOf(names, allPositions(names));
}

}  // namespace

std::string describePort(const std::vector<std::string>& names, int32_t position) {
    const bool inList = position >= 0 && static_cast<size_t>(position) < names.size();
    const std::string& name = inList ? names[static_cast<size_t>(position)] : std::string();
    return std::to_string(position) + " " + (name.empty() ? tx("(no name)") : quotedText(name));
}

PortMatch matchPort(const std::vector<std::string>& names, const std::string& spec, PortSide side) {
    PortMatch m;
    if (names.empty()) {
        m.error = noneThere(side);
        return m;
    }
    const std::string candidates = candidatesOf(names, side);
    if (spec.empty()) {
        m.error = fill(isInput(side) ? tx("no MIDI input named; {candidates}")
                                     : tx("no MIDI output named; {candidates}"),
                       {{"candidates", candidates}});
        return m;
    }
    if (allDigits(spec)) {
        // A position is plain decimal, as every number the commands take: "07" is refused.
        if (spec.size() > 1 && spec[0] == '0') {
            m.error = fill(tx("{position} is not a list position (no leading zeros); {candidates}"),
                           {{"position", quotedText(spec)}, {"candidates", candidates}});
            return m;
        }
        // More digits than any list can have are out of range, not an overflow.
        const unsigned long long position = spec.size() > 9 ? ~0ull : std::stoull(spec);
        if (position >= names.size()) {
            m.error = fill(isInput(side) ? tx("there is no MIDI input at position {position}; {candidates}")
                                         : tx("there is no MIDI output at position {position}; {candidates}"),
                           {{"position", spec}, {"candidates", candidates}});
            return m;
        }
        m.ok = true;
        m.position = static_cast<int32_t>(position);
        return m;
    }

    const std::string wanted = lowerAscii(spec);
    std::vector<int32_t> exact, partial;
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string name = lowerAscii(names[i]);
        if (name.empty()) continue;
        if (name == wanted) exact.push_back(static_cast<int32_t>(i));
        if (name.find(wanted) != std::string::npos) partial.push_back(static_cast<int32_t>(i));
    }
    const std::vector<int32_t>& found = exact.empty() ? partial : exact;
    if (found.size() == 1) {
        m.ok = true;
        m.position = found.front();
        return m;
    }
    if (found.empty()) {
        m.error = fill(isInput(side) ? tx("no MIDI input matches {name}; {candidates}")
                                     : tx("no MIDI output matches {name}; {candidates}"),
                       {{"name", quotedText(spec)}, {"candidates", candidates}});
    } else {
        m.error = fill(isInput(side)
                           // TRANSLATORS: the ports that match follow, one a line.
                           ? tx("{name} matches several MIDI inputs; name one by its position or by more of "
                                "its name:")
                           : tx("{name} matches several MIDI outputs; name one by its position or by more of "
                                "its name:"),
                       {{"name", quotedText(spec)}}) +
                  listOf(names, found);
    }
    return m;
}

std::optional<PortSpec> portSpecFor(const std::string* given, PortSide side, const RememberedPorts& remembered) {
    if (given) return PortSpec{*given, false};
    const std::string& name = side == PortSide::Input ? remembered.input : remembered.output;
    if (name.empty()) return std::nullopt;
    return PortSpec{name, true};
}

RememberedPorts rememberedPortsFor(const CliCall& call, CliContext& ctx) {
    const RememberedPortsFile file = loadRememberedPorts();
    if (!file.problem.empty()) ctx.err << call.prefix() << file.problem << "\n";
    return file.ports;
}

// ---------------------------------------------------------------------------

CliMidiSession::~CliMidiSession() {
    // The ports close a transfer output left open; inputs close themselves.
    ports_.reset();
}

std::unique_ptr<CliMidiSession> CliMidiSession::open(CliContext& ctx, const std::string& command,
                                                     const PortSpec* inputSpec, const PortSpec* outputSpec) {
    const std::string prefix = "tonarix-cli " + command + ": ";
    if (!ctx.makeDriver) {
        ctx.err << prefix << tx("no MIDI driver available") << "\n";
        return nullptr;
    }
    std::unique_ptr<CliMidiSession> s(new CliMidiSession);
    s->driver_ = ctx.makeDriver();
    if (!s->driver_) {
        ctx.err << prefix << tx("no MIDI driver available") << "\n";
        return nullptr;
    }
    s->notifier_ = std::make_unique<StreamMidiNotifier>(ctx.err);
    s->ports_ = std::make_unique<MidiPorts>(*s->driver_, *s->notifier_);
    s->ports_->setRememberedPaces(readRememberedPaces(rememberedPortsPath()));

    // As the device dialog does when it opens: every position no device fills names none.
    MidiPorts& ports = *s->ports_;
    ports.resetDeviceTables(DEVICE_NONE);
    std::vector<std::string> inputs, outputs;
    ports.enumerateDevices(inputs, outputs);

    int32_t in = 0, out = 0;
    const auto choose = [&](const PortSpec& spec, const std::vector<std::string>& names, PortSide side,
                            const char* option, int32_t& position, std::string& chosenName) {
        PortMatch m;
        if (spec.remembered) {
            // The remembered port itself, never another one that merely shares its name.
            for (size_t i = 0; i < names.size() && !m.ok; ++i)
                if (names[i] == spec.text) m = {true, static_cast<int32_t>(i), {}};
            if (!m.ok) {
                ctx.err
                    << prefix
                    << fill(isInput(side)
                                ? tx("the MIDI input {name} chosen last time is not connected; connect it, "
                                     "or name one with {option} (tonarix-cli devices lists them)")
                                : tx("the MIDI output {name} chosen last time is not connected; connect "
                                     "it, or name one with {option} (tonarix-cli devices lists them)"),
                            {{"name", quotedText(spec.text)}, {"option", option}})
                    << "\n";
                return false;
            }
            ctx.notes() << prefix
                        << fill(isInput(side) ? tx("using the remembered MIDI input {name}")
                                              : tx("using the remembered MIDI output {name}"),
                                {{"name", quotedText(spec.text)}})
                        << "\n";
        } else {
            m = matchPort(names, spec.text, side);
            if (!m.ok) {
                ctx.err << prefix << option << ": " << m.error << "\n";
                return false;
            }
        }
        position = m.position;
        chosenName = names[static_cast<size_t>(position)];
        return true;
    };
    if (inputSpec && !choose(*inputSpec, inputs, PortSide::Input, "--in", in, s->inputName_)) return nullptr;
    if (outputSpec && !choose(*outputSpec, outputs, PortSide::Output, "--out", out, s->outputName_)) return nullptr;
    if (inputSpec && outputSpec && formsMidiLoop(s->inputName_, s->outputName_))
        ctx.err << prefix << fill(tx("warning: {warning}"), {{"warning", midiLoopWarningText(s->inputName_)}})
                << "\n";
    ports.setSelections(in, out);
    return s;
}

bool paceOption(const std::string* value, std::optional<OutputPace>& pace, std::string& error) {
    pace.reset();
    if (!value) return true;
    pace = parsePace(*value);
    if (pace) return true;
    error =
        // TRANSLATORS: BYTES and MS are the names of the value's two parts, as the help writes them.
        fill(tx("--pace takes BYTES:MS (pieces of at most BYTES bytes, at most {bytes}, and MS milliseconds "
                "between them, at most {milliseconds}), not {value}"),
             {{"bytes", std::to_string(MAX_PIECE_BYTES)},
              {"milliseconds", std::to_string(MAX_PIECE_PAUSE_MS)},
              {"value", quotedText(*value)}});
    return false;
}

void CliMidiSession::usePace(const std::optional<OutputPace>& given, CliContext& ctx, const std::string& command) {
    ports_->setOutputPace(given);
    const OutputPace pace = ports_->paceFor(outputName_);
    if (!pace.whole())
        ctx.notes() << "tonarix-cli " << command << ": "
                    // TRANSLATORS: {pace} is as "pieces of at most 64 bytes, 20 ms apart".
                    << fill(given ? tx("writing to {port} in {pace}")
                                  : tx("writing to {port} in {pace} (the pace remembered with the port)"),
                            {{"port", quotedText(outputName_)}, {"pace", describePace(pace)}})
                    << "\n";
}

// ---------------------------------------------------------------------------

namespace {

std::atomic<bool> interruptFlag{false};
std::atomic<int> endingSignal{0};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler may only touch a lock-free flag");
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler may only touch a lock-free flag");

// A termination asks the command to end in order, but it must end the process in any case:
// a command that does not get back to its stop request in this time (a wait that hangs,
// the test binary that runs commands in-process) is ended by the signal all the same. A
// firmware block takes well under a second, so an orderly end always comes first.
constexpr unsigned TERMINATION_GRACE_SECONDS = 2;

extern "C" void onTerminationOverdue(int) {
    // Only async-signal-safe calls: the default action back, then the signal again.
    ::signal(SIGTERM, SIG_DFL);
    ::raise(SIGTERM);
}

extern "C" void onInterrupt(int signal) {
    interruptFlag.store(true);
    int none = 0;
    endingSignal.compare_exchange_strong(none, signal);  // the first one tells how to end
    if (signal == SIGTERM) ::alarm(TERMINATION_GRACE_SECONDS);
}

struct SavedHandlers {
    struct sigaction interrupt;
    struct sigaction terminate;
    struct sigaction overdue;
    struct sigaction hangup;
};
SavedHandlers saved;
// Number of living guards. The handlers are process-wide, so only the first guard installs them
// and only the last one puts the saved ones back.
int guards = 0;

}  // namespace

InterruptGuard::InterruptGuard() {
    interruptFlag.store(false);
    if (guards++ > 0) return;
    endingSignal.store(0);
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a blocking call returns to the code that checks the flag
    sigaction(SIGINT, &action, &saved.interrupt);
    sigaction(SIGTERM, &action, &saved.terminate);
    struct sigaction overdue {};
    overdue.sa_handler = onTerminationOverdue;
    sigemptyset(&overdue.sa_mask);
    sigaction(SIGALRM, &overdue, &saved.overdue);
    sigaction(SIGHUP, &action, &saved.hangup);
    // A signal the caller ignores (nohup, a background job) stays ignored.
    if (saved.interrupt.sa_handler == SIG_IGN) sigaction(SIGINT, &saved.interrupt, nullptr);
    if (saved.hangup.sa_handler == SIG_IGN) sigaction(SIGHUP, &saved.hangup, nullptr);
}

InterruptGuard::~InterruptGuard() {
    if (--guards > 0) return;
    // The command ended in order: the process ends by the signal itself (requestedEndingSignal).
    ::alarm(0);
    sigaction(SIGINT, &saved.interrupt, nullptr);
    sigaction(SIGTERM, &saved.terminate, nullptr);
    sigaction(SIGALRM, &saved.overdue, nullptr);
    sigaction(SIGHUP, &saved.hangup, nullptr);
}

const std::atomic<bool>& InterruptGuard::flag() const { return interruptFlag; }

int requestedEndingSignal() { return endingSignal.load(); }

}  // namespace tonarix
