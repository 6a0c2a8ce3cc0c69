/*
 * Writes a shader text to a temporary file, runs the external validator on it through the shell,
 * and reports its exit status and output. A tool that could not be run is kept apart from a shader
 * that was rejected.
 */
#include "support/glslang.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <sys/wait.h>
#include <unistd.h>

namespace fxtest {
namespace {

constexpr char kTool[] = "glslangValidator";

// Runs a shell command; returns its exit status and collects stdout and stderr.
bool runCommand(const std::string& command, int& status, std::string& output) {
    // popen passes on stdout only, so stderr is merged into it. The text is appended to output,
    // not put in its place.
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return false;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
    const int raw = pclose(pipe);
    if (raw == -1 || !WIFEXITED(raw)) return false;
    status = WEXITSTATUS(raw);
    return status != 127;  // the shell's "command not found"
}

std::filesystem::path temporaryShaderPath(GlslStage stage) {
    // The process id separates parallel test programs, the counter separates calls within one.
    static std::atomic<int> counter{0};
    const char* extension = stage == GlslStage::Vertex ? ".vert" : ".frag";
    const std::string name = "fx_glslang_" + std::to_string(static_cast<long>(getpid())) + "_" +
                             std::to_string(counter++) + extension;
    return std::filesystem::temp_directory_path() / name;
}

}  // namespace

bool glslangAvailable() {
    int status = 0;
    std::string output;
    return runCommand(std::string(kTool) + " --version", status, output) && status == 0;
}

GlslangResult validateWithGlslang(const std::string& text, GlslStage stage) {
    GlslangResult result;
    const std::filesystem::path path = temporaryShaderPath(stage);
    {
        // The block closes the file, and so flushes it, before the tool reads it.
        std::ofstream file(path, std::ios::binary);
        if (!file) return result;
        file << text;
    }
    int status = 0;
    result.ran = runCommand(std::string(kTool) + " \"" + path.string() + "\"", status, result.log);
    result.ok = result.ran && status == 0;
    // With an error code, a failed removal does not throw and the result stands.
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    return result;
}

}  // namespace fxtest
