// The output side: `tonarix-cli defaults -o PATH` and the library's writer on whatever
// PATH names: a new file, an existing file of any mode, a symbolic link (relative,
// absolute, a chain, dangling, a loop), a hard link, a FIFO nobody reads, a device node,
// a folder, a missing or read-only folder. The input picks the shape and the bytes.
//
// Invariants:
// - the command ends with 0 or 1 (an output that cannot be written is a failure, never a
//   usage error) and a failure says why in one line;
// - a success leaves the bytes where the path leads: a link stays a link and its final
//   target holds them; a regular file keeps its mode; a hard link's other name keeps
//   the old bytes;
// - a FIFO or a device node is never replaced or removed, and nothing waits on a FIFO;
// - a folder is never replaced;
// - a failure leaves an existing target as it was;
// - no temporary file is left anywhere, whatever happened.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>

#include "cli/cli.h"
#include "fuzz_support.h"
#include "midi/midi_driver.h"
#include "model/atomic_file.h"
#include "model/regular_file.h"
#include "model/setting_format.h"
#include "model/device_setting.h"

using namespace tonarix;
namespace fs = std::filesystem;

namespace {

const char* const kArea = "out";

enum class Shape { NewFile, Existing, RelativeLink, AbsoluteLink, Chain, Dangling, Loop, HardLink, Fifo, Device,
                   Folder, MissingFolder, ReadOnlyFolder, Count };

bool anyTemporary(const fs::path& folder) {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->path().filename().string().rfind(".tonarix-", 0) == 0) return true;
    return false;
}

mode_t lmode(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Reader in(data, size);
    const auto shape = static_cast<Shape>(in.range(0, static_cast<int>(Shape::Count) - 1));
    const bool throughCli = in.flag();
    const mode_t oldMode = static_cast<mode_t>(0400 | in.range(0, 0777));
    const fuzz::Bytes old = in.bytes(in.range(0, 8));
    const fuzz::Bytes bytes = throughCli ? buildSettingMessage(settingImageOf(startupDefaultSetting()))
                                         : in.bytes(in.remaining());

    std::error_code ec;
    fs::remove_all(kArea, ec);
    fs::create_directories(std::string(kArea) + "/lib");
    const std::string lib = std::string(kArea) + "/lib/";
    const std::string real = lib + "real.syx";
    std::string path = std::string(kArea) + "/target.syx";
    std::string leadsTo = path;  // where the bytes must end up
    bool writable = true;
    auto existing = [&](const std::string& p) {
        fuzz::putFile(p, old);
        ::chmod(p.c_str(), oldMode);
    };
    switch (shape) {
        case Shape::NewFile: break;
        case Shape::Existing: existing(path); break;
        case Shape::RelativeLink:
            existing(real);
            fs::create_symlink("lib/real.syx", path);
            leadsTo = real;
            break;
        case Shape::AbsoluteLink:
            existing(real);
            fs::create_symlink(fs::absolute(real), path);
            leadsTo = real;
            break;
        case Shape::Chain:
            existing(real);
            fs::create_symlink("real.syx", lib + "step.syx");
            fs::create_symlink("lib/step.syx", path);
            leadsTo = real;
            break;
        case Shape::Dangling:
            fs::create_symlink("lib/later.syx", path);
            leadsTo = lib + "later.syx";
            break;
        case Shape::Loop:
            fs::create_symlink("target.syx", path);
            writable = false;
            break;
        case Shape::HardLink:
            existing(real);
            fs::create_hard_link(real, path);
            break;
        case Shape::Fifo:
            ::mkfifo(path.c_str(), 0600);
            writable = false;  // nobody reads it
            break;
        case Shape::Device:
            // The null device under a name of its own, where the system lets us make one.
            if (::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) return 0;
            writable = ::access(path.c_str(), W_OK) == 0 && [&] {
                const int fd = ::open(path.c_str(), O_WRONLY);
                if (fd >= 0) ::close(fd);
                return fd >= 0;
            }();
            break;
        case Shape::Folder:
            fs::create_directories(path + "/inner");
            writable = false;
            break;
        case Shape::MissingFolder:
            path = std::string(kArea) + "/missing/target.syx";
            writable = false;
            break;
        case Shape::ReadOnlyFolder:
            fs::create_directories(std::string(kArea) + "/ro");
            path = std::string(kArea) + "/ro/target.syx";
            leadsTo = path;
            ::chmod((std::string(kArea) + "/ro").c_str(), 0500);
            writable = ::geteuid() == 0;  // root writes anyway
            break;
        case Shape::Count: return 0;
    }
    const mode_t before = lmode(path);
    fuzz::Bytes oldTarget;
    struct stat st {};
    // Only a regular file is read here: a FIFO would block, a folder cannot be read.
    const bool hadTarget = ::stat(leadsTo.c_str(), &st) == 0 && S_ISREG(st.st_mode) && fuzz::getFile(leadsTo, oldTarget);

    bool ok = false;
    if (throughCli) {
        std::ostringstream out, err;
        CliContext ctx{out, err, [] { return makeNoDeviceDriver(); }};
        const int status = runCli({"defaults", "-o", path}, ctx);
        fuzz::check(status == CLI_OK || status == CLI_FAILED, "defaults -o ended with " + std::to_string(status));
        ok = status == CLI_OK;
        if (!ok) {
            const std::string e = err.str();
            fuzz::check(!e.empty() && e.find('\n') == e.size() - 1, "a failed write gave no one-line reason: " + e);
        }
    } else {
        const FileResult r = writeFileAtomically(path, bytes);
        ok = r.ok;
        if (!ok) fuzz::check(!r.error.empty(), "a failed write gave no reason");
    }
    ::chmod((std::string(kArea) + "/ro").c_str(), 0700);

    fuzz::check(!anyTemporary(kArea), "a temporary file was left behind");
    fuzz::check(ok == writable, std::string("the write ") + (ok ? "succeeded" : "failed") + " on shape " +
                                    std::to_string(static_cast<int>(shape)));
    switch (shape) {
        case Shape::Fifo: fuzz::check(S_ISFIFO(lmode(path)), "the FIFO was replaced"); break;
        case Shape::Device: fuzz::check(S_ISCHR(lmode(path)), "the device node was replaced"); break;
        case Shape::Folder: fuzz::check(fs::is_directory(path + "/inner"), "the folder was replaced"); break;
        case Shape::RelativeLink:
        case Shape::AbsoluteLink:
        case Shape::Chain:
        case Shape::Dangling:
        case Shape::Loop: fuzz::check(S_ISLNK(lmode(path)), "the link was replaced by a file"); break;
        default: break;
    }
    if (ok && shape != Shape::Device) {
        fuzz::Bytes got;
        fuzz::check(fuzz::getFile(leadsTo, got) && got == bytes, "the bytes are not where the path leads");
        if (hadTarget)
            fuzz::check((lmode(leadsTo) & 07777) == (oldMode & 07777), "the replaced file lost its mode");
        if (shape == Shape::HardLink) {
            fuzz::Bytes other;
            fuzz::check(fuzz::getFile(real, other) && other == old, "the other name of a hard link changed");
        }
    }
    if (!ok && hadTarget) {
        fuzz::Bytes still;
        fuzz::check(fuzz::getFile(leadsTo, still) && still == oldTarget, "a failed write changed its target");
        fuzz::check(lmode(path) == before, "a failed write changed what the path is");
    }
    return 0;
}
