#include "fxhost/cli/options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <functional>

#include "fxhost/cli/option_rules.h"

#include "fxhost/media/background.h"

namespace fxhost {
namespace {

int wholeNumber(const std::string& option, const std::string& text, int min, int max) {
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno == ERANGE)
        throw UsageError(option + ": '" + text + "' is not a whole number");
    if (value < min || value > max)
        throw UsageError(option + ": " + text + " is outside " + std::to_string(min) + ".." + std::to_string(max));
    return static_cast<int>(value);
}

double positiveNumber(const std::string& option, const std::string& text) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !std::isfinite(value) || value <= 0)
        throw UsageError(option + ": '" + text + "' is not a positive number");
    return value;
}

double nonNegativeNumber(const std::string& option, const std::string& text) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !std::isfinite(value) || value < 0)
        throw UsageError(option + ": '" + text + "' is not a number of seconds");
    return value;
}

constexpr int kMaxSide = 16384;

void parseSize(const std::string& text, CliOptions& options) {
    const size_t x = text.find('x');
    if (x == std::string::npos) throw UsageError("--size: '" + text + "' is not WIDTHxHEIGHT");
    options.width = wholeNumber("--size", text.substr(0, x), 1, kMaxSide);
    options.height = wholeNumber("--size", text.substr(x + 1), 1, kMaxSide);
    options.sizeGiven = true;
}

using OptionRule = fxhost::OptionRule<CliOptions>;

const std::vector<OptionRule>& optionRules() {
    static const std::vector<OptionRule> rules = {
        {"--plugin", true, [](const std::string& v, CliOptions& o) { o.pluginPath = v; }},
        {"--frames", true, [](const std::string& v, CliOptions& o) { o.frames = wholeNumber("--frames", v, 1, 1000000); }},
        {"--size", true, parseSize},
        {"--out", true, [](const std::string& v, CliOptions& o) { o.outDir = v, o.outGiven = true; }},
        {"--input", true, [](const std::string& v, CliOptions& o) { o.inputFile = v; }},
        {"--start", true, [](const std::string& v, CliOptions& o) { o.startSeconds = nonNegativeNumber("--start", v); }},
        {"--output", true, [](const std::string& v, CliOptions& o) { o.outputs.push_back(v); }},
        {"--background", true,
         [](const std::string& v, CliOptions& o) {
             if (!backgroundNamed(v)) throw UsageError("--background: '" + v + "' is not " + backgroundNames());
             o.background = v;
         }},
        {"--param", true, [](const std::string& v, CliOptions& o) { o.parameters.push_back(parameterSetting(v)); }},
        {"--preset", true, [](const std::string& v, CliOptions& o) { o.presetPath = v; }},
        {"--input-dir", true, [](const std::string& v, CliOptions& o) { o.inputDir = v; }},
        {"--hw-pad", true, [](const std::string& v, CliOptions& o) { o.hardwarePadding = wholeNumber("--hw-pad", v, 0, 4096); }},
        {"--fps", true, [](const std::string& v, CliOptions& o) { o.fps = positiveNumber("--fps", v); }},
        {"--contact-sheet", true, [](const std::string& v, CliOptions& o) { o.contactSheet = v; }},
        {"--clock", true,
         [](const std::string& v, CliOptions& o) {
             if (v != "host" && v != "wall") throw UsageError("--clock: '" + v + "' is not host or wall");
             o.clock = v;
         }},
        {"--describe", false, [](const std::string&, CliOptions& o) { o.describe = true; }},
        {"--help", false, [](const std::string&, CliOptions& o) { o.help = true; }},
    };
    return rules;
}

}  // namespace

CliOptions parseCommandLine(const std::vector<std::string>& arguments) {
    CliOptions options;
    applyOptionRules(arguments, optionRules(), options);
    if (options.help) return options;
    if (options.pluginPath.empty()) throw UsageError("--plugin PATH is required");
    if (!options.inputFile.empty() && !options.inputDir.empty()) throw UsageError("--input and --input-dir exclude each other");
    if (options.startSeconds > 0 && options.inputFile.empty()) throw UsageError("--start needs --input");
    if (!options.outputs.empty() && !options.outGiven) options.outDir.clear();
    return options;
}

std::string usageText() {
    return "usage: ffgl_host --plugin PATH [options]\n"
           "Renders a clip through an FFGL 2 effect with a headless OpenGL context and checks the\n"
           "GL state the plug-in hands back after every call.\n"
           "  --plugin PATH        the plug-in library\n"
           "  --frames N           frames to render (default 30; one per file with --input-dir;\n"
           "                       to the end of the clip with --input)\n"
           "  --size WxH           output size (default: the clip's own size, or 640x360 for the\n"
           "                       built-in clip); a video or PNG input is fitted inside, its\n"
           "                       aspect kept, with transparent bars\n"
           "  --input FILE         a local video file as input (.mp4, .mov, .mkv, .webm...; - for\n"
           "                       standard input; Linux only); host time follows its timestamps,\n"
           "                       its alpha is kept, a turned (portrait) clip is shown upright\n"
           "  --start SECONDS      with --input: begin this far into the clip\n"
           "  --output FILE        write the result as a video (Linux only; may be repeated):\n"
           "                       .mp4 H.264 over --background, .mov QuickTime Animation with\n"
           "                       straight alpha; grows as FILE's name with .partial until done\n"
           "  --background NAME    under the .mp4: black, checker or input (default black)\n"
           "  --out DIR            output folder for frame_0001.png... (straight alpha; default out,\n"
           "                       none when --output is given without --out); a complete render\n"
           "                       replaces the frames an earlier render left there; a folder\n"
           "                       holding frame files it did not write is refused\n"
           "  --param NAME=VALUE   set a parameter (blanks or underscores; an option by label or value)\n"
           "  --preset FILE        set the parameters saved in a JSON preset (before any --param);\n"
           "                       an entry the plug-in does not take is refused like a --param\n"
           "  --input-dir DIR      PNG files to use as input, in name order (default: built-in clip)\n"
           "  --hw-pad PX          allocate the input texture PX texels larger than the picture\n"
           "  --fps F              host frame rate without --input; time advances 1/F per frame\n"
           "                       (default 30)\n"
           "  --contact-sheet FILE also write one PNG (FILE ends in .png) of 12 evenly spaced\n"
           "                       frames, input beside output, over a checkerboard\n"
           "  --clock host|wall    the plug-in's clock: the clip's time (default; the same frames\n"
           "                       on every run) or the wall clock, as in a live host\n"
           "  --describe           print the plug-in's description and parameters, render nothing\n"
           "  --help               this text\n"
           "Exit status: 0 success, 1 error while running, 2 bad arguments (a bad --param or preset\n"
           "value, an output that is an input, is given twice or would overwrite files the host did\n"
           "not write included), 3 GL state violations or GL errors.\n";
}

}  // namespace fxhost
