/*
 * Turns heard messages into rows of display text and keeps the latest of them in a bounded log.
 * Each accepted message is formatted once, on arrival, so later reads by cell or as a whole only
 * fetch stored strings. When the log is full the oldest row goes, and a counter tells the reader
 * how many went.
 */
#include "app/monitor_log.h"

#include <cstdio>

#include "midi/heard_message_text.h"
#include "model/message_text.h"
#include "model/translatable.h"

namespace tonarix {

const char* monitorHeading(int column) {
    static const char* const headings[COL_COUNT] = {N_("Time"),  N_("Channel"), N_("Kind"),
                                                     N_("Number"), N_("Value"),   N_("Controls")};
    return column >= 0 && column < COL_COUNT ? headings[column] : "";
}

MonitorRow monitorRowOf(double seconds, const Touch& t) {
    MonitorRow r;
    char time[32];
    std::snprintf(time, sizeof time, "%.3f", seconds);
    r.time = time;
    const HeardMessage& m = t.message;
    // Channel 5 becomes "05"; a number outside 1 to 16 becomes "--".
    if (m.channel >= 1 && m.channel <= 16) {
        char ch[4];
        std::snprintf(ch, sizeof ch, "%02d", m.channel);
        r.channel = ch;
    } else {
        r.channel = "--";
    }
    r.kind = tx(monitorKindName(m.kind));
    r.number = monitorNumberText(m);
    r.value = monitorValueText(m);
    switch (t.verdict) {
    case TouchVerdict::Matched: r.controls = controlsText(t.controls); break;
    case TouchVerdict::NotInSetting: r.controls = tx("not in this setting"); break;
    case TouchVerdict::Keys: r.controls = tx("the keys"); break;
    case TouchVerdict::Other: break;
    }
    return r;
}

// Messages arriving during a pause are lost, not queued. The filters run before the eviction, so a
// hidden message never pushes out a row.
bool MonitorLog::add(double seconds, const Touch& touch) {
    if (paused_) return false;
    if (!showRealTime_ && (isRealTimeKind(touch.message.kind) || touch.message.kind == HeardKind::SystemCommon) &&
        touch.verdict != TouchVerdict::Matched)
        return false;
    if (rows_.size() >= MONITOR_LINE_LIMIT) {
        rows_.pop_front();
        ++dropped_;
    }
    rows_.push_back(monitorRowOf(seconds, touch));
    return true;
}

// The caller must keep i below the row count; an eviction moves every row down by one.
const std::string& MonitorLog::cell(std::size_t i, int column) const {
    const MonitorRow& r = rows_[i];
    switch (column) {
    case COL_TIME: return r.time;
    case COL_CHANNEL: return r.channel;
    case COL_KIND: return r.kind;
    case COL_NUMBER: return r.number;
    case COL_VALUE: return r.value;
    default: return r.controls;
    }
}

// Reading resets the count, so each dropped row is reported once.
std::size_t MonitorLog::takeDropped() {
    const std::size_t d = dropped_;
    dropped_ = 0;
    return d;
}

// An empty log still gives the heading line.
std::string MonitorLog::text() const {
    std::string out;
    for (int c = 0; c < COL_COUNT; ++c) out += std::string(c ? "\t" : "") + tx(monitorHeading(c));
    out += '\n';
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        for (int c = 0; c < COL_COUNT; ++c) out += (c ? "\t" : "") + cell(i, c);
        out += '\n';
    }
    return out;
}

}  // namespace tonarix
