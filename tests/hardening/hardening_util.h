// Shared by the fault-injection tests: a library in a scratch working directory, small
// file systems that are full or read-only, a record of every file so that a test can
// show nothing was lost, and the editor on value fields without a window.
#pragma once

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The simulator and the setting format both name the setting message sizes.
#define SETTING_PAYLOAD_SIZE SIM_SETTING_PAYLOAD_SIZE
#define SETTING_MESSAGE_SIZE SIM_SETTING_MESSAGE_SIZE
#include "support/simulated_instrument.h"
#undef SETTING_PAYLOAD_SIZE
#undef SETTING_MESSAGE_SIZE

#include "model/setting_editor.h"
#include "model/setting_format.h"
#include "support/temp_dir.h"
#include "widgets/value_field_core.h"

namespace hardening {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

inline void putBytes(const fs::path& path, const Bytes& bytes) {
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) ADD_FAILURE() << "cannot set up " << path;
}

inline Bytes getBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every regular file under a folder with its bytes: two snapshots are equal when no file
// was added, removed, emptied or changed (temporary files of a failed write included).
using FileSnapshot = std::map<std::string, Bytes>;
inline FileSnapshot snapshotFiles(const fs::path& root) {
    FileSnapshot s;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file()) s[fs::relative(it->path(), root).string()] = getBytes(it->path());
    return s;
}

inline std::string describe(const FileSnapshot& s) {
    std::string out;
    for (const auto& [name, bytes] : s) out += name + " (" + std::to_string(bytes.size()) + " bytes) ";
    return out;
}

// A setting image that uses every field: channels 1-16 and none, all three button kinds.
inline tonarix::SettingImage sampleImage(int seed) {
    tonarix::DeviceSetting s = tonarix::startupDefaultSetting();
    for (int c = 0; c < tonarix::CONTROL_COUNT; ++c)
        for (int layer = 1; layer <= tonarix::LAYER_COUNT; ++layer) {
            tonarix::Assignment& a = s.at(c, layer);
            a.channel = static_cast<std::uint8_t>(1 + (c + layer + seed) % 17);
            a.number = static_cast<std::uint8_t>((c * 7 + layer + seed) % 128);
            if (tonarix::isButton(c)) a.kind = static_cast<std::uint8_t>((layer + seed) % 3);
        }
    return tonarix::settingImageOf(s);
}

inline Bytes settingFile(int seed, std::uint8_t bank = tonarix::FILE_BANK_BYTE) {
    return tonarix::buildSettingMessage(sampleImage(seed), bank);
}

// The editor as the main window holds it, on value fields without a window.
struct Editor {
    std::array<std::unique_ptr<tonarix::ValueFieldCore>, tonarix::CONTROL_COUNT> fields;
    std::unique_ptr<tonarix::SettingEditor> editor;

    Editor() {
        tonarix::SettingEditor::Fields f{};
        for (int c = 0; c < tonarix::CONTROL_COUNT; ++c) {
            fields[c] = std::make_unique<tonarix::ValueFieldCore>();
            f[c] = fields[c].get();
        }
        editor = std::make_unique<tonarix::SettingEditor>(f);
        editor->startUp();
    }
    tonarix::SettingEditor* operator->() { return editor.get(); }

    // The working copy and what every field shows.
    std::pair<tonarix::DeviceSetting, std::vector<std::string>> state() const {
        std::vector<std::string> texts;
        for (const auto& f : fields) texts.push_back(f->text() + "/" + std::to_string(f->mode()));
        return {editor->setting(), texts};
    }
};

// ---------------------------------------------------------------------------
// Small file systems. The test process gets a mount namespace of its own, so a mount is
// seen by no other process and goes away with the test even if it crashes.

inline std::string privateMountsProblem() {
    static const std::string problem = [] {
        if (::unshare(CLONE_NEWNS) != 0) return std::string("unshare: ") + std::strerror(errno);
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return std::string("making mounts private: ") + std::strerror(errno);
        return std::string();
    }();
    return problem;
}

// A tmpfs of `bytes` bytes on a fresh folder; unmounted at the end.
class SmallFileSystem {
public:
    SmallFileSystem(const fs::path& at, std::size_t bytes) : at_(at) {
        fs::create_directories(at_);
        problem_ = privateMountsProblem();
        if (problem_.empty() &&
            ::mount("tmpfs", at_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, ("size=" + std::to_string(bytes)).c_str()) != 0)
            problem_ = std::string("mount tmpfs: ") + std::strerror(errno);
        mounted_ = problem_.empty();
    }
    ~SmallFileSystem() {
        if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    // Why there is no file system ("" when it is mounted): the test skips with it.
    const std::string& problem() const { return problem_; }

    void makeReadOnly() {
        if (::mount(nullptr, at_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) != 0)
            ADD_FAILURE() << "remount read-only: " << std::strerror(errno);
    }

    // Writes filler until the file system has no block left.
    void fill() {
        std::FILE* f = std::fopen((at_ / ".filler").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::setvbuf(f, nullptr, _IONBF, 0);
        const std::vector<char> block(512, 'x');
        while (std::fwrite(block.data(), 1, block.size(), f) == block.size()) {
        }
        std::fclose(f);
        // Keep one byte short of the last block filled too.
        std::FILE* g = std::fopen((at_ / ".filler2").c_str(), "wb");
        if (g) {
            std::setvbuf(g, nullptr, _IONBF, 0);
            while (std::fputc('x', g) != EOF) {
            }
            std::fclose(g);
        }
    }

private:
    fs::path at_;
    std::string problem_;
    bool mounted_ = false;
};

}  // namespace hardening
