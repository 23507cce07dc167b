// The MIDI ports chosen with Device, kept by name between runs in a small settings file
// in the user's configuration folder, so that the editor and tonarix-cli start with them.
//
// The file holds key=value lines, as wxFileConfig writes them too: "input=Korvo 61 MIDI 1". Values that start with
// a blank or a quote are written in quotes; backslash, quote, tab and line ends are
// escaped with a backslash. Lines in [groups], comments (# or ;) and unknown keys are
// ignored.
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

struct RememberedPorts {
    std::string input;   // "" when none is remembered
    std::string output;
};

// "$XDG_CONFIG_HOME/tonarix/ports.conf" ($HOME/.config when XDG_CONFIG_HOME is unset or
// empty); "" when neither variable is set.
std::string rememberedPortsPath();
// A file of the program's own in the same folder ("$XDG_CONFIG_HOME/tonarix/NAME"); "" as above.
std::string configFilePath(const std::string& fileName);

using KeyValues = std::map<std::string, std::string>;
// The values of the file's top-level keys. A missing file is an empty one (ok).
FileResult readKeyValueFile(const std::string& path, KeyValues& values);
// Writes the values, replacing the file in one piece; creates its folder.
FileResult writeKeyValueFile(const std::string& path, const KeyValues& values);
std::string escapeConfigValue(const std::string& value);
std::string unescapeConfigValue(const std::string& text);

// A file that cannot be read remembers nothing.
RememberedPorts readRememberedPorts(const std::string& path);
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
