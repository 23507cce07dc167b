// Linked into every test program: the program gets a configuration folder of its own
// (XDG_CONFIG_HOME) and data folder (XDG_DATA_HOME), so that no test reads or changes what
// the user's editor remembers, such as the MIDI ports and the history of the banks. The
// folder is removed when the program ends.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

class PrivateConfigHome {
public:
    PrivateConfigHome() {
        char pattern[] = "/tmp/tonarix-test-config-XXXXXX";
        if (const char* made = mkdtemp(pattern)) {
            path_ = made;
            setenv("XDG_CONFIG_HOME", path_.c_str(), 1);
            // The history of sent and received settings lives under the data folder.
            setenv("XDG_DATA_HOME", (path_ + "/data").c_str(), 1);
        } else {
            // No private folder: point at one that cannot exist rather than at the user's.
            setenv("XDG_CONFIG_HOME", "/nonexistent/tonarix-test-config", 1);
            setenv("XDG_DATA_HOME", "/nonexistent/tonarix-test-data", 1);
        }
    }
    ~PrivateConfigHome() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }

private:
    std::string path_;
};

const PrivateConfigHome privateConfigHome;

}  // namespace
