// Turns an effect body (GLSL written as a complete fragment shader with its own `main`,
// and optionally `fxPre` and `fxState`) into the texts of the main, pre-pass and state
// programs. Pure text: the SDK header and the parameter uniforms go in front later.
#pragma once

#include <string>
#include <vector>

namespace fx {

// A number an effect's C++ and its GLSL body share, written once in C++: every composed
// text that holds the body defines it ("#define EMBER_TILE_WIDTH 640").
struct BodyConstant {
    BodyConstant(const char* name, int value);
    BodyConstant(const char* name, float value);  // the shortest text that reads back as `value`

    std::string name;
    std::string text;  // as the GLSL reads it: "640", "0.008"
};

// The "#define" lines of the constants, in their order.
std::string bodyConstantLines(const std::vector<BodyConstant>& constants);

// The switches of the main program's define block.
struct MainDefines {
    bool genericInertia = false;  // FX_GENERIC_INERTIA
    bool make3D = false;          // FX_MAKE_3D
    bool motionReveal = false;    // FX_MOTION_REVEAL
    bool brand = false;           // FX_BRAND
    // FX_VOLUME_3D, written only as 0: `vol3D` then returns its colour unchanged, as it
    // does for an amount of at most 0.001.
    bool volume3D = true;
};

// True when the body mentions "bodyVel" or "inertia" anywhere (comments too): it reads
// the physics itself, so the wrapper's generic inertia stays off.
bool bodyReadsPhysics(const std::string& body);

// Routes smoothstep, normalize, sqrt, pow, atan, log2 and log calls to their guarded fx
// versions: a name counts when nothing of an identifier or a "." stands right before it
// and, after blanks or tabs only, a "(" follows.
std::string safeMathRewrite(const std::string& text);

// The body as the main program holds it: the first "void main()" renamed fxMainZod and
// every "i_uv" read as "fxUV".
std::string mainBodyText(const std::string& body);

// The body as the pre-pass and state programs hold it: the first "void main()" renamed
// fxUnusedMainZod, "i_uv" left alone.
std::string sideBodyText(const std::string& body);

// The shared header, in its order, before any rewrite.
std::string commonHeaderText();

// What compile errors call the body when its file has no name.
extern const char kUnnamedBody[];

// `bodyConstants` (bodyConstantLines) follow the framework's define lines in every text.
// Each composed text marks the body as source string 1 (`#line 1 1`, named by `bodyName`,
// the body file's name) and the framework text after it as source string 2 (named by its
// file), so a compile error names the file and line it is in; the framework text before
// the body stays source string 0 with its lines as they were.
std::string composeMainText(const std::string& body, const MainDefines& defines,
                            const std::string& bodyName = kUnnamedBody, const std::string& bodyConstants = {});
std::string composePreText(const std::string& body, const std::string& bodyName = kUnnamedBody,
                           const std::string& bodyConstants = {});
std::string composeStateText(const std::string& body, const std::string& bodyName = kUnnamedBody,
                             const std::string& bodyConstants = {});

// The vertex stage of the scatter pass: the body (as the side programs hold it, with
// gl_FragCoord read as the zero vector fxFragCoord) and the framework's scatter helpers
// before the effect's scatter vertex text. `computed` sets FX_SCATTER_COMPUTED, the
// variant for cells beyond the pre-pass table; `quads` sets FX_SCATTER_QUADS, the variant
// that draws each record as two triangles over its point's square.
std::string composeScatterVertexText(const std::string& body, const std::string& scatterVertex, bool computed,
                                     bool quads, const std::string& bodyName = kUnnamedBody,
                                     const std::string& bodyConstants = {});
// The fragment stage of the scatter pass: the effect's scatter fragment text alone.
std::string composeScatterFragmentText(const std::string& scatterFragment);

}  // namespace fx
