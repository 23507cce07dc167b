// tonarix-cli: the command-line companion. Commands are plain functions on the core,
// so tests run them in-process with their own streams and MIDI driver.
#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace tonarix {

class MidiDriver;

struct CliContext {
    std::ostream& out;
    std::ostream& err;
    // Makes the MIDI driver for commands that talk to the instrument
    // (PortMidi in the program, a simulated instrument in tests).
    std::function<std::unique_ptr<MidiDriver>()> makeDriver;
};

// Exit statuses shared by every command.
constexpr int CLI_OK = 0;
constexpr int CLI_FAILED = 1;  // refused or failed, with a reason on err
constexpr int CLI_USAGE = 2;   // usage error or unreadable input

// args excludes the program name: {"show", "file.syx"}.
int runCli(const std::vector<std::string>& args, CliContext& ctx);

// One function per command; each gets the arguments after the command name.
using CliCommand = int (*)(const std::vector<std::string>& args, CliContext& ctx);

struct CliCommandEntry {
    const char* name;
    const char* usage;  // one line, shown by "help" and on usage errors
    CliCommand run;
};

// Commands, defined in the cli_*_commands.cpp files.
int cliDefaults(const std::vector<std::string>& args, CliContext& ctx);
int cliShow(const std::vector<std::string>& args, CliContext& ctx);
int cliDiff(const std::vector<std::string>& args, CliContext& ctx);
int cliCheck(const std::vector<std::string>& args, CliContext& ctx);
int cliDevices(const std::vector<std::string>& args, CliContext& ctx);
int cliCurve(const std::vector<std::string>& args, CliContext& ctx);
int cliSend(const std::vector<std::string>& args, CliContext& ctx);
int cliSendCurve(const std::vector<std::string>& args, CliContext& ctx);
int cliReceive(const std::vector<std::string>& args, CliContext& ctx);
int cliFirmware(const std::vector<std::string>& args, CliContext& ctx);

}  // namespace tonarix
