// A stand-in world for the performance log: a hand-set clock, environment, documents
// folder and file system, and the lines appended to it.
#pragma once

#include "diagnostics/perf_services.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace fxtest {

struct FakePerfWorld {
    double clock = 0.0;
    std::map<std::string, std::string> environment;
    std::string documents;  // the shell's answer, "" for none
    std::set<std::string> existing;
    std::vector<std::pair<std::string, std::string>> appended;  // path, bytes
    int shellQueries = 0;
    int existsCalls = 0;

    fx::diagnostics::PerfServices services(char separator = '\\') {
        fx::diagnostics::PerfServices s;
        s.now = [this] { return clock; };
        s.environment = [this](const char* name, std::string* value) {
            const auto found = environment.find(name);
            if (found == environment.end()) return false;
            if (value) *value = found->second;
            return true;
        };
        s.documentsFolder = [this] {
            ++shellQueries;
            return documents;
        };
        s.exists = [this](const std::string& path) {
            ++existsCalls;
            return existing.count(path) > 0;
        };
        s.append = [this](const std::string& path, const std::string& bytes) {
            appended.emplace_back(path, bytes);
            return true;
        };
        s.localTime = [] { return std::string("2024-03-05 09:07:01"); };
        s.separator = separator;
        return s;
    }

    // The same clock, environment and documents folder, with the platform's files and time.
    fx::diagnostics::PerfServices servicesWithRealFiles() {
        const fx::diagnostics::PerfServices real = fx::diagnostics::platformPerfServices();
        fx::diagnostics::PerfServices s = services(real.separator);
        s.exists = real.exists;
        s.append = real.append;
        s.localTime = real.localTime;
        return s;
    }
};

}  // namespace fxtest
