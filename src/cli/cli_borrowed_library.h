// The editor's send code reads the files it sends from its library folders ("Korvo//syx//",
// "Korvo//bin//" under the working directory), by plain file name. A command-line user
// names files anywhere. BorrowedLibrary bridges the two: it makes a private temporary
// folder the working directory and links the user's files into its library folders, so
// the send code reads exactly the bytes of the user's files, and nothing is written next
// to them or into the user's own library.
//
// User paths must be made absolute (absolutePath) before the library is opened, since
// the working directory changes while it lives.
#pragma once

#include <memory>
#include <string>

#include "curve/filename.h"
#include "model/atomic_file.h"

namespace tonarix {

// path made absolute against the current working directory (unchanged when it is already).
std::string absolutePath(const std::string& path);

class BorrowedLibrary {
public:
    // Creates the folder and enters it; null (and *error set) when that fails.
    static std::unique_ptr<BorrowedLibrary> open(std::string* error);
    // Returns to the previous working directory and removes the folder with its links.
    ~BorrowedLibrary();
    BorrowedLibrary(const BorrowedLibrary&) = delete;
    BorrowedLibrary& operator=(const BorrowedLibrary&) = delete;

    // Makes the file at absolutePath appear as fileName in the kind's library folder.
    FileResult lend(LibraryKind kind, const std::string& fileName, const std::string& absolutePath);

private:
    BorrowedLibrary() = default;
    int previousDir_ = -1;  // descriptor of the working directory to return to
    std::string folder_;
};

}  // namespace tonarix
