#include "framework/shader_composer.h"

#include <embedded_shaders.h>

#include "ffgl/glsl_calls.h"
#include "ffgl/source_names.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace fx {
namespace {

struct Rewrite {
    const char* from;
    const char* to;
};

// In this order: `log2` goes before `log`, so a "log2(" is never seen by the `log` step.
const Rewrite kRewrites[] = {
    {"smoothstep", "fxSmoothstep"}, {"normalize", "fxNormalize"}, {"sqrt", "fxSqrt"}, {"pow", "fxPow"},
    {"atan", "fxAtan"},             {"log2", "fxLog2"},           {"log", "fxLog"},
};

// Declarations the side programs share with the main one; only the wrapper writes them.
const char kSideDeclarations[] = "vec2 fxUV;\nvec2 fxUV0;\nuniform sampler2D revealField;\n";

std::string rewriteName(std::string text, const Rewrite& rewrite) {
    return ffglex::renameCalls(std::move(text), rewrite.from, rewrite.to);
}

std::string replaceFirst(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string defineLine(const char* name, bool on) { return std::string("#define ") + name + (on ? " 1\n" : " 0\n"); }

std::string mainDefineBlock(const MainDefines& defines) {
    return defineLine("FX_GENERIC_INERTIA", defines.genericInertia) + defineLine("FX_MAKE_3D", defines.make3D) +
           defineLine("FX_MOTION_REVEAL", defines.motionReveal) + defineLine("FX_BRAND", defines.brand) +
           (defines.volume3D ? "" : defineLine("FX_VOLUME_3D", false)) + kSideDeclarations +
           "uniform sampler2D inertiaField;\nuniform float fxInertiaPre;\n";
}

// The body between its source-string marks: its own lines from 1, then the framework
// text after it from 1 as source string 2 (`after` names it).
std::string markedBody(const std::string& program, const std::string& body, const std::string& bodyName,
                       const std::string& after) {
    return ffglex::sourceNameLine(0, "framework text of the " + program) + ffglex::sourceNameLine(1, bodyName) +
           "#line 1 1\n" + body + "\n" + ffglex::sourceNameLine(2, after) + "#line 1 2\n";
}

struct GeneratedMain {
    const char* program;  // what the composed text is
    const char* text;
    const char* file;     // the text's own file
};

// Defines, the guarded math, then the rewritten header + body + generated main.
std::string assemble(const std::string& defineBlock, const std::string& body, const std::string& bodyName,
                     const GeneratedMain& main) {
    return defineBlock + glsl::safe_math +
           safeMathRewrite(commonHeaderText() + markedBody(main.program, body, bodyName, main.file) + main.text);
}

}  // namespace

const char kUnnamedBody[] = "effect body";

BodyConstant::BodyConstant(const char* constantName, int value) : name(constantName), text(std::to_string(value)) {}

BodyConstant::BodyConstant(const char* constantName, float value) : name(constantName) {
    // A float literal for GLSL: the fewest digits that read back as the same float, with a
    // decimal point so the GLSL type is float.
    char digits[32] = {};
    for (int precision = 1; precision <= 9; ++precision) {
        std::snprintf(digits, sizeof digits, "%.*g", precision, static_cast<double>(value));
        if (std::strtof(digits, nullptr) == value) break;
    }
    text = digits;
    // The C library writes the decimal point of the process's locale, which a host program
    // may have set to a comma; GLSL reads only a point.
    const std::string point = std::localeconv()->decimal_point;
    const size_t at = point.empty() || point == "." ? std::string::npos : text.find(point);
    if (at != std::string::npos) text.replace(at, point.size(), ".");
    if (text.find_first_of(".e") == std::string::npos) text += ".0";
}

std::string bodyConstantLines(const std::vector<BodyConstant>& constants) {
    std::string lines;
    for (const BodyConstant& c : constants) lines += "#define " + c.name + " " + c.text + "\n";
    return lines;
}

bool bodyReadsPhysics(const std::string& body) {
    return body.find("bodyVel") != std::string::npos || body.find("inertia") != std::string::npos;
}

std::string safeMathRewrite(const std::string& text) {
    std::string result = text;
    for (const Rewrite& rewrite : kRewrites) result = rewriteName(std::move(result), rewrite);
    return result;
}

std::string mainBodyText(const std::string& body) {
    return replaceAll(replaceFirst(body, "void main()", "void fxMainZod()"), "i_uv", "fxUV");
}

std::string sideBodyText(const std::string& body) {
    return replaceFirst(body, "void main()", "void fxUnusedMainZod()");
}

std::string commonHeaderText() {
    // In the order GLSL needs them declared.
    const char* const pieces[] = {glsl::common_header, glsl::volume_3d, glsl::common_compositing, glsl::studio_3d,
                                  glsl::brand_kit};
    std::string header;
    for (const char* piece : pieces) header += piece;
    return header;
}

std::string composeMainText(const std::string& body, const MainDefines& defines, const std::string& bodyName,
                            const std::string& bodyConstants) {
    return assemble(mainDefineBlock(defines) + bodyConstants, mainBodyText(body), bodyName,
                    {"main program", glsl::wrapper_main, "wrapper_main.glsl"});
}

std::string composePreText(const std::string& body, const std::string& bodyName, const std::string& bodyConstants) {
    return assemble(std::string("#define FX_PRE 1\n") + kSideDeclarations + bodyConstants, sideBodyText(body), bodyName,
                    {"pre-pass program", glsl::pre_main, "pre_main.glsl"});
}

std::string composeStateText(const std::string& body, const std::string& bodyName, const std::string& bodyConstants) {
    return assemble(std::string("#define FX_STATE 1\n") + kSideDeclarations + bodyConstants, sideBodyText(body),
                    bodyName,
                    {"state program", glsl::state_main, "state_main.glsl"});
}

std::string composeScatterVertexText(const std::string& body, const std::string& scatterVertex, bool computed,
                                     bool quads, const std::string& bodyName, const std::string& bodyConstants) {
    // A vertex stage has no fragment position; helpers that read one are compiled, not called.
    const std::string defines = std::string("#define FX_SCATTER 1\n") + defineLine("FX_SCATTER_COMPUTED", computed) +
                                defineLine("FX_SCATTER_QUADS", quads) + kSideDeclarations +
                                "const vec4 fxFragCoord = vec4(0.0);\n" + bodyConstants;
    const std::string vertexBody = replaceAll(sideBodyText(body), "gl_FragCoord", "fxFragCoord");
    // As squares, the effect's vertex main becomes fxScatterPoint, called by the squares' main.
    const std::string effectVertex =
        quads ? "#define main fxScatterPoint\n" + scatterVertex + glsl::scatter_quads : scatterVertex;
    return defines + glsl::safe_math +
           safeMathRewrite(commonHeaderText() +
                           markedBody("scatter vertex stage", vertexBody, bodyName,
                                      "scatter_vertex.glsl and the effect's scatter vertex text") +
                           glsl::scatter_vertex + effectVertex);
}

std::string composeScatterFragmentText(const std::string& scatterFragment) {
    return std::string("#define FX_SCATTER 1\n") + glsl::safe_math + safeMathRewrite(scatterFragment);
}

}  // namespace fx
