#include "ffgl/uniform_record.h"

#include <atomic>
#include <map>
#include <mutex>
#include <set>

namespace ffglex {
namespace {

struct Names {
    std::string title;
    std::set<std::string> set, missing;
};

struct Recorder {
    std::atomic<bool> on{false};
    std::mutex lock;
    std::map<unsigned, Names> programs;
};

Recorder& recorder() {
    static Recorder instance;
    return instance;
}

}  // namespace

void recordUniforms(bool on) {
    Recorder& r = recorder();
    std::lock_guard<std::mutex> guard(r.lock);
    r.programs.clear();
    r.on.store(on, std::memory_order_relaxed);
}

bool recordingUniforms() { return recorder().on.load(std::memory_order_relaxed); }

std::vector<ProgramUniforms> takeUniformRecord() {
    Recorder& r = recorder();
    std::lock_guard<std::mutex> guard(r.lock);
    std::vector<ProgramUniforms> record;
    for (const auto& [program, names] : r.programs)
        record.push_back({program, names.title, {names.set.begin(), names.set.end()},
                          {names.missing.begin(), names.missing.end()}});
    r.programs.clear();
    return record;
}

void noteUniform(unsigned program, const std::string& title, const char* name, bool active) {
    Recorder& r = recorder();
    std::lock_guard<std::mutex> guard(r.lock);
    if (!r.on.load(std::memory_order_relaxed)) return;
    Names& names = r.programs[program];
    names.title = title;
    names.set.insert(name);
    if (!active) names.missing.insert(name);
}

}  // namespace ffglex
