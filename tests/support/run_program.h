// Runs a command line through the shell and captures what it prints (stdout and stderr
// together) and how it ended. Shared by the host and end-to-end tests of ffgl_host.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

namespace fxtest {

struct ProgramRun {
    std::string output;
    bool exited = false;  // false when the program died of a signal
    int status = -1;      // exit status when it exited
};

// Single-quotes one argument for the shell.
inline std::string shellQuoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

inline ProgramRun runProgram(const std::string& program, const std::vector<std::string>& arguments) {
    std::string command = shellQuoted(program);
    for (const std::string& a : arguments) command += " " + shellQuoted(a);
    command += " 2>&1";
    ProgramRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
    const int wait = pclose(pipe);
    run.exited = WIFEXITED(wait);
    run.status = run.exited ? WEXITSTATUS(wait) : -1;
    return run;
}

inline int lineCount(const std::string& text) {
    int lines = 0;
    for (char c : text) lines += c == '\n';
    return lines;
}

}  // namespace fxtest
