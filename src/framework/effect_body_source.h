// Hot reload for effect authors: with FX_EFFECT_BODY_DIR set, the effect body is read from
// the file of the body's own name in that folder (e.g. "zir_evarodive_body.glsl"), looked
// at no more than once a second. Without the variable nothing of this exists.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace fx {

class EffectBodySource {
public:
    // Reads FX_EFFECT_BODY_DIR (once, at the effect's construction); nothing when it is
    // unset or empty.
    static std::optional<EffectBodySource> fromEnvironment(const std::string& fileName);

    explicit EffectBodySource(std::string path) : path_(std::move(path)) {}

    // The file's text when at least a second has passed since the last look (the first
    // look is at once) and the text differs from the one last returned; nothing while the
    // file is missing or unreadable.
    std::optional<std::string> changedText(std::uint64_t nowNanoseconds);

    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::optional<std::uint64_t> lastLook_;
    std::string lastText_;
};

// A line for the host's log: to the debugger output and standard output, like the
// compile errors.
void reportEffectBody(const std::string& message);

}  // namespace fx
