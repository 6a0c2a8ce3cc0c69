/*
 * Joins one instance's meter to its GPU timestamp ring, so that each measured frame is timed on
 * both sides.
 */
#include "diagnostics/perf_log.h"

#include <cstring>
#include <utility>

namespace fx::diagnostics {

std::string perfDisplayName(const PluginInfoStruct& info) {
    const char* name = info.PluginName;
    // A full 16-character name has no NUL, so the search stops at the end of the field.
    const void* end = std::memchr(name, '\0', sizeof info.PluginName);
    return std::string(name, end ? static_cast<const char*>(end) : name + sizeof info.PluginName);
}

PerfLog::PerfLog(std::string name, PerfSwitch& perfSwitch)
    : switch_(perfSwitch), meter_(std::move(name), perfSwitch) {}

void PerfLog::perfFrameBegin() {
    if (!meter_.frameBegin(switch_.services().now())) return;
    if (!ring_.created()) ring_.create();
    // These results belong to earlier frames; reading them first frees slots before the next
    // stamp.
    ring_.collect([this](double ms) { meter_.addGpuSample(ms); });
    ring_.stampStart();
}

void PerfLog::perfFrameEnd(int width, int height, float scale) {
    if (!meter_.enabled()) return;
    const double now = switch_.services().now();
    ring_.stampEnd();
    meter_.frameEnd(now, width, height, scale);
}

}  // namespace fx::diagnostics
