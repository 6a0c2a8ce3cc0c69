/*
 * Turns command-line arguments into PreviewOptions through a table of rules, one per option, each
 * writing its own field. Single values are checked as they are parsed; conditions that span
 * several options are checked once all rules have run. Bad input leaves as a UsageError whose text
 * names the option.
 */
#include "preview/preview_options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <functional>

#include "fxhost/cli/option_rules.h"

namespace preview {
namespace {

using fxhost::UsageError;

// Accepts the text only if all of it is a decimal number within min..max, both included; the
// option name serves the error message alone.
int wholeNumber(const std::string& option, const std::string& text, int min, int max) {
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // Empty text needs its own test, because strtol then stops at the terminating zero and looks
    // successful. The range is checked while the value is still a long, so the cast to int cannot
    // cut it off.
    if (text.empty() || *end != '\0' || errno == ERANGE || value < min || value > max)
        throw UsageError(option + ": '" + text + "' is not a whole number in " + std::to_string(min) + ".." +
                         std::to_string(max));
    return static_cast<int>(value);
}

void parseSize(const std::string& text, PreviewOptions& options) {
    constexpr int kMaxSide = 8192;
    const size_t x = text.find('x');
    // Splits at the first lower-case x: "640x360" gives 640 and 360. "640x" fails on the empty
    // height and "640x360x2" on the height "360x2", both inside wholeNumber.
    if (x == std::string::npos) throw UsageError("--size: '" + text + "' is not WIDTHxHEIGHT");
    options.width = wholeNumber("--size", text.substr(0, x), 1, kMaxSide);
    options.height = wholeNumber("--size", text.substr(x + 1), 1, kMaxSide);
}

void parseFps(const std::string& text, PreviewOptions& options) {
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // NaN passes both range comparisons, so isfinite has to catch it. Overflow needs no errno
    // here: "1e999" becomes infinity and is refused too.
    if (text.empty() || *end != '\0' || !std::isfinite(value) || value <= 0 || value > 1000)
        throw UsageError("--fps: '" + text + "' is not a rate in (0, 1000]");
    options.fps = value;
    // Records that the rate was asked for, so that even --fps 30, equal to the usual default,
    // overrides a video's own rate in openInput.
    options.fpsGiven = true;
}

using OptionRule = fxhost::OptionRule<PreviewOptions>;

// Built on the first call and kept for the rest of the run, so the returned reference stays valid.
// The bool in each rule tells whether the option takes a value; those without one ignore their
// string. --param appends to a list, while the other rules set plain fields.
const std::vector<OptionRule>& optionRules() {
    static const std::vector<OptionRule> rules = {
        {"--plugin", true, [](const std::string& v, PreviewOptions& o) { o.pluginPath = v; }},
        {"--input-dir", true, [](const std::string& v, PreviewOptions& o) { o.inputDir = v; }},
        {"--video", true, [](const std::string& v, PreviewOptions& o) { o.videoPath = v; }},
        {"--camera", true, [](const std::string& v, PreviewOptions& o) { o.cameraPath = v; }},
        {"--size", true, parseSize},
        {"--fps", true, parseFps},
        {"--param", true, [](const std::string& v, PreviewOptions& o) { o.parameters.push_back(fxhost::parameterSetting(v)); }},
        {"--preset", true, [](const std::string& v, PreviewOptions& o) { o.presetPath = v; }},
        {"--save-dir", true, [](const std::string& v, PreviewOptions& o) { o.saveDir = v; }},
        {"--show-input", false, [](const std::string&, PreviewOptions& o) { o.showInput = true; }},
        {"--pass-times", false, [](const std::string&, PreviewOptions& o) { o.passTimes = true; }},
        {"--frames", true, [](const std::string& v, PreviewOptions& o) { o.frames = wholeNumber("--frames", v, 1, 1000000); }},
        {"--screenshot", true, [](const std::string& v, PreviewOptions& o) { o.screenshot = v; }},
        {"--save-preset", true, [](const std::string& v, PreviewOptions& o) { o.savePreset = v; }},
        {"--help", false, [](const std::string&, PreviewOptions& o) { o.help = true; }},
    };
    return rules;
}

}  // namespace

PreviewOptions parsePreviewCommandLine(const std::vector<std::string>& arguments) {
    PreviewOptions options;
    // Found without its namespace through the argument types, since the rules are
    // fxhost::OptionRule.
    applyOptionRules(arguments, optionRules(), options);
    // Returns before the checks below, so --help works without --plugin.
    if (options.help) return options;
    if (options.pluginPath.empty()) throw UsageError("--plugin PATH is required");
    // Each non-empty path counts as 1, so the sum is the number of inputs given. None is allowed
    // too: openInput then falls back to the built-in performer.
    const int inputs = !options.inputDir.empty() + !options.videoPath.empty() + !options.cameraPath.empty();
    if (inputs > 1) throw UsageError("give one input: --input-dir, --video or --camera");
    // 0 stands for no --frames, as wholeNumber refuses a 0 from the user. Both files are written
    // at the end of a run, which only a frame count fixes in advance.
    if (options.frames == 0 && (!options.screenshot.empty() || !options.savePreset.empty()))
        throw UsageError("--screenshot and --save-preset need --frames N");
    return options;
}

// Nothing ties this text to optionRules, so an option or default changed elsewhere must be changed
// here by hand.
std::string previewUsageText() {
    return "usage: ffgl_preview --plugin PATH [options]\n"
           "Shows an FFGL 2 effect live in a window, with its parameters as controls; checks the\n"
           "GL state the plug-in hands back after every call.\n"
           "  --plugin PATH        the plug-in library\n"
           "  --input-dir DIR      PNG files as input, in name order, looped (default: built-in performer)\n"
           "  --video FILE         a video file as input, looped\n"
           "  --camera DEVICE      a V4L2 camera as input, e.g. /dev/video0\n"
           "  --size WxH           size of the built-in performer (default 640x360)\n"
           "  --fps F              the input's frame rate (default: a video's own, else 30)\n"
           "  --param NAME=VALUE   set a parameter at start (after any --preset)\n"
           "  --preset FILE        load a JSON preset at start\n"
           "  --save-dir DIR       where the S key saves the frame and the preset (default presets)\n"
           "  --show-input         show the input beside the output\n"
           "  --pass-times         have the effect print its pass timings (FX_PASS_TIMES) and chart them\n"
           "  --frames N           render N frames at 1/F s steps without interaction, then exit\n"
           "  --screenshot FILE    with --frames: save the whole window as PNG at the end\n"
           "  --save-preset FILE   with --frames: save the final values as a preset at the end\n"
           "  --help               this text\n"
           "Keys: S saves the frame and the preset, R resets all parameters, I toggles the input,\n"
           "Esc quits.\n"
           "Exit status: 0 success, 1 error, 2 bad arguments, 3 GL state violations or GL errors\n"
           "(with --frames).\n";
}

}  // namespace preview
