#include "ffgl/source_names.h"

#include <map>
#include <regex>
#include <sstream>
#include <vector>

namespace ffglex {
namespace {

constexpr char kMarker[] = "// source ";

std::map<int, std::string> namesIn(const std::string& text) {
    std::map<int, std::string> names;
    std::istringstream lines(text);
    std::string line;
    const std::regex named(R"(// source (\d+): (.+))");
    std::smatch match;
    while (std::getline(lines, line))
        if (line.rfind(kMarker, 0) == 0 && std::regex_match(line, match, named) && match[1].length() < 6)
            names[std::stoi(match[1])] = match[2];
    return names;
}

// One pattern per driver. Groups: 1 what stands before the source number (kept), 2 the
// source, 3 the line, 4 the message.
const std::vector<std::regex>& logForms() {
    static const std::vector<std::regex> forms = {
        std::regex(R"(()(\d+):(\d+)\(\d+\): (.*))"),              // Mesa
        std::regex(R"(()(\d+)\((\d+)\) : (.*))"),                 // NVIDIA
        std::regex(R"(((?:ERROR|WARNING): )(\d+):(\d+): (.*))"),  // AMD, Intel
    };
    return forms;
}

std::string namedLine(const std::string& line, const std::map<int, std::string>& names) {
    std::smatch match;
    for (const std::regex& form : logForms()) {
        if (!std::regex_match(line, match, form) || match[2].length() >= 6) continue;
        const auto name = names.find(std::stoi(match[2]));
        if (name == names.end()) return line;
        return name->second + ":" + match[3].str() + ": " + match[1].str() + match[4].str();
    }
    return line;
}

}  // namespace

std::string sourceNameLine(int source, const std::string& name) {
    return kMarker + std::to_string(source) + ": " + name + "\n";
}

std::string namedLog(const std::string& log, const std::string& text) {
    const std::map<int, std::string> names = namesIn(text);
    if (names.empty()) return log;
    std::istringstream lines(log);
    std::string line, out;
    bool first = true;
    while (std::getline(lines, line)) {
        out += (first ? "" : "\n") + namedLine(line, names);
        first = false;
    }
    if (!log.empty() && log.back() == '\n') out += '\n';
    return out;
}

}  // namespace ffglex
