// The replacements the web build's GLSL ES texts get for textureGather and findLSB give
// what the desktop built-ins give, on Mesa: bit for bit over a grid of read positions
// (inside, on texel centres and edges, and past the borders) and a table of words.
#include "ffgl/es_dialect.h"
#include "ffgl/gl_objects.h"
#include "ffgl/program.h"
#include "ffgl/scoped_bindings.h"
#include "support/gl_test.h"
#include "test_analysis_support.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

class EsShimsTest : public fxtest::GlTest {};

constexpr int kTexWidth = 7, kTexHeight = 5;
constexpr GLuint kUnit = 3;
// Probes in quarter-texel steps from 1.5 texels before the texture to past its far edge.
constexpr int kProbesAcross = 4 * (kTexWidth + 4), kProbesUp = 4 * (kTexHeight + 4);

const char kProbePosition[] =
    "uniform sampler2D tex;\n"
    "vec2 probe() { return (floor(gl_FragCoord.xy) * 0.25 - 1.5) / vec2(7.0, 5.0); }\n";

float redAt(int x, int y) { return static_cast<float>(1 + x + 10 * y); }

// Red 1 + x + 10 y, so every texel's red says where it is; the other channels must not
// be gathered.
ffglex::Texture numberedTexture() {
    std::vector<float> texels;
    for (int y = 0; y < kTexHeight; ++y)
        for (int x = 0; x < kTexWidth; ++x) texels.insert(texels.end(), {redAt(x, y), -1.0f, -2.0f, -3.0f});
    return fxtest::analysis::makeTexture(fxtest::analysis::Image(kTexWidth, kTexHeight, std::move(texels)), GL_RGBA32F);
}

std::vector<float> drawProbes(const std::string& functions, const std::string& main, int width, int height,
                              GLuint texture = 0) {
    const std::string text = "#version 410 core\nout vec4 fragColor;\n" + functions + main;
    ffglex::Program program;
    EXPECT_TRUE(program.compile(fxtest::passThroughVertexShader(), text));
    if (!program.valid()) return {};
    program.setInt("tex", static_cast<int>(kUnit));
    ffglex::Scoped2DTextureBinding bound(texture, kUnit);
    return fxtest::drawToFloats(program, width, height);
}

std::array<float, 4> texelOf(const std::vector<float>& texels, int x, int y, int width) {
    const size_t at = 4 * (static_cast<size_t>(y) * width + x);
    return {texels[at], texels[at + 1], texels[at + 2], texels[at + 3]};
}

TEST_F(EsShimsTest, GatherReplacementEqualsTheBuiltIn) {
    const ffglex::Texture texture = numberedTexture();
    const std::string mainOf[] = {
        std::string(kProbePosition) + "void main() { fragColor = textureGather(tex, probe()); }\n",
        std::string(kProbePosition) + "void main() { fragColor = fxTextureGather(tex, probe()); }\n",
    };
    const std::vector<float> builtIn = drawProbes("", mainOf[0], kProbesAcross, kProbesUp, texture.id());
    const std::vector<float> replaced =
        drawProbes(ffglex::esTextureGatherText(), mainOf[1], kProbesAcross, kProbesUp, texture.id());
    ASSERT_EQ(builtIn.size(), static_cast<size_t>(kProbesAcross * kProbesUp * 4));
    ASSERT_EQ(replaced.size(), builtIn.size());
    for (int y = 0; y < kProbesUp; ++y)
        for (int x = 0; x < kProbesAcross; ++x) {
            const auto a = texelOf(builtIn, x, y, kProbesAcross), b = texelOf(replaced, x, y, kProbesAcross);
            EXPECT_EQ(std::memcmp(a.data(), b.data(), sizeof a), 0)
                << "probe (" << x << ", " << y << "): built-in " << a[0] << " " << a[1] << " " << a[2] << " " << a[3]
                << ", replacement " << b[0] << " " << b[1] << " " << b[2] << " " << b[3];
        }

    // Worked by hand: on the centre of texel (2, 1) the footprint is texels 2..3 by 1..2,
    // in the order (left top, right top, right bottom, left bottom); 1.5 texels before the
    // corner every read clamps to texel (0, 0); past the far corner to (6, 4).
    struct Expected {
        int probeX, probeY;
        std::array<float, 4> red;
    };
    const Expected expected[] = {
        {4 * 2 + 8, 4 * 1 + 8, {redAt(2, 2), redAt(3, 2), redAt(3, 1), redAt(2, 1)}},
        {0, 0, {redAt(0, 0), redAt(0, 0), redAt(0, 0), redAt(0, 0)}},
        {kProbesAcross - 1, kProbesUp - 1, {redAt(6, 4), redAt(6, 4), redAt(6, 4), redAt(6, 4)}},
    };
    for (const Expected& e : expected)
        EXPECT_EQ(texelOf(replaced, e.probeX, e.probeY, kProbesAcross), e.red) << "probe " << e.probeX << ", " << e.probeY;
}

TEST_F(EsShimsTest, LowestBitReplacementEqualsTheBuiltIn) {
    struct Word {
        std::uint32_t bits;
        int lowest;  // worked by hand
    };
    const Word words[] = {
        {0u, -1},          {1u, 0},           {2u, 1},           {3u, 0},           {12u, 2},
        {0x100u, 8},       {0x12345678u, 3},  {0x10000u, 16},    {0xF00000u, 20},   {0x800000u, 23},
        {0x40000000u, 30}, {0x80000000u, 31}, {0x80000001u, 0},  {0xFFFF0000u, 16}, {0xDEADBEEFu, 0},
        {0xFFFFFFFFu, 0},
    };
    std::string table = "const uint kWords[" + std::to_string(std::size(words)) + "] = uint[](";
    for (size_t i = 0; i < std::size(words); ++i) table += (i ? ", " : "") + std::to_string(words[i].bits) + "u";
    table += ");\n";
    const std::string main = table +
                             "void main() {\n"
                             "    uint w = kWords[int(gl_FragCoord.x)];\n"
                             "    fragColor = vec4(float(findLSB(w)), float(fxFindLSB(w)),\n"
                             "                     float(findLSB(int(w))), float(fxFindLSB(int(w))));\n"
                             "}\n";
    const int count = static_cast<int>(std::size(words));
    const std::vector<float> texels = drawProbes(ffglex::esLowestBitText(), main, count, 1);
    ASSERT_EQ(texels.size(), static_cast<size_t>(count * 4));
    for (int i = 0; i < count; ++i) {
        const float lowest = static_cast<float>(words[i].lowest);
        EXPECT_EQ(texelOf(texels, i, 0, count), (std::array<float, 4>{lowest, lowest, lowest, lowest}))
            << "word 0x" << std::hex << words[i].bits << ": built-in uint, replacement uint, built-in int, replacement int";
    }
}

}  // namespace
