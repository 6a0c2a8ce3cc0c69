#include "diagnostics/pass_times.h"

#include "platform/platform.h"

#include <cstdio>
#include <utility>

namespace fx::diagnostics {

PassTimes::PassTimes(bool enabled, Output output) : enabled_(enabled), output_(std::move(output)) {
    if (!output_) output_ = [](const std::string& line) { std::fputs(line.c_str(), stderr); };
}

void PassTimes::begin(PassSection section) {
    if (!enabled_ || sectionIndex(section) >= kPassSections) return;
    if (!created_) {
        created_ = true;
        for (ffglex::Query& query : queries_) {
            query = ffglex::Query::create();
            created_ = created_ && query.valid();
        }
    }
    endOpenSection();
    if (!created_) return;
    glBeginQuery(GL_TIME_ELAPSED, queries_[sectionIndex(section)].id());
    issued_[sectionIndex(section)] = true;
    open_ = true;
}

void PassTimes::frameEnd() {
    if (!enabled_) return;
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
    if (!open_) return;
    glEndQuery(GL_TIME_ELAPSED);
    open_ = false;
}

PassTimes& passTimes() {
    // Never destroyed: its query names stay valid for the life of the process, and
    // deleting them at unload could happen with no GL context current. It lives in
    // static storage (a union whose destructor leaves it alone), not on the heap, so an
    // unloaded library leaves no unreachable allocation behind.
    union Forever {
        PassTimes times;
        Forever() : times(platform::environment("FX_PASS_TIMES", nullptr)) {}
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
