// The MIDI ports chosen with Device, kept by name between runs in a small settings file
// in the user's configuration folder, so that the editor and tonarix-cli start with them.
// This is the one reader and writer of that file for both programs.
//
// The file holds key=value lines: "input=Korvo 61 MIDI 1". Values that start or end
// with a blank or start with a quote are written in quotes; backslash, quote, tab and
// line ends are escaped with a backslash (the lines earlier versions wrote read the same).
// Comments (# or ;), blank lines and lines in [groups] are skipped; unknown top-level
// keys are kept when the file is written again. Anything else is damage: a line that is
// not key=value, an empty key, bytes that are not text, a file larger than 64 KiB, a
// folder, a FIFO, an unreadable file. A damaged file remembers nothing and says why in
// one line; it never stops a program from starting.
#pragma once

#include <map>
#include <string>

#include "model/atomic_file.h"

namespace tonarix {

// Relative to the configuration folder ($XDG_CONFIG_HOME, else $HOME/.config).
inline constexpr const char* REMEMBERED_PORTS_FOLDER = "tonarix";
inline constexpr const char* REMEMBERED_PORTS_FILE_NAME = "ports.conf";
inline constexpr const char* REMEMBERED_INPUT_KEY = "input";
inline constexpr const char* REMEMBERED_OUTPUT_KEY = "output";
// The largest settings file that is read at all.
inline constexpr std::size_t MAX_SETTINGS_FILE_SIZE = 64 * 1024;

struct RememberedPorts {
    std::string input;   // "" when none is remembered
    std::string output;
};

// "$XDG_CONFIG_HOME/tonarix/ports.conf", or under $HOME/.config when XDG_CONFIG_HOME is
// unset, empty or relative (the XDG rules say to ignore a relative one); "" when there
// is no such folder either. note, when given, tells why XDG_CONFIG_HOME was ignored.
std::string rememberedPortsPath(std::string* note = nullptr);
// A file of the program's own in the same folder ("$XDG_CONFIG_HOME/tonarix/NAME"), by the
// same rules.
std::string configFilePath(const std::string& fileName, std::string* note = nullptr);

using KeyValues = std::map<std::string, std::string>;
// The top-level keys of the file's text; on damage false, with one line saying why
// ("line 3 has no key before \"=\"").
bool parseKeyValueText(const std::string& text, KeyValues& values, std::string& problem);
// The file's values. A missing file is an empty one (ok); damage fails with the reason.
FileResult readKeyValueFile(const std::string& path, KeyValues& values);
// Writes the values, replacing the file in one piece; creates its folder.
FileResult writeKeyValueFile(const std::string& path, const KeyValues& values);
std::string escapeConfigValue(const std::string& value);
std::string unescapeConfigValue(const std::string& text);

// What a settings file remembers. problem is "" when all is well; otherwise one line for
// the user: what was wrong and that nothing is remembered (ports then stays empty), or
// why XDG_CONFIG_HOME was ignored.
struct RememberedPortsFile {
    RememberedPorts ports;
    std::string problem;
};
RememberedPortsFile loadRememberedPorts(const std::string& path);
// The file at rememberedPortsPath().
RememberedPortsFile loadRememberedPorts();
// Only the ports; a damaged file remembers none.
RememberedPorts readRememberedPorts(const std::string& path);

// Writes both ports as given (keeping the file's other keys), atomically.
FileResult writeRememberedPorts(const std::string& path, const RememberedPorts& ports);
// What Device's OK keeps for the next start: the chosen names, where a side without one
// (nothing there to choose) keeps the name remembered before. The result says why not.
FileResult rememberPortChoice(const std::string& path, const RememberedPorts& chosen);
// What the user reads when that failed: the reason, and that the ports stay chosen for
// this run all the same.
std::string portsNotRememberedText(const std::string& reason);

// What the user reads when a remembered port is not there.
std::string missingRememberedPortText(bool input, const std::string& name);

}  // namespace tonarix
