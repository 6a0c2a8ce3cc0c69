#include "diagnostics/pass_times.h"

#include "platform/platform.h"

#include <cstdio>
#include <cstring>
#include <utility>

namespace fx::diagnostics {

PassTimesMode passTimesModeFor(const char* value) {
    if (!value) return PassTimesMode::Off;
    return std::strcmp(value, "finish") == 0 ? PassTimesMode::Finish : PassTimesMode::Queries;
}

PassTimes::PassTimes(PassTimesMode mode, Output output)
    : enabled_(mode != PassTimesMode::Off), finish_(mode == PassTimesMode::Finish), output_(std::move(output)) {
    if (!output_) output_ = [](const std::string& line) { std::fputs(line.c_str(), stderr); };
}

void PassTimes::bracket(int section) {
    glFinish();
    const uint64_t cpu = platform::processCpuNanoseconds();
    const uint64_t wall = platform::monotonicNanoseconds();
    if (open_ >= 0) {
        cpuSums_.add(static_cast<PassSection>(open_), static_cast<double>(cpu - cpuAt_) / 1e6);
        wallSums_.add(static_cast<PassSection>(open_), static_cast<double>(wall - wallAt_) / 1e6);
    }
    cpuAt_ = cpu;
    wallAt_ = wall;
    open_ = section;
}

void PassTimes::begin(PassSection section) {
    const size_t index = sectionIndex(section);
    if (!enabled_ || index >= kPassSections) return;
    if (finish_) {
        bracket(static_cast<int>(index));
        return;
    }
    if (!created_) {
        created_ = true;
        for (ffglex::Query& query : queries_) {
            query = ffglex::Query::create();
            created_ = created_ && query.valid();
        }
    }
    endOpenSection();
    if (!created_) return;
    glBeginQuery(GL_TIME_ELAPSED, queries_[index].id());
    issued_[index] = true;
    open_ = static_cast<int>(index);
}

void PassTimes::frameEnd() {
    if (!enabled_) return;
    if (finish_) {
        bracket(-1);
        const auto cpuLine = cpuSums_.frameEnd();
        const auto wallLine = wallSums_.frameEnd();
        if (cpuLine && wallLine) output_(*cpuLine + *wallLine);
        return;
    }
    endOpenSection();
    for (size_t k = 0; k < kPassSections; ++k) {
        if (!issued_[k]) continue;
        GLuint64 ns = 0;
        glGetQueryObjectui64v(queries_[k].id(), GL_QUERY_RESULT, &ns);
        sums_.add(static_cast<PassSection>(k), static_cast<double>(ns) / 1e6);
        issued_[k] = false;
    }
    if (const auto line = sums_.frameEnd()) output_(*line);
}

void PassTimes::endOpenSection() {
    if (open_ < 0) return;
    glEndQuery(GL_TIME_ELAPSED);
    open_ = -1;
}

namespace {

PassTimesMode modeFromEnvironment() {
    std::string value;
    return platform::environment("FX_PASS_TIMES", &value) ? passTimesModeFor(value.c_str()) : PassTimesMode::Off;
}

}  // namespace

PassTimes& passTimes() {
    // Never destroyed: its query names stay valid for the life of the process, and
    // deleting them at unload could happen with no GL context current. It lives in
    // static storage (a union whose destructor leaves it alone), not on the heap, so an
    // unloaded library leaves no unreachable allocation behind.
    union Forever {
        PassTimes times;
        Forever() : times(modeFromEnvironment()) {}
        ~Forever() {}
    };
    static Forever forever;
    return forever.times;
}

namespace {
// Reads the switch while the library loads, not on the first frame.
[[maybe_unused]] const PassTimes& loadTimeSwitch = passTimes();
}  // namespace

}  // namespace fx::diagnostics
