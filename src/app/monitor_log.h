// The lines of the MIDI monitor window without the window: what arrived, newest last,
// at most MONITOR_LINE_LIMIT lines (the oldest go), paused or not, real-time shown or
// not, and the text Save writes. The window shows the rows as a virtual list, so that a
// full-speed stream costs a row's texts, not a widget's line.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "app/touch_check.h"

namespace tonarix {

constexpr std::size_t MONITOR_LINE_LIMIT = 10'000;

struct MonitorRow {
    std::string time;      // "12.345"
    std::string channel;   // "03", "--"
    std::string kind;      // "CC", "Note on", ...
    std::string number;    // "007 Channel Volume", "C3", "12 bytes: F0 ...", ""
    std::string value;     // "64", ""
    std::string controls;  // "K4 (layers 1, 2)", "not in this setting", ""
};

enum MonitorColumn : int { COL_TIME, COL_CHANNEL, COL_KIND, COL_NUMBER, COL_VALUE, COL_CONTROLS, COL_COUNT };

// The column headings, in the order of MonitorColumn.
const char* monitorHeading(int column);

MonitorRow monitorRowOf(double seconds, const Touch& touch);

class MonitorLog {
public:
    // Adds a heard message unless paused or a real-time one that is not to be shown;
    // true when a row was added.
    bool add(double seconds, const Touch& touch);
    void clear() { rows_.clear(); }
    void setPaused(bool paused) { paused_ = paused; }
    bool paused() const { return paused_; }
    void setShowRealTime(bool show) { showRealTime_ = show; }
    bool showRealTime() const { return showRealTime_; }

    std::size_t size() const { return rows_.size(); }
    const MonitorRow& row(std::size_t i) const { return rows_[i]; }
    const std::string& cell(std::size_t i, int column) const;
    // How many rows went since the last call (the oldest, past the limit).
    std::size_t takeDropped();

    // The lines as Save writes them: a heading line, then one line a row, tab-separated.
    std::string text() const;

private:
    std::deque<MonitorRow> rows_;
    std::size_t dropped_ = 0;
    bool paused_ = false;
    bool showRealTime_ = false;
};

}  // namespace tonarix
