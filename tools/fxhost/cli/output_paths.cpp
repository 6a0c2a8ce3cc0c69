#include "fxhost/cli/output_paths.h"

#include <cctype>
#include <filesystem>
#include <vector>

#include "fxhost/clip/folder_lock.h"
#include "fxhost/clip/frame_folder.h"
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

// A folder by its absolute, normal name without a trailing separator.
fs::path folderName(const fs::path& folder) {
    std::error_code error;
    fs::path name = fs::absolute(folder.empty() ? fs::path(".") : folder, error).lexically_normal();
    return name.has_filename() ? name : name.parent_path();
}

bool sameFolder(const fs::path& a, const fs::path& b) {
    std::error_code error;
    if (fs::is_directory(a, error) && fs::is_directory(b, error)) return fs::equivalent(a, b, error);
    return folderName(a) == folderName(b);
}

// A file output named like one of the PNG frames --out writes would be overwritten by it.
void checkNotAFrame(const NamedPath& output, const std::string& frameFolder) {
    const fs::path path = fs::u8path(output.path);
    if (frameFolder.empty() || frameNumberOf(path.filename().u8string()) == 0) return;
    if (sameFolder(path.parent_path(), fs::u8path(frameFolder)))
        throw UsageError(output.option + " " + quoted(output.path) + " and --out " + quoted(frameFolder) +
                         " would write the same file");
}

// The sheet is written as PNG: a name that says otherwise is refused, not written wrong.
void checkSheetName(const std::string& path) {
    std::string extension = fs::u8path(path).extension().u8string();
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension != ".png")
        throw UsageError("--contact-sheet " + quoted(path) + ": the sheet is a PNG file; give a name ending in .png");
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
    // Another render's frames in the making are not strangers: a folder in use is refused
    // as such first.
    const FolderLock unused(folder);
    // Frames are replaced and old ones removed only where the folder's record shows they
    // are the host's own.
    if (const std::vector<std::string> strangers = FrameRecord(folder).strangers(); !strangers.empty())
        throw UsageError("--out " + strangerFramesText(folder, strangers));
}

}  // namespace

void checkOutputs(const CliOptions& options) {
    const std::vector<NamedPath> outputs = fileOutputs(options);
    const std::vector<NamedPath> inputs = inputFiles(options);
    if (!options.contactSheet.empty()) checkSheetName(options.contactSheet);
    checkNotTwice(outputs);
    for (const NamedPath& output : outputs) checkNotAFrame(output, options.outDir);
    for (const NamedPath& output : outputs) checkNotAnInput(output, inputs);
    if (!options.outDir.empty()) checkFrameFolder(options);
    for (const NamedPath& output : outputs) checkWritable(output.path);
}

}  // namespace fxhost
