#include "framework/effect_body_source.h"

#include <cstdio>

#include "platform/platform.h"

namespace fx {
namespace {

constexpr std::uint64_t kLookInterval = 1000000000;  // one second

}  // namespace

std::optional<EffectBodySource> EffectBodySource::fromEnvironment(const std::string& fileName) {
    std::string folder;
    if (!platform::environment("FX_EFFECT_BODY_DIR", &folder) || folder.empty()) return std::nullopt;
    if (folder.back() != '/' && folder.back() != platform::pathSeparator()) folder += platform::pathSeparator();
    return EffectBodySource(folder + fileName);
}

std::optional<std::string> EffectBodySource::changedText(std::uint64_t nowNanoseconds) {
    if (lastLook_ && nowNanoseconds - *lastLook_ < kLookInterval) return std::nullopt;
    lastLook_ = nowNanoseconds;
    std::string text;
    if (!platform::readFile(path_, &text) || text == lastText_) return std::nullopt;
    lastText_ = text;
    return text;
}

void reportEffectBody(const std::string& message) {
    const std::string line = message + "\n";
    platform::debugOutput(line.c_str());
    std::fputs(line.c_str(), stdout);
    std::fflush(stdout);
}

}  // namespace fx
