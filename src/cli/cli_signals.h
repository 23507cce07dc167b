// What the program does about signals that end it in the middle of a write.
#pragma once

namespace tonarix {

// Installs, once at start: SIGINT, SIGTERM and SIGHUP remove the temporary file of a
// write under way and then end the program as they would have; SIGXFSZ (a file-size
// limit reached) is ignored, so the write fails with an error and is cleaned up like
// any other failed write instead of killing the program beside a half-written file.
// A command that talks to the instrument replaces the SIGINT/SIGTERM handlers for its
// duration (InterruptGuard) and puts these back.
void installWriteSignalHandlers();

// Ends the process by signal (0: does nothing) with its default action, as if the
// command had not caught it: a shell then sees 128 + signal (130 for Ctrl-C, 143 for
// SIGTERM) and stops its loop.
void endAsSignalled(int signal);

}  // namespace tonarix
