/*
 * Decides per frame whether to measure, collects CPU times into a window and appends a line when
 * the window is due.
 */
#include "diagnostics/perf_meter.h"

#include "diagnostics/perf_line.h"

#include <utility>

namespace fx::diagnostics {

PerfMeter::PerfMeter(std::string name, PerfSwitch& perfSwitch) : name_(std::move(name)), switch_(perfSwitch) {}

bool PerfMeter::frameBegin(double now) {
    if (now >= nextCheck_) {
        nextCheck_ = now + kPerfRecheckSeconds;
        switch_.evaluate(now);
        logFolder_ = switch_.logFolder();
        if (!switch_.on()) {
            enabled_ = false;
            return false;
        }
        // This tests the old state, so only a change from off to on restarts the window; a recheck
        // while logging keeps its samples.
        if (!enabled_) window_.restart(now);
        enabled_ = true;
    }
    if (!enabled_) return false;
    frameStart_ = now;
    return true;
}

void PerfMeter::frameEnd(double now, int width, int height, float scale) {
    if (!enabled_) return;
    window_.addCpu((now - frameStart_) * 1000.0);
    // The line goes out on the first frame end at or after the due time, so a window can last
    // longer than 5 s.
    if (now < window_.nextWrite) return;
    const PerfServices& services = switch_.services();
    services.append(logFolder_ + kPerfLogName,
                    perfLogLine(services.localTime(), name_, width, height, scale, window_, now));
    window_.restart(now);
}

}  // namespace fx::diagnostics
