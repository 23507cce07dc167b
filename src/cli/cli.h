// tonarix-cli: the command-line companion. Commands are plain functions on the core,
// so tests run them in-process with their own streams and MIDI driver.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "model/file_result.h"
#include "model/regular_file.h"

namespace tonarix {

class MidiDriver;

struct CliContext {
    std::ostream& out;
    std::ostream& err;
    // Makes the MIDI driver for commands that talk to the instrument
    // (PortMidi in the program, a simulated instrument in tests).
    std::function<std::unique_ptr<MidiDriver>()> makeDriver;
    // What "-" reads where a command takes a file; none: "-" is refused.
    std::istream* in = nullptr;
    // Whether out is a terminal: binary output goes there only when asked for with "-o -".
    bool outIsTerminal = false;
};

// Exit statuses shared by every command.
constexpr int CLI_OK = 0;
constexpr int CLI_FAILED = 1;  // refused or failed, with a reason on err
constexpr int CLI_USAGE = 2;   // usage error or unreadable input

// args excludes the program name: {"show", "file.syx"}.
int runCli(const std::vector<std::string>& args, CliContext& ctx);

// One function per command; each gets the arguments after the command name.
using CliCommand = int (*)(const std::vector<std::string>& args, CliContext& ctx);

// One command's entry in the help table, which "help", "help COMMAND", "COMMAND --help"
// and the usage errors all print from.
struct CliCommandEntry {
    const char* name;
    const char* synopsis;  // the arguments after "tonarix-cli"; further forms on lines of their own
    const char* summary;   // one line
    const char* options;   // "  ARG   meaning" lines, each ended by a line feed
    const char* example;   // one or more command lines, each ended by a line feed
    CliCommand run;
};

// The table, in the order "help" lists it.
const std::vector<CliCommandEntry>& cliCommands();
const CliCommandEntry* findCliCommand(const std::string& name);
// "usage: tonarix-cli SYNOPSIS" (one line per form), as usage errors print it.
std::string cliUsage(const std::string& command);
// The whole help of one command: usage, summary, options, example.
std::string cliCommandHelp(const CliCommandEntry& command);

// Standard input where a file is read: the argument "-".
inline bool isStandardInput(const std::string& path) { return path == "-"; }
// How messages name a file argument: "standard input" for "-", else the path in quotes.
std::string cliInputName(const std::string& path);
// Reads a file named on the command line as every file of its use is read (only a
// regular file, within the use's cap), or standard input for "-" within the same cap.
FileResult readCliInput(const std::string& path, FileUse use, std::vector<std::uint8_t>& bytes, CliContext& ctx,
                        ReadFailure* failure = nullptr);

// For commands that hand paths to code reading files where they lie: standard input is
// copied into a private temporary file, which lives as long as this object.
class StandardInputFile {
public:
    StandardInputFile() = default;
    StandardInputFile(const StandardInputFile&) = delete;
    StandardInputFile& operator=(const StandardInputFile&) = delete;
    ~StandardInputFile();
    // Replaces "-" in paths by the copy's path. Standard input can be read once: a second
    // "-" is refused, as is input larger than maxBytes.
    FileResult substitute(std::vector<std::string>& paths, std::size_t maxBytes, CliContext& ctx);

private:
    std::string folder_;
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
int cliMonitor(const std::vector<std::string>& args, CliContext& ctx);
int cliSelftest(const std::vector<std::string>& args, CliContext& ctx);
int cliHistory(const std::vector<std::string>& args, CliContext& ctx);
int cliLint(const std::vector<std::string>& args, CliContext& ctx);
int cliSheet(const std::vector<std::string>& args, CliContext& ctx);

struct DeviceSetting;
// Reads a setting file named on the command line ("-" standard input) as show, lint and
// sheet read it: CLI_OK and the setting, or the exit status with the reason on err (2:
// the file cannot be read; 1: it is no usable setting, or too large to be one).
int readCliSetting(const std::string& path, const char* command, DeviceSetting& setting, CliContext& ctx);

}  // namespace tonarix
