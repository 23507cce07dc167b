// Writing library files so that a failed write never destroys the file it replaces:
// the bytes go to a temporary file in the same folder, which is flushed and then
// renamed over the old one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/file_names.h"  // displayPath, for the messages of writes
#include "model/file_result.h"

namespace tonarix {

// Writes bytes as the file path names:
// - a symbolic link is followed and its target replaced, in the target's folder (a
//   dangling link gets its target created); the link stays a link;
// - an existing file keeps its permission bits, and its owner and group where the
//   process may set them; a new file gets rw-rw-rw- less the umask, as any new file;
// - a hard-linked file becomes a file of its own (the other names keep the old bytes);
// - a character device or a FIFO (/dev/stdout, /dev/null, a pipe) is written straight,
//   never replaced; a FIFO nobody reads from is refused rather than waited on;
// - a folder, a block device or a socket is refused.
// The temporary file never outlives a failed write; see removePendingTemporaryFile for
// signals. It is named ".tonarix-PID-XXXXXX" after the writing process, and before it is
// made the leftovers of writers that no longer run are removed from the target's folder.
FileResult writeFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes);

// Removes from folder the temporary files of writers that were killed before they could
// clean up (only files of the ".tonarix-PID-XXXXXX" pattern whose process is gone; other
// names, folders and links stay). Returns how many were removed.
int removeLeftoverTemporaryFiles(const std::string& folder);

// For a signal handler that ends the process: removes the temporary file of a write
// under way, if any. Async-signal-safe (one unlink of a path kept ready in advance).
void removePendingTemporaryFile();

}  // namespace tonarix
