/*
 * Turns a transfer's byte and block counts into progress text and shows it on a stream. The rate
 * and the time left both rest on the average over the elapsed time, and go into one line that the
 * bar form puts cells in front of. On a terminal the printer redraws that line in place, so
 * finish() must end it before other text follows; elsewhere each update is a line of its own.
 */
#include "cli/cli_progress.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <ostream>

#include "model/message_text.h"

namespace tonarix {

namespace {

double seconds(std::chrono::microseconds us) { return static_cast<double>(us.count()) / 1e6; }

// Guards the divisions below: without bytes and elapsed time the rate would be zero or undefined.
bool measurable(const TransferProgress& p) { return p.bytesSent > 0 && p.elapsed.count() > 0; }

}  // namespace

std::string formatRate(const TransferProgress& p) {
    if (!measurable(p)) return "-";
    const double rate = static_cast<double>(p.bytesSent) / seconds(p.elapsed);
    char text[32];
    if (rate >= 1024.0 * 1024.0)
        std::snprintf(text, sizeof text, "%.1f MB/s", rate / (1024.0 * 1024.0));
    else if (rate >= 1024.0)
        std::snprintf(text, sizeof text, "%.1f KB/s", rate / 1024.0);
    else
        std::snprintf(text, sizeof text, "%.0f B/s", rate);
    return text;
}

std::string formatTimeLeft(const TransferProgress& p) {
    // Tested before the rate, so that a finished transfer shows 0:00 even when no time was
    // measured.
    if (p.bytesSent >= p.bytesTotal && p.bytesTotal > 0) return "0:00";
    if (!measurable(p)) return "--:--";
    const double rate = static_cast<double>(p.bytesSent) / seconds(p.elapsed);
    const double left = static_cast<double>(p.bytesTotal - p.bytesSent) / rate;
    if (!(left < 360000.0)) return "--:--";  // over 100 hours (or not a number): no estimate
    // Rounded before the format is chosen, so 3599.6 seconds gives 1:00:00 and not 60:00. With
    // 1536 of 20480 bytes sent in one second, 18944 / 1536 = 12.3 gives 0:12.
    const long total = static_cast<long>(left + 0.5);
    char text[32];
    if (total >= 3600)
        std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", total / 3600, total / 60 % 60, total % 60);
    else
        std::snprintf(text, sizeof text, "%ld:%02ld", total / 60, total % 60);
    return text;
}

std::string formatProgressLine(const TransferProgress& p) {
    // TRANSLATORS: the firmware update's progress: "block 3 of 40, 1536 of 20480 bytes, 1.5 KB/s, 0:12 left".
    return fill(txn("block {block} of {blocks}, {sent} of {total} byte, {rate}, {left} left",
                    "block {block} of {blocks}, {sent} of {total} bytes, {rate}, {left} left", p.bytesTotal),
                {{"block", std::to_string(p.blocksSent)},
                 {"blocks", std::to_string(p.blocksTotal)},
                 {"sent", std::to_string(p.bytesSent)},
                 {"total", std::to_string(p.bytesTotal)},
                 {"rate", formatRate(p)},
                 {"left", formatTimeLeft(p)}});
}

std::string formatProgressBar(const TransferProgress& p, int width) {
    const std::string text = formatProgressLine(p);
    const int room = width - static_cast<int>(text.size()) - 3;  // "[", "]", " "
    // Fewer than ten cells would show little, so the text stands alone.
    if (room < 10) return text;
    const std::size_t cells = static_cast<std::size_t>(room);
    // Whole cells only, rounded down: 3 of 40 blocks in 20 cells fill one. The cap keeps the
    // subtraction below from wrapping if more blocks are reported than the total.
    const std::size_t filled =
        p.blocksTotal == 0 ? 0 : std::min(cells, cells * p.blocksSent / p.blocksTotal);
    return "[" + std::string(filled, '#') + std::string(cells - filled, '.') + "] " + text;
}

bool isTerminalStderr(const std::ostream& os) {
    // Compares the stream's address, so a string stream handed in as the error stream never counts
    // as a terminal.
    return (&os == &std::cerr || &os == &std::clog) && ::isatty(STDERR_FILENO) == 1;
}

int terminalWidth() {
    winsize size{};
    if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    if (const char* columns = std::getenv("COLUMNS")) {
        const int n = std::atoi(columns);
        if (n > 0) return n;
    }
    return 80;
}

ProgressPrinter::ProgressPrinter(std::ostream& os, bool terminal, int width)
    : os_(os), terminal_(terminal), width_(width) {}

ProgressPrinter::~ProgressPrinter() { finish(); }

void ProgressPrinter::update(const TransferProgress& p) {
    if (!terminal_) {
        os_ << formatProgressLine(p) << "\n";
        os_.flush();
        return;
    }
    // The last column stays free: writing into it makes some terminals wrap at once.
    const std::string bar = formatProgressBar(p, width_ - 1);
    os_ << '\r' << bar;
    // The carriage return erases nothing; spaces cover the tail of a longer previous line.
    if (bar.size() < drawn_) os_ << std::string(drawn_ - bar.size(), ' ');
    drawn_ = bar.size();
    open_ = true;
    os_.flush();
}

void ProgressPrinter::finish() {
    // Only a terminal update opens a line, so a second call, as from the destructor, writes
    // nothing.
    if (!open_) return;
    os_ << "\n";
    os_.flush();
    open_ = false;
    drawn_ = 0;
}

}  // namespace tonarix
