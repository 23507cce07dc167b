/*
 * Builds a temporary folder, makes it the process's working directory and fills it with symbolic
 * links to files elsewhere. The object owns both the folder and a descriptor of the earlier
 * directory, and its destructor undoes the change. Since the working directory belongs to the
 * whole process, relative paths used anywhere meanwhile resolve inside the temporary folder.
 */
#include "cli/cli_borrowed_library.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace tonarix {

std::string absolutePath(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::absolute(path, ec);
    return ec ? path : p.string();
}

std::unique_ptr<BorrowedLibrary> BorrowedLibrary::open(std::string* error) {
    auto fail = [error](const std::string& why) {
        if (error) *error = why;
        return nullptr;
    };
    std::error_code ec;
    const std::filesystem::path tmp = std::filesystem::temp_directory_path(ec);
    if (ec) return fail("no temporary folder: " + ec.message());
    std::string pattern = (tmp / "tonarix-cli-XXXXXX").string();
    // mkdtemp overwrites the trailing X characters in place, so it needs a writable,
    // null-terminated buffer.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data())) return fail("cannot create a temporary folder: " + std::string(std::strerror(errno)));

    // From here the object owns the folder: each failure return below destroys it and so removes
    // the folder again.
    std::unique_ptr<BorrowedLibrary> lib(new BorrowedLibrary);
    lib->folder_ = name.data();
    // A descriptor still leads back if the directory is renamed in the meantime.
    lib->previousDir_ = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lib->previousDir_ < 0) return fail("cannot note the working folder: " + std::string(std::strerror(errno)));
    if (::chdir(lib->folder_.c_str()) != 0) return fail("cannot enter a temporary folder: " + std::string(std::strerror(errno)));
    return lib;
}

BorrowedLibrary::~BorrowedLibrary() {
    // The process leaves the folder before it is removed. A descriptor of -1 means open failed
    // before entering it.
    if (previousDir_ >= 0) {
        if (::fchdir(previousDir_) != 0) {
            // Nothing sensible is left to do; the folder is still removed below by its full path.
        }
        ::close(previousDir_);
    }
    std::error_code ec;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);  // removes the links, never their targets
}

FileResult BorrowedLibrary::lend(LibraryKind kind, const std::string& fileName, const std::string& target) {
    const std::filesystem::path folder = std::filesystem::path(folder_) / "Korvo" / libraryFolderName(kind);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) return FileResult::failure("cannot prepare the file for sending: " + ec.message());
    // A relative target would be resolved from the link's own folder, hence the absolute path.
    // Lending a second file under the same name and kind fails, because the link already exists.
    std::filesystem::create_symlink(target, folder / fileName, ec);
    if (ec) return FileResult::failure("cannot prepare the file for sending: " + ec.message());
    return FileResult::success();
}

}  // namespace tonarix
