#include "cli/cli.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <istream>
#include <ostream>
#include <system_error>

#include "model/atomic_file.h"
#include "model/message_text.h"
#include "model/quoted_text.h"
#include "version.h"

namespace tonarix {

namespace {

// Swallows what quiet commands would have said.
class NullBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return c == EOF ? 0 : c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

std::ostream& nullStream() {
    static NullBuffer buffer;
    static std::ostream stream(&buffer);
    return stream;
}

std::vector<OptionSpec> grammarOf(const CliCommandEntry& c) {
    std::vector<OptionSpec> specs;
    for (const CliOption& o : cliCommonOptions()) specs.push_back(o.spec);
    for (const CliOption& o : c.options) specs.push_back(o.spec);
    return specs;
}

// "-o, --output FILE", as the option's help line begins.
std::string optionLabel(const CliOption& o) {
    std::string label = o.spec.alias ? std::string(o.spec.alias) + ", " + o.spec.name : std::string(o.spec.name);
    if (o.spec.value) label += std::string(" ") + o.spec.value;
    return label;
}

// A text of the command table in the user's language; an empty one is no text (the
// catalogue would answer it with its header).
std::string tableText(const char* text) { return *text ? tx(text) : std::string(); }

// "  LABEL   meaning", the meaning's further lines under its first, or under the label
// when the label reaches the column.
void appendHelpLine(std::string& text, const std::string& label, const char* help, std::size_t column) {
    text += "  " + label;
    text += label.size() + 2 < column ? std::string(column - label.size() - 2, ' ') : "\n" + std::string(column, ' ');
    for (const char c : tableText(help)) {
        text += c;
        if (c == '\n') text += std::string(column, ' ');
    }
    text += "\n";
}

void appendOption(std::string& text, const CliOption& o) { appendHelpLine(text, optionLabel(o), o.help, 22); }

// The operands' lines: their meanings in one column, at least 14, or three blanks after
// the longest name.
std::string operandHelp(const CliOperands& operands) {
    std::size_t column = 14;
    for (const CliOperandHelp& h : operands.help) column = std::max(column, std::strlen(h.name) + 5);
    std::string text;
    for (const CliOperandHelp& h : operands.help) appendHelpLine(text, h.name, h.help, column);
    return text;
}

// Characters, not bytes: "Aufruf:" and "utilisation :" set the indent of the lines under them.
std::size_t shownWidth(const std::string& text) {
    std::size_t n = 0;
    for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

// "usage: " and the blanks that put the further forms under the first.
std::string usageWord() {
    // TRANSLATORS: begins the lines of a command's usage: "usage: tonarix-cli show FILE|-...".
    return tx("usage:") + " ";
}

int unknownCommand(const std::string& name, CliContext& ctx) {
    ctx.err << "tonarix-cli: "
            << fill(tx("unknown command {command} (tonarix-cli help lists them)"),
                    {{"command", quotedText(name)}})
            << "\n";
    return CLI_USAGE;
}

// The option the grammar refused as unknown, or "" when it refused something else. Its
// reason names the option alone; the command's sentence adds the command. The reason for
// an unknown option depends on that option only, so the refusal of it alone tells it,
// in any language.
std::string unknownOptionIn(const std::vector<std::string>& args, const std::vector<OptionSpec>& grammar,
                            const std::string& error) {
    for (const std::string& a : args) {
        if (a == "--") break;
        if (a.size() < 2 || a[0] != '-') continue;
        const std::string spelled = a.rfind("--", 0) == 0 ? a.substr(0, a.find('=')) : a;
        const ParsedArgs alone = parseArgs({spelled}, grammar);
        if (alone.error == error) {
            bool known = false;
            for (const OptionSpec& o : grammar)
                known = known || spelled == o.name || (o.alias && spelled == o.alias);
            if (!known) return spelled;
        }
    }
    return {};
}

// Whether everything written to out got there; a closed pipe is left quiet (its reader
// has all it wanted, as with head), any other failure is told.
int checkOutput(CliContext& ctx, int status) {
    ctx.out.flush();
    if (ctx.out) return status;
    const int err = ctx.outErrno ? ctx.outErrno() : 0;
    if (err != EPIPE)
        ctx.err << "tonarix-cli: "
                << (err ? fill(tx("cannot write to standard output: {reason}"),
                               {{"reason", std::strerror(err)}})
                        : tx("cannot write to standard output"))
                << "\n";
    return CLI_FAILED;
}

int runCommand(const CliCommandEntry& c, const std::vector<std::string>& args, CliContext& ctx) {
    // A question is answered whatever else is wrong on the line.
    if (!firstFlagOf(args, {"--help", "-h"}).empty()) {
        ctx.out << cliCommandHelp(c);
        return CLI_OK;
    }
    const std::vector<OptionSpec> grammar = grammarOf(c);
    CliCall call{c, parseArgs(args, grammar)};
    if (!call.args.error.empty()) {
        const std::string unknown = unknownOptionIn(args, grammar, call.args.error);
        if (unknown.empty()) return call.usageError(ctx, call.args.error);
        // TRANSLATORS: "unknown option --bank for show": the option given, the command that does not take it.
        return call.usageError(ctx, fill(tx("unknown option {option} for {command}"),
                                         {{"option", unknown}, {"command", c.name}}));
    }
    if (call.args.flag("--quiet")) ctx.quiet = true;
    const std::vector<std::string>& plain = call.args.plain;
    if (plain.size() < c.operands.min) return call.usageError(ctx, tableText(c.operands.missing));
    if (plain.size() > c.operands.max) {
        const std::string extra = quotedText(plain[c.operands.max]);
        return call.usageError(
            ctx, c.operands.max == 0
                     ? fill(tx("{command} takes no arguments, not {argument}"),
                            {{"command", c.name}, {"argument", extra}})
                     : fill(tx("too many arguments (from {argument} on)"), {{"argument", extra}}));
    }
    for (const std::string& a : plain)
        if (a.empty()) return call.usageError(ctx, tx("an empty argument"));
    return c.run(call, ctx);
}

}  // namespace

std::ostream& CliContext::notes() { return quiet ? nullStream() : err; }

std::string CliCall::prefix() const { return std::string("tonarix-cli ") + command.name + ": "; }

int CliCall::usageError(CliContext& ctx, const std::string& why) const {
    ctx.err << prefix() << why << "\n" << cliUsage(command.name);
    return CLI_USAGE;
}

int CliCall::failure(CliContext& ctx, const std::string& why) const {
    ctx.err << prefix() << why << "\n";
    return CLI_FAILED;
}

const CliCommandEntry* findCliCommand(const std::string& name) {
    for (const auto& c : cliCommands())
        if (name == c.name) return &c;
    return nullptr;
}

std::string cliUsage(const std::string& command) {
    const std::string usage = usageWord();
    const CliCommandEntry* c = findCliCommand(command);
    if (!c) return usage + "tonarix-cli COMMAND [ARGS]\n";
    const std::string indent(shownWidth(usage), ' ');
    std::string text;
    const std::string synopsis = c->synopsis;
    std::size_t start = 0;
    while (start <= synopsis.size()) {
        const std::size_t end = synopsis.find('\n', start);
        text += (start == 0 ? usage : indent) + "tonarix-cli " +
                synopsis.substr(start, end == std::string::npos ? std::string::npos : end - start) + "\n";
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return text;
}

std::string cliOptionHelp(const CliCommandEntry& command) {
    std::string text;
    for (const CliOption& o : command.options) appendOption(text, o);
    for (const CliOption& o : cliCommonOptions()) appendOption(text, o);
    return text;
}

std::string cliCommandHelp(const CliCommandEntry& command) {
    std::string summary = tableText(command.summary);
    if (!summary.empty()) summary[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(summary[0])));
    std::string examples;
    for (const char* c = command.example; *c; ++c) {
        if (c == command.example || c[-1] == '\n') examples += "  ";
        examples += *c;
    }
    std::string text = cliUsage(command.name) + "\n" + summary + ".\n\n" + operandHelp(command.operands) +
                       cliOptionHelp(command);
    if (*command.notes) text += "\n" + tableText(command.notes);
    // TRANSLATORS: heads the example command lines at the end of a command's help.
    return text + "\n" + tx("example:") + "\n" + examples;
}

std::string cliOverview() {
    const std::string usage = usageWord();
    std::string text = usage + "tonarix-cli COMMAND [ARGS]\n" + std::string(shownWidth(usage), ' ') +
                       "tonarix-cli help [COMMAND] | COMMAND --help | --version\n" +
                       // TRANSLATORS: heads the list of commands in "tonarix-cli help".
                       tx("commands:") + "\n";
    for (const auto& c : cliCommands()) {
        // The first form, and the summary beside it or under it when the form is long.
        const std::string synopsis = std::string(c.synopsis).substr(0, std::string(c.synopsis).find('\n'));
        constexpr std::size_t column = 28;
        text += "  " + synopsis +
                (synopsis.size() < column ? std::string(column - synopsis.size(), ' ')
                                          : "\n" + std::string(column + 2, ' ')) +
                tableText(c.summary) + "\n";
    }
    // TRANSLATORS: the options, "-", the numbers and the signal names stay as they are.
    return text + tx("Every command takes -h/--help and -q/--quiet; options go anywhere, as --opt VALUE or\n"
                     "--opt=VALUE, and -- ends them. - reads standard input where a command takes a file.\n"
                     "Exit status: 0 done, 1 refused or failed, 2 usage error or unreadable file; a command\n"
                     "stopped by Ctrl-C or SIGTERM ends by that signal (130, 143).\n");
}

int cliHelp(const CliCall& call, CliContext& ctx) {
    if (call.args.plain.empty()) {
        ctx.out << cliOverview();
        return CLI_OK;
    }
    const CliCommandEntry* c = findCliCommand(call.args.plain[0]);
    if (!c) return unknownCommand(call.args.plain[0], ctx);
    ctx.out << cliCommandHelp(*c);
    return CLI_OK;
}

int cliCompletion(const CliCall& call, CliContext& ctx) {
    const std::string& shell = call.args.plain[0];
    if (shell == "bash")
        ctx.out << bashCompletionScript();
    else if (shell == "zsh")
        ctx.out << zshCompletionScript();
    else
        return call.usageError(ctx, fill(tx("no completion for {shell} (there are bash and zsh)"),
                                         {{"shell", quotedText(shell)}}));
    return CLI_OK;
}

std::string nothingSent(const std::string& reason) {
    // TRANSLATORS: a reason why a command stopped, then that it sent nothing to the instrument.
    return fill(tx("{reason}; nothing was sent"), {{"reason", reason}});
}

std::string nothingReceived(const std::string& reason) {
    return fill(tx("{reason}; nothing was received"), {{"reason", reason}});
}

std::string nothingWritten(const std::string& reason) {
    return fill(tx("{reason}; nothing was written"), {{"reason", reason}});
}

std::string notASettingFile(const std::string& shownName, const std::string& reason) {
    return fill(tx("{file} is not a usable setting file: {reason}"),
                {{"file", shownName}, {"reason", reason}});
}

std::string cliInputName(const std::string& path) {
    return isStandardInput(path) ? tx("standard input") : quotedText(path);
}

int readFailureStatus(ReadFailure failure) { return failure == ReadFailure::TooLarge ? CLI_FAILED : CLI_USAGE; }

namespace {

// All of standard input, at most maxBytes of it; the same failures as a file's.
FileResult readStandardInput(std::vector<std::uint8_t>& bytes, std::size_t maxBytes, CliContext& ctx,
                             ReadFailure* failure = nullptr) {
    if (failure) *failure = ReadFailure::Unreadable;
    if (!ctx.in) return FileResult::failure(tx("there is no standard input to read"));
    bytes.clear();
    char buffer[65536];
    while (*ctx.in) {
        ctx.in->read(buffer, sizeof buffer);
        const std::streamsize got = ctx.in->gcount();
        if (got <= 0) break;
        if (bytes.size() + static_cast<std::size_t>(got) > maxBytes) {
            bytes.clear();
            if (failure) *failure = ReadFailure::TooLarge;
            return FileResult::failure(
                fill(txn("standard input holds more than {count} byte, more than such a file has",
                         "standard input holds more than {count} bytes, more than such a file has", maxBytes),
                     {{"count", std::to_string(maxBytes)}}));
        }
        bytes.insert(bytes.end(), buffer, buffer + got);
    }
    if (ctx.in->bad()) {
        // A read error is no end of input: half a setting is no setting.
        bytes.clear();
        const int err = ctx.inErrno ? ctx.inErrno() : 0;
        return FileResult::failure(
            err ? fill(tx("cannot read standard input: {reason}"), {{"reason", std::strerror(err)}})
                : tx("cannot read standard input"));
    }
    if (failure) *failure = ReadFailure::None;
    return FileResult::success();
}

}  // namespace

// Gives a named file and "-" the same interface; standard input is held to the size cap of the
// same use. The failure pointer may be null when the caller needs no reason.
FileResult readCliInput(const std::string& path, FileUse use, std::vector<std::uint8_t>& bytes, CliContext& ctx,
                        ReadFailure* failure) {
    if (!isStandardInput(path)) return readRegularFile(path, use, bytes, failure);
    return readStandardInput(bytes, fileSizeCap(use), ctx, failure);
}

// An empty folder_ means that no temporary folder was made. The error_code form keeps a failed
// removal from throwing out of the destructor.
StandardInputFile::~StandardInputFile() {
    if (folder_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
}

FileResult StandardInputFile::substitute(std::vector<std::string>& paths, std::size_t maxBytes, CliContext& ctx,
                                         ReadFailure* failure) {
    if (failure) *failure = ReadFailure::None;
    for (std::string& path : paths) {
        if (!isStandardInput(path)) continue;
        if (!folder_.empty()) {
            if (failure) *failure = ReadFailure::Unreadable;
            return FileResult::failure(tx("standard input can be read only once (\"-\" is given twice)"));
        }
        std::vector<std::uint8_t> bytes;
        if (FileResult r = readStandardInput(bytes, maxBytes, ctx, failure); !r) return r;
        std::error_code ec;
        std::string pattern = (std::filesystem::temp_directory_path(ec) / "tonarix-cli-XXXXXX").string();
        if (ec || !::mkdtemp(pattern.data())) {
            if (failure) *failure = ReadFailure::Unreadable;
            return FileResult::failure(tx("no temporary folder for what standard input holds"));
        }
        folder_ = pattern;
        path = folder_ + "/standard-input";
        if (FileResult r = writeFileAtomically(path, bytes); !r) {
            if (failure) *failure = ReadFailure::Unreadable;
            return r;
        }
    }
    return FileResult::success();
}

int runCli(const std::vector<std::string>& args, CliContext& ctx) {
    // Options before the command: --version, --help, and -q for the command that follows.
    std::size_t first = 0;
    while (first < args.size() && (args[first] == "-q" || args[first] == "--quiet")) {
        ctx.quiet = true;
        ++first;
    }
    if (first == args.size()) {
        ctx.err << cliOverview();
        return CLI_USAGE;
    }
    const std::string& name = args[first];
    const std::vector<std::string> rest(args.begin() + static_cast<std::ptrdiff_t>(first) + 1, args.end());
    if (name == "--version" || name == "-V") {
        ctx.out << versionNotice("tonarix-cli");
        return checkOutput(ctx, CLI_OK);
    }
    const CliCommandEntry* c = findCliCommand(name == "--help" || name == "-h" ? "help" : name);
    if (!c) {
        if (name.size() > 1 && name[0] == '-') {
            ctx.err << "tonarix-cli: "
                    << fill(tx("unknown option {option} before the command"), {{"option", quotedText(name)}})
                    << "\n"
                    << cliUsage("");
            return CLI_USAGE;
        }
        return unknownCommand(name, ctx);
    }
    return checkOutput(ctx, runCommand(*c, rest, ctx));
}

}  // namespace tonarix
