#include "ffgl/es_dialect.h"

#include <embedded_shaders.h>

#include "ffgl/glsl_calls.h"

namespace ffglex {
namespace {

// Highp throughout, as the desktop computes; ES gives the sampler types other than
// sampler2D no default precision at all.
constexpr char kEsHeader[] =
    "#version 300 es\n"
    "precision highp float;\n"
    "precision highp int;\n"
    "precision highp sampler2D;\n"
    "precision highp usampler2D;\n"
    "precision highp isampler2D;\n"
    "precision highp sampler3D;\n"
    "precision highp sampler2DArray;\n";

struct Replacement {
    const char* builtIn;
    const char* function;
    const char* text;
};

const Replacement kReplacements[] = {
    {"textureGather", "fxTextureGather", fx::glsl::es_texture_gather},
    {"findLSB", "fxFindLSB", fx::glsl::es_lowest_bit},
};

}  // namespace

std::string glslEsText(const std::string& desktopText) {
    const bool versioned = desktopText.compare(0, 8, "#version") == 0;
    const size_t newline = desktopText.find('\n');
    const size_t bodyStart = !versioned ? 0 : newline == std::string::npos ? desktopText.size() : newline + 1;
    std::string body = desktopText.substr(bodyStart);

    std::string header = kEsHeader;
    for (const Replacement& r : kReplacements) {
        if (!callsFunction(body, r.builtIn)) continue;
        body = renameCalls(std::move(body), r.builtIn, r.function);
        header += r.text;
    }
    return header + "#line " + (versioned ? "2" : "1") + "\n" + body;
}

std::string esTextureGatherText() { return fx::glsl::es_texture_gather; }

std::string esLowestBitText() { return fx::glsl::es_lowest_bit; }

}  // namespace ffglex
