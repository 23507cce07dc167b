// tonarix-cli: the command-line companion. Commands are plain functions on the core,
// so tests run them in-process with their own streams and MIDI driver.
//
// Every command is one entry of the command table (cli_table.cpp): its name, operands,
// options, help and the function that runs it. The grammar (model/command_args.h), the
// help, the usage errors and the shell completion are all made from that table; a new
// command is a new entry and its function, nothing else.
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "model/command_args.h"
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
    // The errno of the last failed read of in and write of out, where the streams know it
    // (the program's streams over the file descriptors do); 0 when unknown.
    std::function<int()> inErrno = nullptr;
    std::function<int()> outErrno = nullptr;
    // -q/--quiet: no progress and no notes on err (errors are always told).
    bool quiet = false;

    // Where progress and notes go: err, or nowhere when quiet.
    std::ostream& notes();
};

// Exit statuses shared by every command.
constexpr int CLI_OK = 0;
constexpr int CLI_FAILED = 1;  // refused or failed, with a reason on err
constexpr int CLI_USAGE = 2;   // usage error or unreadable input
// A command ended by a signal ends the process by that signal (the shell's 128 + n).

// args excludes the program name: {"show", "file.syx"}. Checks, before it returns, that
// everything written to ctx.out got there: a failed write is a failure (1) with a message,
// except a closed pipe (the reader has all it wanted), which stays quiet.
int runCli(const std::vector<std::string>& args, CliContext& ctx);

// What the shell completes for an operand or an option's value.
enum class CliCompletion {
    Nothing,       // free text (a number, seconds)
    AnyFile,
    SettingFile,   // *.syx and folders
    CurveFile,     // *.crv
    FirmwareFile,  // *.bin
    FileOrFolder,  // an output
    InputPort,     // the names tonarix-cli devices lists
    OutputPort,
    Words,         // the option's (or the operands') words
    BuiltinCurve,  // the names of the built-in curves
    Command,       // a command of the table
};

// The table's texts for people (summaries, meanings, notes, usage errors) are marked
// with N_ and stay English there (the shell completion shows them so); the help and the
// errors translate them where they are printed. Names, options, value names (FILE, PORT)
// and examples are the program's words and stay as they are.
struct CliOption {
    OptionSpec spec;   // name, other spelling, value name
    const char* help;  // its meaning; further lines start with "\n"
    CliCompletion completes = CliCompletion::Nothing;
    const char* words = nullptr;  // Words: the values it takes, separated by blanks
};

// One operand in a command's help: its name as the synopsis writes it ("FILE", "A, B")
// and its meaning; further lines of the meaning start with "\n".
struct CliOperandHelp {
    const char* name;
    const char* help;
};

struct CliOperands {
    std::size_t min = 0;
    std::size_t max = 0;         // std::numeric_limits<std::size_t>::max(): any number
    const char* missing = "";    // the usage error when fewer than min are given
    std::vector<CliOperandHelp> help;  // the help's "  FILE        meaning" lines
    CliCompletion completes = CliCompletion::Nothing;
    const char* words = nullptr;  // Words: the values they take, separated by blanks
};
constexpr std::size_t CLI_ANY_NUMBER = std::numeric_limits<std::size_t>::max();

struct CliCommandEntry;

// One command's call: its table entry and the arguments parsed by its grammar.
struct CliCall {
    const CliCommandEntry& command;
    ParsedArgs args;
    // "tonarix-cli COMMAND: " for the command's messages.
    std::string prefix() const;
    // A usage error: the reason, then the command's usage lines; returns CLI_USAGE.
    int usageError(CliContext& ctx, const std::string& why) const;
    // A refusal or failure: one line; returns CLI_FAILED.
    int failure(CliContext& ctx, const std::string& why) const;
};

using CliCommand = int (*)(const CliCall& call, CliContext& ctx);

// One command's entry in the command table.
struct CliCommandEntry {
    const char* name;
    const char* synopsis;  // the arguments after "tonarix-cli"; further forms on lines of their own
    const char* summary;   // one line
    CliOperands operands;
    std::vector<CliOption> options;  // besides -h/--help and -q/--quiet, which every command takes
    const char* notes;     // paragraphs after the options ("" for none), each line ended by a line feed
    const char* example;   // one or more command lines, each ended by a line feed
    CliCommand run;
};

// The table, in the order "help" lists it.
const std::vector<CliCommandEntry>& cliCommands();
const CliCommandEntry* findCliCommand(const std::string& name);
// The options every command takes.
const std::vector<CliOption>& cliCommonOptions();
// "usage: tonarix-cli SYNOPSIS" (one line per form), as usage errors print it.
std::string cliUsage(const std::string& command);
// The whole help of one command: usage, summary, operands, options, notes, example.
std::string cliCommandHelp(const CliCommandEntry& command);
// The option lines of the help ("  -o, --output FILE  meaning").
std::string cliOptionHelp(const CliCommandEntry& command);
// "tonarix-cli help": every command with its summary.
std::string cliOverview();

// Shell completion scripts made from the table (tonarix-cli completion bash|zsh).
std::string bashCompletionScript();
std::string zshCompletionScript();

// A refusal or failure and what it left undone, as one sentence in the user's language:
// "REASON; nothing was sent" (received, written).
std::string nothingSent(const std::string& reason);
std::string nothingReceived(const std::string& reason);
std::string nothingWritten(const std::string& reason);

// "FILE is not a usable setting file: REASON", as every command that reads one says it.
std::string notASettingFile(const std::string& shownName, const std::string& reason);

// Standard input where a file is read: the argument "-".
inline bool isStandardInput(const std::string& path) { return path == "-"; }
// How messages name a file argument: "standard input" for "-", else the path quoted
// and escaped (model/quoted_text.h).
std::string cliInputName(const std::string& path);
// Reads a file named on the command line as every file of its use is read (only a
// regular file, within the use's cap), or standard input for "-" within the same cap.
// The same failures for both: TooLarge (exit 1), Unreadable (exit 2).
FileResult readCliInput(const std::string& path, FileUse use, std::vector<std::uint8_t>& bytes, CliContext& ctx,
                        ReadFailure* failure = nullptr);
// The exit status for a failed read: 1 for a file too large to be one of its kind, 2 for
// one that cannot be read.
int readFailureStatus(ReadFailure failure);

// For commands that hand paths to code reading files where they lie: standard input is
// copied into a private temporary file, which lives as long as this object.
class StandardInputFile {
public:
    StandardInputFile() = default;
    StandardInputFile(const StandardInputFile&) = delete;
    StandardInputFile& operator=(const StandardInputFile&) = delete;
    ~StandardInputFile();
    // Replaces "-" in paths by the copy's path. Standard input can be read once: a second
    // "-" is refused, as is input larger than maxBytes (failure: TooLarge).
    FileResult substitute(std::vector<std::string>& paths, std::size_t maxBytes, CliContext& ctx,
                          ReadFailure* failure = nullptr);

private:
    std::string folder_;
};

// Commands, defined in the cli_*_commands.cpp files.
int cliHelp(const CliCall& call, CliContext& ctx);
int cliCompletion(const CliCall& call, CliContext& ctx);
int cliDefaults(const CliCall& call, CliContext& ctx);
int cliShow(const CliCall& call, CliContext& ctx);
int cliDiff(const CliCall& call, CliContext& ctx);
int cliCheck(const CliCall& call, CliContext& ctx);
int cliDevices(const CliCall& call, CliContext& ctx);
int cliCurve(const CliCall& call, CliContext& ctx);
int cliSend(const CliCall& call, CliContext& ctx);
int cliSendCurve(const CliCall& call, CliContext& ctx);
int cliReceive(const CliCall& call, CliContext& ctx);
int cliFirmware(const CliCall& call, CliContext& ctx);
int cliHistory(const CliCall& call, CliContext& ctx);
int cliLint(const CliCall& call, CliContext& ctx);
int cliSheet(const CliCall& call, CliContext& ctx);
int cliSelftest(const CliCall& call, CliContext& ctx);
int cliMonitor(const CliCall& call, CliContext& ctx);

struct DeviceSetting;
// Reads a setting file named on the command line ("-" standard input) as show, lint and
// sheet read it: CLI_OK and the setting, or the exit status with the reason on err (2:
// the file cannot be read; 1: it is no usable setting, or too large to be one).
int readCliSetting(const CliCall& call, const std::string& path, DeviceSetting& setting, CliContext& ctx);

}  // namespace tonarix
