#include "ffgl/uniform_record.h"

#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <utility>

namespace ffglex {
namespace {

struct Recorder {
    std::atomic<bool> on{false};
    std::mutex lock;
    std::set<unsigned> programs;
    std::map<std::pair<unsigned, std::string>, std::string> misses;  // (program, name) -> title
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
    r.misses.clear();
    r.on.store(on, std::memory_order_relaxed);
}

bool recordingUniforms() { return recorder().on.load(std::memory_order_relaxed); }

UniformRecord takeUniformRecord() {
    Recorder& r = recorder();
    std::lock_guard<std::mutex> guard(r.lock);
    UniformRecord record;
    record.programs.assign(r.programs.begin(), r.programs.end());
    for (const auto& miss : r.misses) record.misses.push_back({miss.first.first, miss.second, miss.first.second});
    r.programs.clear();
    r.misses.clear();
    return record;
}

void noteUniform(unsigned program, const char* name, bool active, const std::string& title) {
    Recorder& r = recorder();
    std::lock_guard<std::mutex> guard(r.lock);
    if (!r.on.load(std::memory_order_relaxed)) return;
    r.programs.insert(program);
    if (!active) r.misses.emplace(std::make_pair(program, std::string(name)), title);
}

}  // namespace ffglex
