#include "fxhost/cli/output_paths.h"

#include <filesystem>
#include <vector>

#include "fxhost/media/whole_file.h"

namespace fxhost {
namespace {

namespace fs = std::filesystem;

struct NamedPath {
    std::string option;  // "--output", "--input"...
    std::string path;
};

std::string quoted(const std::string& path) { return "'" + path + "'"; }

// The same place: one file by device and inode when both exist, else the same name.
bool samePlace(const std::string& a, const std::string& b) {
    std::error_code error;
    if (fs::exists(a, error) && fs::exists(b, error)) return fs::equivalent(a, b, error);
    return fs::absolute(a, error).lexically_normal() == fs::absolute(b, error).lexically_normal();
}

std::vector<NamedPath> fileOutputs(const CliOptions& options) {
    std::vector<NamedPath> outputs;
    for (const std::string& path : options.outputs) outputs.push_back({"--output", path});
    if (!options.contactSheet.empty()) outputs.push_back({"--contact-sheet", options.contactSheet});
    return outputs;
}

// The files the render reads: the input file, or every file of the input folder.
std::vector<NamedPath> inputFiles(const CliOptions& options) {
    std::vector<NamedPath> inputs;
    if (!options.inputFile.empty()) inputs.push_back({"--input", options.inputFile});
    std::error_code error;
    if (!options.inputDir.empty() && fs::is_directory(options.inputDir, error))
        for (const fs::directory_entry& entry : fs::directory_iterator(options.inputDir, error))
            inputs.push_back({"--input-dir", entry.path().string()});
    return inputs;
}

// Two outputs meet when they are one file, or one is the other's partial file.
bool meet(const std::string& a, const std::string& b) {
    return samePlace(a, b) || samePlace(a, partialPathFor(b)) || samePlace(partialPathFor(a), b);
}

void checkNotTwice(const std::vector<NamedPath>& outputs) {
    for (size_t i = 0; i < outputs.size(); ++i)
        for (size_t j = i + 1; j < outputs.size(); ++j)
            if (meet(outputs[i].path, outputs[j].path))
                throw UsageError(outputs[i].option + " " + quoted(outputs[i].path) + " and " + outputs[j].option +
                                 " " + quoted(outputs[j].path) + " would write the same file");
}

void checkNotAnInput(const NamedPath& output, const std::vector<NamedPath>& inputs) {
    std::error_code error;
    if (!fs::exists(output.path, error)) return;
    for (const NamedPath& input : inputs)
        if (fs::equivalent(output.path, input.path, error))
            throw UsageError(output.option + " " + quoted(output.path) + " is the input " + quoted(input.path) +
                             "; writing it would destroy the input");
}

void checkFrameFolder(const CliOptions& options) {
    const std::string& folder = options.outDir;
    std::error_code error;
    if (!fs::exists(folder, error)) return;
    if (!fs::is_directory(folder, error)) throw HostError("cannot write frames into " + quoted(folder) + ": not a folder");
    if (!options.inputDir.empty() && samePlace(folder, options.inputDir))
        throw UsageError("--out " + quoted(folder) + " is the input folder " + quoted(options.inputDir) +
                         "; writing frames there would overwrite the input");
}

}  // namespace

void checkOutputs(const CliOptions& options) {
    const std::vector<NamedPath> outputs = fileOutputs(options);
    const std::vector<NamedPath> inputs = inputFiles(options);
    checkNotTwice(outputs);
    for (const NamedPath& output : outputs) checkNotAnInput(output, inputs);
    if (!options.outDir.empty()) checkFrameFolder(options);
    for (const NamedPath& output : outputs) checkWritable(output.path);
}

}  // namespace fxhost
