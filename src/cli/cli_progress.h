// Progress of a firmware transfer on standard error: a bar redrawn in place when
// standard error is a terminal, one plain line per block otherwise (logs, pipes).
#pragma once

#include <chrono>
#include <cstddef>
#include <iosfwd>
#include <string>

namespace tonarix {

struct TransferProgress {
    std::size_t blocksSent = 0;   // k: blocks written so far
    std::size_t blocksTotal = 0;  // n
    std::size_t bytesSent = 0;    // packed bytes of the blocks written
    std::size_t bytesTotal = 0;
    std::chrono::microseconds elapsed{0};  // since the header went out
};

// "12.3 KB/s" from bytes and elapsed time; "-" before anything can be measured.
std::string formatRate(const TransferProgress& p);
// The time left at the rate so far: "0:42", "1:02:03"; "--:--" when unknown.
std::string formatTimeLeft(const TransferProgress& p);

// "block 3 of 66, 3000 of 65812 bytes, 2.9 KB/s, 0:21 left"
std::string formatProgressLine(const TransferProgress& p);
// The same after a bar filling the rest of width columns: "[#####.....] block 3 of 66 ..."
// Never wider than width (at least the texts are kept whole when width is tiny).
std::string formatProgressBar(const TransferProgress& p, int width);

// Whether this stream is the process's standard error and that is a terminal.
bool isTerminalStderr(const std::ostream& os);
// Columns of the terminal on standard error; 80 when unknown.
int terminalWidth();

class ProgressPrinter {
public:
    // terminal: redraw a bar in place (width columns); otherwise a line per update.
    ProgressPrinter(std::ostream& os, bool terminal, int width = 80);
    ~ProgressPrinter();  // ends a bar's line
    ProgressPrinter(const ProgressPrinter&) = delete;
    ProgressPrinter& operator=(const ProgressPrinter&) = delete;

    void update(const TransferProgress& p);
    // Ends the bar's line so that the next message starts on a fresh one.
    void finish();

private:
    std::ostream& os_;
    bool terminal_;
    int width_;
    std::size_t drawn_ = 0;  // length of the bar line on screen
    bool open_ = false;
};

}  // namespace tonarix
